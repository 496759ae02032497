/*
 * Drives the desktop home page with simulated MIDI ports and checks how it scans, lists and probes
 * them, when it scans again, and what happens as an editor opens and closes. Each test gets a
 * fresh environment from init(), adds its ports, calls open(), which shows the page and so starts
 * the first scan, and waits with waitIdle() before it looks at the result. The update check runs
 * against a local ManifestServer.
 */
#include "engine/method_channel.h"
#include "engine/platform_channels.h"
#include "lib/core/http/update_checker.h"
#include "lib/core/platform/asset_loader.h"
#include "lib/core/platform/window_manager.h"
#include "lib/desktop/desktop_home_page.h"
#include "lib/desktop/not_migrated_page.h"
#include "lib/desktop/pages/kit/color_picker.h"
#include "lib/desktop/platform_services.h"
#include "lib/desktop/widgets/app_bar.h"
#include "lib/desktop/widgets/overlay_dialog.h"
#include "lib/generated/intl.h"
#include "lib/generated/l10n.h"
#include "tests/shell/fake_platform.h"
#include "tests/support/test_env.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace std::chrono_literals;

namespace {

// Short limits where a test is not about them, so that the suite stays quick.
DesktopHomePage::Timing quick()
{
    // In order: the debounce after a setup change, the shortest time a scan is shown, and the
    // limit for a probe's answer.
    return DesktopHomePage::Timing{50ms, 20ms, 150ms};
}

// Gives one line for a listed port, its own name and the product it was matched to, in the page's
// order, so a test can compare names, matches and order at once.
QStringList names(const DesktopHomePage *page)
{
    QStringList out;
    for (const auto &pair : page->found())
        out.append(pair.device.name + QStringLiteral(" → ") + pair.entry.name);
    return out;
}

QList<QWidget *> cards(const DesktopHomePage *page)
{
    QList<QWidget *> out;
    for (QWidget *w : page->findChildren<QWidget *>(QStringLiteral("card"))) {
        // isHidden() is true only for a widget hidden itself, so a card still counts when merely
        // its window is off screen.
        if (!w->isHidden())
            out.append(w);
    }
    return out;
}

// Gives an empty string both when the label is hidden and when there is none. The label is found
// by its accessible name, not its object name.
QString emptyText(const DesktopHomePage *page)
{
    for (QLabel *label : page->findChildren<QLabel *>()) {
        if (label->accessibleName() == QLatin1String("emptyText"))
            return label->isVisible() ? label->text() : QString();
    }
    return {};
}

} // namespace

class TestHomePage : public QObject
{
    Q_OBJECT

private:
    // The environment comes first because the others use its messenger, view or service; cleanup()
    // releases them in the opposite order.
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<FakePlatform> platform;
    std::unique_ptr<PlatformServices> services;
    std::unique_ptr<ManifestServer> server;

    // Pushes the page before the view is shown, at the size the device list uses. The caller must
    // not delete the page, as cleanup() takes it down with the view's other pages.
    DesktopHomePage *open(DesktopHomePage::Timing timing)
    {
        auto *home = new DesktopHomePage(timing);
        env->view().pushPage(home);
        env->view().resize(680, 440);
        env->view().show();
        return home;
    }
    // Returns true at once if no scan is running. A test that expects a scan to start by itself
    // must therefore first wait for its start, or it would look at the old result. On a timeout it
    // returns false, so the call belongs inside QVERIFY.
    static bool waitIdle(DesktopHomePage *home, int ms = 3000)
    {
        return QTest::qWaitFor([home] { return !home->isScanning(); }, ms);
    }

private slots:
    void initTestCase()
    {
        intl::resetForTesting();
        S::install(S::load(AppLocale{QStringLiteral("en"), std::nullopt, std::nullopt}));
        AssetLoader::setRoot(QStringLiteral(VELORAN_SOURCE_DIR));
    }

