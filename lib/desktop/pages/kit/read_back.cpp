/*
 * Collects the blocks read after a write and compares them with the written bytes wherever their
 * address ranges overlap.
 */
#include "lib/desktop/pages/kit/read_back.h"

#include <algorithm>

namespace kit {

void ReadBack::add(std::uint8_t region, std::uint32_t address, const std::optional<Bytes> &bytes)
{
    // A failed read leaves no block, so agrees() cannot notice it; callers must ask complete() as
    // well.
    if (bytes)
        m_blocks.push_back({region, address, *bytes});
    else
        m_complete = false;
}

bool ReadBack::agrees(std::uint8_t region, std::uint32_t address, const Bytes &written) const
{
    // 64-bit ends: a window near the top of the address space does not wrap.
    const std::uint64_t from = address;
    const std::uint64_t to = from + written.size();
    for (const Block &block : m_blocks) {
        if (block.region != region)
            continue;
        // 16 bytes written at 100 and a block of 32 at 108 share 108 to 116: 8 bytes, from offset
        // 8 of the written bytes and 0 of the block.
        const std::uint64_t start = std::max<std::uint64_t>(from, block.address);
        const std::uint64_t end = std::min<std::uint64_t>(to, std::uint64_t(block.address) + block.bytes.size());
        if (start >= end)
            continue;
        const auto read = block.bytes.begin() + std::ptrdiff_t(start - block.address);
        const auto wrote = written.begin() + std::ptrdiff_t(start - from);
        if (!std::equal(wrote, wrote + std::ptrdiff_t(end - start), read))
            return false;
    }
    return true;
}

} // namespace kit
