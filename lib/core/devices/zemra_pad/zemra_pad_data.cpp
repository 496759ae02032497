/*
 * Decodes the global block and derives clamped preset and pad indexes from it.
 */
#include "lib/core/devices/zemra_pad/zemra_pad_data.h"

#include <algorithm>

void ZemraPadGlobData::setData(const Bytes &bytes)
{
    imagewalk::decodeExact(*this, bytes, kSize);
}

int ZemraPadGlobData::presetIndex() const
{
    return int(std::clamp<std::int64_t>(preset.data, 0, ZemraPadUsrListData::kPresets - 1));
}

int ZemraPadGlobData::padIndex(int slot) const
{
    const int m = pocket_pads::positionOf(slot);
    // In bank A, octave 2, position 5 and transpose -3 give 32 + 5 - 3 = 34.
    const std::int64_t index = padBank.data != 0 ? 112 + m : octave.data * 16 + m + transpose.data;
    return int(std::clamp<std::int64_t>(index, 0, ZemraPadUsrData::kPads - 1));
}
