/*
 * Builds WAV files byte by byte for tests, including ones whose headers lie. Samples from pcm16 or
 * float32 become a chunk's body, cat joins chunks, and riff adds the outer header; wav does this
 * for the usual fmt and data pair. Nothing is validated, so callers can make malformed files.
 */
#pragma once

#include "lib/core/bytes.h"

#include <cstdint>
#include <cstring>
#include <string>

// WAV files for the tests: RIFF/WAVE, then the chunks given.
namespace wavtest {

inline void putLe(Bytes &out, std::uint64_t value, int count)
{
    for (int k = 0; k < count; ++k)
        out.push_back(std::uint8_t((value >> (8 * k)) & 0xFF));
}

// A declared value of 0 or more replaces the true size in the header, while the body stays as
// given. The pad byte after an odd body isn't counted.
inline Bytes chunk(const std::string &id, const Bytes &body, std::int64_t declared = -1)
{
    Bytes out(id.begin(), id.end());
    putLe(out, declared < 0 ? body.size() : std::uint64_t(declared), 4);
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() % 2)
        out.push_back(0);
    return out;
}

inline Bytes fmt(int format, int channels, int bits)
{
    Bytes body;
    putLe(body, std::uint64_t(format), 2);
    putLe(body, std::uint64_t(channels), 2);
    putLe(body, 48000, 4);
    putLe(body, std::uint64_t(48000 * channels * bits / 8), 4);
    putLe(body, std::uint64_t(channels * bits / 8), 2);
    putLe(body, std::uint64_t(bits), 2);
    return chunk("fmt ", body);
}

inline Bytes riff(const Bytes &chunks)
{
    Bytes out{'R', 'I', 'F', 'F'};
    // The RIFF size counts the WAVE tag as well as the chunks, hence the 4.
    putLe(out, 4 + chunks.size(), 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E'});
    out.insert(out.end(), chunks.begin(), chunks.end());
    return out;
}

inline Bytes cat(Bytes a, const Bytes &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A whole file: the format chunk, then the data.
inline Bytes wav(int format, int channels, int bits, const Bytes &data)
{
    return riff(cat(fmt(format, channels, bits), chunk("data", data)));
}

inline Bytes pcm16(std::initializer_list<int> samples)
{
    Bytes out;
    for (int s : samples)
        putLe(out, std::uint64_t(std::uint16_t(std::int16_t(s))), 2);
    return out;
}

inline Bytes float32(std::initializer_list<float> samples)
{
    Bytes out;
    for (float s : samples) {
        std::uint32_t raw;
        std::memcpy(&raw, &s, 4);
        putLe(out, raw, 4);
    }
    return out;
}

} // namespace wavtest
