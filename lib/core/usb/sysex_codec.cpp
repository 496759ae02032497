#include "lib/core/usb/sysex_codec.h"

#include <bit>
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <cstring>

namespace {

constexpr std::size_t kHeader = 6;

} // namespace

Bytes SysexCodec::packet(std::uint8_t command, const Bytes &data)
{
    Bytes out;
    out.reserve(data.size() + 7);
    out.push_back(0x00);
    out.push_back(0x59);
    out.push_back(command);
    const Bytes length = _le(data.size(), 3);
    out.insert(out.end(), length.begin(), length.end());
    out.insert(out.end(), data.begin(), data.end());
    out.push_back(checksum(data));
    return out;
}

std::uint8_t SysexCodec::checksum(const std::uint8_t *bytes, std::size_t count)
{
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < count; ++i)
        sum = static_cast<std::uint8_t>(sum + bytes[i]);
    return static_cast<std::uint8_t>(~sum);
}

std::uint8_t SysexCodec::checksum(const Bytes &bytes)
{
    return checksum(bytes.data(), bytes.size());
}

bool SysexCodec::verify(const Bytes &packet)
{
    if (packet.size() < kHeader)
        return false;
    const std::size_t n = _readLe(packet);
    if (packet.size() < kHeader + n + 1)
        return false;
    return packet[kHeader + n] == checksum(packet.data() + kHeader, n);
}

std::uint8_t SysexCodec::packetCmd(const Bytes &packet)
{
    if (packet.size() < 3)
        throw PacketError("packet too short for its command");
    return packet[2];
}

Bytes SysexCodec::packetData(const Bytes &packet)
{
    const std::size_t n = _readLe(packet);
    if (packet.size() < kHeader + n)
        throw PacketError("packet too short for its data");
    return Bytes(packet.begin() + kHeader, packet.begin() + static_cast<std::ptrdiff_t>(kHeader + n));
}

std::uint32_t SysexCodec::_readLe(const Bytes &packet)
{
    if (packet.size() < kHeader)
        throw PacketError("packet too short for its length");
    return packet[3] | (packet[4] << 8) | (packet[5] << 16);
}

Bytes SysexCodec::_le(std::uint64_t value, int count)
{
    Bytes out(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF);
    return out;
}

Bytes SysexCodec::queryPacket()
{
    return packet(kQuery, {});
}

Bytes SysexCodec::save0Packet(std::uint8_t region)
{
    return packet(kWrite, {region, 0, 0, 0, 0, 0, 0, 0});
}

Bytes SysexCodec::erasePacket(std::uint32_t address)
{
    Bytes data{0x05};
    const Bytes le = _le(address, 4);
    data.insert(data.end(), le.begin(), le.end());
    return packet(kErase, data);
}

// Both directions work on whole groups where they can: 7 packet bytes are exactly 8 MIDI bytes, so a group
// starts and ends with no pending bits, and 56 bits move at once through three spread (or gather) steps.
// The byte-wise loops after them follow the rule literally and finish whatever the groups leave.
namespace {

constexpr bool kGroups = std::endian::native == std::endian::little;

inline std::uint64_t load64(const std::uint8_t *p)
{
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

inline void store64(std::uint8_t *p, std::uint64_t v)
{
    std::memcpy(p, &v, 8);
}

// 56 bits → eight 7-bit groups, one per byte, low bits first.
inline std::uint64_t spread(std::uint64_t x)
{
    x &= 0x00FFFFFFFFFFFFFFull;
    x = (x & 0x000000000FFFFFFFull) | ((x & 0x00FFFFFFF0000000ull) << 4);
    x = (x & 0x00003FFF00003FFFull) | ((x & 0x0FFFC0000FFFC000ull) << 2);
    x = (x & 0x007F007F007F007Full) | ((x & 0x3F803F803F803F80ull) << 1);
    return x;
}

// The reverse of spread for eight bytes below 0x80.
inline std::uint64_t gather(std::uint64_t x)
{
    x = (x & 0x007F007F007F007Full) | ((x >> 1) & 0x3F803F803F803F80ull);
    x = (x & 0x00003FFF00003FFFull) | ((x >> 2) & 0x0FFFC0000FFFC000ull);
    x = (x & 0x000000000FFFFFFFull) | ((x >> 4) & 0x00FFFFFFF0000000ull);
    return x;
}

#if defined(__x86_64__)
// The same groups, four at a time with AVX2 where the processor has it: each 128-bit half holds two
// groups of 7 bytes widened to 8, then the three steps run on the four 64-bit lanes at once.
__attribute__((target("avx2"))) std::size_t packRunsAvx2(const std::uint8_t *in, std::size_t n, std::uint8_t *&o)
{
    const __m256i widen = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, -1, 7, 8, 9, 10, 11, 12, 13, -1, //
                                           0, 1, 2, 3, 4, 5, 6, -1, 7, 8, 9, 10, 11, 12, 13, -1);
    const __m256i m1a = _mm256_set1_epi64x(0x000000000FFFFFFFll), m1b = _mm256_set1_epi64x(0x00FFFFFFF0000000ll);
    const __m256i m2a = _mm256_set1_epi64x(0x00003FFF00003FFFll), m2b = _mm256_set1_epi64x(0x0FFFC0000FFFC000ll);
    const __m256i m3a = _mm256_set1_epi64x(0x007F007F007F007Fll), m3b = _mm256_set1_epi64x(0x3F803F803F803F80ll);
    std::size_t i = 0;
    // Each half loads 16 bytes and uses 14.
    for (; i + 30 <= n; i += 28, o += 32) {
        const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i));
        const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i + 14));
        __m256i x = _mm256_shuffle_epi8(_mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1), widen);
        x = _mm256_or_si256(_mm256_and_si256(x, m1a), _mm256_slli_epi64(_mm256_and_si256(x, m1b), 4));
        x = _mm256_or_si256(_mm256_and_si256(x, m2a), _mm256_slli_epi64(_mm256_and_si256(x, m2b), 2));
        x = _mm256_or_si256(_mm256_and_si256(x, m3a), _mm256_slli_epi64(_mm256_and_si256(x, m3b), 1));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(o), x);
    }
    return i;
}

