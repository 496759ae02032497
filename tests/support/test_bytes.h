#pragma once

#include "lib/core/bytes.h"

#include <cstddef>
#include <cstdint>

// Bytes that differ from their neighbours, so a cell read from the wrong place shows: byte i is (i + seed) * 7 + 3.
inline Bytes numbered(std::size_t size, std::size_t seed = 0)
{
    Bytes out(size);
    for (std::size_t i = 0; i < size; ++i)
        out[i] = std::uint8_t(((i + seed) * 7 + 3) & 0xFF);
    return out;
}