    void init()
    {
        env = std::make_unique<TestEnv>();
        // The fake host has to answer before the services that call it are built.
        platform = std::make_unique<FakePlatform>(env->messenger(), QStringLiteral("1.4.2"));
        services = std::make_unique<PlatformServices>(&env->view(), env->service(),
                                                      std::make_unique<kit::AppColorChooser>());
        server = std::make_unique<ManifestServer>();
        // The same version as the fake host reports, so by default there is no newer editor to
        // announce.
        server->reply(R"({"latest_desktop_app_version": "1.4.2"})");
        update_manifest::setUrl(server->url());
    }

    void cleanup()
    {
        // Pages go first, while the services they use still exist. The last page is deleted
        // directly instead of popped.
        while (env->view().pageCount() > 0) {
            QWidget *page = env->view().currentPage();
            if (env->view().pageCount() == 1) {
                delete page;
                break;
            }
            env->view().popPage();
        }
        // Lets pending events run while the environment is still alive.
        settle();
        // The address is cleared before its server goes away.
        update_manifest::setUrl({});
        server.reset();
        services.reset();
        platform.reset();
        env.reset();
    }

    void defaults()
    {
        const DesktopHomePage::Timing timing;
        QCOMPARE(timing.debounce, 500ms);
        QCOMPARE(timing.minScanDisplay, 1000ms);
        QCOMPARE(timing.probeLimit, 700ms);
    }

    // The first scan lists the named ports at once, yet keeps its indicator for a second.
    void scanOnOpenShowsIndicatorForOneSecond()
    {
        env->midi().addDevice(QStringLiteral("TAVEX25 PRIVATE"));
        // Matches no known product, so it must be missing from the list below.
        env->midi().addDevice(QStringLiteral("Some Synth"));
        env->midi().addDevice(QStringLiteral("RUVOK Kanto PRIV"));
        QElapsedTimer clock;
        clock.start();
        // The default timing is used on purpose, as the one-second display is what is tested here.
        DesktopHomePage *home = open(DesktopHomePage::Timing{});
        auto *indicator = home->findChild<QWidget *>(QStringLiteral("scanIndicator"));
        auto *refresh = home->findChild<QToolButton *>(QStringLiteral("refreshButton"));
        QVERIFY(home->isScanning());
        QVERIFY(indicator->isVisible());
        QVERIFY(!refresh->isEnabled());
        QCOMPARE(emptyText(home), QStringLiteral("Scanning…"));
        QVERIFY(waitIdle(home));
        // 50 ms below the 1000 ms limit, as slack for timer accuracy.
        QVERIFY(clock.elapsed() >= 950);
        QVERIFY(!indicator->isVisible());
        QVERIFY(refresh->isEnabled());
        QCOMPARE(names(home), (QStringList{QStringLiteral("TAVEX25 PRIVATE → TAVEX25"),
                                            QStringLiteral("RUVOK Kanto PRIV → Kanto")}));
        QCOMPARE(cards(home).size(), 2);
        // A card is named after the matched product, not after the port.
        QCOMPARE(cards(home).first()->accessibleName(), QStringLiteral("TAVEX25"));
    }

    void noDevices()
    {
        DesktopHomePage *home = open(quick());
        QVERIFY(waitIdle(home));
        QCOMPARE(emptyText(home), QStringLiteral("No available devices found"));
        QVERIFY(cards(home).isEmpty());
    }

    void chineseTexts()
    {
        // Installed before the page is built, so its first texts are already Chinese.
        S::install(S::load(AppLocale{QStringLiteral("zh"), std::nullopt, std::nullopt}));
        DesktopHomePage *home = open(quick());
        QCOMPARE(emptyText(home), QStringLiteral("搜索中…"));
        QVERIFY(waitIdle(home));
        QCOMPARE(emptyText(home), QStringLiteral("未发现可用设备"));
        bool titled = false;
        for (QLabel *label : home->findChildren<QLabel *>())
            titled = titled || label->text() == QStringLiteral("搜索可用设备");
        // The language is shared by the whole program and initTestCase() sets it only once. It is
        // put back before the last check, because a failed QVERIFY would leave the function at
        // that point.
        S::install(S::load(AppLocale{QStringLiteral("en"), std::nullopt, std::nullopt}));
        QVERIFY(titled);
    }

