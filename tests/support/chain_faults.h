#pragma once

#include "lib/core/usb/sysex_codec.h"
#include "tests/sim/sim_device.h"

#include <cstdint>

// The k-th write to a region.
struct ChainWrite {
    std::uint8_t region;
    int k;
};

// A chain of writes whose first status reaches the page twice, the repeat while the second write listens: each
// later write takes the status of the one before it, so the refusal of the last one is lost on the way and the
// chain ends as taken. From the second write on, each reply goes out only when the next request reaches the
// device, so the order holds however slowly the page runs; the last one (the refusal) comes before whatever
// the page asks next.
inline void refuseLastBehindARepeat(SimDevice &dev, ChainWrite first, ChainWrite second, ChainWrite last)
{
    dev.repeatReply(SysexCodec::kWrite, first.region, SimDevice::Repeat::OnNextRequest, first.k);
    dev.holdReply(SysexCodec::kWrite, second.region, SimDevice::Hold::UntilNextRequest, second.k);
    // The writes between the second and the last are to the second's region.
    for (int k = second.k + 1; second.region == last.region && k <= last.k; ++k)
        dev.holdReply(SysexCodec::kWrite, last.region, SimDevice::Hold::UntilNextRequest, k);
    dev.failRequest(SysexCodec::kWrite, last.region, last.k);
}

// The same for a chain of n writes to one region.
inline void refuseLastBehindARepeat(SimDevice &dev, std::uint8_t region, int writes)
{
    refuseLastBehindARepeat(dev, {region, 1}, {region, 2}, {region, writes});
}
