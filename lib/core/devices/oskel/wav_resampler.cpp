/*
 * Reads a WAV file into one averaged value per frame, stretches or shrinks that series to a fixed
 * sample count and packs it as 16-bit integers. The chunk scan settles format and data position
 * first, and the sample readers rely on its checks because they test no bounds themselves. An
 * unsupported or malformed header yields no result, while data that contradicts its header or is
 * not finite throws.
 */
#include "lib/core/devices/oskel/wav_resampler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace oskel {

namespace {

constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kFloat = 3;

// Little-endian read of at most 4 bytes, the width of the result; the caller makes sure they
// exist.
std::uint32_t le(const Bytes &file, std::uint64_t at, int count)
{
    std::uint32_t value = 0;
    for (int k = 0; k < count; ++k)
        value |= std::uint32_t(file[at + std::uint64_t(k)]) << (8 * k);
    return value;
}

bool idAt(const Bytes &file, std::uint64_t at, const char (&id)[5])
{
    return std::memcmp(file.data() + at, id, 4) == 0;
}

double sampleAt(const Bytes &file, std::uint64_t at, std::uint16_t format, int bits)
{
    switch (bits) {
    case 8:
        // 8-bit WAV samples are unsigned with silence at 128: 0 gives -1 and 192 gives 0.5.
        return (double(file[at]) - 128.0) / 128.0;
    case 16:
        return double(std::int16_t(le(file, at, 2))) / 32768.0;
    case 24: {
        const std::uint32_t raw = le(file, at, 3);
        // Extends the sign from bit 23: 0xFFFFFF becomes 16777215 - 16777216 = -1.
        const std::int32_t value = (raw & 0x800000u) ? std::int32_t(raw) - 0x1000000 : std::int32_t(raw);
        return double(value) / 8388608.0;
    }
    default:
        if (format == kFloat) {
            const std::uint32_t raw = le(file, at, 4);
            float value;
            std::memcpy(&value, &raw, sizeof value);
            return double(value);
        }
        return double(std::int32_t(le(file, at, 4))) / 2147483648.0;
    }
}

} // namespace

std::optional<std::vector<double>> _readWavMonoFloat(const Bytes &file)
{
    const std::uint64_t length = file.size();
    // The length test comes first so that the id reads stay inside the file.
    if (length < 44 || !idAt(file, 0, "RIFF") || !idAt(file, 8, "WAVE"))
        return std::nullopt;

    std::uint16_t format = 0;
    std::uint16_t channels = 0;
    std::uint16_t bits = 0;
    std::optional<std::uint64_t> dataStart;
    std::uint64_t dataSize = 0;
    // 64-bit positions: a chunk size near 4 GiB moves past the end instead of wrapping round.
    for (std::uint64_t p = 12; p + 8 <= length;) {
        const std::uint64_t size = le(file, p + 4, 4);
        if (idAt(file, p, "fmt ")) {
            // The bit depth ends at p + 24, so a shorter remainder cannot hold the fields read
            // below.
            if (p + 24 > length)
                return std::nullopt;
            format = std::uint16_t(le(file, p + 8, 2));
            channels = std::uint16_t(le(file, p + 10, 2));
            bits = std::uint16_t(le(file, p + 22, 2));
        } else if (idAt(file, p, "data")) {
            dataStart = p + 8;
            dataSize = size;
            // The scan ends here, so the format chunk has to come before the data; otherwise
            // channels is still 0 and the file is refused.
            break;
        }
        // Chunks are padded to an even length: a size of 5 advances 8 + 5 + 1 = 14 bytes.
        p += 8 + size + (size & 1);
    }
    if (!dataStart || dataSize == 0 || channels == 0 || (format != kPcm && format != kFloat) ||
        (bits != 8 && bits != 16 && bits != 24 && bits != 32))
        return std::nullopt;

    const std::uint64_t bytesPerSample = bits / 8;
    const std::uint64_t frameSize = channels * bytesPerSample;
    // A trailing partial frame is dropped: 10 bytes of 16-bit stereo make 2 frames. The checks
    // above keep frameSize above zero.
    const std::uint64_t frames = dataSize / frameSize;
    if (frames == 0)
        return std::nullopt;
    // The declared size is checked against the file before anything is reserved for it.
    if (*dataStart + frames * frameSize > length)
        throw WavError("the data chunk declares " + std::to_string(dataSize) + " bytes but the file holds " +
                       std::to_string(length - std::min(length, *dataStart)));

    std::vector<double> values;
    values.reserve(frames);
    std::uint64_t at = *dataStart;
    for (std::uint64_t i = 0; i < frames; ++i) {
        double sum = 0;
        for (std::uint16_t j = 0; j < channels; ++j, at += bytesPerSample)
            sum += sampleAt(file, at, format, bits);
        // One test covers all channels, since an infinity or NaN in any of them leaves the sum not
        // finite.
        if (!std::isfinite(sum))
            throw WavError("frame " + std::to_string(i) + " is not a finite number");
        values.push_back(sum / channels);
    }
    return values;
}

std::vector<double> _linearResample(const std::vector<double> &values, int count)
{
    if (values.empty() || count < 1)
        return {};
    const std::size_t n = values.size();
    // Also keeps count - 1 below from being a zero divisor.
    if (n == 1 || count == 1)
        return std::vector<double>(std::size_t(count), values.front());
    std::vector<double> out(static_cast<std::size_t>(count));
    // Spacing in source positions that puts both ends on real values: 3 values to 5 gives 0.5, so
    // output 1 is the midpoint of values 0 and 1.
    const double step = double(n - 1) / double(count - 1);
    for (int i = 0; i < count; ++i) {
        const double q = i * step;
        // Rounding must not carry the index past the last value, which has no right neighbour and
        // is taken as it is.
        const auto k = std::min(std::size_t(q), n - 1);
        const double t = q - double(k);
        out[std::size_t(i)] = k + 1 < n ? values[k] * (1 - t) + values[k + 1] * t : values[k];
    }
    return out;
}

std::optional<Bytes> resampleWavToIr(const Bytes &file)
{
    const auto values = _readWavMonoFloat(file);
    if (!values || values->empty())
        return std::nullopt;
    Bytes out;
    out.reserve(kIrBytes);
    // Clamping precedes the cast because converting an out-of-range double to an integer is
    // undefined; 1.5 becomes 32767.
    for (const double v : _linearResample(*values, kIrSamples)) {
        // Halves away from zero; the values are finite (the reader refuses any other).
        const auto sample = std::int16_t(std::clamp(std::round(v * 32767.0), -32768.0, 32767.0));
        out.push_back(std::uint8_t(std::uint16_t(sample) & 0xFF));
        out.push_back(std::uint8_t(std::uint16_t(sample) >> 8));
    }
    return out;
}

} // namespace oskel
