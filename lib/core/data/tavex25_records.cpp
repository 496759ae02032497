/*
 * Clamps the stored preset byte to an index inside the presets.
 */
#include "lib/core/data/tavex25_records.h"

#include <algorithm>

int Tavex25GlobData::presetIndex() const
{
    return int(std::clamp<std::int64_t>(preset.data, 0, kPresets - 1));
}
