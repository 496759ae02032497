#include "engine/messenger.h"
#include "engine/method_channel.h"
#include "engine/platform_channels.h"
#include "lib/core/usb/midi_transport.h"
#include "lib/core/usb/sysex_assembler.h"
#include "lib/core/usb/sysex_codec.h"
#include "lib/core/usb/usb_connect.h"
#include "tests/support/run_task.h"
#include "tests/support/test_env.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

Q_DECLARE_METATYPE(Bytes)
Q_DECLARE_METATYPE(std::vector<Bytes>)

namespace {

Bytes hex(const char *text)
{
    return toBytes(QByteArray::fromHex(QByteArray(text)));
}

Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

const Bytes kQueryMidi = hex("F0003245 00000040 7FF7");
const Bytes kQueryPacket = hex("00591100 0000FF");
const Bytes kStatusOk = SysexCodec::packet(SysexCodec::kStatus, {0});

// A connected transport on one simulated device.
struct Link {
    TestEnv env;
    SimDevice *device;
    MidiTransport transport;

    explicit Link(const QString &port = QStringLiteral("TAVEX25 PRIVATE"))
        : device(env.midi().addDevice(port, QStringLiteral("TAVEX25_12")))
    {
        device->addRegion(4, 4096);
        runTask(transport.connect(env.infoOf(device)));
    }
    void fromDevice(const Bytes &bytes) { env.midi().emitFrom(device, bytes); }
    int sends() const { return static_cast<int>(const_cast<Link *>(this)->env.midi().sent().size()); }
};

} // namespace

class TestTransport : public QObject
{
    Q_OBJECT

private slots:
    void assembler_data()
    {
        QTest::addColumn<std::vector<Bytes>>("chunks");
        QTest::addColumn<std::vector<Bytes>>("messages");
        QTest::newRow("whole") << std::vector<Bytes>{kQueryMidi} << std::vector<Bytes>{kQueryMidi};
        QTest::newRow("three events") << std::vector<Bytes>{hex("F00032"), hex("4500000040"), hex("7FF7")}
                                      << std::vector<Bytes>{kQueryMidi};
        QTest::newRow("two in one event") << std::vector<Bytes>{concat({kQueryMidi, hex("F00102F7")})}
                                          << std::vector<Bytes>{kQueryMidi, hex("F00102F7")};
        QTest::newRow("F0 restarts") << std::vector<Bytes>{concat({hex("F00032"), kQueryMidi})}
                                     << std::vector<Bytes>{kQueryMidi};
        QTest::newRow("outside bytes") << std::vector<Bytes>{hex("903C7F F7 803C00")} << std::vector<Bytes>{};
        QTest::newRow("real-time kept inside") << std::vector<Bytes>{hex("F001F802F7")}
                                               << std::vector<Bytes>{hex("F001F802F7")};
        QTest::newRow("unfinished") << std::vector<Bytes>{hex("F00102")} << std::vector<Bytes>{};
    }
    void assembler()
    {
        QFETCH(std::vector<Bytes>, chunks);
        QFETCH(std::vector<Bytes>, messages);
        SysexAssembler assembler;
        std::vector<Bytes> got;
        for (const Bytes &chunk : chunks) {
            for (Bytes &m : assembler.feed(chunk))
                got.push_back(std::move(m));
        }
        QCOMPARE(got, messages);
    }

    void assemblerCap()
    {
        SysexAssembler assembler;
        auto message = [](std::size_t total) {
            Bytes m(total, 0x11);
            m.front() = 0xF0;
            m.back() = 0xF7;
            return m;
        };
        QCOMPARE(assembler.feed(message(SysexAssembler::kMaxMessage)).size(), std::size_t(1));
        // One byte over: dropped whole, and the next message is taken as usual.
        QCOMPARE(assembler.feed(message(SysexAssembler::kMaxMessage + 1)).size(), std::size_t(0));
        QVERIFY(!assembler.inMessage());
        QCOMPARE(assembler.buffered(), std::size_t(0));
        QCOMPARE(assembler.feed(kQueryMidi), std::vector<Bytes>{kQueryMidi});
        // Split over many events, the cap holds too.
        Bytes big = message(200000);
        std::size_t found = 0;
        for (std::size_t at = 0; at < big.size(); at += 1000)
            found += assembler.feed(big.data() + at, std::min<std::size_t>(1000, big.size() - at)).size();
        QCOMPARE(found, std::size_t(0));
        QVERIFY(assembler.buffered() <= SysexAssembler::kMaxMessage);
    }

