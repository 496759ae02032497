#pragma once

#include "lib/core/usb/sysex_codec.h"
#include "tests/sim/sim_device.h"

#include <cstdint>

// The k-th write to a region.
struct ChainWrite {
    std::uint8_t region;
    int k;
};

// A chain of writes whose first status reaches the page twice, the repeat while the second write waits: each
// later write takes the status of the one before it, so the refusal of the last one is lost on the way and the
// chain ends as taken. Every reply comes a little late, so that each one is still on its way when the next
// write goes out.
inline void refuseLastBehindARepeat(SimDevice &dev, ChainWrite first, ChainWrite second, ChainWrite last)
{
    dev.faults.delayMs = 40;
    dev.repeatReply(SysexCodec::kWrite, first.region, 100, first.k);
    dev.delayReply(SysexCodec::kWrite, second.region, 300, second.k);
    dev.failRequest(SysexCodec::kWrite, last.region, last.k);
}

// The same for a chain of n writes to one region.
inline void refuseLastBehindARepeat(SimDevice &dev, std::uint8_t region, int writes)
{
    refuseLastBehindARepeat(dev, {region, 1}, {region, 2}, {region, writes});
}
