#include "lib/core/devices/zemra_pad/zemra_pad_data.h"
#include "lib/core/platform/asset_loader.h"
#include "lib/desktop/pages/zemra_pad/zemra_pad_desktop_page.h"
#include "lib/generated/l10n.h"
#include "tests/support/open_timing.h"
#include "tests/support/page_rig.h"

#include <QTest>

#include <cstdio>
#include <memory>

// The ZemraPad page against the in-process simulated device: open to the first painted frame with a whole
// 28,312-byte user block. The application's share is the time from the last read's answer to the painted
// frame (decoding, building the panels, drawing the picture).
class BenchZemraPad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        localizeApplication();
        // The picture as the application draws it.
        AssetLoader::setRoot(QStringLiteral(VELORAN_SOURCE_DIR));
    }

    void openToFirstFrame()
    {
        constexpr int kRuns = 5;
        int run = 0;
        std::unique_ptr<PageRig> rig;
        const OpenTiming t = timeOpenToFirstFrame(
            kRuns,
            [&] {
                rig = std::make_unique<PageRig>(QStringLiteral("ZEMRA-PAD"), QStringLiteral("ZEMRA-PAD_2"),
                                                std::vector<RigRegion>{{4, 0, {120, 0, 50, 4, 0, 0, 2, 0, 1, 1, 0, 0}},
                                                                 {5, 0, patternImage(ZemraPadUsrListData::kSize, unsigned(run++), 4)}});
                return rig->open<ZemraPadDesktopPage>(QStringLiteral("ZEMRA-PAD"), QStringLiteral("zemra_pad.svg"), false);
            },
            [&] { rig->close(); },
            [](kit::EditorPage *page) {
                return page->content() && page->content()->isVisible() ? QString() : QStringLiteral("no panels shown");
            });
        QVERIFY2(t.fault.isEmpty(), qPrintable(t.fault));
        std::printf("bench zemra_pad_open: link %.1f ms, application %.1f ms (worst %.1f ms), mean of %d runs\n",
                    t.link, t.app, t.worst, kRuns);
    }
};

QTEST_MAIN(BenchZemraPad)
#include "bench_zemra_pad.moc"
