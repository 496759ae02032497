// Link overhead: one read of 151,320 bytes (eight 18,915-byte records, 150 exchanges) through UsbConnect,
// MidiTransport and the platform channels, from the in-process simulated device that answers at once.
#include "lib/core/usb/midi_transport.h"
#include "lib/core/usb/usb_connect.h"
#include "tests/support/run_task.h"
#include "tests/support/test_env.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

constexpr std::int64_t kBytes = 8 * 18915;
// Rounds up, so that a last, partly filled chunk counts as an exchange: 10 bytes in chunks of 4
// would give (10 + 3) / 4 = 3.
constexpr std::int64_t kExchanges = (kBytes + UsbConnect::kReadChunk - 1) / UsbConnect::kReadChunk;
// Written by Reporter and read by main; it stays 0 if the benchmark gave no result.
double g_microsPerExchange = 0;

void BM_Read151320(benchmark::State &state)
{
    TestEnv env;
    SimDevice *device = env.midi().addDevice(QStringLiteral("OSKEL PRIV"));
    device->addRegion(5, static_cast<std::uint32_t>(kBytes));
    Bytes image(static_cast<std::size_t>(kBytes));
    // Mixing in the next higher byte makes neighbouring 256-byte blocks differ: byte 0 is 0 and
    // byte 256 is 1. A chunk put in a neighbour's place therefore fails the comparison.
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<std::uint8_t>(i ^ (i >> 8));
    device->load(5, 0, image);
    MidiTransport transport;
    UsbConnect usb(&transport);
    // Setup up to here is outside the timed loop, so connecting does not count towards the result.
    runTask(transport.connect(env.infoOf(device)));

    for (auto _ : state) {
        const auto read = runTask(usb.flashRead(5, 0, kBytes));
        // A failed read has no value, so that is tested before the contents are compared.
        if (!read || *read != image) {
            state.SkipWithError("read failed");
            return;
        }
        device->clearRequests();
    }
    state.SetBytesProcessed(state.iterations() * kBytes);
    state.counters["exchanges"] = static_cast<double>(kExchanges);
}
// Wall-clock time also covers time spent waiting, which CPU time would miss. The millisecond unit
// is what the conversion in Reporter expects.
BENCHMARK(BM_Read151320)->Unit(benchmark::kMillisecond)->UseRealTime();

class Reporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            // The plain run, or the median of repeated runs.
            const std::string name = run.benchmark_name();
            // The length test comes first because size() − 7 would wrap round for a shorter name.
            const bool median = name.size() > 7 && name.compare(name.size() - 7, 7, "_median") == 0;
            // Only the start of the name is compared, since UseRealTime and the aggregates add
            // suffixes to it. The adjusted time is in milliseconds per pass, so 6 ms over 150
            // exchanges gives 6 × 1000 / 150 = 40 us.
            if (name.rfind("BM_Read151320", 0) == 0 && (run.run_type == Run::RT_Iteration || median))
                g_microsPerExchange = run.GetAdjustedRealTime() * 1e3 / static_cast<double>(kExchanges);
        }
    }
};

} // namespace

int main(int argc, char **argv)
{
    // The application object must exist before the benchmark uses Qt. It also takes the options it
    // knows out of argv before the benchmark library reads the rest.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("\nRead of %lld bytes in %lld exchanges: %.1f us per exchange (aim: under 50 us)\n",
                static_cast<long long>(kBytes), static_cast<long long>(kExchanges), g_microsPerExchange);
    return 0;
}