    void receivedChunksBecomePackets()
    {
        Link link;
        QSignalSpy packets(&link.transport, &MidiTransport::packetReceived);
        QSignalSpy raw(&link.transport, &MidiTransport::rawMidi);
        // Three events, one packet; the raw stream gets each event unchanged.
        link.fromDevice(hex("F00032"));
        link.fromDevice(hex("4500000040"));
        link.fromDevice(hex("7FF7"));
        settle();
        QCOMPARE(packets.size(), 1);
        QCOMPARE(packets.at(0).at(0).value<Bytes>(), kQueryPacket);
        QCOMPARE(raw.size(), 3);
        QCOMPARE(raw.at(1).at(0).value<Bytes>(), hex("4500000040"));

        // Two messages in one event, in order; an F0 inside an unfinished message restarts it.
        packets.clear();
        link.fromDevice(concat({SysexCodec::toMidi(kStatusOk), kQueryMidi}));
        link.fromDevice(concat({hex("F00032"), kQueryMidi}));
        settle();
        QCOMPARE(packets.size(), 3);
        QCOMPARE(packets.at(0).at(0).value<Bytes>(), kStatusOk);
        QCOMPARE(packets.at(1).at(0).value<Bytes>(), kQueryPacket);
        QCOMPARE(packets.at(2).at(0).value<Bytes>(), kQueryPacket);

        // Notes and a stray F7: no packet, but the monitor sees them.
        packets.clear();
        raw.clear();
        link.fromDevice(hex("903C7F F7 803C00"));
        settle();
        QCOMPARE(packets.size(), 0);
        QCOMPARE(raw.size(), 1);

        // A message over 64 KiB is dropped.
        Bytes huge(MidiTransport::kMaxSysex + 10, 0x01);
        huge.front() = 0xF0;
        huge.back() = 0xF7;
        link.fromDevice(huge);
        link.fromDevice(kQueryMidi);
        settle();
        QCOMPARE(packets.size(), 1);
        QCOMPARE(packets.at(0).at(0).value<Bytes>(), kQueryPacket);
    }

    void dataOfOtherDevicesIsIgnored()
    {
        Link link;
        SimDevice *other = link.env.midi().addDevice(QStringLiteral("KANTO PRIV"));
        QSignalSpy packets(&link.transport, &MidiTransport::packetReceived);
        QSignalSpy raw(&link.transport, &MidiTransport::rawMidi);
        link.device->faults.delayMs = 50;
        // Another device's status reply arrives first: the write must not take it as its own.
        auto write = link.transport.request(SysexCodec::packet(SysexCodec::kWrite, hex("0400000000 010000 07")), 2s);
        link.env.midi().emitFrom(other, SysexCodec::toMidi(kStatusOk));
        settle();
        QCOMPARE(packets.size(), 0);
        QCOMPARE(raw.size(), 0);
        link.device->faults.failStatus = true; // our device answers this one with status 1
        const auto reply = runTask(std::move(write));
        QVERIFY(reply);
        QCOMPARE(SysexCodec::packetData(*reply), Bytes{0x00}); // the first write succeeded on our device
        link.device->faults.delayMs = 0;
        const auto failed = runTask(link.transport.request(
            SysexCodec::packet(SysexCodec::kWrite, hex("0400000000 010000 07")), 2s));
        QVERIFY(failed);
        QCOMPARE(SysexCodec::packetData(*failed), Bytes{0x01});
    }

