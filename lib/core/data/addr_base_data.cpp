#include "lib/core/data/addr_base_data.h"

#include <algorithm>
#include <string>

namespace {

void checkRange(const Bytes &image, std::int64_t addr, int width)
{
    if (addr < 0 || static_cast<std::uint64_t>(addr) + static_cast<std::uint64_t>(width) > image.size())
        throw CellRangeError("cell at " + std::to_string(addr) + " lies past the end of a block of " +
                             std::to_string(image.size()) + " bytes");
}

} // namespace

AddrUnsigned8Data AddrUnsigned8Data::fromImage(const Bytes &image, std::int64_t addr, std::int64_t minVal,
                                               std::int64_t maxVal)
{
    checkRange(image, addr, kWidth);
    return AddrUnsigned8Data(image[static_cast<std::size_t>(addr)], addr, minVal, maxVal);
}

AddrSigned8Data AddrSigned8Data::fromImage(const Bytes &image, std::int64_t addr)
{
    checkRange(image, addr, kWidth);
    return AddrSigned8Data(fromByte(image[static_cast<std::size_t>(addr)]), addr);
}

AddrUnsigned16Data::AddrUnsigned16Data(const Bytes &bytes, std::int64_t address) : AddrBaseData{0, address, 0, 65535}
{
    // Only the bytes that can still change the clamped result are combined: beyond the eighth a shift would
    // leave the 64-bit range, and any non-zero byte past the second already exceeds the maximum.
    std::uint64_t value = 0;
    bool over = false;
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        if (k >= 2) {
            over = over || bytes[k] != 0;
            continue;
        }
        value |= std::uint64_t(bytes[k]) << (8 * k);
    }
    data = over ? 65535 : static_cast<std::int64_t>(std::min<std::uint64_t>(value, 65535));
}

AddrUnsigned16Data AddrUnsigned16Data::fromImage(const Bytes &image, std::int64_t addr)
{
    checkRange(image, addr, kWidth);
    const auto at = static_cast<std::size_t>(addr);
    return AddrUnsigned16Data(Bytes{image[at], image[at + 1]}, addr);
}