    // A port that cannot be opened is remembered as unrecognised, like one that does not answer.
    void probeOfPortThatCannotConnect()
    {
        SimDevice *port = env->midi().addDevice(QStringLiteral("usb-midi"), QStringLiteral("KANTO_1"));
        // The port's name makes it a candidate for a probe, but connecting to it fails.
        env->midi().failConnect(port, true);
        const QString id = env->midi().idOf(port);
        QTest::ignoreMessage(QtDebugMsg,
                             qPrintable(QStringLiteral("[_probe] finally reached — disconnecting usb-midi (id %1)").arg(id)));
        DesktopHomePage *home = open(quick());
        QVERIFY(waitIdle(home));
        QVERIFY(names(home).isEmpty());
        // An entry without a value means asked but not recognised; a missing entry would mean
        // never asked. That is why count() is tested before at().
        QVERIFY(home->probeCache().count(id) && !home->probeCache().at(id));
        // Without a connection no request may have been sent.
        QVERIFY(port->requests().empty());
    }

    // Five setup changes 100 ms apart: one scan, 500 ms after the last.
    void burstOfSetupChangesGivesOneScan()
    {
        DesktopHomePage *home = open(DesktopHomePage::Timing{500ms, 20ms, 150ms});
        QVERIFY(waitIdle(home));
        QSignalSpy spy(home, &DesktopHomePage::scanningChanged);
        QElapsedTimer sinceLast;
        for (int i = 0; i < 5; ++i) {
            // No wait before the first change, so the five span about 400 ms, less than the
            // debounce.
            if (i > 0)
                QTest::qWait(100);
            env->midi().publishSetupChange();
            // Restarted with each change, so it measures from the last one.
            sinceLast.start();
        }
        QVERIFY(QTest::qWaitFor([&spy] { return !spy.isEmpty(); }, 2000));
        const qint64 waited = sinceLast.elapsed();
        // Had the 500 ms counted from the first change, the scan would begin only about 100 ms
        // after the last. The lower bound again leaves 50 ms of slack.
        QVERIFY2(waited >= 450 && waited < 1500, qPrintable(QString::number(waited)));
        QVERIFY(waitIdle(home));
        QTest::qWait(100);
        QCOMPARE(spy.count(), 2); // on, off: one scan
    }

    // Setup changes that arrive while a scan runs cause no scan afterwards.
    void setupChangesDuringScanAreDropped()
    {
        // The scan is shown for 250 ms, far longer than the 50 ms debounce. A change about 60 ms
        // into it would have its debounce run out near 110 ms, still inside the scan.
        DesktopHomePage *home = open(DesktopHomePage::Timing{50ms, 250ms, 150ms});
        QVERIFY(waitIdle(home));
        QTest::mouseClick(home->findChild<QToolButton *>(QStringLiteral("refreshButton")), Qt::LeftButton);
        QVERIFY(home->isScanning());
        QTest::qWait(60); // the ports are listed; the scan is still shown
        QVERIFY(home->isScanning());
        env->midi().addDevice(QStringLiteral("TAVEX25 PRIVATE")); // publishes a setup change
        QVERIFY(waitIdle(home));
        // The ports were listed before the device was added, so it stays unlisted until another
        // scan.
        QVERIFY(names(home).isEmpty());
        QSignalSpy spy(home, &DesktopHomePage::scanningChanged);
        // Four times the debounce, enough for a delayed scan to show itself.
        QTest::qWait(200);
        QCOMPARE(spy.count(), 0);
    }

    void twoPortsWithOneProductAreBothListed()
    {
        env->midi().addDevice(QStringLiteral("TAVEX25 PRIVATE"));
        env->midi().addDevice(QStringLiteral("USB TAVEX25 - PRIV"));
        DesktopHomePage *home = open(quick());
        QVERIFY(waitIdle(home));
        // Ports are not merged by product: two matches of the same entry give two rows, in the
        // order the ports were added.
        QCOMPARE(names(home), (QStringList{QStringLiteral("TAVEX25 PRIVATE → TAVEX25"),
                                            QStringLiteral("USB TAVEX25 - PRIV → TAVEX25")}));
    }

