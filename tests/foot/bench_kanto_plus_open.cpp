#include "lib/core/platform/asset_loader.h"
#include "lib/desktop/pages/kanto_plus/kanto_plus_desktop_page.h"
#include "lib/desktop/pages/foot/kanto_bank_editor.h"
#include "tests/support/page_rig.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QTest>

#include <cstdio>

using foot::KantoPlusDesktopPage;

// Opening the KantoPlus page against the in-process simulated device, to its first painted frame:
// link time (connect, identity, firmware check, 24 reads) and application time (decode, build with the
// device's picture, paint).
class BenchKantoPlusOpen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The pictures the built bundle carries, as the installed program finds them beside itself.
        AssetLoader::setRoot(QStringLiteral(VELORAN_BUNDLE_SHARE));
    }

    void openToFirstFrame()
    {
        constexpr int kRuns = 5;
        double linkTotal = 0;
        double appTotal = 0;
        double appWorst = 0;
        for (int run = 0; run < kRuns; ++run) {
            // The advanced custom mode: the heaviest panel, a bank editor with its rows.
            Bytes image = patternImage(KtpLayout::kImageSize, unsigned(run));
            image[KtpLayout::kMode] = 3;
            image[KtpLayout::kAdvGroup] = 0;
            FootRig rig(QStringLiteral("KantoPlus PRIVATE"), QStringLiteral("KantoPlus_12"), image);
            QElapsedTimer clock;
            qint64 readsAt = -1;
            clock.start();
            auto *page = rig.open<KantoPlusDesktopPage>(QStringLiteral("KantoPlus"), QStringLiteral("kanto_plus.svg"), false);
            connect(page, &kit::EditorPage::readsFinished, page, [&] { readsAt = clock.nsecsElapsed(); });
            FootRig::waitUntil([&] { return !page->isLoading(); }, 20000);
            rig.env.view().repaint(); // the first frame with the panels
            const qint64 paintedAt = clock.nsecsElapsed();
            QVERIFY(readsAt > 0);
            QVERIFY(page->content() && page->content()->isVisible());
            QVERIFY(page->advEditor() && page->advEditor()->isVisible());
            const auto *picture = rig.visible<QLabel>(QStringLiteral("productPicture"));
            QVERIFY2(picture && !picture->pixmap().isNull(), "the page was measured without its picture");
            const double link = double(readsAt) / 1e6;
            const double app = double(paintedAt - readsAt) / 1e6;
            linkTotal += link;
            appTotal += app;
            appWorst = std::max(appWorst, app);
            rig.close();
        }
        std::printf("bench kanto_plus_open: link %.1f ms, application %.1f ms (worst %.1f ms), mean of %d runs\n",
                    linkTotal / kRuns, appTotal / kRuns, appWorst, kRuns);
    }
};

QTEST_MAIN(BenchKantoPlusOpen)
#include "bench_kanto_plus_open.moc"
