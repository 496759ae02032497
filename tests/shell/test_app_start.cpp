/*
 * Runs startApp on a real EngineView whose host services are faked, and checks what it asks of
 * them and in which order. The sleep inhibitor comes first, then the version, then the window
 * manager, and after that the home page is there. When the version or the window manager fails,
 * the view must stay without pages.
 */
#include "engine/engine_view.h"
#include "engine/method_channel.h"
#include "engine/platform_channels.h"
#include "lib/core/http/update_checker.h"
#include "lib/desktop/app.h"
#include "lib/desktop/desktop_home_page.h"
#include "lib/desktop/theme.h"
#include "lib/generated/intl.h"
#include "tests/shell/fake_platform.h"
#include "tests/sim/sim_midi_plugin.h"
#include "tests/support/test_env.h"

#include <QApplication>
#include <QTest>

class TestAppStart : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        intl::resetForTesting();
        // Points the update check at a loopback address, so that no test depends on an outside
        // server.
        update_manifest::setUrl(QUrl(QStringLiteral("http://127.0.0.1:1/none.json")));
    }

    void startsInOrder()
    {
        engine::EngineView view;
        // The fakes must be registered before startApp makes its first call. Declared after the
        // view, they are destroyed before it, while its messenger still exists.
        SimMidiPlugin midi(view.messenger());
        FakePlatform platform(view.messenger(), QStringLiteral("1.4.2"));
        QVERIFY(startApp(&view));
        // focus is the last window call expected below, so once it has arrived the call list can
        // be compared.
        QVERIFY(QTest::qWaitFor([&platform] { return platform.focused; }, 3000));

        QCOMPARE(platform.calls.first().channel, QString::fromLatin1(engine::channels::kSleepInhibitor));
        QCOMPARE(platform.calls.first().method, QStringLiteral("enable"));
        QCOMPARE(platform.calls.at(1).channel, QString::fromLatin1(engine::channels::kVersion));
        // The window manager is initialised once the version is known, before anything else asks it.
        QCOMPARE(platform.calls.at(2).channel, QString::fromLatin1(engine::channels::kWindow));
        // An exact comparison: setTitle is expected twice, and a missing, extra or swapped call
        // fails.
        QCOMPARE(platform.methods(QString::fromLatin1(engine::channels::kWindow)),
                 (QStringList{QStringLiteral("ensureInitialized"), QStringLiteral("setSize"), QStringLiteral("center"), QStringLiteral("setTitle"),
                              QStringLiteral("setResizable"), QStringLiteral("setMaximizable"),
                              QStringLiteral("setTitle"), QStringLiteral("show"), QStringLiteral("focus")}));
        QCOMPARE(platform.windowSize, QSize(680, 440));
        QCOMPARE(platform.title, QStringLiteral("v1.4.2"));
        QVERIFY(!platform.resizable);
        QVERIFY(!platform.maximizable);

        QCOMPARE(view.pageCount(), 1);
        QVERIFY(qobject_cast<DesktopHomePage *>(view.currentPage()));
        QCOMPARE(QApplication::palette().color(QPalette::Window), theme::background());
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Veloran"));
        settle(50);
    }

    void noVersionNoStart()
    {
        engine::EngineView view;
        SimMidiPlugin midi(view.messenger());
        FakePlatform platform(view.messenger());
        platform.answerVersion = false;
        // The test also fails if this message does not appear.
        QTest::ignoreMessage(QtCriticalMsg, "Veloran cannot start: the application version is unknown");
        // startApp still returns true here; the failure shows in the log and in the page count.
        QVERIFY(startApp(&view));
        settle(100);
        QCOMPARE(view.pageCount(), 0);
        QVERIFY(platform.methods(QString::fromLatin1(engine::channels::kWindow)).isEmpty());
    }

    void failingWindowServiceNoStart_data()
    {
        QTest::addColumn<bool>("listening");
        QTest::newRow("answers with an error") << true;
        QTest::newRow("not there") << false;
    }

    // Without a window manager that initialises, the application is not started.
    void failingWindowServiceNoStart()
    {
        QFETCH(bool, listening);
        engine::EngineView view;
        SimMidiPlugin midi(view.messenger());
        FakePlatform platform(view.messenger());
        // A channel has one handler, so setting it here replaces the window handler of
        // FakePlatform; an empty one leaves nobody listening.
        engine::MethodChannel window(view.messenger(), QString::fromLatin1(engine::channels::kWindow));
        QStringList asked;
        if (listening) {
            window.setHandler([&asked](const QString &method, const QCborValue &, const engine::MethodReply &reply) {
                asked.append(method);
                reply.error(QStringLiteral("no-window"), QStringLiteral("There is no window"));
            });
        } else {
            window.setHandler({});
        }
        QTest::ignoreMessage(QtCriticalMsg, "Veloran cannot start: the window manager did not initialise");
        QVERIFY(startApp(&view));
        settle(100);
        QCOMPARE(view.pageCount(), 0);
        // After the error no second window call may follow. In the other row there is no handler
        // to record a call, so the list stays empty.
        QCOMPARE(asked, listening ? QStringList{QStringLiteral("ensureInitialized")} : QStringList{});
    }

    void windowTitle()
    {
        QCOMPARE(windowTitleFor(QStringLiteral("1.4.2")), QStringLiteral("v1.4.2"));
    }
};

QTEST_MAIN(TestAppStart)
#include "test_app_start.moc"
