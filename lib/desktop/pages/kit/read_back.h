#pragma once

#include "lib/core/bytes.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace kit {

// What the reads after a chain of writes gave, block by block. A status the link delivers twice makes each
// later write of a chain take the status of the one before it, so a refused write can come back as taken:
// the chain is checked against what the device then holds.
class ReadBack
{
public:
    // A read-back that gave nothing (the page closed during it).
    static ReadBack nothing()
    {
        ReadBack read;
        read.m_complete = false;
        return read;
    }

    // One read at the address of the region; nothing when it failed (a short or malformed read included).
    void add(std::uint8_t region, std::uint32_t address, const std::optional<Bytes> &bytes);
    // Every read gave bytes.
    bool complete() const { return m_complete; }
    // No read that gave bytes differs from the written bytes where it covers them (bytes no read covered
    // cannot be checked). It takes the device to store exactly the bytes it was sent: one that keeps a byte
    // otherwise (a bit masked, a value clamped) reads back as a write it refused.
    bool agrees(std::uint8_t region, std::uint32_t address, const Bytes &written) const;

private:
    struct Block {
        std::uint8_t region;
        std::uint32_t address;
        Bytes bytes;
    };
    std::vector<Block> m_blocks;
    bool m_complete = true;
};

} // namespace kit
