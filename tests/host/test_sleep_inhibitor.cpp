/*
 * Checks how the sleep inhibitor plug-in answers the "enable" method call, first without a session
 * bus and then against a fake org.freedesktop.ScreenSaver service on a bus started for the test.
 * Both tests attach the plug-in to an engine view's messenger and then send the call through that
 * same messenger. The answer, the plug-in's cookie and the calls recorded by the fake together
 * show whether a request went over D-Bus.
 */
#include "engine/engine_view.h"
#include "engine/method_channel.h"
#include "engine/platform_channels.h"
#include "host/plugins/sleep_inhibitor/sleep_inhibitor_plugin.h"
#include "tests/support/run_task.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QTest>

namespace {

// Stands in for the desktop's screen saver on a private session bus.
class FakeScreenSaver : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    QStringList calls;

public slots:
    // Callable over D-Bus because it is a public slot and the object is registered with
    // ExportAllSlots. The fixed 42 is the cookie the test later expects to find in the plug-in.
    uint Inhibit(const QString &application, const QString &reason)
    {
        calls.append(application + QLatin1Char('|') + reason);
        return 42;
    }
};

engine::MethodResult enable(engine::Messenger *messenger)
{
    return runTask(engine::MethodChannel(messenger, QString::fromLatin1(engine::channels::kSleepInhibitor))
                       .invoke(QStringLiteral("enable")));
}

} // namespace

class TestSleepInhibitor : public QObject
{
    Q_OBJECT

private slots:
    // Run with no session bus (the test sets none): the call answers false and nothing fails.
    void withoutSessionBusOnlyLogs()
    {
        if (QDBusConnection::sessionBus().isConnected())
            QSKIP("A session bus is reachable here");
        engine::EngineView view;
        SleepInhibitorPlugin plugin(view.messenger());
        const auto result = enable(view.messenger());
        QVERIFY(result.isSuccess());
        QCOMPARE(result.value().toBool(), false);
        QVERIFY(!plugin.cookie());
    }

    void inhibitsThroughTheScreenSaver()
    {
        QProcess bus;
        // With --nofork the daemon stays this QProcess's own child, so terminate() at the end
        // reaches it. --print-address=1 writes the bus address to standard output, where the first
        // line is read below.
        bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                   QStringLiteral("--print-address=1")});
        if (!bus.waitForStarted(3000))
            QSKIP("dbus-daemon is not installed");
        QTRY_VERIFY(bus.canReadLine());
        const QString address = QString::fromLocal8Bit(bus.readLine()).trimmed();
        {
            // The block ends before disconnectFromBus is called, because a named connection closes
            // only once no QDBusConnection object refers to it any more.
            QDBusConnection service = QDBusConnection::connectToBus(address, QStringLiteral("fake"));
            QVERIFY(service.isConnected());
            FakeScreenSaver saver;
            QVERIFY(service.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &saver,
                                           QDBusConnection::ExportAllSlots));
            // The name is claimed after the object is in place, so whoever finds the service also
            // finds its object.
            QVERIFY(service.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));

            engine::EngineView view;
            // The plug-in gets its own connection, named "session", to the same private bus, so
            // its request passes through the daemon to the fake instead of going to the user's
            // real session bus.
            SleepInhibitorPlugin plugin(view.messenger(), nullptr, [address] {
                return QDBusConnection::connectToBus(address, QStringLiteral("session"));
            });
            const auto result = enable(view.messenger());
            QVERIFY(result.isSuccess());
            QCOMPARE(result.value().toBool(), true);
            QCOMPARE(plugin.cookie(), std::optional<quint32>(42));
            QCOMPARE(saver.calls.size(), 1);
            QVERIFY(saver.calls.first().startsWith(QLatin1String("Veloran|")));
            // Once is enough for the whole run.
            QVERIFY(enable(view.messenger()).isSuccess());
            QCOMPARE(saver.calls.size(), 1);
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("fake"));
        QDBusConnection::disconnectFromBus(QStringLiteral("session"));
        bus.terminate();
        bus.waitForFinished(3000);
    }
};

QTEST_MAIN(TestSleepInhibitor)
#include "test_sleep_inhibitor.moc"