// Takes 32-byte runs below 0x80 (so no F0 or F7 among them) while they last; 28 bytes out for each.
// The last store of a run reaches 2 bytes past its 28.
__attribute__((target("avx2"))) std::size_t unpackRunsAvx2(const std::uint8_t *in, std::size_t n, std::uint8_t *&o)
{
    const __m256i narrow = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, -1, -1, //
                                            0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, -1, -1);
    const __m256i m1a = _mm256_set1_epi64x(0x007F007F007F007Fll), m1b = _mm256_set1_epi64x(0x3F803F803F803F80ll);
    const __m256i m2a = _mm256_set1_epi64x(0x00003FFF00003FFFll), m2b = _mm256_set1_epi64x(0x0FFFC0000FFFC000ll);
    const __m256i m3a = _mm256_set1_epi64x(0x000000000FFFFFFFll), m3b = _mm256_set1_epi64x(0x00FFFFFFF0000000ll);
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32, o += 28) {
        __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(in + i));
        if (_mm256_movemask_epi8(x) != 0)
            break;
        x = _mm256_or_si256(_mm256_and_si256(x, m1a), _mm256_and_si256(_mm256_srli_epi64(x, 1), m1b));
        x = _mm256_or_si256(_mm256_and_si256(x, m2a), _mm256_and_si256(_mm256_srli_epi64(x, 2), m2b));
        x = _mm256_or_si256(_mm256_and_si256(x, m3a), _mm256_and_si256(_mm256_srli_epi64(x, 4), m3b));
        x = _mm256_shuffle_epi8(x, narrow);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(o), _mm256_castsi256_si128(x));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(o + 14), _mm256_extracti128_si256(x, 1));
    }
    return i;
}

const bool kAvx2 = __builtin_cpu_supports("avx2");
#endif

} // namespace

Bytes SysexCodec::toMidi(const Bytes &packet)
{
    const std::size_t n = packet.size();
    const std::uint8_t *in = packet.data();
    Bytes out(2 + (n * 8 + 6) / 7);
    std::uint8_t *o = out.data();
    *o++ = 0xF0;
    std::size_t i = 0;
    if constexpr (kGroups) {
#if defined(__x86_64__)
        if (kAvx2)
            i = packRunsAvx2(in, n, o);
#endif
        // A group reads 8 bytes and uses 7, so the last group is left to the byte-wise loop.
        for (; i + 8 <= n; i += 7, o += 8)
            store64(o, spread(load64(in + i)));
    }
    std::uint32_t acc = 0;
    int bits = 0;
    for (; i < n; ++i) {
        acc |= std::uint32_t(in[i]) << bits;
        bits += 8;
        while (bits >= 7) {
            *o++ = static_cast<std::uint8_t>(acc & 0x7F);
            acc >>= 7;
            bits -= 7;
        }
    }
    if (bits != 0)
        *o++ = static_cast<std::uint8_t>(acc & 0x7F);
    *o++ = 0xF7;
    return out;
}

Bytes SysexCodec::fromMidi(const std::uint8_t *message, std::size_t count)
{
    // Each input byte yields at most one output byte; the slack takes a group's eighth, unused byte.
    Bytes out(count + 8);
    std::uint8_t *o = out.data();
    // Input bytes are not masked to 7 bits; a wide accumulator keeps every bit the rule combines.
    std::uint32_t acc = 0;
    int bits = 0;
    std::size_t i = 0;
    while (i < count) {
        if constexpr (kGroups) {
            // Eight bytes below 0x80 with nothing pending: no F0 or F7 among them, and exactly 7 bytes out.
            if (acc == 0 && bits == 0 && i + 8 <= count) {
#if defined(__x86_64__)
                if (kAvx2 && i + 32 <= count) {
                    const std::size_t used = unpackRunsAvx2(message + i, count - i, o);
                    i += used;
                    if (used != 0)
                        continue;
                }
#endif
                const std::uint64_t x = load64(message + i);
                if ((x & 0x8080808080808080ull) == 0) {
                    store64(o, gather(x));
                    o += 7;
                    i += 8;
                    continue;
                }
            }
        }
        const std::uint8_t byte = message[i++];
        if (byte == 0xF0)
            continue;
        if (byte == 0xF7)
            break;
        acc |= std::uint32_t(byte) << bits;
        if (bits + 7 < 8) {
            bits += 7;
        } else {
            *o++ = static_cast<std::uint8_t>(acc & 0xFF);
            acc >>= 8;
            bits = bits + 7 - 8;
        }
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    return out;
}

Bytes SysexCodec::fromMidi(const Bytes &message)
{
    return fromMidi(message.data(), message.size());
}
