// The real MIDI plug-in over a JACK server, talking to devsim in its own process.
#include "tests/e2e/e2e_support.h"

#include "engine/engine_view.h"
#include "engine/method_channel.h"
#include "host/plugins/midi/midi_plugin.h"
#include "lib/core/usb/midi_service.h"
#include "lib/core/usb/midi_transport.h"
#include "lib/core/usb/sysex_codec.h"
#include "lib/core/usb/usb_connect.h"
#include "tests/support/run_task.h"
#include "tests/support/test_env.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

class TestMidiE2E : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { REQUIRE_JACK(); }
    // The plug-in's JACK client is opened on a worker thread and used on the UI thread: none of its timers may
    // stay behind on the worker.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("from another thread"))); }

    void deviceAppearsAndDisappears()
    {
        Host host;
        QSignalSpy setup(&host.service, &MidiService::setupChanged);
        const QString name = uniqueDeviceName(QStringLiteral("TAVEX25 PRIVATE"));
        QVERIFY(!host.find(name));

        Devsim devsim;
        QString error;
        QVERIFY2(devsim.start({QStringLiteral("--name"), name}, &error), qPrintable(error));
        QTRY_VERIFY_WITH_TIMEOUT(setup.count() > 0, 5000);
        const auto device = host.find(name);
        QVERIFY(device);
        QCOMPARE(device->type, QStringLiteral("JACK"));
        QVERIFY(!device->connected);
        // The id holds while the port exists.
        QCOMPARE(host.find(name)->id, device->id);

        setup.clear();
        QCOMPARE(devsim.stop(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(setup.count() > 0, 5000);
        QVERIFY(!host.find(name));
        // A device that is gone cannot be connected: the caller gets the failure.
        QVERIFY_THROWS_EXCEPTION(engine::ChannelException, runTask(host.service.connectDevice(device->id)));
    }

    void protocolLandsInDeviceMemory()
    {
        QTemporaryDir dir;
        const Bytes preset = pattern(8192, 1);
        QVERIFY(saveBytes(dir.filePath(QStringLiteral("preset.bin")), preset));
        const QString name = uniqueDeviceName(QStringLiteral("TAVEX25 PRIVATE"));
        Devsim devsim;
        QString error;
        QVERIFY2(devsim.start({QStringLiteral("--name"), name, QStringLiteral("--identity"), QStringLiteral("TAVEX25_12"),
                               QStringLiteral("--region"), QStringLiteral("4:3000"), QStringLiteral("--region"),
                               QStringLiteral("5:8192"), QStringLiteral("--load"),
                               QStringLiteral("5:0:") + dir.filePath(QStringLiteral("preset.bin")),
                               QStringLiteral("--dump-on-exit"), dir.filePath(QStringLiteral("dump"))},
                              &error),
                 qPrintable(error));

        Host host;
        std::optional<MidiDeviceInfo> device;
        QTRY_VERIFY_WITH_TIMEOUT((device = host.find(name)).has_value(), 5000);
        MidiTransport transport(&host.service);
        UsbConnect usb(&transport);
        // Patience for a loaded machine, where a period of the server can come late.
        usb.setTimeLimits({10s, 10s, 20s, 30s});
        runTask(transport.connect(*device));
        QVERIFY(host.find(name)->connected);
        // Our own ports, opened just now, are not devices.
        for (const MidiDeviceInfo &listed : host.list())
            QVERIFY2(!listed.name.startsWith(QLatin1String("Veloran")), qPrintable(listed.name));

        const auto identity = runTask(usb.queryNameAndVersion());
        QVERIFY(identity);
        QCOMPARE(identity->name, QStringLiteral("TAVEX25"));
        QCOMPARE(identity->version, 12);

        const auto read = runTask(usb.flashRead(5, 100, 2500));
        QVERIFY(read);
        QVERIFY(*read == Bytes(preset.begin() + 100, preset.begin() + 2600));

        const Bytes written = pattern(1025, 2);
        QVERIFY(runTask(usb.flashWrite(4, 7, written)));
        QVERIFY(runTask(usb.flashSave0(5)));
        const auto back = runTask(usb.flashRead(4, 7, 1025));
        QVERIFY(back);
        QVERIFY(*back == written);

        // A write sent as the editor closes still reaches the device (a keyboard told to leave a view).
        transport.send(writePacket(2000, {0xAB, 0xCD}));
        transport.disconnect();
        settle(300);
        QCOMPARE(devsim.stop(), 0);
        const Bytes global = loadBytes(dir.filePath(QStringLiteral("dump/4_0.bin")));
        QCOMPARE(global.size(), std::size_t(3000));
        QVERIFY(Bytes(global.begin() + 7, global.begin() + 7 + 1025) == written);
        QVERIFY(std::all_of(global.begin(), global.begin() + 7, [](std::uint8_t b) { return b == 0; }));
        QVERIFY(std::all_of(global.begin() + 1032, global.end(), [](std::uint8_t b) { return b == 0; }));
        Bytes lastWritten = preset;
        lastWritten[2000] = 0xAB;
        lastWritten[2001] = 0xCD;
        QVERIFY(loadBytes(dir.filePath(QStringLiteral("dump/5_0.bin"))) == lastWritten);
    }

    // A read of 1024 bytes comes back as one SysEx message of 1190 bytes; messages larger than a JACK
    // MIDI buffer (or than the plug-in's pieces) travel in parts and arrive whole. The time limits are
    // patience for a loaded machine, not a measure of speed.
    void largeSysexArrivesWhole()
    {
        QTemporaryDir dir;
        const Bytes preset = pattern(32768, 3);
        QVERIFY(saveBytes(dir.filePath(QStringLiteral("preset.bin")), preset));
        const QString name = uniqueDeviceName(QStringLiteral("ZEMRAPAD PRIV"));
        Devsim devsim;
        QString error;
        QVERIFY2(devsim.start({QStringLiteral("--name"), name, QStringLiteral("--region"), QStringLiteral("5:32768"),
                               QStringLiteral("--load"), QStringLiteral("5:0:") + dir.filePath(QStringLiteral("preset.bin")),
                               QStringLiteral("--midi-stdin")},
                              &error),
                 qPrintable(error));

        Host host;
        std::optional<MidiDeviceInfo> device;
        QTRY_VERIFY_WITH_TIMEOUT((device = host.find(name)).has_value(), 5000);
        MidiTransport transport(&host.service);
        runTask(transport.connect(*device));
        Bytes raw;
        QObject::connect(&transport, &MidiTransport::rawMidi, &transport,
                         [&raw](const Bytes &chunk) { raw.insert(raw.end(), chunk.begin(), chunk.end()); });

        const auto reply = runTask(transport.request(readPacket(512, 1024), 20s));
        QVERIFY(reply);
        QCOMPARE(raw.size(), std::size_t(1190));
        QCOMPARE(raw.front(), std::uint8_t(0xF0));
        QCOMPARE(raw.back(), std::uint8_t(0xF7));
        QVERIFY(SysexCodec::verify(*reply));
        const Bytes data = SysexCodec::packetData(*reply);
        QCOMPARE(data.size(), std::size_t(8 + 1024));
        QVERIFY(Bytes(data.begin() + 8, data.end()) == Bytes(preset.begin() + 512, preset.begin() + 512 + 1024));

        // About 34,000 bytes back: more than one JACK MIDI buffer holds.
        const auto whole = runTask(transport.request(readPacket(0, 30000), 20s));
        QVERIFY(whole);
        const Bytes wholeData = SysexCodec::packetData(*whole);
        QCOMPARE(wholeData.size(), std::size_t(8 + 30000));
        QVERIFY(Bytes(wholeData.begin() + 8, wholeData.end()) == Bytes(preset.begin(), preset.begin() + 30000));

        // About 9,400 bytes out: the plug-in sends it in pieces, the device takes it whole.
        const Bytes big = pattern(8192, 4);
        const auto status = runTask(transport.request(writePacket(4096, big), 20s));
        QVERIFY(UsbConnect::_respondsSuccess(status));
        const auto back = runTask(transport.request(readPacket(4096, 1000), 10s));
        QVERIFY(back);
        const Bytes backData = SysexCodec::packetData(*back);
        QVERIFY(Bytes(backData.begin() + 8, backData.end()) == Bytes(big.begin(), big.begin() + 1000));

        // Bytes the device sends of its own accord (a key, a step report) arrive as they are; a line that is
        // not bytes is left out.
        raw.clear();
        devsim.write("F0 35 73 64 00 05 01 00 F7\nnot hex\n90 3C 64\n");
        const Bytes own{0xF0, 0x35, 0x73, 0x64, 0x00, 0x05, 0x01, 0x00, 0xF7, 0x90, 0x3C, 0x64};
        QTRY_COMPARE_WITH_TIMEOUT(raw, own, 10000);
        transport.disconnect();
        QCOMPARE(devsim.stop(), 0);
    }
};

QTEST_MAIN(TestMidiE2E)
#include "test_midi_e2e.moc"
