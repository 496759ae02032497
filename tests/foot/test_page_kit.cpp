// The editor page base as every page gets it: the window it asks for, and the load around the identity
// answer and the firmware check.
#include "lib/core/devices/kanto/kanto_data.h"
#include "lib/core/devices/kanto_plus/kanto_plus_data.h"
#include "lib/desktop/pages/kanto/kanto_desktop_page.h"
#include "lib/desktop/pages/kanto_plus/kanto_plus_desktop_page.h"
#include "lib/desktop/widgets/overlay_dialog.h"
#include "lib/generated/l10n.h"
#include "tests/support/page_rig.h"

#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>

using Opener = std::function<kit::EditorPage *(FootRig &)>;
// Test data columns store their values through Qt's meta-type system, so the std::function alias
// is declared to it before addColumn and QFETCH use it.
Q_DECLARE_METATYPE(Opener)

namespace {

const QString kPort = QStringLiteral("RUVOK Kanto PRIV");

Bytes kantoImage()
{
    return patternImage(KtLayout::kImageSize, 3, 2);
}

QByteArray forcedManifest()
{
    // The version 13 is above the 12 in the identity Kanto_12 that the tests use, and force_update
    // is set, so a check that reaches this manifest ends in the forced dialog.
    return R"({"devices": {"Kanto": {"latest_firmware_version": 13, "force_update": true}}})";
}

} // namespace

// Qt Test runs the private slots in order, and each test builds its own rig. The installed strings
// and the manifest URL are what outlive a single test.
class TestPageKit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { S::install(S::load(AppLocale{QStringLiteral("en"), std::nullopt, std::nullopt})); }
    // Runs after every test function and data row. The manifest servers are locals of their tests,
    // so a URL left set would point the next page at a server that is gone.
    void cleanup() { update_manifest::setUrl({}); }

    // Each page asks the window manager for its own size, centred; the window takes what was asked.
    void windowSizeOfEachPage_data()
    {
        QTest::addColumn<QString>("identity");
        QTest::addColumn<std::size_t>("imageSize");
        QTest::addColumn<Opener>("open");
        QTest::addColumn<QSize>("size");
        // Each value must have exactly its column's type, which is why the lambda is wrapped in
        // Opener instead of being streamed bare.
        QTest::newRow("Kanto") << QStringLiteral("Kanto_12") << KtLayout::kImageSize
                               << Opener([](FootRig &rig) -> kit::EditorPage * {
                                      return rig.open<KantoDesktopPage>(QStringLiteral("Kanto"), {});
                                  })
                               << QSize(1160, 820);
        QTest::newRow("KantoPlus") << QStringLiteral("KantoPlus_12") << KtpLayout::kImageSize
                                   << Opener([](FootRig &rig) -> kit::EditorPage * {
                                          return rig.open<KantoPlusDesktopPage>(QStringLiteral("KantoPlus"), {});
                                      })
                                   << QSize(1240, 860);
    }
    void windowSizeOfEachPage()
    {
        QFETCH(QString, identity);
        QFETCH(std::size_t, imageSize);
        QFETCH(Opener, open);
        QFETCH(QSize, size);
        FootRig rig(kPort, identity, Bytes(imageSize, 0));
        kit::EditorPage *page = open(rig);
        QVERIFY(!page->isLoading());
        // The whole list is compared, so an extra call, a repeated one or center before setSize
        // fails too.
        QCOMPARE(rig.platform.methods(QString::fromLatin1(engine::channels::kWindow)),
                 (QStringList{QStringLiteral("setSize"), QStringLiteral("center")}));
        QCOMPARE(rig.platform.windowSize, size);
        QCOMPARE(rig.env.view().size(), size);
    }

    // A forced update: the load stops behind the dialog; no read, no poll, the progress indicator stays.
    void forcedFirmwareUpdateStopsTheLoad()
    {
        ManifestServer server;
        server.reply(forcedManifest());
        FootRig rig(kPort, QStringLiteral("Kanto_12"), kantoImage());
        // The URL must be in place before the page opens, because the firmware check is part of
        // the load.
        update_manifest::setUrl(server.url());
        auto *page = rig.open<KantoDesktopPage>(QStringLiteral("Kanto"), {}, false);
        // A spy records only what is emitted after it is built, so it has to be attached before
        // the load can finish.
        QSignalSpy finished(page, &kit::EditorPage::loadFinished);
        QVERIFY(finished.wait(5000));
        // The checks below are mostly about things that must not happen; the pause gives a late
        // read or poll time to show up.
        settle(100);
        QCOMPARE(server.requests(), 1);
        QCOMPARE(page->firmwareVersion(), std::optional<std::int64_t>(12));
        // loadFinished has been emitted, yet the page still counts as loading: a forced update
        // ends the load without completing it.
        QVERIFY(page->isLoading());
        QVERIFY(!page->errorText());
        QVERIFY(rig.requests(SysexCodec::kRead).empty());
        QVERIFY(!page->isPollRunning());
        QCOMPARE(page->findChild<QStackedWidget *>(QStringLiteral("pageBody"))->currentIndex(), 0);
        auto *dialog = rig.env.view().findChild<OverlayDialog *>(QStringLiteral("firmwareUpdateForcedDialog"));
        QVERIFY(dialog && dialog->isVisible());
    }

    // The device does not answer who it is: no version shown, no firmware check, and the load goes on.
    void noIdentityAnswer()
    {
        ManifestServer server;
        // The forced manifest is served here too, so a check made by mistake would show up as a
        // request and a dialog.
        server.reply(forcedManifest());
        FootRig rig(kPort, QStringLiteral("Kanto_12"), kantoImage());
        update_manifest::setUrl(server.url());
        rig.dev->faults.silent = true;
        auto *page = rig.open<KantoDesktopPage>(QStringLiteral("Kanto"), {}, false);
        // The silence may be lifted only once the identity query has gone out; any earlier and the
        // device could answer it.
        FootRig::waitUntil([&rig] { return !rig.requests(SysexCodec::kQuery).empty(); });
        rig.dev->faults.silent = false; // the reads are answered
        FootRig::waitUntil([page] { return !page->isLoading(); });
        QVERIFY(!page->firmwareVersion());
        QCOMPARE(page->findChild<QLabel *>(QStringLiteral("appBarVersion"))->text(), QString());
        QCOMPARE(server.requests(), 0);
        QVERIFY(!page->errorText());
        QCOMPARE(rig.requests(SysexCodec::kRead).size(), std::size_t(2));
        QVERIFY(page->isPollRunning());
        // The search gives no object name, so a dialog of any kind fails the test, not just the
        // forced one.
        QVERIFY(!rig.env.view().findChild<OverlayDialog *>());
    }
};

QTEST_MAIN(TestPageKit)
#include "test_page_kit.moc"