    void requestsRunOneAtATime()
    {
        Link link;
        link.device->faults.silent = true;
        const int before = link.sends();
        auto first = link.transport.request(SysexCodec::queryPacket(), 5s);
        auto second = link.transport.request(SysexCodec::packet(SysexCodec::kRead, hex("0400000000 040000")), 5s);
        settle();
        QCOMPARE(link.sends() - before, 1); // the second waits for the first reply
        QCOMPARE(link.env.midi().sent().back().data, SysexCodec::toMidi(SysexCodec::queryPacket()));
        link.fromDevice(SysexCodec::toMidi(kQueryPacket));
        QCOMPARE(runTask(std::move(first)), std::optional<Bytes>(kQueryPacket));
        settle();
        QCOMPARE(link.sends() - before, 2);
        link.fromDevice(SysexCodec::toMidi(kStatusOk));
        QCOMPARE(runTask(std::move(second)), std::optional<Bytes>(kStatusOk));

        // Unanswered, the second request is sent only once the first has timed out.
        QElapsedTimer clock;
        clock.start();
        auto slow = link.transport.request(SysexCodec::queryPacket(), 60ms);
        auto next = link.transport.request(SysexCodec::queryPacket(), 30ms);
        QCOMPARE(runTask(std::move(slow)), std::nullopt);
        QVERIFY(clock.elapsed() >= 59);
        QCOMPARE(runTask(std::move(next)), std::nullopt);
        QVERIFY(clock.elapsed() >= 89);
        QCOMPARE(link.sends() - before, 4);
    }

    void aReplyOfAnotherCommandStillCompletes()
    {
        Link link;
        link.device->faults.silent = true;
        auto request = link.transport.request(SysexCodec::queryPacket(), 2s);
        link.fromDevice(SysexCodec::toMidi(kStatusOk));
        QCOMPARE(runTask(std::move(request)), std::optional<Bytes>(kStatusOk));
    }

    // A reply that comes after its request's limit is still owed to that request: the next one does not take it.
    void aLateReplyIsNotTheNextRequestsReply()
    {
        Link link;
        link.device->faults.silent = true;
        auto first = link.transport.request(SysexCodec::queryPacket(), 20ms);
        auto second = link.transport.request(SysexCodec::packet(SysexCodec::kRead, hex("0400000000 040000")), 5s);
        QCOMPARE(runTask(std::move(first)), std::nullopt);
        link.fromDevice(SysexCodec::toMidi(kQueryPacket)); // the identity reply, late, while the read listens
        settle();
        const Bytes readReply = SysexCodec::packet(SysexCodec::kRead, hex("0400000000 040000 01020304"));
        link.fromDevice(SysexCodec::toMidi(readReply));
        QCOMPARE(runTask(std::move(second)), std::optional<Bytes>(readReply));

        // A late reply that comes while nothing is asked is the one owed too.
        QCOMPARE(runTask(link.transport.request(SysexCodec::queryPacket(), 20ms)), std::nullopt);
        link.fromDevice(SysexCodec::toMidi(kQueryPacket));
        settle();
        auto third = link.transport.request(SysexCodec::queryPacket(), 5s);
        link.fromDevice(SysexCodec::toMidi(kQueryPacket));
        QCOMPARE(runTask(std::move(third)), std::optional<Bytes>(kQueryPacket));

        // A SysEx message that is no protocol packet is not taken for the owed reply: it completes the request.
        QCOMPARE(runTask(link.transport.request(SysexCodec::queryPacket(), 20ms)), std::nullopt);
        auto fourth = link.transport.request(SysexCodec::queryPacket(), 5s);
        link.fromDevice(SimDevice::ownSysex());
        link.fromDevice(SysexCodec::toMidi(kQueryPacket)); // the late one
        settle();
        link.fromDevice(SysexCodec::toMidi(kQueryPacket));
        QCOMPARE(runTask(std::move(fourth)), std::optional<Bytes>(SysexCodec::fromMidi(SimDevice::ownSysex())));
    }

