#pragma once

#include "lib/core/bytes.h"

#include <cstdint>
#include <stdexcept>

// One device-memory cell: its value, the address of its first byte within its region, and its bounds.
// A plain holder: assigning `data` stores the value unchanged (no clamping, no range check).
struct AddrBaseData {
    std::int64_t data = 0;
    std::int64_t addr = 0;
    std::int64_t minVal = 0;
    std::int64_t maxVal = 0;

    bool operator==(const AddrBaseData &) const = default;
};

// Reading a cell past the end of the block it is decoded from.
class CellRangeError : public std::out_of_range
{
public:
    using std::out_of_range::out_of_range;
};

// One byte, 0..255 unless the model gives other bounds; written as [data AND 0xFF].
struct AddrUnsigned8Data : AddrBaseData {
    static constexpr int kWidth = 1;

    constexpr AddrUnsigned8Data() : AddrBaseData{0, 0, 0, 255} {}
    constexpr AddrUnsigned8Data(std::int64_t value, std::int64_t address, std::int64_t low = 0, std::int64_t high = 255)
        : AddrBaseData{value, address, low, high}
    {
    }

    // The byte at addr of a block that starts at address 0. Throws CellRangeError past its end.
    static AddrUnsigned8Data fromImage(const Bytes &image, std::int64_t addr, std::int64_t minVal = 0,
                                       std::int64_t maxVal = 255);

    Bytes bytes() const { return {static_cast<std::uint8_t>(data & 0xFF)}; }
};

// One byte as two's complement, -128..127; written as [data AND 0xFF].
struct AddrSigned8Data : AddrBaseData {
    static constexpr int kWidth = 1;

    constexpr AddrSigned8Data() : AddrBaseData{0, 0, -128, 127} {}
    constexpr AddrSigned8Data(std::int64_t value, std::int64_t address, std::int64_t low = -128, std::int64_t high = 127)
        : AddrBaseData{value, address, low, high}
    {
    }

    // A byte above 127 less 256.
    static constexpr std::int64_t fromByte(std::uint8_t byte) { return byte > 127 ? std::int64_t(byte) - 256 : byte; }
    static AddrSigned8Data fromImage(const Bytes &image, std::int64_t addr);

    Bytes bytes() const { return {static_cast<std::uint8_t>(data & 0xFF)}; }
};

// Two bytes little-endian, 0..65535.
struct AddrUnsigned16Data : AddrBaseData {
    static constexpr int kWidth = 2;

    constexpr AddrUnsigned16Data() : AddrBaseData{0, 0, 0, 65535} {}
    // The bytes combined little-endian (models pass two), clamped to 0..65535.
    AddrUnsigned16Data(const Bytes &bytes, std::int64_t address);

    // The two bytes at addr of a block that starts at address 0. Throws CellRangeError past its end.
    static AddrUnsigned16Data fromImage(const Bytes &image, std::int64_t addr);

    // Low byte first.
    Bytes getDataList() const
    {
        return {static_cast<std::uint8_t>(data & 0xFF), static_cast<std::uint8_t>((data >> 8) & 0xFF)};
    }
    Bytes bytes() const { return getDataList(); }
};
