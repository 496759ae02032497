#pragma once

#include "lib/core/data/model_blocks.h"
#include "lib/core/devices/oskel/oskel_entry.h"

// The Oskel's memory is one patch buffer, held decoded as an OskelEntry.
namespace oskel {
using Blocks = ModelBlocks<OskelEntry>;
} // namespace oskel
