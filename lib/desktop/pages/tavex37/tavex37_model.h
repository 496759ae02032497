#pragma once

#include "lib/desktop/model_entry.h"

// The Tavex37 keyboard's model entry.
const ModelEntry &tavex37Model();
