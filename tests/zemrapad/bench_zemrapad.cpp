#include "lib/core/devices/zemrapad/zemrapad_data.h"
#include "lib/core/platform/asset_loader.h"
#include "lib/desktop/pages/zemrapad/zemrapad_desktop_page.h"
#include "lib/generated/l10n.h"
#include "tests/support/page_rig.h"

#include <QElapsedTimer>
#include <QTest>

#include <cstdio>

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
        double linkTotal = 0;
        double appTotal = 0;
        double appWorst = 0;
        for (int run = 0; run < kRuns; ++run) {
            PageRig rig(QStringLiteral("ZEMRA-PAD"), QStringLiteral("ZEMRA-PAD_2"),
                        {{4, 0, {120, 0, 50, 4, 0, 0, 2, 0, 1, 1, 0, 0}},
                         {5, 0, patternImage(ZemraPadUsrListData::kSize, unsigned(run), 4)}});
            QElapsedTimer clock;
            qint64 readsAt = -1;
            clock.start();
            auto *page = rig.open<ZemraPadDesktopPage>(QStringLiteral("ZEMRA-PAD"), QStringLiteral("zemra_pad.svg"), false);
            connect(page, &kit::EditorPage::readsFinished, page, [&] { readsAt = clock.nsecsElapsed(); });
            PageRig::waitUntil([&] { return !page->isLoading(); }, 20000);
            rig.env.view().repaint();
            const qint64 paintedAt = clock.nsecsElapsed();
            QVERIFY(readsAt > 0 && page->content() && page->content()->isVisible());
            const double app = double(paintedAt - readsAt) / 1e6;
            linkTotal += double(readsAt) / 1e6;
            appTotal += app;
            appWorst = std::max(appWorst, app);
            rig.close();
        }
        std::printf("bench zemrapad_open: link %.1f ms, application %.1f ms (worst %.1f ms), mean of %d runs\n",
                    linkTotal / kRuns, appTotal / kRuns, appWorst, kRuns);
    }
};

QTEST_MAIN(BenchZemraPad)
#include "bench_zemrapad.moc"
