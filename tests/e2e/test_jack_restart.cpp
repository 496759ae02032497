// The MIDI plug-in outlives its JACK server: the devices go, nothing crashes, and they come back
// with a new server. Runs its own private server, so it disturbs no other test.
#include "tests/e2e/e2e_support.h"

#include "engine/engine_view.h"
#include "host/plugins/midi/midi_plugin.h"
#include "lib/core/usb/midi_service.h"
#include "lib/core/usb/midi_transport.h"
#include "lib/core/usb/usb_connect.h"
#include "tests/support/run_task.h"
#include "tests/support/test_env.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {

std::optional<MidiDeviceInfo> find(MidiService &service, const QString &name)
{
    for (const MidiDeviceInfo &device : runTask(service.listDevices()).value_or(QList<MidiDeviceInfo>{})) {
        if (device.name == name)
            return device;
    }
    return std::nullopt;
}

} // namespace

class TestJackRestart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        REQUIRE_JACKD();
        // Every JACK client of this process and its children talks to our own server.
        qputenv("JACK_DEFAULT_SERVER", QByteArray("veloran-restart-") + QByteArray::number(QCoreApplication::applicationPid()));
    }

    void serverGoesAndComesBack()
    {
        PrivateServer server;
        QVERIFY(server.start());
        const QString name = uniqueDeviceName(QStringLiteral("TAVEX25 PRIVATE"));
        const QStringList arguments{QStringLiteral("--name"), name, QStringLiteral("--identity"), QStringLiteral("TAVEX25_3"),
                                    QStringLiteral("--region"), QStringLiteral("4:100")};
        auto devsim = std::make_unique<Devsim>();
        QString error;
        QVERIFY2(devsim->start(arguments, &error), qPrintable(error));

        engine::EngineView view;
        MidiPlugin plugin(view.messenger());
        MidiService service(view.messenger());
        settle();
        QSignalSpy setup(&service, &MidiService::setupChanged);
        std::optional<MidiDeviceInfo> device;
        QTRY_VERIFY_WITH_TIMEOUT((device = find(service, name)).has_value(), 5000);
        MidiTransport transport(&service);
        UsbConnect usb(&transport);
        // Patience for a loaded machine, where a period of the server can come late.
        usb.setTimeLimits({10s, 10s, 20s, 30s});
        runTask(transport.connect(*device));
        QVERIFY(runTask(usb.queryNameAndVersion()));

        // The server goes away under an open device; devsim notices and ends.
        server.stop();
        QCOMPARE(devsim->waitForExit(5000), 1);
        devsim.reset();
        QTRY_VERIFY_WITH_TIMEOUT(setup.count() > 0, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!find(service, name), 5000);
        QVERIFY(!runTask(usb.queryNameAndVersion(1s)));
        transport.disconnect();

        // A new server: the device is found and answers again.
        QVERIFY(server.start());
        devsim = std::make_unique<Devsim>();
        QVERIFY2(devsim->start(arguments, &error), qPrintable(error));
        QTRY_VERIFY_WITH_TIMEOUT((device = find(service, name)).has_value(), 5000);
        runTask(transport.connect(*device));
        const auto identity = runTask(usb.queryNameAndVersion());
        QVERIFY(identity);
        QCOMPARE(identity->version, 3);
        transport.disconnect();
        QCOMPARE(devsim->stop(), 0);
    }
};

QTEST_MAIN(TestJackRestart)
#include "test_jack_restart.moc"
