#include "lib/desktop/pages/kit/midi_monitor.h"
#include "lib/desktop/pages/tavex25/tavex25_desktop_page.h"
#include "lib/generated/l10n.h"
#include "tests/support/open_timing.h"
#include "tests/support/page_rig.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QTest>

#include <cstdio>
#include <ctime>

namespace {

Tavex25DesktopPage *openPage(PageRig &rig)
{
    return rig.open<Tavex25DesktopPage>(QStringLiteral("TAVEX25"), QStringLiteral("tavex25.svg"), false);
}

PageRig *makeRig(unsigned seed)
{
    return new PageRig(QStringLiteral("TAVEX25"), QStringLiteral("TAVEX25_3"),
                       {{4, 0, Bytes(19, 0)}, {5, 0, patternImage(Tavex25UsrListData::kSize, seed, 4)}});
}

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

} // namespace

// The Tavex25 page against the in-process simulated device: open to the first painted frame, and the
// monitor's cost while the device streams MIDI at the wire rate.
class BenchTavex25 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { localizeApplication(); }

    void openToFirstFrame()
    {
        constexpr int kRuns = 5;
        unsigned run = 0;
        std::unique_ptr<PageRig> rig;
        const OpenTiming t = timeOpenToFirstFrame(
            kRuns,
            [&] {
                rig.reset(makeRig(run++));
                return openPage(*rig);
            },
            [&] { rig->close(); },
            [](kit::EditorPage *page) {
                return page->content() && page->content()->isVisible() ? QString() : QStringLiteral("no panels shown");
            });
        QVERIFY2(t.fault.isEmpty(), qPrintable(t.fault));
        std::printf("bench tavex25_open: link %.1f ms, application %.1f ms (worst %.1f ms), mean of %d runs\n",
                    t.link, t.app, t.worst, kRuns);
    }

    void monitorAtTheWireRate()
    {
        std::unique_ptr<PageRig> rig(makeRig(1));
        // The same stream with no page open first: what the simulated device and the MIDI service cost alone.
        const auto [baseCpu, baseWall] = stream(*rig);
        auto *page = openPage(*rig);
        PageRig::waitUntil([&] { return !page->isLoading(); }, 20000);
        const auto [cpu, wall] = stream(*rig);
        QCOMPARE(page->monitor()->log()->rowCount(), 200);
        const double extra = cpu - baseCpu;
        std::printf("bench tavex25_monitor: 1000 messages a second; with the page open %.1f ms CPU in %.2f s, without "
                    "%.1f ms in %.2f s: the page adds %.1f us per message, %.2f %% of one core\n",
                    cpu, wall, baseCpu, baseWall, extra, extra / 10 / wall);
    }

private:
    // One second of MIDI 1.0 at its full rate: about 1,000 three-byte messages, one per millisecond.
    // Answers the process's CPU time in ms and the wall time in s.
    static std::pair<double, double> stream(PageRig &rig)
    {
        constexpr int kMessages = 1000;
        int sent = 0;
        QEventLoop loop;
        QTimer pace;
        pace.setTimerType(Qt::PreciseTimer);
        pace.setInterval(1);
        connect(&pace, &QTimer::timeout, &loop, [&] {
            rig.env.midi().emitFrom(rig.dev, {0xB0, std::uint8_t(sent % 128), std::uint8_t((sent * 7) % 128)});
            if (++sent == kMessages)
                loop.quit();
        });
        const double cpuStart = cpuMs();
        QElapsedTimer wall;
        wall.start();
        pace.start();
        loop.exec();
        settle(20);
        return {cpuMs() - cpuStart, double(wall.nsecsElapsed()) / 1e9};
    }
};

QTEST_MAIN(BenchTavex25)
#include "bench_tavex25.moc"
