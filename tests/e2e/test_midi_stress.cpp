// The MIDI plug-in over JACK under stress: devices opened and closed under traffic, a burst of writes while
// the periods come late, and sends that cannot go out. A test that needs a server of its own (a short or
// late period, or a look at every port of the server) starts one for its own length only, so that the suite
// never holds more servers at once than the machine allows.
#include "tests/e2e/e2e_support.h"

#include "lib/core/usb/midi_transport.h"
#include "lib/core/usb/sysex_assembler.h"
#include "lib/core/usb/sysex_codec.h"
#include "tests/support/run_task.h"
#include "tests/support/test_env.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

constexpr int kPeriodFrames = 256;

// Names the private server that this process and its children use from now on.
void usePrivateServer(const QByteArray &name)
{
    qputenv("JACK_DEFAULT_SERVER", name + '-' + QByteArray::number(QCoreApplication::applicationPid()));
}

std::optional<MidiDeviceInfo> waitFor(Host &host, const QString &name)
{
    std::optional<MidiDeviceInfo> device;
    for (int i = 0; i < 100 && !(device = host.find(name)); ++i)
        settle(50);
    return device;
}

} // namespace

class TestMidiStress : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        REQUIRE_JACKD();
        m_sharedServer = qgetenv("JACK_DEFAULT_SERVER");
    }

    // Every JACK client of this process and its children talks to the shared server unless a test names its own.
    void init()
    {
        if (m_sharedServer.isEmpty())
            qunsetenv("JACK_DEFAULT_SERVER");
        else
            qputenv("JACK_DEFAULT_SERVER", m_sharedServer);
    }

    // Each open and close happens while the device streams large replies at our ports: JACK keeps
    // running our process callback throughout, and nothing may crash or cross from one open to the next.
    // It counts every port of our clients on the server, so it has a server of its own.
    void openAndCloseUnderTraffic()
    {
        usePrivateServer("veloran-stress");
        PrivateServer server(kPeriodFrames);
        QVERIFY(server.start());
        const Bytes preset = pattern(16384, 5);
        QTemporaryDir dir;
        QVERIFY(saveBytes(dir.filePath(QStringLiteral("preset.bin")), preset));
        const QString name = uniqueDeviceName(QStringLiteral("KANTOPLUS PRIV"));
        Devsim devsim;
        QString error;
        QVERIFY2(devsim.start({QStringLiteral("--name"), name, QStringLiteral("--region"), QStringLiteral("5:16384"),
                               QStringLiteral("--load"), QStringLiteral("5:0:") + dir.filePath(QStringLiteral("preset.bin"))},
                              &error),
                 qPrintable(error));
        Host host;
        const auto device = waitFor(host, name);
        QVERIFY(device);

        QStringList ports;
        for (int round = 0; round < 200; ++round) {
            MidiTransport transport(&host.service);
            runTask(transport.connect(*device));
            // Opening a device registers no port after the first time: it only connects ports.
            if (round == 0) {
                ports = ownJackPorts();
                QVERIFY(!ports.isEmpty());
            } else if (round % 50 == 0) {
                QCOMPARE(ownJackPorts(), ports);
            }
            // Replies of about 9 KB each, still arriving when the device is closed.
            for (int read = 0; read < 3; ++read)
                transport.send(readPacket(std::uint32_t(read * 100), 8000));
            settle(round % 3); // closed at different points of the stream
            transport.disconnect();
        }

        // The device and the plug-in still talk, and only the answer to this request arrives.
        MidiTransport transport(&host.service);
        runTask(transport.connect(*device));
        int chunks = 0;
        QObject::connect(&host.service, &MidiService::dataReceived, &transport, [&chunks] { ++chunks; });
        for (int quiet = 0; quiet < 100; ++quiet) { // the device's backlog drains to our open port
            const int before = chunks;
            settle(100);
            if (chunks == before)
                break;
        }
        const auto reply = runTask(transport.request(readPacket(1000, 64), 10s));
        QVERIFY(reply);
        const Bytes data = SysexCodec::packetData(*reply);
        QCOMPARE(data.size(), std::size_t(8 + 64));
        QVERIFY(Bytes(data.begin() + 8, data.end()) == Bytes(preset.begin() + 1000, preset.begin() + 1064));
        transport.disconnect();
        QCOMPARE(devsim.stop(), 0);
    }

    // 1,000 writes in one burst while each period comes six times later than it lasts (5.3 ms of frames
    // every 32 ms). Each write lands in the device's memory and is answered, or its sender is told it
    // failed: never both, never neither. The device answers in order, so the k-th reply answers the k-th
    // write that went out; a reply beyond those repeats one and is never a second outcome.
    void burstOfWritesUnderOverload()
    {
        constexpr int kWrites = 1000;
        constexpr std::uint32_t kBlock = 256;
        usePrivateServer("veloran-late");
        PrivateServer late(kPeriodFrames, 32000);
        QVERIFY(late.start());
        QTemporaryDir dir;
        const QString name = uniqueDeviceName(QStringLiteral("KANTOPLUS PRIV"));
        Devsim devsim;
        QString error;
        QVERIFY2(devsim.start({QStringLiteral("--name"), name, QStringLiteral("--region"),
                               QStringLiteral("5:%1").arg(kWrites * kBlock), QStringLiteral("--dump-on-exit"),
                               dir.filePath(QStringLiteral("dump"))},
                              &error),
                 qPrintable(error));
        Host host;
        const auto device = waitFor(host, name);
        QVERIFY(device);
        runTask(host.service.connectDevice(device->id));

        SysexAssembler sysex;
        std::vector<Bytes> replies;
        QObject::connect(&host.service, &MidiService::dataReceived, &host.service,
                         [&sysex, &replies](const QString &, const QByteArray &data) {
                             for (const Bytes &message : sysex.feed(toBytes(data)))
                                 replies.push_back(SysexCodec::fromMidi(message));
                         });
        std::vector<bool> failed(kWrites, false);
        int failures = 0;
        for (int i = 0; i < kWrites; ++i) {
            const Bytes packet = writePacket(std::uint32_t(i) * kBlock, pattern(kBlock, unsigned(i) + 1));
            host.service.send(toByteArray(SysexCodec::toMidi(packet)), device->id, [&failed, &failures, i](const QString &) {
                failed[std::size_t(i)] = true;
                ++failures;
            });
        }
        // Every write has had its outcome once the replies and the failures cover them all; a few more
        // periods show any reply beyond those.
        QTRY_VERIFY_WITH_TIMEOUT(int(replies.size()) + failures >= kWrites, 30000);
        settle(500);
        host.service.disconnectDevice(device->id);
        settle(50);
        QCOMPARE(devsim.stop(), 0);

        const Bytes memory = loadBytes(dir.filePath(QStringLiteral("dump/5_0.bin")));
        QCOMPARE(memory.size(), std::size_t(kWrites * kBlock));
        const Bytes stored = SysexCodec::packet(SysexCodec::kStatus, {0});
        std::size_t reply = 0;
        int landed = 0;
        for (int i = 0; i < kWrites; ++i) {
            const auto block = memory.begin() + std::ptrdiff_t(i * kBlock);
            const bool inMemory = Bytes(block, block + kBlock) == pattern(kBlock, unsigned(i) + 1);
            const bool told = failed[std::size_t(i)];
            const bool answered = !told && reply < replies.size() && replies[reply++] == stored;
            QVERIFY2(inMemory == answered && answered != told,
                     qPrintable(QStringLiteral("write %1: in memory %2, answered %3, told it failed %4")
                                    .arg(i).arg(inMemory).arg(answered).arg(told)));
            landed += inMemory ? 1 : 0;
        }
        if (failures > 0)
            qInfo() << failures << "writes were reported as failed";
        // The device took each write that landed once, and answered it once.
        QVERIFY2(devsim.output().contains(QStringLiteral("devsim: took %1 requests").arg(landed)), qPrintable(devsim.output()));
        QCOMPARE(replies.size(), std::size_t(landed));
    }

    // A send the plug-in refuses ends the request that made it at once, not at its time limit.
    void failedSendEndsTheRequest()
    {
        REQUIRE_JACK();
        const QString name = uniqueDeviceName(QStringLiteral("KANTOPLUS PRIV"));
        Devsim devsim;
        QString error;
        QVERIFY2(devsim.start({QStringLiteral("--name"), name, QStringLiteral("--region"), QStringLiteral("5:1024")}, &error),
                 qPrintable(error));
        Host host;
        const auto device = waitFor(host, name);
        QVERIFY(device);
        MidiTransport transport(&host.service);
        runTask(transport.connect(*device));
        // The device is closed behind the transport's back: its sends now fail.
        host.service.disconnectDevice(device->id);
        settle();
        QElapsedTimer elapsed;
        elapsed.start();
        QVERIFY(!runTask(transport.request(readPacket(0, 16), 10s)));
        QVERIFY2(elapsed.elapsed() < 1000, qPrintable(QString::number(elapsed.elapsed())));
        QCOMPARE(devsim.stop(), 0);
    }

private:
    QByteArray m_sharedServer;
};

QTEST_MAIN(TestMidiStress)
#include "test_midi_stress.moc"
