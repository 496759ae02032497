/*
 * Runs the app and firmware update checks against a manifest server that each test scripts, then
 * checks the dialogs that follow. A test sets the server's reply, drives the check with runTask,
 * and compares the result, the request count and the logged failure. Qt Test calls init and
 * cleanup around every test function and every data row, so each one starts with a new
 * environment, fake platform, app version and server. The manifest URL and limits are set through
 * free functions and outlive the fixture, which is why both ends of a test restore them.
 */
#include "lib/core/http/update_checker.h"
#include "lib/core/platform/app_version.h"
#include "lib/desktop/widgets/firmware_update_dialog.h"
#include "lib/desktop/widgets/overlay_dialog.h"
#include "lib/desktop/widgets/update_dialog.h"
#include "lib/generated/intl.h"
#include "lib/generated/l10n.h"
#include "tests/shell/fake_platform.h"
#include "tests/support/run_task.h"
#include "tests/support/test_env.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Both arguments are pasted into the JSON unquoted, so the caller picks the JSON type: "\"1.5.0\""
// becomes a string, while "2" becomes a number.
QByteArray appManifest(const char *version, const char *force = "false")
{
    return QByteArray("{\"latest_desktop_app_version\": ") + version + ", \"desktop_app_force_update\": " + force +
           "}";
}

// Builds a manifest with a single model, TAVEX25, the one the firmware tests ask for. The values
// are pasted raw as in appManifest, so "5", "3.0" and "\"5\"" give an integer, a fraction and a
// string.
QByteArray firmwareManifest(const char *latest, const char *force = "false")
{
    return QByteArray("{\"devices\": {\"TAVEX25\": {\"latest_firmware_version\": ") + latest +
           ", \"force_update\": " + force + "}}}";
}

// The callback captures only the pointer, so the AppVersion must stay alive until the task has
// finished.
QCoro::Task<std::optional<AppUpdateInfo>> desktopCheck(AppVersion *version)
{
    return AppUpdateChecker::check([version] { return version; }, QStringLiteral("latest_desktop_app_version"),
                                   QStringLiteral("desktop_app_force_update"));
}

// Lets closed dialogs be deleted.
void flushDeletes()
{
    // deleteLater only posts an event, and a test function runs without returning to the outer
    // event loop. Sending the deferred deletes by hand makes the later null checks on QPointer
    // dependable.
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString textOf(OverlayDialog *dialog)
{
    // A missing label gives an empty string, so the caller's comparison fails with a readable
    // message instead of dereferencing null.
    auto *label = dialog->findChild<QLabel *>(QStringLiteral("dialogText"));
    return label ? label->text() : QString();
}

} // namespace

// Lets the optional travel as a test data column, which noVersionNoRequest_data and its QFETCH
// rely on.
Q_DECLARE_METATYPE(std::optional<std::int64_t>)

class TestUpdateChecks : public QObject
{
    Q_OBJECT

private:
    // Declared first because the platform and the version are built on its messenger. Members are
    // destroyed in reverse order, so the environment outlives both even without cleanup.
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<FakePlatform> platform;
    std::unique_ptr<AppVersion> version;
    std::unique_ptr<ManifestServer> server;

private slots:
    // Installs English once for the whole run, since the dialog tests compare literal English
    // sentences.
    void initTestCase()
    {
        intl::resetForTesting();
        S::install(S::load(AppLocale{QStringLiteral("en"), std::nullopt, std::nullopt}));
    }

    void init()
    {
        env = std::make_unique<TestEnv>();
        // 1.4.2 is the running version that the app checks compare with: a manifest naming 1.5.0
        // is an update, one naming 1.4.2 is not.
        platform = std::make_unique<FakePlatform>(env->messenger(), QStringLiteral("1.4.2"));
        version = std::make_unique<AppVersion>(env->messenger());
        server = std::make_unique<ManifestServer>();
        update_manifest::setUrl(server->url());
        update_manifest::setLimits(HttpLimits{});
    }

    // Also runs after a failed QCOMPARE or QVERIFY, which merely return from the test function.
    // Objects go in the reverse of the order init made them, and resetting a server that a test
    // has already destroyed does nothing.
    void cleanup()
    {
        update_manifest::setUrl({});
        update_manifest::setLimits(HttpLimits{});
        server.reset();
        version.reset();
        platform.reset();
        env.reset();
    }

