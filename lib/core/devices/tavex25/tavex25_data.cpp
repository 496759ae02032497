/*
 * Turns the stored preset number into a valid preset record index.
 */
#include "lib/core/devices/tavex25/tavex25_data.h"

#include <algorithm>

int Tavex25GlobData::presetIndex() const
{
    return int(std::clamp<std::int64_t>(preset.data, 0, Tavex25UsrListData::kPresets - 1));
}
