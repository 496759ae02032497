// The SysEx codec against memcpy of the same bytes: toMidi + fromMidi of a 1 KiB packet.
#include "lib/core/usb/sysex_codec.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

constexpr std::size_t kPacketSize = 1024;

Bytes samplePacket()
{
    // BM_Memcpy copies kPacketSize bytes out of the finished packet, so this size plus what
    // packet() adds must not fall below that.
    Bytes data(kPacketSize - 7);
    // 131 is odd, so the bytes run through all 256 values before repeating: 7, 138, 13 and so on,
    // with the top bit both set and clear.
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i * 131 + 7);
    return SysexCodec::packet(SysexCodec::kRead, data);
}

void BM_Codec(benchmark::State &state)
{
    const Bytes packet = samplePacket();
    for (auto _ : state) {
        Bytes midi = SysexCodec::toMidi(packet);
        // Marks the result as used, so that the compiler cannot drop the conversion.
        benchmark::DoNotOptimize(midi.data());
        Bytes back = SysexCodec::fromMidi(midi);
        benchmark::DoNotOptimize(back.data());
        benchmark::ClobberMemory();
    }
    // The round trip is checked once after the loop, which keeps the comparison out of the timing.
    if (SysexCodec::fromMidi(SysexCodec::toMidi(packet)) != packet)
        state.SkipWithError("round trip differs");
    // Counts the packet's bytes once per pass, though each pass converts both ways; BM_Memcpy
    // counts alike, so the two rates can be compared.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPacketSize));
}
BENCHMARK(BM_Codec);

void BM_Memcpy(benchmark::State &state)
{
    const Bytes packet = samplePacket();
    // Allocated once outside the loop, so that the copy alone is timed.
    Bytes target(kPacketSize);
    for (auto _ : state) {
        std::memcpy(target.data(), packet.data(), kPacketSize);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPacketSize));
}
BENCHMARK(BM_Memcpy);

// Keeps each run's throughput so that main can print the ratio.
class Reporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        // The base class still prints the usual table.
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            // The library adds this counter to runs that called SetBytesProcessed.
            const auto it = run.counters.find("bytes_per_second");
            if (it != run.counters.end())
                rates[run.benchmark_name()] = it->second.value;
        }
    }
    std::map<std::string, double> rates;
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // With --benchmark_repetitions the figures are the medians.
    auto rate = [&reporter](const std::string &name) {
        const auto median = reporter.rates.find(name + "_median");
        // A benchmark that did not run, for example because of a filter, gets a rate of 0 here,
        // and the test below then leaves the summary out.
        return median != reporter.rates.end() ? median->second : reporter.rates[name];
    };
    const double codec = rate("BM_Codec");
    const double copy = rate("BM_Memcpy");
    if (codec > 0 && copy > 0) {
        std::printf("\nCodec (toMidi + fromMidi, 1 KiB packets): %.1f MB/s\n", codec / 1e6);
        std::printf("memcpy of the same bytes:                 %.1f MB/s\n", copy / 1e6);
        // With 8000 MB/s for memcpy and 4000 MB/s for the codec this prints 2.00x.
        std::printf("memcpy / codec: %.2fx (aim: within 4x)\n", copy / codec);
    }
    return 0;
}