    // A request that the device never answered costs one more exchange, not every exchange after it, and
    // a reply owed for longer than another time limit is no longer expected.
    void anUnansweredRequestCostsOneExchange()
    {
        Link link;
        link.device->faults.silent = true;
        QCOMPARE(runTask(link.transport.request(SysexCodec::queryPacket(), 20ms)), std::nullopt); // never answered
        auto next = link.transport.request(SysexCodec::queryPacket(), 60ms);
        link.fromDevice(SysexCodec::toMidi(kQueryPacket)); // taken for the owed one
        QCOMPARE(runTask(std::move(next)), std::nullopt);
        auto after = link.transport.request(SysexCodec::queryPacket(), 5s);
        link.fromDevice(SysexCodec::toMidi(kQueryPacket));
        QCOMPARE(runTask(std::move(after)), std::optional<Bytes>(kQueryPacket));

        QCOMPARE(runTask(link.transport.request(SysexCodec::queryPacket(), 20ms)), std::nullopt);
        settle(40); // longer than another limit: the reply is no longer owed
        auto later = link.transport.request(SysexCodec::queryPacket(), 5s);
        link.fromDevice(SysexCodec::toMidi(kQueryPacket));
        QCOMPARE(runTask(std::move(later)), std::optional<Bytes>(kQueryPacket));

        // A stray reply of another command, with nothing owed, still completes a read, whose echo check rejects it.
        UsbConnect usb(&link.transport);
        auto read = usb.flashRead(4, 0, 4);
        link.fromDevice(SysexCodec::toMidi(kQueryPacket));
        QCOMPARE(runTask(std::move(read)), std::nullopt);
    }

