/*
 * Flattens each sequencer part of a preset into one byte block by running its records' walks, in
 * array order, through a single encoder.
 */
#include "lib/core/devices/tavex37/tavex37_seq_blocks.h"

namespace tavex37seq {

namespace {

// first must be the cell the walk visits first, because its address becomes the block's; size only
// reserves room.
template <typename Record, typename List>
Tavex37SeqBlock collect(const List &records, const AddrBaseData &first, std::size_t size)
{
    Tavex37SeqBlock block{std::uint32_t(first.addr), {}};
    block.bytes.reserve(size);
    imagewalk::Encoder v{block.bytes};
    for (const auto &record : records)
        Record::walk(record, v);
    return block;
}

} // namespace

Tavex37SeqBlock _drumBlock(const Tavex37Usr &preset)
{
    return collect<Tavex37SeqDrum>(preset.drums, preset.drums.front().note, kDrumBlockSize);
}

Tavex37SeqBlock _keyBlock(const Tavex37Usr &preset)
{
    return collect<Tavex37SeqKey>(preset.keySteps, preset.keySteps.front().noteSlots.front(), kKeyBlockSize);
}

Tavex37SeqBlock _liveBlock(const Tavex37Usr &preset)
{
    return collect<Tavex37SeqLive>(preset.liveSteps, preset.liveSteps.front().on.front(), kLiveBlockSize);
}

} // namespace tavex37seq
