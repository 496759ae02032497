/*
 * Prints how long three jobs take: opening the Oskel page, exporting all presets and converting a
 * WAV file. Each is repeated, and the mean is reported with the best or worst run. The aims are
 * only printed, as no time is compared with them here; what is checked is the export's exchange
 * count, the store read and the size of the converted response. The export benchmark also times an
 * empty busy task and a bare store read, to show what share of the export they account for.
 */
#include "lib/core/devices/oskel/wav_resampler.h"
#include "lib/core/usb/usb_connect.h"
#include "lib/generated/l10n.h"
#include "oskel_rig.h"
#include "tests/support/open_timing.h"
#include "tests/support/scripted_chooser.h"
#include "wav_builder.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <memory>

// The Oskel page against the in-process simulated box: the all-presets export through the link, the page's
// time to its first frame, and a WAV file turned into the impulse response.
class BenchOskel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { localizeApplication(); }

    void openToFirstFrame()
    {
        constexpr int kRuns = 5;
        std::unique_ptr<OskelRig> rig;
        const OpenTiming t = timeOpenToFirstFrame(
            kRuns,
            [&] {
                // Every run opens on a newly built rig. The new one is complete before the
                // assignment destroys the old, so two exist for a moment.
                rig = std::make_unique<OskelRig>();
                return rig->open(false);
            },
            [&] { rig->close(); });
        std::printf("bench oskel_open: link %.1f ms, application %.1f ms (worst %.1f ms; aim under 100 ms), mean of "
                    "%d runs\n",
                    t.link, t.app, t.worst, kRuns);
    }

    void exportAllPerExchange()
    {
        OskelRig rig;
        ScriptedChooser chooser(rig.env.messenger());
        QTemporaryDir dir;
        chooser.savePath = dir.filePath(QStringLiteral("all.oska"));
        OskelDesktopPage *page = rig.open();
        constexpr int kRuns = 5;
        double best = 1e9;
        double total = 0;
        int exchanges = 0;
        for (int run = 0; run < kRuns; ++run) {
            // Requests pile up in the simulated device: without this the second run would count
            // the first one's too, 520 instead of 260.
            rig.dev->clearRequests();
            QElapsedTimer clock;
            clock.start();
            runTask(page->_onMenu(QStringLiteral("exp_all")));
            const double us = double(clock.nsecsElapsed()) / 1e3;
            exchanges = int(rig.dev->requests().size());
            // A mismatch leaves the function here, so the divisions in this loop and after it work
            // with exactly 260. At the 50 us aim a whole export takes 260 × 50 us = 13 ms.
            QCOMPARE(exchanges, 260);
            best = std::min(best, us / exchanges);
            total += us / exchanges;
        }
        QElapsedTimer busyClock;
        busyClock.start();
        // A task that does nothing leaves only the cost of _runBusy itself.
        const std::function<QCoro::Task<void>()> nothing = []() -> QCoro::Task<void> { co_return; };
        runTask(page->_runBusy(QStringLiteral("x"), nothing));
        std::printf("bench oskel_busy_overlay: %.1f ms to show and hide the overlay\n",
                    double(busyClock.nsecsElapsed()) / 1e6);
        // The same read alone, for the link's share, once the repaints that follow the export are done.
        QTest::qWait(50);
        QElapsedTimer clock;
        clock.start();
        const auto store = runTask(page->_conn().flashRead(5, oskel::kPresetStore.address, oskel::kPresetStore.length));
        QVERIFY(store);
        // Divided by the export's count, not one taken for this read, so both figures compare
        // directly: 5.2 ms would print as 20 us.
        std::printf("bench oskel_store_read: %.1f us per exchange for the read alone\n",
                    double(clock.nsecsElapsed()) / 1e3 / exchanges);
        std::printf("bench oskel_export_all: %d exchanges, %.1f us per exchange (best %.1f; aim under 50 us), mean of "
                    "%d runs, the simulated box and the file write included\n",
                    exchanges, total / kRuns, best, kRuns);
    }

    void wavToImpulseResponse()
    {
        // Ten seconds at 48 kHz, stereo, 24 bits.
        constexpr int kFrames = 480000;
        Bytes data;
        data.reserve(std::size_t(kFrames) * 6);
        for (int i = 0; i < kFrames; ++i) {
            // The product wraps modulo 2^32 and its upper 24 bits become the sample: 0x9E3779B1 in
            // frame 1 is stored as 0x9E3779. The data varies yet is the same on every run.
            for (int c = 0; c < 2; ++c)
                wavtest::putLe(data, std::uint32_t((i * 2654435761u + std::uint32_t(c)) >> 8) & 0xFFFFFF, 3);
        }
        const Bytes file = wavtest::wav(1, 2, 24, data);
        constexpr int kRuns = 10;
        double best = 1e9;
        double total = 0;
        for (int run = 0; run < kRuns; ++run) {
            QElapsedTimer clock;
            clock.start();
            const auto ir = oskel::resampleWavToIr(file);
            const double ms = double(clock.nsecsElapsed()) / 1e6;
            // Checked after the clock is read, so it adds nothing to the time; a failed conversion
            // ends the benchmark.
            QVERIFY(ir && ir->size() == oskel::kIrBytes);
            best = std::min(best, ms);
            total += ms;
        }
        std::printf("bench oskel_wav_to_ir: %.2f MB file, %.2f ms (best %.2f ms; aim under 20 ms), mean of %d runs\n",
                    double(file.size()) / 1e6, total / kRuns, best, kRuns);
    }
};

QTEST_MAIN(BenchOskel)
#include "bench_oskel.moc"
