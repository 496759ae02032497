#pragma once

#include "lib/core/bytes.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

// A WAV file's bytes turned into the box's impulse response: the channels averaged into one, the whole
// recording mapped by linear interpolation onto 3072 signed 16-bit samples (low byte first). Pure: the
// caller hands in the file's bytes.
namespace oskel {

inline constexpr int kIrSamples = 3072;
inline constexpr std::size_t kIrBytes = 2 * kIrSamples;
// The largest WAV file taken: an impulse response is a few seconds of audio (ten seconds of 32-bit stereo at
// 96 kHz is under 8 MiB), and a larger file would hold the window while it is read and averaged.
inline constexpr std::int64_t kMaxWavBytes = 8 << 20;

// A file that claims more samples than it holds, or holds a sample that is not a finite number.
class WavError : public std::range_error
{
public:
    using std::range_error::range_error;
};

// The 6144-byte impulse response; none when the file is refused. Throws WavError.
std::optional<Bytes> resampleWavToIr(const Bytes &file);
// One value per frame, the mean of its channels, nominally -1..1; none when the file is refused. Throws
// WavError before anything is allocated for the frames when the data runs past the end of the file.
std::optional<std::vector<double>> _readWavMonoFloat(const Bytes &file);
// count values interpolated linearly over the whole of values (first to first, last to last).
std::vector<double> _linearResample(const std::vector<double> &values, int count);

} // namespace oskel
