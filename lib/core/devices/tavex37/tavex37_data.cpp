/*
 * Decodes memory blocks into the model's cells through the header's layout walks, and turns stored
 * bytes into usable preset and pattern indexes.
 */
#include "lib/core/devices/tavex37/tavex37_data.h"

#include <algorithm>

namespace {

int clampIndex(std::int64_t value)
{
    // A stored 200 gives 7, so the result can index an eight-element array.
    return int(std::clamp<std::int64_t>(value, 0, Tavex37GlobData::kPresets - 1));
}

// The bytes every block holds: up to the sequencer view.
std::size_t headSize(const Tavex37GlobData &glob)
{
    // Counting with the decoding walk keeps this minimum, 92 bytes, in step with the layout.
    imagewalk::Counter counter;
    Tavex37GlobData::walkHead(glob, counter);
    return counter.size;
}

} // namespace

void Tavex37GlobData::setData(const Bytes &bytes)
{
    if (bytes.size() < headSize(*this))
        return;
    imagewalk::Decoder decoder{bytes};
    walkHead(*this, decoder);
    // Continues on the same decoder, which the head walk left at byte 92.
    if (bytes.size() >= kSize)
        walkTail(*this, decoder);
}

int Tavex37GlobData::presetIndex() const
{
    return clampIndex(preset.data);
}

int Tavex37GlobData::patternIndex() const
{
    return clampIndex(seq.pattern.data);
}

bool Tavex37UsrData::setData(int p, const Bytes &record)
{
    if (p < 0 || p >= kPresets)
        return false;
    Tavex37Usr &target = presets[std::size_t(p)];
    if (!imagewalk::decodeAt(target, record, presetBase(p)))
        return false;
    target.loaded = true;
    return true;
}