    void defaults()
    {
        // init has just pointed the URL at the test server; an empty URL brings back the built-in
        // address checked below.
        update_manifest::setUrl({});
        QCOMPARE(update_manifest::url().path(), QStringLiteral("/software/app/midi_app_versions.json"));
        QCOMPARE(update_manifest::url().toString(),
                 QStringLiteral(VELORAN_UPDATE_HOST) + QStringLiteral("/software/app/midi_app_versions.json"));
        QCOMPARE(HttpLimits{}.connect, 5000ms);
        QCOMPARE(HttpLimits{}.receive, 5000ms);
        QCOMPARE(HttpLimits{}.maxBody, 1024 * 1024);
    }

    // Both versions need exactly three numeric parts, otherwise the answer is false. Parts compare
    // as numbers: 1.2.10 is newer than 1.2.9, although as text it would sort before it.
    void isNewer_data()
    {
        QTest::addColumn<QString>("latest");
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("newer");
        QTest::newRow("patch") << "1.2.10" << "1.2.9" << true;
        QTest::newRow("major") << "2.0.0" << "1.9.9" << true;
        QTest::newRow("equal") << "1.2.3" << "1.2.3" << false;
        QTest::newRow("older") << "1.2.2" << "1.2.3" << false;
        // Read as numbers, 1.3 would beat 1.2.9; the missing third part alone makes this false.
        QTest::newRow("two parts") << "1.3" << "1.2.9" << false;
        QTest::newRow("four parts") << "1.2.3.4" << "1.2.3" << false;
        QTest::newRow("not a number") << "1.2.x" << "1.2.3" << false;
        // The same rule applies to the running version: 1.2.4 is not newer than an incomplete 1.2.
        QTest::newRow("bad current") << "1.2.4" << "1.2" << false;
    }
    void isNewer()
    {
        QFETCH(QString, latest);
        QFETCH(QString, current);
        QFETCH(bool, newer);
        QCOMPARE(AppUpdateChecker::_isNewer(latest, current), newer);
    }

