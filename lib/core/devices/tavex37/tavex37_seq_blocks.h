#pragma once

#include "lib/core/devices/tavex37/tavex37_data.h"

// The three sequencer blocks of a preset record as the model holds them, each ready for one block write in
// region 5 at its first cell's address (every value as its low eight bits).
struct Tavex37SeqBlock {
    std::uint32_t address = 0;
    Bytes bytes;
};

namespace tavex37seq {

constexpr std::size_t kDrumBlockSize = 1056;
constexpr std::size_t kKeyBlockSize = 6976;
constexpr std::size_t kLiveBlockSize = 8192;

// Tracks 0..15: note, the 64 steps, channel.
Tavex37SeqBlock _drumBlock(const Tavex37Usr &preset);
// Steps 0..63: their 109 slots.
Tavex37SeqBlock _keyBlock(const Tavex37Usr &preset);
// Steps 0..255: on, off, vel, extra1, extra2.
Tavex37SeqBlock _liveBlock(const Tavex37Usr &preset);

} // namespace tavex37seq
