#pragma once

#include "lib/desktop/desktop_filter_device.h"
#include "lib/desktop/model_entry.h"

#include <optional>
#include <span>

// Every model the program edits, in the order the pages are asked whether they handle a product. A new model
// adds its page's entry here and nowhere else; lib/desktop/ADDING_A_MODEL.md has the whole recipe.
std::span<const ModelEntry *const> modelTable();

// The product table: every model's products and the maker's own row, by upper-cased product name. The row
// whose key equals the name upper-cased; none otherwise. No trimming.
std::optional<DesktopFilterDevice> matchDesktopDevice(const QString &name);
