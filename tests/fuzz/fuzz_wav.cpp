// A WAV file as the user might pick it: any bytes.
#include "lib/core/devices/oskel/wav_resampler.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    try {
        const auto ir = oskel::resampleWavToIr(Bytes(data, data + size));
        if (ir && ir->size() != oskel::kIrBytes)
            std::abort();
    } catch (const oskel::WavError &) {
        // A refusal with a reason: what the page shows.
    }
    return 0;
}
