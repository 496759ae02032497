#pragma once

#include "lib/core/bytes.h"

#include <cstdint>

// The unpacking rule byte by byte, as written: the codec's grouped paths must agree with it.
inline Bytes referenceFromMidi(const Bytes &message)
{
    Bytes out;
    out.reserve(message.size());
    std::uint64_t acc = 0;
    int count = 0;
    for (const std::uint8_t byte : message) {
        if (byte == 0xF0)
            continue;
        if (byte == 0xF7)
            break;
        acc |= std::uint64_t(byte) << count;
        if (count + 7 < 8) {
            count += 7;
        } else {
            out.push_back(acc & 0xFF);
            acc >>= 8;
            count = count + 7 - 8;
        }
    }
    return out;
}
