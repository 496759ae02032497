#include "lib/core/platform/asset_loader.h"
#include "lib/desktop/pages/kanto_plus/kanto_plus_desktop_page.h"
#include "lib/desktop/pages/families/foot_controllers/foot_bank_editor.h"
#include "tests/support/open_timing.h"
#include "tests/support/page_rig.h"

#include <QLabel>
#include <QTest>

#include <cstdio>
#include <memory>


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
        int run = 0;
        std::unique_ptr<FootRig> rig;
        const OpenTiming t = timeOpenToFirstFrame(
            kRuns,
            [&] {
                // The advanced custom mode: the heaviest panel, a bank editor with its rows.
                Bytes image = patternImage(KtpLayout::kImageSize, unsigned(run++));
                image[KtpLayout::kMode] = 3;
                image[KtpLayout::kAdvGroup] = 0;
                rig = std::make_unique<FootRig>(QStringLiteral("KantoPlus PRIVATE"), QStringLiteral("KantoPlus_12"), image);
                return rig->open<KantoPlusDesktopPage>(QStringLiteral("KantoPlus"), QStringLiteral("kanto_plus.svg"), false);
            },
            [&] { rig->close(); },
            [&](kit::EditorPage *opened) {
                auto *page = static_cast<KantoPlusDesktopPage *>(opened);
                if (!page->content() || !page->content()->isVisible() || !page->advEditor() || !page->advEditor()->isVisible())
                    return QStringLiteral("the advanced editor is not shown");
                const auto *picture = rig->visible<QLabel>(QStringLiteral("productPicture"));
                if (!picture || picture->pixmap().isNull())
                    return QStringLiteral("the page was measured without its picture");
                return QString();
            });
        QVERIFY2(t.fault.isEmpty(), qPrintable(t.fault));
        std::printf("bench kanto_plus_open: link %.1f ms, application %.1f ms (worst %.1f ms), mean of %d runs\n",
                    t.link, t.app, t.worst, kRuns);
    }
};

QTEST_MAIN(BenchKantoPlusOpen)
#include "bench_kanto_plus_open.moc"