    // Only a port named exactly like the maker or "usb-midi" is asked; one that answers nothing is not
    // asked again while it stays.
    void probeOfUnnamedPorts()
    {
        // The spaces and capitals are part of the test: case and outer blanks are ignored in the
        // comparison, while the 2 in the next name makes it a different one. The second argument
        // is the product name that the probe learns.
        SimDevice *usbMidi = env->midi().addDevice(QStringLiteral("USB-MIDI "), QStringLiteral("TAVEX25II_3"));
        SimDevice *usbMidi2 = env->midi().addDevice(QStringLiteral("USB-MIDI 2"), QStringLiteral("TAVEX25_1"));
        SimDevice *maker = env->midi().addDevice(QStringLiteral(" Ruvok"), QStringLiteral("RUVOK_1"));
        // Connects but does not answer, so its probe has to run into the limit.
        maker->faults.silent = true;
        const QString usbId = env->midi().idOf(usbMidi);
        const QString makerId = env->midi().idOf(maker);
        // The log prints the port's name untrimmed, hence the two spaces before the bracket.
        QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("[_probe] finally reached — disconnecting USB-MIDI  (id %1)").arg(usbId)));
        QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("[_probe] finally reached — disconnecting  Ruvok (id %1)").arg(makerId)));
        DesktopHomePage *home = open(quick());
        QVERIFY(waitIdle(home));
        QCOMPARE(names(home), QStringList{QStringLiteral("USB-MIDI  → TAVEX25II")});
        QCOMPARE(usbMidi->requests().size(), std::size_t(1));
        QVERIFY(usbMidi2->requests().empty());
        QCOMPARE(maker->requests().size(), std::size_t(1));
        QVERIFY(home->probeCache().count(makerId) && !home->probeCache().at(makerId));

        // A later scan takes both from the cache.
        QTest::mouseClick(home->findChild<QToolButton *>(QStringLiteral("refreshButton")), Qt::LeftButton);
        QVERIFY(waitIdle(home));
        QCOMPARE(names(home), QStringList{QStringLiteral("USB-MIDI  → TAVEX25II")});
        // Still one request each: the recognised answer and the missing one are both remembered.
        QCOMPARE(usbMidi->requests().size(), std::size_t(1));
        QCOMPARE(maker->requests().size(), std::size_t(1));

        // Once the port is gone, its answer is forgotten.
        env->midi().removeDevice(maker);
        // Removing a port leads to a scan after the debounce. Its start is awaited first, since
        // waitIdle() would otherwise return before it began.
        QVERIFY(QTest::qWaitFor([home] { return home->isScanning(); }, 1000));
        QVERIFY(waitIdle(home));
        QVERIFY(!home->probeCache().count(makerId));
        // Only the entry of the removed port is dropped; the one still plugged in keeps its
        // answer.
        QVERIFY(home->probeCache().count(usbId));
    }

    // The refresh button, pressed by a click or Space, is disabled while its scan runs: the page keeps the focus
    // meanwhile (not a card, not nothing) and the button takes it back when the scan ends.
    void refreshTakesTheFocusBackAfterItsScan_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("click") << false;
        QTest::newRow("Space") << true;
    }
    void refreshTakesTheFocusBackAfterItsScan()
    {
        QFETCH(bool, byKey);
        env->midi().addDevice(QStringLiteral("TAVEX25 PRIVATE"));
        DesktopHomePage *home = open(quick());
        QVERIFY(waitIdle(home));
        QCOMPARE(cards(home).size(), 1);
        // There is a focus widget only while the window is active, so the checks below need this
        // first.
        QVERIFY(QTest::qWaitForWindowActive(home->window()));
        auto *refresh = home->findChild<QToolButton *>(QStringLiteral("refreshButton"));
        if (byKey) {
            // Space goes to the focused widget, so the key row has to focus the button itself
            // first.
            refresh->setFocus();
            QTest::keyClick(refresh, Qt::Key_Space);
        } else {
            QTest::mouseClick(refresh, Qt::LeftButton);
        }
        QVERIFY(home->isScanning());
        QVERIFY(!refresh->isEnabled());
        // Qt takes the focus away from a widget that becomes disabled, so the page has to hold it
        // during the scan.
        QCOMPARE(QApplication::focusWidget(), home);
        QVERIFY(waitIdle(home));
        QCOMPARE(QApplication::focusWidget(), refresh);
    }

    // Listing fails: the scan ends, says why in the log, and the list and the probe cache stay as they were.
    void listingErrorKeepsListAndCache()
    {
        env->midi().addDevice(QStringLiteral("TAVEX25 PRIVATE"));
        SimDevice *unknown = env->midi().addDevice(QStringLiteral("usb-midi"), QStringLiteral("KANTO_1"));
        // A silent port leaves an unrecognised entry in the cache, which the failed scan must not
        // clear.
        unknown->faults.silent = true;
        const QString id = env->midi().idOf(unknown);
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^\\[_probe\\] finally reached")));
        DesktopHomePage *home = open(quick());
        QVERIFY(waitIdle(home));
        const QStringList before{QStringLiteral("TAVEX25 PRIVATE → TAVEX25")};
        QCOMPARE(names(home), before);
        QVERIFY(home->probeCache().count(id));

        // Replaces the handler of the simulated MIDI service, so later calls on this channel fail.
        // The change ends with this test, because init() builds a new environment.
        engine::MethodChannel(env->messenger(), QString::fromLatin1(engine::channels::kMidi))
            .setHandler([](const QString &, const QCborValue &, const engine::MethodReply &reply) {
                reply.error(QStringLiteral("unavailable"), QStringLiteral("MIDI service down"));
            });
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^Device scan failed.*MIDI service down")));
        auto *refresh = home->findChild<QToolButton *>(QStringLiteral("refreshButton"));
        QTest::mouseClick(refresh, Qt::LeftButton);
        QVERIFY(home->isScanning());
        QVERIFY(waitIdle(home));
        QVERIFY(refresh->isEnabled());
        QCOMPARE(names(home), before);
        QCOMPARE(cards(home).size(), 1);
        // A failed listing must not be taken for an empty one, which would drop this entry as it
        // does for a removed port.
        QVERIFY(home->probeCache().count(id));
    }

    void makerRowOpensNotBuiltPageAndWindowComesBack()
    {
        // The port bears only the maker's name; its answer, RUVOK_2, leads to an entry that has no
        // page of its own yet.
        env->midi().addDevice(QStringLiteral("ruvok"), QStringLiteral("RUVOK_2"));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^\\[_probe\\] finally reached")));
        DesktopHomePage *home = open(quick());
        QVERIFY(waitIdle(home));
        QCOMPARE(cards(home).size(), 1);
        QSignalSpy closed(home, &DesktopHomePage::editorClosed);
        QTest::mouseClick(cards(home).first(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([this] { return env->view().pageCount() == 2; }, 2000));
        auto *page = qobject_cast<NotMigratedPage *>(env->view().currentPage());
        QVERIFY(page);
        QCOMPARE(page->findChild<AppBar *>()->titleLabel()->text(), QStringLiteral("RUVOK"));
        QLabel *text = nullptr;
        for (QLabel *label : page->findChildren<QLabel *>()) {
            if (label->text() == QStringLiteral("The desktop editor for RUVOK isn't built yet."))
                text = label;
        }
        QVERIFY(text);
        // Centred in the room under the bar, as the list's empty text is.
        const QWidget *bar = page->findChild<AppBar *>();
        // bottom() is the bar's last pixel row, while height() is one past the page's last. With a
        // bar of 56 rows on a page of 440, both sides give 247: (55 + 440) / 2 and the middle of
        // rows 56 to 439.
        QCOMPARE(text->geometry().center().y(), (bar->geometry().bottom() + page->height()) / 2);

        // The editor had its own size; the list takes 680 × 440 back, centred.
        runTaskLike(services->window().setSize(QSize(1280, 900)));
        // Taken just before going back, so the check below sees one more centring and not those
        // made earlier.
        const int centredBefore = platform->centred;
        QTest::mouseClick(page->findChild<QToolButton *>(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&closed] { return !closed.isEmpty(); }, 2000));
        QCOMPARE(env->view().pageCount(), 1);
        QCOMPARE(platform->windowSize, QSize(680, 440));
        QCOMPARE(platform->centred, centredBefore + 1);
        const QStringList calls = platform->methods(QStringLiteral("veloran/window"));
        // The size must be set before centring, because the position depends on it.
        QCOMPARE(calls.mid(calls.size() - 2), (QStringList{QStringLiteral("setSize"), QStringLiteral("center")}));
    }

    void vanishedDeviceOpensNothingAndRescans()
    {
        SimDevice *device = env->midi().addDevice(QStringLiteral("TAVEX25 PRIVATE"));
        // A debounce long enough that only the tap can start the next scan.
        DesktopHomePage *home = open(DesktopHomePage::Timing{60s, 20ms, 150ms});
        QVERIFY(waitIdle(home));
        QCOMPARE(cards(home).size(), 1);
        env->midi().removeDevice(device);
        QSignalSpy spy(home, &DesktopHomePage::scanningChanged);
        // The card is still there although its port is gone; the tap has to notice this.
        QTest::mouseClick(cards(home).first(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&spy] { return !spy.isEmpty(); }, 2000));
        // Still only the list: no editor was opened for the missing port.
        QCOMPARE(env->view().pageCount(), 1);
        QVERIFY(waitIdle(home));
        QVERIFY(names(home).isEmpty());
    }

    // The editor's update check waits for the window to be on screen; then it runs once.
    void updateCheckWaitsForTheWindowOnScreen()
    {
        // With this attribute Qt treats the widget as visible without putting it on screen, so
        // isVisible() alone cannot tell the two states apart.
        env->view().setAttribute(Qt::WA_DontShowOnScreen);
        DesktopHomePage *home = open(quick());
        QVERIFY(home->isVisible());
        QVERIFY(waitIdle(home));
        // Gives a check that starts too early time to reach the server.
        QTest::qWait(200);
        QCOMPARE(server->requests(), 0);

        // The view is hidden and shown again because clearing the attribute does not by itself
        // bring a window on screen.
        env->view().hide();
        env->view().setAttribute(Qt::WA_DontShowOnScreen, false);
        env->view().show();
        QVERIFY(QTest::qWaitFor([this] { return server->requests() == 1; }, 3000));
        // A second request shortly after the first would be caught here.
        QTest::qWait(50);
        QCOMPARE(server->requests(), 1);
    }

    void newerEditorIsAnnouncedAfterFirstFrame()
    {
        // Set before the page opens, in place of the reply from init(); 1.5.0 is newer than the
        // 1.4.2 that the fake host reports.
        server->reply(R"({"latest_desktop_app_version": "1.5.0", "desktop_app_force_update": false})");
        DesktopHomePage *home = open(quick());
        QVERIFY(QTest::qWaitFor([this] { return server->requests() == 1; }, 3000));
        // Searched from the window, so the dialog is found even if it is not a child of the page.
        QVERIFY(QTest::qWaitFor([home] { return home->window()->findChild<OverlayDialog *>(QStringLiteral("appUpdateDialog")); }, 3000));
        QVERIFY(waitIdle(home));
        QTest::qWait(50);
        QCOMPARE(server->requests(), 1);
    }

private:
    // Waits for a coroutine from ordinary test code by running the event loop until it is done;
    // the task's result is dropped. It stands outside the private slots so that Qt Test does not
    // treat it as a test.
    template <typename T>
    static void runTaskLike(QCoro::Task<T> task)
    {
        bool done = false;
        // The task and the flag are passed as parameters, not captured: parameters are kept in the
        // coroutine's frame, while captures would vanish with the temporary lambda at the first
        // suspension.
        auto wrap = [](QCoro::Task<T> inner, bool &flag) -> QCoro::Task<void> {
            co_await std::move(inner);
            flag = true;
        }(std::move(task), done);
        QVERIFY(QTest::qWaitFor([&done] { return done; }, 2000));
    }
};

// Supplies main() with a QApplication. The moc file is included below because a class with
// Q_OBJECT is defined in this source file.
QTEST_MAIN(TestHomePage)
#include "test_home_page.moc"
