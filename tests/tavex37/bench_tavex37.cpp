#include "lib/core/devices/tavex37/tavex37_data.h"
#include "lib/core/platform/asset_loader.h"
#include "lib/desktop/pages/tavex37/tavex37_desktop_page.h"
#include "lib/generated/l10n.h"
#include "tests/support/open_timing.h"

#include <QTest>

#include <cstdio>
#include <memory>

// The Tavex37 page against the in-process simulated device: open to the first painted frame. The application's
// share is the time from the last read's answer (the 100-byte global block, then the shown 18,915-byte preset)
// to the painted frame: decoding, building the dashboard and its editors, drawing the picture.
class BenchTavex37 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        localizeApplication();
        AssetLoader::setRoot(QStringLiteral(VELORAN_SOURCE_DIR)); // the picture as the application draws it
    }

    void openToFirstFrame()
    {
        constexpr int kRuns = 5;
        std::unique_ptr<PageRig> rig;
        unsigned seed = 0;
        const OpenTiming t = timeOpenToFirstFrame(
            kRuns,
            [&] {
                Bytes glob(Tavex37GlobData::kSize, 0);
                glob[0] = 3;
                rig = std::make_unique<PageRig>(QStringLiteral("TAVEX-37 PRO"), QStringLiteral("TAVEX-37 PRO_3"),
                                                std::vector<RigRegion>{{4, 0, glob},
                                                                       {5, 0, patternImage(Tavex37UsrData::kSize, ++seed, 256)}});
                return rig->open<Tavex37DesktopPage>(QStringLiteral("TAVEX-37 PRO"), QStringLiteral("tavex37.svg"), false);
            },
            [&] { rig->close(); });
        std::printf("bench tavex37_open: link %.1f ms, application %.1f ms (worst %.1f ms; aim under 100 ms), mean of "
                    "%d runs\n",
                    t.link, t.app, t.worst, kRuns);
    }
};

QTEST_MAIN(BenchTavex37)
#include "bench_tavex37.moc"