    void appCheck_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("found");
        QTest::addColumn<bool>("forced");
        QTest::addColumn<QString>("logged"); // the failure logged, or empty
        QTest::newRow("newer") << appManifest("\"1.5.0\"") << 200 << true << false << QString();
        QTest::newRow("forced") << appManifest("\"1.5.0\"", "true") << 200 << true << true << QString();
        // Only the JSON boolean true forces an update. The text "true" still reports the new
        // version, but unforced.
        QTest::newRow("force as text") << appManifest("\"1.5.0\"", "\"true\"") << 200 << true << false << QString();
        QTest::newRow("equal") << appManifest("\"1.4.2\"") << 200 << false << false << QString();
        // Valid JSON with the wrong type counts as no update and logs nothing, unlike the rows
        // below, whose body or status is refused.
        QTest::newRow("version is a number") << appManifest("2") << 200 << false << false << QString();
        QTest::newRow("malformed") << QByteArray("{\"latest_desktop_app_version\": ") << 200 << false << false
                                   << QStringLiteral("malformed JSON");
        QTest::newRow("not an object") << QByteArray("[1, 2]") << 200 << false << false
                                       << QStringLiteral("not a JSON object");
        // The body offers a newer version, so only the status can be the reason for finding
        // nothing.
        QTest::newRow("not found") << appManifest("\"1.5.0\"") << 404 << false << false
                                   << QStringLiteral("HTTP status 404");
        // JSON allows trailing spaces, so this manifest would parse. The padding alone fills the
        // 1048576 byte limit and the manifest's own bytes push the body over it.
        QTest::newRow("too large") << (appManifest("\"1.5.0\"") + QByteArray(1024 * 1024, ' ')) << 200 << false
                                   << false << QStringLiteral("larger than 1048576 bytes");
    }
    void appCheck()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(bool, found);
        QFETCH(bool, forced);
        QFETCH(QString, logged);
        server->reply(body, status);
        // ignoreMessage also asserts: the test fails if the message never arrives. It has to be
        // registered before the check runs, and the reason is escaped because it is matched
        // literally inside a regular expression.
        if (!logged.isEmpty())
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^AppUpdateChecker\\.check failed: .*") +
                                                                QRegularExpression::escape(logged)));
        const auto info = runTask(desktopCheck(version.get()), 10s);
        QCOMPARE(info.has_value(), found);
        if (found) {
            QCOMPARE(info->latestVersion, QStringLiteral("1.5.0"));
            QCOMPARE(info->forceUpdate, forced);
        }
        // One request even when the check fails, so a refused answer is not retried.
        QCOMPARE(server->requests(), 1);
    }

    void everyCheckFetchesAnew()
    {
        server->reply(appManifest("\"1.5.0\""));
        QVERIFY(runTask(desktopCheck(version.get()), 10s));
        // The second manifest names the running version, so a check that reused the first answer
        // would still report an update and fail here.
        server->reply(appManifest("\"1.4.2\""));
        QVERIFY(!runTask(desktopCheck(version.get()), 10s));
        QCOMPARE(server->requests(), 2);
    }

    // A server that takes the request and answers nothing ends the check at the receive limit.
    void slowServerTimesOut()
    {
        server->silent();
        // Only the receive limit is shortened; the connect and size limits keep their default
        // values.
        update_manifest::setLimits(HttpLimits{5000ms, 300ms, 1024 * 1024});
        QTest::ignoreMessage(QtDebugMsg,
                             QRegularExpression(QStringLiteral("^AppUpdateChecker\\.check failed: receive timed out")));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!runTask(desktopCheck(version.get()), 10s));
        // The lower bound sits a little under 300 ms because timers may fire slightly early. The
        // upper bound is below the default 5000 ms, so passing shows that the shortened limit was
        // the one used.
        QVERIFY(clock.elapsed() >= 250);
        QVERIFY(clock.elapsed() < 3000);
    }

    void noServerIsLogged()
    {
        server.reset();
        update_manifest::setUrl(QUrl(QStringLiteral("http://127.0.0.1:1/x.json"))); // a port nothing listens on
        // The pattern ends after the prefix, leaving the wording of the connection error open.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^FirmwareUpdateChecker\\.check failed: ")));
        QVERIFY(!runTask(FirmwareUpdateChecker::check(4, QStringLiteral("TAVEX25")), 10s));
    }

    void firmwareCheck_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<qint64>("current");
        QTest::addColumn<qint64>("latest"); // 0: none
        QTest::addColumn<bool>("forced");
        QTest::newRow("same") << firmwareManifest("5") << qint64(5) << qint64(0) << false;
        QTest::newRow("newer") << firmwareManifest("5") << qint64(4) << qint64(5) << false;
        QTest::newRow("forced") << firmwareManifest("5", "true") << qint64(4) << qint64(5) << true;
        // The number 1 does not count as true: the update is found but not forced.
        QTest::newRow("force as number") << firmwareManifest("5", "1") << qint64(4) << qint64(5) << false;
        // 3.0 is greater than 2, yet it is refused because the version has to be written as an
        // integer. deepManifest checks the same rule beside deep nesting.
        QTest::newRow("fraction") << firmwareManifest("3.0") << qint64(2) << qint64(0) << false;
        QTest::newRow("text") << firmwareManifest("\"5\"") << qint64(2) << qint64(0) << false;
        // The manifest is valid but lists another model only, so there is nothing to offer for
        // TAVEX25.
        QTest::newRow("model missing") << QByteArray("{\"devices\": {\"Kanto\": {\"latest_firmware_version\": 9}}}")
                                       << qint64(2) << qint64(0) << false;
        QTest::newRow("no devices") << QByteArray("{\"devices\": []}") << qint64(2) << qint64(0) << false;
    }
    void firmwareCheck()
    {
        QFETCH(QByteArray, body);
        QFETCH(qint64, current);
        QFETCH(qint64, latest);
        QFETCH(bool, forced);
        server->reply(body);
        const auto info = runTask(FirmwareUpdateChecker::check(current, QStringLiteral("TAVEX25")), 10s);
        // A latest of 0 in the data row stands for no result, so the fields are compared only when
        // an update was found.
        QCOMPARE(info.has_value(), latest != 0);
        if (info) {
            QCOMPARE(info->latestVersion, latest);
            QCOMPARE(info->forceUpdate, forced);
        }
    }

    // Deep nesting elsewhere in the manifest: refused as malformed (and logged) past the depth limit, never a
    // hang, and never a way for a fraction to pass as an integer.
    void deepManifest_data()
    {
        QTest::addColumn<QByteArray>("deep");
        QTest::addColumn<QByteArray>("latest");
        QTest::addColumn<bool>("refused");
        // The manifest's own object is the first level.
        auto nest = [](const char *open, const char *inner, const char *close, int levels) {
            return QByteArray(open).repeated(levels) + inner + QByteArray(close).repeated(levels);
        };
        // 511 arrays plus the manifest's own object make 512 levels, the deepest that is accepted.
        // The next row makes 513 and is refused.
        QTest::newRow("arrays at the limit") << nest("[", "", "]", 511) << QByteArray("7") << false;
        QTest::newRow("arrays past the limit") << nest("[", "", "]", 512) << QByteArray("7") << true;
        QTest::newRow("arrays holding numbers") << nest("[1,", "2", "]", 700) << QByteArray("7") << true;
        QTest::newRow("objects past the limit") << nest("{\"a\": ", "{}", "}", 520) << QByteArray("7.0") << true;
        // This depth is accepted (511 + 1 = 512), so nothing is logged, and the version 7.0 must
        // still be rejected for being a fraction.
        QTest::newRow("objects at the limit") << nest("{\"a\": ", "1.5", "}", 511) << QByteArray("7.0") << false;
    }
    void deepManifest()
    {
        QFETCH(QByteArray, deep);
        QFETCH(QByteArray, latest);
        QFETCH(bool, refused);
        // The nested value comes before the devices in the text, ahead of the version being looked
        // up.
        server->reply("{\"deep\": " + deep + ", \"devices\": {\"TAVEX25\": {\"latest_firmware_version\": " + latest +
                      "}}}");
        // Given as a plain string, the message must match in full, including the limit it names.
        if (refused)
            QTest::ignoreMessage(QtDebugMsg, "FirmwareUpdateChecker.check failed: malformed JSON: nested deeper "
                                             "than 512 levels");
        const auto info = runTask(FirmwareUpdateChecker::check(6, QStringLiteral("TAVEX25")), 10s);
        // 7 and 7.0 are equal as numbers, so the row's spelling decides whether a version is
        // expected.
        const bool integer = latest == "7";
        QCOMPARE(info.has_value(), integer && !refused);
        if (info)
            QCOMPARE(info->latestVersion, std::int64_t(7));
    }

    void noVersionNoRequest_data()
    {
        QTest::addColumn<std::optional<std::int64_t>>("firmware");
        QTest::newRow("none") << std::optional<std::int64_t>();
        QTest::newRow("zero") << std::optional<std::int64_t>(0);
        QTest::newRow("negative") << std::optional<std::int64_t>(-3);
    }
    // Without a positive firmware version there is nothing to compare, so the check must end
    // before any request. The server offers a forced version 9, so a check that did go ahead would
    // show up as a request and a dialog.
    void noVersionNoRequest()
    {
        QFETCH(std::optional<std::int64_t>, firmware);
        server->reply(firmwareManifest("9", "true"));
        QWidget page;
        QVERIFY(!runTask(maybeShowDesktopFirmwareUpdate(&page, firmware, QStringLiteral("TAVEX25")), 5s));
        QCOMPARE(server->requests(), 0);
        QVERIFY(!page.findChild<OverlayDialog *>());
    }

    void plainFirmwareDialog()
    {
        server->reply(firmwareManifest("7"));
        auto *home = new QWidget;
        env->view().pushPage(home);
        auto *editor = new QWidget;
        env->view().pushPage(editor);
        env->view().resize(680, 440);
        env->view().show();
        // The answer is false although a dialog opens; in these tests only the forced dialog makes
        // it true.
        QVERIFY(!runTask(maybeShowDesktopFirmwareUpdate(editor, 6, QStringLiteral("TAVEX25")), 10s));
        auto *dialog = env->view().findChild<OverlayDialog *>(QStringLiteral("firmwareUpdateDialog"));
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(textOf(dialog),
                 QStringLiteral("New firmware v7 is available. Please use RuvokOTA to update the device firmware."));
        // The page behind waits; a tap outside the panel closes the dialog.
        QVERIFY(!editor->isEnabled());
        // A point near the corner lies on the dialog widget but outside its centred panel.
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
        settle();
        QVERIFY(editor->isEnabled());
        // Both pages are still stacked: dismissing a plain dialog leaves the editor open.
        QCOMPARE(env->view().pageCount(), 2);
    }

    void forcedFirmwareBackReturnsToList()
    {
        server->reply(firmwareManifest("7", "true"));
        auto *home = new QWidget;
        env->view().pushPage(home);
        QPointer<QWidget> editor = new QWidget;
        env->view().pushPage(editor);
        env->view().resize(680, 440);
        env->view().show();
        QVERIFY(runTask(maybeShowDesktopFirmwareUpdate(editor, 6, QStringLiteral("TAVEX25")), 10s));
        // A QPointer turns null when its object is deleted, which is how the test later sees that
        // Back really removed the dialog.
        QPointer<OverlayDialog> dialog =
            env->view().findChild<OverlayDialog *>(QStringLiteral("firmwareUpdateForcedDialog"));
        QVERIFY(dialog);
        // Neither Escape nor a tap outside dismisses it.
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
        settle();
        QVERIFY(dialog && dialog->isVisible());
        const auto buttons = dialog->findChildren<QPushButton *>();
        // Back is the sole way out, and it leaves the editor as well as the dialog: the page count
        // falls from 2 to 1 and home is usable again.
        QCOMPARE(buttons.size(), 1);
        QCOMPARE(buttons.first()->text(), QStringLiteral("Back"));
        QTest::mouseClick(buttons.first(), Qt::LeftButton);
        flushDeletes();
        QVERIFY(!dialog);
        QCOMPARE(env->view().pageCount(), 1);
        QCOMPARE(env->view().currentPage(), home);
        QVERIFY(home->isEnabled());
    }

    // The editor page closes while its check waits for the manifest: the check ends at once, no dialog anywhere,
    // and the answer is false.
    void pageClosedDuringCheck_data()
    {
        QTest::addColumn<QByteArray>("force");
        QTest::newRow("plain") << QByteArray("false");
        QTest::newRow("forced") << QByteArray("true");
    }
    void pageClosedDuringCheck()
    {
        QFETCH(QByteArray, force);
        server->reply(firmwareManifest("7", force.constData()));
        env->view().pushPage(new QWidget);
        QPointer<QWidget> editor = new QWidget;
        env->view().pushPage(editor);
        env->view().resize(680, 440);
        env->view().show();
        // Holding the answer keeps the check waiting in its fetch while the page is closed.
        server->hold();
        auto task = maybeShowDesktopFirmwareUpdate(editor, 6, QStringLiteral("TAVEX25"));
        // Waits until the request has reached the server, so that the page closes during the fetch
        // and not before it began.
        QVERIFY(QTest::qWaitFor([this] { return server->requests() == 1; }, 5000));
        env->view().popPage();
        // Registered before the deletes are flushed, because destroying the page is what cancels
        // the fetch and logs this.
        QTest::ignoreMessage(QtDebugMsg, "FirmwareUpdateChecker.check failed: cancelled: the requester is gone");
        flushDeletes();
        QVERIFY(!editor);
        // The fetch ends with the page, long before the server's answer or the receive limit.
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!runTask(std::move(task), 10s));
        // Well below the 5000 ms receive limit, so the check must have ended through the
        // cancellation and not by timing out.
        QVERIFY(clock.elapsed() < 2000);
        // Lets the late answer go out before looking for dialogs. The search covers all widgets of
        // the application, since a stray dialog need not be a child of the view.
        server->release();
        settle();
        for (QWidget *widget : QApplication::allWidgets())
            QVERIFY2(!qobject_cast<OverlayDialog *>(widget), qPrintable(widget->objectName()));
    }

    void appDialogs()
    {
        auto *home = new QWidget;
        env->view().pushPage(home);
        env->view().resize(680, 440);
        env->view().show();
        QPointer<OverlayDialog> plain = showDesktopAppUpdateDialog(home, AppUpdateInfo{QStringLiteral("1.5.0"), false});
        QCOMPARE(textOf(plain), QStringLiteral("Version 1.5.0 is available. Please update from your app store."));
        auto *ok = plain->findChild<QPushButton *>();
        QVERIFY(ok);
        QCOMPARE(ok->text(), QStringLiteral("Got it"));
        QTest::mouseClick(ok, Qt::LeftButton);
        flushDeletes();
        QVERIFY(!plain);

        // Unlike the forced firmware dialog, this one has no button at all, and Escape or a click
        // outside must leave it open with the page behind disabled.
        QPointer<OverlayDialog> forced = showDesktopAppUpdateDialog(home, AppUpdateInfo{QStringLiteral("2.0.0"), true});
        QCOMPARE(textOf(forced), QStringLiteral("Version 2.0.0 is required. Please update from your app store and "
                                                "restart the app to continue."));
        QVERIFY(forced->findChildren<QPushButton *>().isEmpty());
        QTest::keyClick(forced, Qt::Key_Escape);
        QTest::mouseClick(forced, Qt::LeftButton, {}, QPoint(3, 3));
        settle();
        QVERIFY(forced && forced->isVisible());
        QVERIFY(!home->isEnabled());
    }
};

// The Q_OBJECT class is defined in this source file, so its moc output has to be included here,
// after the class, for the test to link.
QTEST_MAIN(TestUpdateChecks)
#include "test_update_checks.moc"