    // Each write reports what the device did with it when the device confirms one too late, or says it twice.
    void lateAndRepeatedWriteRepliesCompleteNoOtherWrite_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("first answered late") << QStringLiteral("late");
        QTest::newRow("first answered twice") << QStringLiteral("repeat");
    }
    void lateAndRepeatedWriteRepliesCompleteNoOtherWrite()
    {
        QFETCH(QString, fault);
        Link link;
        UsbConnect usb(&link.transport);
        usb.setTimeLimits({1000ms, 1000ms, 300ms, 1000ms});
        link.device->faults.delayMs = 20;
        const bool late = fault == QLatin1String("late");
        if (late) {
            link.device->delayReply(SysexCodec::kWrite, 4, 380);    // stored, confirmed 100 ms after its limit
            link.device->delayReply(SysexCodec::kWrite, 4, 180, 2); // the next, confirmed after that
        } else {
            link.device->repeatReply(SysexCodec::kWrite, 4, 4); // stored, confirmed twice
        }
        link.device->failRequest(SysexCodec::kWrite, 4, 2); // refused
        auto first = usb.flashWrite(4, 0, {0x11});
        auto second = usb.flashWrite(4, 1, {0x22});
        auto read = usb.flashRead(4, 0, 2);
        QCOMPARE(runTask(std::move(first)), !late);
        QCOMPARE(runTask(std::move(second)), false);
        QCOMPARE(runTask(std::move(read)), std::optional<Bytes>(Bytes{0x11, 0x00}));
        QCOMPARE(link.device->requests().size(), std::size_t(3));
    }

    void packetsOfOneChunkCompleteOnlyTheListeningRequest()
    {
        Link link;
        link.device->faults.silent = true;
        auto first = link.transport.request(SysexCodec::queryPacket(), 1s);
        auto second = link.transport.request(SysexCodec::queryPacket(), 80ms);
        // Two status replies in one chunk: the second was received before the second request was sent.
        link.fromDevice(concat({SysexCodec::toMidi(kStatusOk), SysexCodec::toMidi(kStatusOk)}));
        QCOMPARE(runTask(std::move(first)), std::optional<Bytes>(kStatusOk));
        QCOMPARE(runTask(std::move(second)), std::nullopt);
    }

    void disconnectedTransportSendsNothing()
    {
        TestEnv env;
        SimDevice *device = env.midi().addDevice(QStringLiteral("KANTO PRIV"));
        MidiTransport transport;
        transport.send(SysexCodec::queryPacket());
        transport.sendRaw(hex("903C7F"));
        QCOMPARE(runTask(transport.request(SysexCodec::queryPacket(), 20ms)), std::nullopt);
        settle();
        QVERIFY(env.midi().sent().empty());

        runTask(transport.connect(env.infoOf(device)));
        QVERIFY(transport.device());
        transport.sendRaw(hex("903C7F"));
        settle();
        QCOMPARE(env.midi().sent().size(), std::size_t(1));
        QCOMPARE(env.midi().sent().back().id, env.midi().idOf(device));
        QCOMPARE(env.midi().sent().back().data, hex("903C7F"));

        transport.disconnect();
        QVERIFY(!transport.device());
        QCOMPARE(runTask(transport.request(SysexCodec::queryPacket(), 20ms)), std::nullopt);
        settle();
        QCOMPARE(env.midi().sent().size(), std::size_t(1));
    }

    void disposeAndDestroyWithRequestsPending()
    {
        // The device answers, but after dispose nothing reaches the transport and nothing more is sent: each
        // exchange ends with none at its own time limit, one after the other.
        Link link;
        link.device->faults.delayMs = 30;
        QElapsedTimer clock;
        clock.start();
        auto pending = link.transport.request(SysexCodec::queryPacket(), 80ms);
        auto queued = link.transport.request(SysexCodec::queryPacket(), 40ms);
        settle();
        QCOMPARE(link.device->requests().size(), std::size_t(1));
        link.transport.dispose();
        QVERIFY(link.transport.isDisposed());
        QVERIFY(!link.transport.device());
        QCOMPARE(runTask(std::move(pending)), std::nullopt);
        QVERIFY(clock.elapsed() >= 75);
        QCOMPARE(runTask(std::move(queued)), std::nullopt);
        QVERIFY(clock.elapsed() >= 115);
        QCOMPARE(link.device->requests().size(), std::size_t(1));
        QCOMPARE(link.sends(), 1);

        // Destroying the transport ends what waits at once, whatever its limit.
        link.device->faults.silent = true;
        auto doomed = std::make_unique<MidiTransport>();
        runTask(doomed->connect(link.env.infoOf(link.device)));
        auto a = doomed->request(SysexCodec::queryPacket(), 10s);
        auto b = doomed->request(SysexCodec::queryPacket(), 10s);
        clock.restart();
        doomed.reset();
        QCOMPARE(runTask(std::move(a)), std::nullopt);
        QCOMPARE(runTask(std::move(b)), std::nullopt);
        QVERIFY(clock.elapsed() < 1000);
    }

    void connectFailureChangesNothing()
    {
        Link link;
        SimDevice *other = link.env.midi().addDevice(QStringLiteral("KANTO PRIV"));
        link.env.midi().failConnect(other, true);
        bool threw = false;
        try {
            runTask(link.transport.connect(link.env.infoOf(other)));
        } catch (const std::exception &) {
            threw = true;
        }
        QVERIFY(threw);
        QCOMPARE(link.transport.device()->id, link.env.midi().idOf(link.device));
        QVERIFY(runTask(link.transport.request(SysexCodec::queryPacket(), 1s)));
    }

    void devicesAndSetupChanges()
    {
        Link link;
        QSignalSpy setup(&link.transport, &MidiTransport::setupChanged);
        SimDevice *added = link.env.midi().addDevice(QStringLiteral("OSKEL PRIV"));
        QVERIFY(setup.wait(1000));
        const auto devices = runTask(link.transport.listDevices());
        QCOMPARE(devices.size(), 2);
        QCOMPARE(devices.at(0).name, QStringLiteral("TAVEX25 PRIVATE"));
        QVERIFY(devices.at(0).connected);
        QCOMPARE(devices.at(1).name, QStringLiteral("OSKEL PRIV"));
        QCOMPARE(devices.at(1).id, link.env.midi().idOf(added));

        // A plug-in that answers no list gives an empty list; one that fails passes its error on.
        engine::Messenger bare;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("missing-channel.*received")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("missing-channel.*setup")));
        MidiService lonely(&bare);
        MidiTransport transport(&lonely);
        QVERIFY_THROWS_EXCEPTION(engine::ChannelException, runTask(transport.listDevices()));
        bool fails = false;
        engine::MethodChannel(&bare, QString::fromLatin1(engine::channels::kMidi))
            .setHandler([&fails](const QString &, const QCborValue &, const engine::MethodReply &reply) {
                if (fails)
                    reply.error(QStringLiteral("unavailable"), QStringLiteral("down"));
                else
                    reply.success();
            });
        QVERIFY(runTask(transport.listDevices()).isEmpty());
        fails = true;
        QVERIFY_THROWS_EXCEPTION(engine::ChannelException, runTask(transport.listDevices()));
    }
};

QTEST_MAIN(TestTransport)
#include "test_transport.moc"
