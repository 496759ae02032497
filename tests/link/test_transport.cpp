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
#include <QTimer>

#include <functional>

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

// When the identity reply comes, in the tests of a request's own time limit: at once, held and released while
// the request waits, or released once the request has ended.
constexpr int kIdentityAtOnce = 0, kIdentitySlow = 1, kIdentityTooLate = 2;

// Turns the event loop until the condition holds: events decide, the bound only ends a test that hangs.
bool until(const std::function<bool()> &done)
{
    return QTest::qWaitFor(done, 20000);
}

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
        link.device->faults.holdAll = true;
        // Another device's status reply arrives first: the write must not take it as its own.
        auto write = link.transport.request(SysexCodec::packet(SysexCodec::kWrite, hex("0400000000 010000 07")), 2s);
        link.env.midi().emitFrom(other, SysexCodec::toMidi(kStatusOk));
        QVERIFY(until([&link] { return link.env.midi().held(link.device) == 1; }));
        settle();
        QCOMPARE(packets.size(), 0);
        QCOMPARE(raw.size(), 0);
        link.device->faults.holdAll = false;
        link.device->faults.failStatus = true; // our device answers the next one with status 1
        link.env.midi().release(link.device);
        const auto reply = runTask(std::move(write));
        QVERIFY(reply);
        QCOMPARE(SysexCodec::packetData(*reply), Bytes{0x00}); // the first write succeeded on our device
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
        const Bytes readReply = SysexCodec::packet(SysexCodec::kRead, hex("0400000000 040000 01020304"));
        link.fromDevice(SysexCodec::toMidi(readReply));
        QCOMPARE(runTask(std::move(second)), std::optional<Bytes>(readReply));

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

    // Only the reply that answers a request completes it: another command, another read's echo, or a SysEx of
    // the device's own is passed over, and still reaches the monitor.
    void onlyItsOwnReplyCompletesARequest()
    {
        Link link;
        link.device->faults.silent = true;
        QSignalSpy packets(&link.transport, &MidiTransport::packetReceived);
        const Bytes read = SysexCodec::packet(SysexCodec::kRead, hex("0400000000 040000"));
        const Bytes otherEcho = SysexCodec::packet(SysexCodec::kRead, hex("0404000000 040000 09090909"));
        const Bytes own = SimDevice::ownSysex();
        const Bytes itsReply = SysexCodec::packet(SysexCodec::kRead, hex("0400000000 040000 01020304"));
        auto request = link.transport.request(read, 5s);
        link.fromDevice(concat({SysexCodec::toMidi(kStatusOk), SysexCodec::toMidi(kQueryPacket)}));
        link.fromDevice(SysexCodec::toMidi(otherEcho));
        link.fromDevice(own);
        link.fromDevice(SysexCodec::toMidi(itsReply));
        QCOMPARE(runTask(std::move(request)), std::optional<Bytes>(itsReply));
        QCOMPARE(packets.size(), 5);

        // A status answers a write, commit or erase; an identity reply only an identity query.
        auto write = link.transport.request(SysexCodec::packet(SysexCodec::kWrite, hex("0400000000 010000 07")), 5s);
        link.fromDevice(SysexCodec::toMidi(kQueryPacket));
        link.fromDevice(SysexCodec::toMidi(kStatusOk));
        QCOMPARE(runTask(std::move(write)), std::optional<Bytes>(kStatusOk));
        auto query = link.transport.request(SysexCodec::queryPacket(), 5s);
        link.fromDevice(SysexCodec::toMidi(kStatusOk));
        link.fromDevice(SysexCodec::toMidi(kQueryPacket));
        QCOMPARE(runTask(std::move(query)), std::optional<Bytes>(kQueryPacket));
    }

    // After an exchange ends without its reply, an identity query goes out first and everything before its
    // reply is passed over: the late reply comes before it, as a device answers in order.
    void anUnansweredRequestPutsTheLinkBackInStep()
    {
        Link link;
        link.device->faults.silent = true;
        const Bytes write = SysexCodec::packet(SysexCodec::kWrite, hex("0400000000 010000 07"));
        const Bytes refused = SysexCodec::packet(SysexCodec::kStatus, {1});
        QCOMPARE(runTask(link.transport.request(write, 20ms)), std::nullopt);
        link.env.midi().clearSent();
        auto next = link.transport.request(write, 5s);
        settle();
        QCOMPARE(link.env.midi().sent().size(), std::size_t(1));
        QCOMPARE(link.env.midi().sent().back().data, SysexCodec::toMidi(SysexCodec::queryPacket()));
        link.fromDevice(SysexCodec::toMidi(kStatusOk)); // the first write's, late
        link.fromDevice(SysexCodec::toMidi(kQueryPacket));
        settle();
        QCOMPARE(link.env.midi().sent().size(), std::size_t(2));
        QCOMPARE(link.env.midi().sent().back().data, SysexCodec::toMidi(write));
        link.fromDevice(SysexCodec::toMidi(refused));
        QCOMPARE(runTask(std::move(next)), std::optional<Bytes>(refused));

        // In step again, a request goes out alone.
        auto alone = link.transport.request(write, 5s);
        settle();
        QCOMPARE(link.env.midi().sent().size(), std::size_t(3));
        link.fromDevice(SysexCodec::toMidi(kStatusOk));
        QCOMPARE(runTask(std::move(alone)), std::optional<Bytes>(kStatusOk));

        // A reply that nothing asked for (one delivered twice) puts the link out of step too.
        link.fromDevice(SysexCodec::toMidi(kStatusOk));
        settle();
        auto after = link.transport.request(write, 5s);
        settle();
        QCOMPARE(link.env.midi().sent().back().data, SysexCodec::toMidi(SysexCodec::queryPacket()));
        link.fromDevice(SysexCodec::toMidi(kQueryPacket));
        settle();
        link.fromDevice(SysexCodec::toMidi(refused));
        QCOMPARE(runTask(std::move(after)), std::optional<Bytes>(refused));

        // When the device does not answer the identity query either, the request is not sent and ends with
        // none at its own limit; the next one tries again.
        link.env.midi().clearSent();
        QCOMPARE(runTask(link.transport.request(write, 20ms)), std::nullopt);
        QCOMPARE(runTask(link.transport.request(write, 20ms)), std::nullopt);
        auto last = link.transport.request(write, 5s);
        settle();
        link.fromDevice(SysexCodec::toMidi(kQueryPacket));
        settle();
        link.fromDevice(SysexCodec::toMidi(kStatusOk));
        QCOMPARE(runTask(std::move(last)), std::optional<Bytes>(kStatusOk));
        QCOMPARE(link.env.midi().sent().size(), std::size_t(4)); // write, query, query, write
    }

    // Only a request whose reply could be taken for the one the device still owes waits for the identity
    // reply first: the same command and, for a read, the same echo. Any other goes out at once.
    void onlyARequestThatCouldTakeTheLateReplyWaitsForAnIdentityReply_data()
    {
        const Bytes write = SysexCodec::packet(SysexCodec::kWrite, hex("0400000000 010000 07"));
        const Bytes commit = SysexCodec::packet(SysexCodec::kWrite, hex("0400000000 000000"));
        const Bytes read0 = SysexCodec::packet(SysexCodec::kRead, hex("0400000000 040000"));
        const Bytes read8 = SysexCodec::packet(SysexCodec::kRead, hex("0408000000 040000"));
        const Bytes reply0 = SysexCodec::packet(SysexCodec::kRead, hex("0400000000 040000 01020304"));
        QTest::addColumn<Bytes>("unanswered"); // a request that ends without its reply
        QTest::addColumn<Bytes>("stray");      // or a reply that comes when nothing waits
        QTest::addColumn<Bytes>("next");
        QTest::addColumn<bool>("waits");
        QTest::newRow("write unanswered, a write") << write << Bytes{} << write << true;
        QTest::newRow("write unanswered, a commit") << write << Bytes{} << commit << true;
        QTest::newRow("write unanswered, a read") << write << Bytes{} << read0 << false;
        QTest::newRow("read unanswered, the same read") << read0 << Bytes{} << read0 << true;
        QTest::newRow("read unanswered, a read elsewhere") << read0 << Bytes{} << read8 << false;
        QTest::newRow("read unanswered, a write") << read0 << Bytes{} << write << false;
        QTest::newRow("identity unanswered, an identity query") << kQueryPacket << Bytes{} << kQueryPacket << false;
        QTest::newRow("stray status, a write") << Bytes{} << kStatusOk << write << true;
        QTest::newRow("stray status, a read") << Bytes{} << kStatusOk << read0 << false;
        QTest::newRow("stray read reply, the same read") << Bytes{} << reply0 << read0 << true;
        QTest::newRow("stray read reply, a read elsewhere") << Bytes{} << reply0 << read8 << false;
    }
    void onlyARequestThatCouldTakeTheLateReplyWaitsForAnIdentityReply()
    {
        QFETCH(Bytes, unanswered);
        QFETCH(Bytes, stray);
        QFETCH(Bytes, next);
        QFETCH(bool, waits);
        Link link;
        link.device->faults.silent = true;
        if (!unanswered.empty())
            QCOMPARE(runTask(link.transport.request(unanswered, 20ms)), std::nullopt);
        if (!stray.empty())
            link.fromDevice(SysexCodec::toMidi(stray));
        settle();
        link.env.midi().clearSent();
        auto request = link.transport.request(next, 5s);
        settle();
        QCOMPARE(link.env.midi().sent().size(), std::size_t(1));
        QCOMPARE(link.env.midi().sent().back().data, SysexCodec::toMidi(waits ? kQueryPacket : next));
        if (waits) {
            link.fromDevice(SysexCodec::toMidi(kQueryPacket));
            settle();
            QCOMPARE(link.env.midi().sent().back().data, SysexCodec::toMidi(next));
        }
        // Its own reply completes it.
        const Bytes reply = SysexCodec::packetCmd(next) == SysexCodec::kRead
            ? SysexCodec::packet(SysexCodec::kRead, concat({SysexCodec::packetData(next), hex("0A0B0C0D")}))
            : SysexCodec::packetCmd(next) == SysexCodec::kQuery ? kQueryPacket : kStatusOk;
        link.fromDevice(SysexCodec::toMidi(reply));
        QCOMPARE(runTask(std::move(request)), std::optional<Bytes>(reply));
    }

    // An identity reply may be the late one of an earlier query: it settles what was owed before that query,
    // not a status owed since, so the write still waits for the next identity reply.
    void aLateIdentityReplySettlesOnlyWhatWasOwedBeforeIt()
    {
        Link link;
        link.device->faults.silent = true;
        const Bytes read = SysexCodec::packet(SysexCodec::kRead, hex("0400000000 040000"));
        const Bytes write = SysexCodec::packet(SysexCodec::kWrite, hex("0400000000 010000 07"));
        const Bytes refused = SysexCodec::packet(SysexCodec::kStatus, {1});
        QCOMPARE(runTask(link.transport.request(read, 20ms)), std::nullopt);
        QCOMPARE(runTask(link.transport.request(read, 20ms)), std::nullopt); // its identity query unanswered
        QCOMPARE(runTask(link.transport.request(write, 20ms)), std::nullopt); // sent, unanswered
        link.env.midi().clearSent();
        auto next = link.transport.request(write, 5s);
        settle();
        QCOMPARE(link.env.midi().sent().back().data, SysexCodec::toMidi(kQueryPacket));
        link.fromDevice(SysexCodec::toMidi(kQueryPacket)); // the earlier query's
        link.fromDevice(SysexCodec::toMidi(kStatusOk));    // the earlier write's
        settle();
        QCOMPARE(link.env.midi().sent().size(), std::size_t(1));
        link.fromDevice(SysexCodec::toMidi(kQueryPacket));
        settle();
        QCOMPARE(link.env.midi().sent().size(), std::size_t(2));
        QCOMPARE(link.env.midi().sent().back().data, SysexCodec::toMidi(write));
        link.fromDevice(SysexCodec::toMidi(refused));
        QCOMPARE(runTask(std::move(next)), std::optional<Bytes>(refused));
    }

    // The identity query and the request share the request's limit: however late the identity reply, and
    // whether or not the request is answered, a request ends within one time limit of its start.
    void aRequestEndsWithinItsOwnTimeLimit_data()
    {
        QTest::addColumn<int>("identity"); // when the identity reply comes
        QTest::addColumn<bool>("dropped");
        QTest::addColumn<bool>("answered");
        QTest::newRow("identity never in time") << kIdentityTooLate << false << false;
        QTest::newRow("identity slow, the request unanswered") << kIdentitySlow << true << false;
        QTest::newRow("identity slow, the request answered") << kIdentitySlow << false << true;
        QTest::newRow("identity at once, the request unanswered") << kIdentityAtOnce << true << false;
    }
    void aRequestEndsWithinItsOwnTimeLimit()
    {
        QFETCH(int, identity);
        QFETCH(bool, dropped);
        QFETCH(bool, answered);
        constexpr auto limit = 1000ms;
        Link link;
        const Bytes write = SysexCodec::packet(SysexCodec::kWrite, hex("0400000000 010000 07"));
        link.device->dropReply(SysexCodec::kWrite, 4);
        QCOMPARE(runTask(link.transport.request(write, 20ms)), std::nullopt); // now a status is owed
        if (identity != kIdentityAtOnce)
            link.device->holdReply(SysexCodec::kQuery, 0, SimDevice::Hold::UntilReleased);
        if (dropped)
            link.device->dropReply(SysexCodec::kWrite, 4);
        link.device->clearRequests();

        QElapsedTimer clock;
        clock.start();
        bool ended = false;
        auto request = [](QCoro::Task<std::optional<Bytes>> task, bool &done) -> QCoro::Task<std::optional<Bytes>> {
            auto reply = co_await std::move(task);
            done = true;
            co_return reply;
        }(link.transport.request(write, limit), ended);
        // A timer as long as the limit, started just after it: Qt fires timers in the order they fall due, and
        // what each posts runs in that order, so the request ends first unless its limit was started again
        // (once the identity reply came, say). A busy machine delays both alike.
        bool referenceFirst = false;
        QTimer reference;
        reference.setSingleShot(true);
        reference.setTimerType(Qt::PreciseTimer);
        connect(&reference, &QTimer::timeout, &reference, [&] {
            QMetaObject::invokeMethod(&reference, [&] { referenceFirst = !ended; }, Qt::QueuedConnection);
        });
        reference.start(limit);
        if (identity == kIdentitySlow) {
            QVERIFY(until([&link] { return link.env.midi().held(link.device) == 1; }));
            link.env.midi().release(link.device);
        }
        const auto reply = runTask(std::move(request));
        const qint64 took = clock.elapsed();
        QCOMPARE(reply, answered ? std::optional<Bytes>(kStatusOk) : std::nullopt);
        QVERIFY(!referenceFirst);
        if (!answered)
            QVERIFY2(took >= limit.count() - 1, qPrintable(QString::number(took)));
        if (identity == kIdentityTooLate) {
            // Once the limit has passed, the identity reply does not send the request after all.
            QSignalSpy packets(&link.transport, &MidiTransport::packetReceived);
            link.env.midi().release(link.device);
            QVERIFY(until([&packets] { return packets.size() == 1; }));
            settle();
        }
        std::vector<std::uint8_t> sent;
        for (const auto &r : link.device->requests())
            sent.push_back(r.command);
        const std::vector<std::uint8_t> expected = identity == kIdentityTooLate
            ? std::vector<std::uint8_t>{SysexCodec::kQuery}
            : std::vector<std::uint8_t>{SysexCodec::kQuery, SysexCodec::kWrite};
        QCOMPARE(sent, expected);
    }

    // A device that answers everything but the identity query: after one missed reply, a request that could
    // take the late one is not sent, but the others are, and one answered settles the debt.
    void aDeviceThatAnswersNoIdentityStillTakesEdits()
    {
        Link link;
        UsbConnect usb(&link.transport);
        usb.setTimeLimits({100ms, 100ms, 100ms, 100ms});
        link.device->load(4, 0, {0x81, 0x82});
        link.device->faults.noIdentity = true;
        link.device->dropReply(SysexCodec::kRead, 4);
        QCOMPARE(runTask(usb.flashRead(4, 0, 2)), std::nullopt);
        link.device->clearRequests();
        QCOMPARE(runTask(usb.flashRead(4, 0, 2)), std::nullopt); // its identity query is not answered
        QCOMPARE(link.device->requests().size(), std::size_t(1));
        QCOMPARE(link.device->requests().front().command, SysexCodec::kQuery);

        // Short limits only where the device stays silent: what it answers needs no race against them.
        usb.setTimeLimits({});
        QCOMPARE(runTask(usb.flashWrite(4, 0, {0x11})), true);
        QCOMPARE(link.device->memory(4, 0, 2), std::optional<Bytes>(Bytes{0x11, 0x82}));
        QCOMPARE(runTask(usb.flashRead(4, 0, 2)), std::optional<Bytes>(Bytes{0x11, 0x82}));
    }

    // A reply that repeats the previous one byte for byte is delivered when it arrives, not held back.
    void anIdenticalReplyIsDeliveredWhenItArrives()
    {
        Link link;
        link.device->faults.silent = true;
        const Bytes read = SysexCodec::packet(SysexCodec::kRead, hex("0400000000 040000"));
        const Bytes reply = SysexCodec::packet(SysexCodec::kRead, hex("0400000000 040000 01020304"));
        auto first = link.transport.request(read, 5s);
        auto second = link.transport.request(read, 5s);
        QVERIFY(until([&link] { return !link.device->requests().empty(); }));
        link.fromDevice(SysexCodec::toMidi(reply));
        QCOMPARE(runTask(std::move(first)), std::optional<Bytes>(reply));
        bool done = false;
        auto watch = [](QCoro::Task<std::optional<Bytes>> task, bool &flag) -> QCoro::Task<void> {
            co_await std::move(task);
            flag = true;
        }(std::move(second), done);
        link.fromDevice(SysexCodec::toMidi(reply));
        // No timer: a few turns of the loop deliver it.
        for (int turn = 0; turn < 10 && !done; ++turn)
            QCoreApplication::processEvents();
        QVERIFY(done);
        runTask(std::move(watch));
    }

    // The faults a device and its MIDI layer bring, one exchange after another through the device commands:
    // each request reports what became of it.
    void eachRequestGetsItsOwnReply_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("A: a write never answered") << QStringLiteral("A");
        QTest::newRow("B: a read never answered") << QStringLiteral("B");
        QTest::newRow("C: a slow read, then a quick one") << QStringLiteral("C");
        QTest::newRow("D: the device's own SysEx inside each exchange") << QStringLiteral("D");
        QTest::newRow("E: a status repeated before the next write") << QStringLiteral("E");
        QTest::newRow("F: an exchange met by the device's own SysEx, then E") << QStringLiteral("F");
        QTest::newRow("G: a status repeated inside the next write, whose refusal comes inside the read after it")
            << QStringLiteral("G");
        QTest::newRow("H: quick reads, then a status repeated once the next write listens") << QStringLiteral("H");
        QTest::newRow("I: a status repeated once the next write listens") << QStringLiteral("I");
    }
    void eachRequestGetsItsOwnReply()
    {
        QFETCH(QString, fault);
        Link link;
        UsbConnect usb(&link.transport);
        usb.setTimeLimits({1000ms, 1000ms, 1000ms, 1000ms});
        link.device->load(4, 8, {0x81, 0x82});
        SimDevice &dev = *link.device;
        const auto write = [&usb](std::uint32_t address, std::uint8_t value) { return usb.flashWrite(4, address, {value}); };
        const std::optional<Bytes> stored{Bytes{0x81, 0x82}};

        if (fault == QLatin1String("A")) {
            dev.dropReply(SysexCodec::kWrite, 4);
            auto w1 = write(0, 0x11);
            auto w2 = write(1, 0x22);
            QCOMPARE(runTask(std::move(w1)), false);
            QCOMPARE(runTask(std::move(w2)), true);
            QCOMPARE(dev.memory(4, 0, 2), std::optional<Bytes>(Bytes{0x11, 0x22}));
        } else if (fault == QLatin1String("B")) {
            dev.dropReply(SysexCodec::kRead, 4);
            auto r1 = usb.flashRead(4, 0, 2);
            auto r2 = usb.flashRead(4, 8, 2);
            QCOMPARE(runTask(std::move(r1)), std::nullopt);
            QCOMPARE(runTask(std::move(r2)), stored);
        } else if (fault == QLatin1String("C") || fault == QLatin1String("D")) {
            dev.delayReply(SysexCodec::kRead, 4, 30);
            dev.faults.delayMs = 5;
            dev.faults.ownSysexFirst = fault == QLatin1String("D");
            auto r1 = usb.flashRead(4, 8, 2);
            auto r2 = usb.flashRead(4, 8, 2);
            auto w = write(0, 0x33);
            QCOMPARE(runTask(std::move(r1)), stored);
            QCOMPARE(runTask(std::move(r2)), stored);
            QCOMPARE(runTask(std::move(w)), true);
        } else if (fault == QLatin1String("E") || fault == QLatin1String("F")) {
            if (fault == QLatin1String("F")) {
                dev.faults.ownSysexFirst = true;
                QCOMPARE(runTask(usb.flashRead(4, 8, 2)), stored);
                dev.faults.ownSysexFirst = false;
            }
            dev.repeatReply(SysexCodec::kWrite, 4, SimDevice::Repeat::Now);
            dev.failRequest(SysexCodec::kWrite, 4, 2);
            QSignalSpy packets(&link.transport, &MidiTransport::packetReceived);
            QCOMPARE(runTask(write(0, 0x11)), true);
            QTRY_COMPARE(packets.size(), 2); // the user's next edit comes after the repeat
            QCOMPARE(runTask(write(1, 0x22)), false);
            QCOMPARE(runTask(usb.flashRead(4, 0, 2)), std::optional<Bytes>(Bytes{0x11, 0x00}));
        } else if (fault == QLatin1String("G")) {
            // The repeat comes while the next write listens: no reply names its request, so nothing tells it
            // from that write's own, which comes while the read after it listens. What follows gets its own
            // reply all the same.
            dev.repeatReply(SysexCodec::kWrite, 4, SimDevice::Repeat::OnNextRequest);
            dev.failRequest(SysexCodec::kWrite, 4, 2);
            dev.holdReply(SysexCodec::kWrite, 4, SimDevice::Hold::UntilNextRequest, 2);
            auto w1 = write(0, 0x11);
            auto w2 = write(1, 0x22);
            auto r = usb.flashRead(4, 8, 2);
            auto w3 = write(2, 0x33);
            QCOMPARE(runTask(std::move(w1)), true);
            QCOMPARE(runTask(std::move(w2)), true);
            QCOMPARE(runTask(std::move(r)), stored);
            QCOMPARE(runTask(std::move(w3)), true);
            QCOMPARE(runTask(usb.flashRead(4, 0, 3)), std::optional<Bytes>(Bytes{0x11, 0x00, 0x33}));
        } else if (fault == QLatin1String("H") || fault == QLatin1String("I")) {
            if (fault == QLatin1String("H")) {
                QCOMPARE(runTask(usb.flashRead(4, 8, 2)), stored);
                QCOMPARE(runTask(usb.flashRead(4, 8, 2)), stored);
            }
            // The first write's status comes again once the second, already queued, reaches the device; the
            // second's own refusal is held until that write has ended.
            dev.repeatReply(SysexCodec::kWrite, 4, SimDevice::Repeat::OnNextRequest);
            dev.failRequest(SysexCodec::kWrite, 4, 2);
            dev.holdReply(SysexCodec::kWrite, 4, SimDevice::Hold::UntilReleased, 2);
            QSignalSpy packets(&link.transport, &MidiTransport::packetReceived);
            auto w1 = write(0, 0x11);
            auto w2 = write(1, 0x22);
            QCOMPARE(runTask(std::move(w1)), true);
            // The repeat arrives while the second write listens and is taken as its own: its refusal is lost.
            QCOMPARE(runTask(std::move(w2)), true);
            link.env.midi().release(link.device);
            QTRY_COMPARE(packets.size(), 3); // the refusal, which nothing waits for any more
            QCOMPARE(runTask(write(2, 0x33)), true);
            QCOMPARE(runTask(usb.flashRead(4, 0, 3)), std::optional<Bytes>(Bytes{0x11, 0x00, 0x33}));
        }
    }

    void packetsOfOneChunkCompleteOnlyTheListeningRequest()
    {
        Link link;
        link.device->faults.silent = true;
        const Bytes write = SysexCodec::packet(SysexCodec::kWrite, hex("0400000000 010000 07"));
        auto first = link.transport.request(write, 1s);
        auto second = link.transport.request(write, 80ms);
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
        link.device->faults.holdAll = true;
        QElapsedTimer clock;
        clock.start();
        auto pending = link.transport.request(SysexCodec::queryPacket(), 80ms);
        auto queued = link.transport.request(SysexCodec::queryPacket(), 40ms);
        // Disposed before the loop turns, so before the first limit can pass: the first request is on its way.
        link.transport.dispose();
        QVERIFY(link.transport.isDisposed());
        QVERIFY(!link.transport.device());
        QVERIFY(until([&link] { return link.env.midi().held(link.device) == 1; }));
        QCOMPARE(link.device->requests().size(), std::size_t(1));
        link.device->faults.holdAll = false;
        link.env.midi().release(link.device);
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
        doomed.reset();
        // No timer is left to end them: one turn of the loop does.
        QCoreApplication::processEvents();
        QVERIFY(a.isReady());
        QVERIFY(b.isReady());
        QCOMPARE(runTask(std::move(a)), std::nullopt);
        QCOMPARE(runTask(std::move(b)), std::nullopt);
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
