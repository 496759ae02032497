/*
 * Exercises UsbConnect from the outside: requests go through a MidiTransport to a simulated
 * device, and the tests compare both the results and the requests and memory the simulator
 * recorded. Some tests let the simulator answer by itself, with or without a fault switched on.
 * Others silence it and emit hand-made packets in its place, which works as long as the request is
 * started first and run to its end afterwards. Tests that need a device build their own
 * environment, so no memory, fault or request log carries over from one to the next.
 */
#include "lib/core/usb/midi_transport.h"
#include "lib/core/usb/sysex_codec.h"
#include "lib/core/usb/usb_connect.h"
#include "tests/support/run_task.h"
#include "tests/support/test_env.h"

#include <QTest>

using namespace std::chrono_literals;

// Lets QTest::addColumn and QFETCH carry Bytes, since test table columns are stored by metatype.
// The macro has to stand at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(Bytes)

namespace {

// Makes test data in which a misplaced chunk shows up. The product alone would repeat after 256
// bytes, so i / 251 shifts it slowly: with seed 7, byte 0 is 0, but byte 256 is (1792 + 1) & 0xFF
// = 1. Different seeds give different images.
Bytes pattern(std::size_t size, int seed = 7)
{
    Bytes out(size);
    for (std::size_t i = 0; i < size; ++i)
        out[i] = static_cast<std::uint8_t>((i * seed + i / 251) & 0xFF);
    return out;
}

// The head is taken by value and extended as a copy, so the caller's own bytes stay as they were.
Bytes concat(Bytes head, const Bytes &tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// Builds the eight bytes that precede the data in a read reply: the region, the address in four
// bytes and the count in three, both lowest byte first. block(4, 0x20, 4) gives 04 20 00 00 00 04
// 00 00. Count bits above the 24th are dropped.
Bytes block(std::uint8_t region, std::uint32_t address, std::uint32_t count)
{
    Bytes out{region};
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(address >> (8 * i)));
    for (int i = 0; i < 3; ++i)
        out.push_back(static_cast<std::uint8_t>(count >> (8 * i)));
    return out;
}

// One editor's link to one simulated device, with short limits so that a silent device costs little.
struct Device {
    // The order of these members matters. The simulator pointer is obtained from env and usb is
    // handed the address of transport, so env must be built before sim and transport before usb.
    // Destruction runs the other way: usb goes first and env last.
    TestEnv env;
    SimDevice *sim;
    MidiTransport transport;
    UsbConnect usb{&transport};

    // Adds the three regions the tests address: 256 bytes in region 3, 4096 in region 4 and three
    // sectors in region 5. The connection is run to its end here, so a test can send its first
    // request right away.
    Device() : sim(env.midi().addDevice(QStringLiteral("TAVEX25 PRIVATE"), QStringLiteral("TAVEX25_12")))
    {
        sim->addRegion(3, 256);
        sim->addRegion(4, 4096);
        sim->addRegion(5, 3 * SimDevice::kSectorSize);
        runTask(transport.connect(env.infoOf(sim)));
        usb.setTimeLimits({2000ms, 2000ms, 2000ms, 2000ms});
    }
    // Answers the next request with this packet instead of the device.
    void answerWith(const Bytes &packet)
    {
        // Silence stays on after this call. A test that wants the device to answer for itself
        // again has to clear the flag.
        sim->faults.silent = true;
        env.midi().emitFrom(sim, SysexCodec::toMidi(packet));
    }
    // Picks out the recorded requests of one command in the order they were logged, so a test can
    // check chunks by index without counting other traffic.
    std::vector<SimDevice::Request> requests(std::uint8_t command) const
    {
        std::vector<SimDevice::Request> out;
        for (const auto &r : sim->requests()) {
            if (r.command == command)
                out.push_back(r);
        }
        return out;
    }
};

} // namespace

// QTest runs the private slots as tests. A slot whose name ends in _data fills a table, and the
// slot of the same name without that ending then runs once for each row, reading its values with
// QFETCH.
class TestUsbConnect : public QObject
{
    Q_OBJECT

private slots:
    void identity_data()
    {
        QTest::addColumn<Bytes>("data");
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("version");
        // strlen leaves out the terminating zero, so it is added by hand. Passing false gives text
        // that runs to the end of the data without one.
        auto text = [](const char *t, bool zero = true) {
            Bytes b(t, t + std::strlen(t));
            if (zero)
                b.push_back(0);
            return b;
        };
        QTest::newRow("ABC_12") << text("ABC_12") << "ABC" << qint64(12);
        // A name without an underscore gets version 1, the same value that the unreadable versions
        // below fall back to.
        QTest::newRow("ABC") << text("ABC") << "ABC" << qint64(1);
        QTest::newRow("blanks around") << text(" ABC _ 7 ") << "ABC" << qint64(7);
        // The name ends at the first underscore. What follows does not read as a number, so the
        // version is 1 and not 3.
        QTest::newRow("A_B_3") << text("A_B_3") << "A" << qint64(1);
        // Just the first 24 bytes count. A to W are 23 letters and the underscore is the 24th, so
        // no digit is left and the version falls back to 1.
        QTest::newRow("30 chars, no 0") << text("ABCDEFGHIJKLMNOPQRSTUVW_1234567", false) << "ABCDEFGHIJKLMNOPQRSTUVW"
                                        << qint64(1);
        // Here 21 letters and the underscore take 22 bytes, which leaves room for two digits:
        // 12345 is read as 12.
        QTest::newRow("cut at 24") << text("ABCDEFGHIJKLMNOPQRSTU_12345", false) << "ABCDEFGHIJKLMNOPQRSTU" << qint64(12);
        QTest::newRow("stops at 0") << Bytes{'K', '_', '5', 0, '9', '9'} << "K" << qint64(5);
        QTest::newRow("hex") << text("OSKEL_0x1F") << "OSKEL" << qint64(31);
        QTest::newRow("signed") << text("X_-5") << "X" << qint64(-5);
        QTest::newRow("plus") << text("X_+5") << "X" << qint64(5);
        QTest::newRow("empty version") << text("X_") << "X" << qint64(1);
        QTest::newRow("decimal point") << text("X_1.5") << "X" << qint64(1);
        QTest::newRow("letters") << text("X_v2") << "X" << qint64(1);
        // The number does not fit in 64 bits. It is treated like text that is no number, not
        // clamped to the largest value.
        QTest::newRow("overflow") << text("X_99999999999999999999") << "X" << qint64(1);
        QTest::newRow("Latin-1") << Bytes{'C', 0xE9, '_', '2'} << QStringLiteral("C\u00E9") << qint64(2);
        QTest::newRow("empty") << Bytes{} << "" << qint64(1);
        QTest::newRow("only 0") << Bytes{0, 'A'} << "" << qint64(1);
    }
    void identity()
    {
        QFETCH(Bytes, data);
        QFETCH(QString, name);
        QFETCH(qint64, version);
        const DeviceIdentity id = DeviceIdentity::parse(data);
        QCOMPARE(id.name, name);
        QCOMPARE(id.version, version);
        QCOMPARE(DeviceIdentity({QStringLiteral("ABC"), 12}).toString(), QStringLiteral("ABC (v12)"));
    }

    void commandsAgainstTheDevice()
    {
        Device d;
        // The device calls itself TAVEX25_12, which parses into the name TAVEX25 and version 12.
        QCOMPARE(runTask(d.usb.queryNameAndVersion()), std::optional<DeviceIdentity>(DeviceIdentity{"TAVEX25", 12}));
        const Bytes image = pattern(4096);
        // Fills region 4 to its last byte through the simulator, so the read below is checked
        // against data that did not pass through flashWrite.
        QVERIFY(d.sim->load(4, 0, image));
        QCOMPARE(runTask(d.usb.flashRead(4, 0, 4096)), std::optional<Bytes>(image));
        QVERIFY(runTask(d.usb.flashWrite(3, 16, Bytes{1, 2, 3})));
        QCOMPARE(d.sim->memory(3, 16, 3), std::optional<Bytes>(Bytes{1, 2, 3}));
        QVERIFY(runTask(d.usb.flashSave0(3)));
        QCOMPARE(d.sim->commits(3), 1);
        // An erase takes an address but no region, and its effect is looked up in region 5. The
        // second sector must read 0xFF while byte 0, in the first sector, keeps its 0. That shows
        // the erase stayed inside the addressed sector.
        QVERIFY(runTask(d.usb.flashErase(SimDevice::kSectorSize)));
        QCOMPARE(d.sim->memory(5, SimDevice::kSectorSize, 4), std::optional<Bytes>(Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
        QCOMPARE(d.sim->memory(5, 0, 1), std::optional<Bytes>(Bytes{0}));
        QCOMPARE(d.sim->requests().back().packet, SysexCodec::erasePacket(SimDevice::kSectorSize));

        // Nothing to do, nothing sent.
        const auto before = d.sim->requests().size();
        // A count of zero or less gives an empty Bytes, which is a success. Callers can tell it
        // from std::nullopt, the result of a failed read.
        QCOMPARE(runTask(d.usb.flashRead(4, 0, 0)), std::optional<Bytes>(Bytes{}));
        QCOMPARE(runTask(d.usb.flashRead(4, 0, -5)), std::optional<Bytes>(Bytes{}));
        QVERIFY(runTask(d.usb.flashWrite(4, 0, {})));
        settle();
        QCOMPARE(d.sim->requests().size(), before);
    }

    void readChunks_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("chunks");
        // A read asks for at most 1009 bytes at a time, so 2500 becomes 1009 + 1009 + 482. The
        // rows 1009 and 1010 sit on either side of the point where a second request becomes
        // necessary.
        QTest::newRow("2500") << 2500 << QList<int>{1009, 1009, 482};
        QTest::newRow("1009") << 1009 << QList<int>{1009};
        QTest::newRow("1010") << 1010 << QList<int>{1009, 1};
        QTest::newRow("1") << 1 << QList<int>{1};
    }
    void readChunks()
    {
        QFETCH(int, count);
        QFETCH(QList<int>, chunks);
        Device d;
        // A start other than 0 catches chunk addresses counted from the region's beginning. For
        // 2500 bytes the requests must go to 100, 1109 and 2118.
        const std::uint32_t start = 100;
        const Bytes image = pattern(4096, 13);
        QVERIFY(d.sim->load(4, 0, image));
        const auto read = runTask(d.usb.flashRead(4, start, count));
        // Must come before the dereference below: QVERIFY leaves the test when the read has
        // failed.
        QVERIFY(read);
        QCOMPARE(*read, Bytes(image.begin() + start, image.begin() + start + count));
        const auto sent = d.requests(SysexCodec::kRead);
        QCOMPARE(int(sent.size()), chunks.size());
        std::uint32_t address = start;
        for (int i = 0; i < chunks.size(); ++i) {
            QCOMPARE(int(sent[i].region), 4);
            QCOMPARE(sent[i].address, address);
            QCOMPARE(int(sent[i].count), chunks[i]);
            address += chunks[i];
        }
    }

    void writeChunks()
    {
        Device d;
        // One byte more than a full write chunk, which is 1024 bytes and so larger than a read
        // chunk. The second request then carries a single byte at 2000 + 1024 = 3024.
        const Bytes bytes = pattern(1025, 3);
        QVERIFY(runTask(d.usb.flashWrite(5, 2000, bytes)));
        const auto sent = d.requests(SysexCodec::kWrite);
        QCOMPARE(sent.size(), std::size_t(2));
        QCOMPARE(sent[0].address, 2000u);
        QCOMPARE(sent[0].count, 1024u);
        // A full chunk travels with 15 bytes around its data: 1024 + 15 = 1039.
        QCOMPARE(sent[0].packet.size(), std::size_t(1039));
        QCOMPARE(sent[1].address, 3024u);
        QCOMPARE(sent[1].count, 1u);
        QCOMPARE(d.sim->memory(5, 2000, 1025), std::optional<Bytes>(bytes));
    }

    void writeStopsAtTheFirstFailedChunk()
    {
        TestEnv env;
        SimDevice *sim = env.midi().addDevice(QStringLiteral("KANTO PRIV"));
        sim->addWindow(4, 0x100, 1024); // the second chunk falls outside: the device answers status 1
        MidiTransport transport;
        UsbConnect usb(&transport);
        runTask(transport.connect(env.infoOf(sim)));
        // The window covers 0x100 to 0x4FF. The 2048 bytes split into a chunk at 0x100, which fits
        // exactly, and one at 0x500, just past the end. The call reports failure although the
        // first half is already in memory, so a failed write may leave part of its data behind.
        QVERIFY(!runTask(usb.flashWrite(4, 0x100, Bytes(2048, 0x5A))));
        int writes = 0;
        for (const auto &r : sim->requests())
            writes += r.command == SysexCodec::kWrite;
        QCOMPARE(writes, 2); // the first chunk is not rewritten, and nothing after the failure is sent
        QCOMPARE(sim->memory(4, 0x100, 1024), std::optional<Bytes>(Bytes(1024, 0x5A)));
    }

    void highAddresses()
    {
        Device d;
        // Addresses from 0x80000000 up turn negative in a signed 32-bit integer. This window shows
        // that they survive chunking and encoding unchanged.
        d.sim->addWindow(5, 0xF0000000u, SimDevice::kSectorSize);
        d.sim->addWindow(5, 0x70000000u, 0x100);
        const Bytes bytes = pattern(1500, 5);
        QVERIFY(runTask(d.usb.flashWrite(5, 0xF0000000u, bytes)));
        QCOMPARE(d.sim->memory(5, 0xF0000000u, 1500), std::optional<Bytes>(bytes));
        QCOMPARE(runTask(d.usb.flashRead(5, 0xF0000000u, 1500)), std::optional<Bytes>(bytes));
        // The 1500 bytes are read as 1009 + 491, so the last request starts 1009 bytes into the
        // window.
        QCOMPARE(d.requests(SysexCodec::kRead).back().address, 0xF0000000u + 1009);
        // Sixteen bytes from 0xF0 end exactly at the window's limit of 0x100, so an end computed
        // one too high would be refused.
        QVERIFY(runTask(d.usb.flashWrite(5, 0x700000F0u, Bytes(16, 1))));
        QCOMPARE(runTask(d.usb.flashRead(5, 0x700000F0u, 16)), std::optional<Bytes>(Bytes(16, 1)));
        // The bytes written there began with 0 and 5, so two 0xFF can't be left over from the
        // earlier write.
        QVERIFY(runTask(d.usb.flashErase(0xF0000000u)));
        QCOMPARE(d.sim->memory(5, 0xF0000000u, 2), std::optional<Bytes>(Bytes{0xFF, 0xFF}));
    }

    void faults_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("identityOk");
        QTest::addColumn<bool>("readOk");
        QTest::addColumn<bool>("writeOk");
        QTest::newRow("silent") << "silent" << false << false << false;
        QTest::newRow("delay") << "delay" << true << true << true;
        QTest::newRow("bad checksum") << "badChecksum" << false << false << true; // status replies are not checksummed
        // This fault changes what status replies say. Identity and read are answered with data
        // instead, so they still succeed.
        QTest::newRow("status 1") << "failStatus" << true << true << false;
        QTest::newRow("split") << "split" << true << true << true;
        QTest::newRow("foreign SysEx first") << "foreign" << true << true << true;
        // The device's own other SysEx comes first: no request takes it for its reply.
        QTest::newRow("own SysEx first") << "own" << true << true << true;
        // Real-time bytes inside a SysEx message are kept in it, so the packet no longer checks.
        QTest::newRow("real-time between") << "realtime" << false << false << false;
    }
    void faults()
    {
        QFETCH(QString, fault);
        QFETCH(bool, identityOk);
        QFETCH(bool, readOk);
        QFETCH(bool, writeOk);
        Device d;
        // Only the silent device waits out its limits; the others answer at once (or 30 ms late).
        const bool silent = fault == QLatin1String("silent");
        const auto limit = silent ? 60ms : 2000ms;
        d.usb.setTimeLimits({limit, limit, limit, limit});
        // 1200 bytes take two read requests, 1009 + 191, so the fault also meets a read that has
        // to continue after its first chunk.
        const Bytes image = pattern(1200, 11);
        QVERIFY(d.sim->load(4, 0, image));
        // A reference to the simulator's own settings, so the assignments here, and the reset at
        // the end, take effect on the device at once.
        auto &f = d.sim->faults;
        f.silent = fault == QLatin1String("silent");
        f.delayMs = fault == QLatin1String("delay") ? 30 : 0;
        f.badChecksum = fault == QLatin1String("badChecksum");
        f.failStatus = fault == QLatin1String("failStatus");
        f.splitInto = fault == QLatin1String("split") ? 5 : 1;
        f.foreignSysexFirst = fault == QLatin1String("foreign");
        f.ownSysexFirst = fault == QLatin1String("own");
        f.realtimeBetween = fault == QLatin1String("realtime");

        const auto id = runTask(d.usb.queryNameAndVersion());
        QCOMPARE(id.has_value(), identityOk);
        if (id)
            QCOMPARE(id->name, QStringLiteral("TAVEX25"));
        const auto read = runTask(d.usb.flashRead(4, 0, 1200));
        QCOMPARE(read.has_value(), readOk);
        if (read)
            QCOMPARE(*read, image);
        // A garbled status reply may be too short for its own length: that is an error, which callers
        // report like any other failure.
        auto status = [](QCoro::Task<bool> task) {
            try {
                return runTask(std::move(task));
            } catch (const PacketError &) {
                return false;
            }
        };
        // Write, commit and erase are all answered by a status reply, which is why one column
        // gives the expected result for the three of them.
        QCOMPARE(status(d.usb.flashWrite(4, 0, Bytes{9, 9})), writeOk);
        QCOMPARE(status(d.usb.flashSave0(4)), writeOk);
        QCOMPARE(status(d.usb.flashErase(0)), writeOk);

        // Once the fault is gone the link works again, the replies a silent device still owed included: nothing
        // of it lingers. Its short limits go too, as nothing is meant to wait them out now.
        f = SimDevice::Faults{};
        d.usb.setTimeLimits({2000ms, 2000ms, 2000ms, 2000ms});
        QVERIFY(runTask(d.usb.queryNameAndVersion()));
        QVERIFY(runTask(d.usb.flashWrite(4, 0, Bytes{1})));
    }

    void rejectedReplies_data()
    {
        QTest::addColumn<int>("operation"); // 0 identity, 1 read of 4 at 0x20 of region 4, 2 commit
        QTest::addColumn<Bytes>("reply");
        QTest::addColumn<bool>("ok");
        Bytes badSum = SysexCodec::packet(SysexCodec::kQuery, {'A', '_', '1', 0});
        // The checksum is at the end of the packet, so flipping a bit of the last byte spoils it
        // and leaves the command and data intact.
        badSum.back() ^= 0x01;
        Bytes readReply = block(4, 0x20, 4);
        readReply.insert(readReply.end(), {1, 2, 3, 4});
        // Differs from the good reply just in the echoed address, 0x21 for 0x20. The data is right
        // and the checksum is valid, so nothing but the echo can give it away.
        Bytes offByOne = block(4, 0x21, 4);
        offByOne.insert(offByOne.end(), {1, 2, 3, 4});
        Bytes otherRegion = block(5, 0x20, 4);
        otherRegion.insert(otherRegion.end(), {1, 2, 3, 4});
        QTest::newRow("identity ok") << 0 << SysexCodec::packet(SysexCodec::kQuery, {'A', '_', '1', 0}) << true;
        QTest::newRow("identity bad checksum") << 0 << badSum << false;
        QTest::newRow("identity answered by 0x23") << 0 << SysexCodec::packet(SysexCodec::kRead, {'A'}) << false;
        QTest::newRow("identity too short") << 0 << Bytes{0x00, 0x59, 0x11, 0x00, 0x00, 0x00} << false;
        QTest::newRow("read ok") << 1 << SysexCodec::packet(SysexCodec::kRead, readReply) << true;
        QTest::newRow("read echo address + 1") << 1 << SysexCodec::packet(SysexCodec::kRead, offByOne) << false;
        QTest::newRow("read echo other region") << 1 << SysexCodec::packet(SysexCodec::kRead, otherRegion) << false;
        QTest::newRow("read answered by status") << 1 << SysexCodec::packet(SysexCodec::kStatus, {0}) << false;
        QTest::newRow("commit ok") << 2 << SysexCodec::packet(SysexCodec::kStatus, {0}) << true;
        // The first data byte decides the outcome of a commit: 0 is success even with bytes after
        // it, while empty data or a 2 is failure.
        QTest::newRow("commit ok, more data") << 2 << SysexCodec::packet(SysexCodec::kStatus, {0, 7}) << true;
        QTest::newRow("commit empty data") << 2 << SysexCodec::packet(SysexCodec::kStatus, {}) << false;
        QTest::newRow("commit status 2") << 2 << SysexCodec::packet(SysexCodec::kStatus, {2}) << false;
        QTest::newRow("commit answered by 0x22") << 2 << SysexCodec::packet(SysexCodec::kWrite, {0}) << false;
        QTest::newRow("commit answered by a packet without command") << 2 << Bytes{0x00, 0x59} << false;
        Bytes unchecked = SysexCodec::packet(SysexCodec::kStatus, {0});
        unchecked.back() ^= 0x33;
        QTest::newRow("commit, checksum not tested") << 2 << unchecked << true;
    }
    void rejectedReplies()
    {
        QFETCH(int, operation);
        QFETCH(Bytes, reply);
        QFETCH(bool, ok);
        Device d;
        // A reply of another command or another echo is passed over: the request takes the next one. That one
        // it refuses (a bad checksum, a status 2), and when the first was taken it comes to nothing.
        const Bytes readReply = concat(block(4, 0x20, 4), {1, 2, 3, 4});
        Bytes refused = operation == 0 ? SysexCodec::packet(SysexCodec::kQuery, {'A', '_', '1', 0})
                        : operation == 1 ? SysexCodec::packet(SysexCodec::kRead, readReply)
                                         : SysexCodec::packet(SysexCodec::kStatus, {2});
        // A commit is refused by its status 2 instead, because the checksum of a status reply is
        // not tested and spoiling it would change nothing.
        if (operation != 2)
            refused.back() ^= 0x01; // its checksum
        // Has to be set before the request is made. A QCoro task starts running when it is called,
        // so the device could otherwise give its own, good answer.
        d.sim->faults.silent = true;
        bool result = false;
        if (operation == 0) {
            auto task = d.usb.queryNameAndVersion();
            d.answerWith(reply);
            // Keeps a passed-over first reply from costing the full time limit. With the echo at
            // 0x21, the read skips that packet, takes this one, finds the checksum wrong and fails
            // at once. Had it wrongly accepted the first, the result would be true and the row
            // would fail.
            d.answerWith(refused);
            result = runTask(std::move(task)).has_value();
        } else if (operation == 1) {
            auto task = d.usb.flashRead(4, 0x20, 4);
            d.answerWith(reply);
            d.answerWith(refused);
            const auto read = runTask(std::move(task));
            result = read.has_value();
            if (read)
                QCOMPARE(*read, (Bytes{1, 2, 3, 4}));
        } else {
            auto task = d.usb.flashSave0(4);
            d.answerWith(reply);
            d.answerWith(refused);
            result = runTask(std::move(task));
        }
        QCOMPARE(result, ok);
    }

    void repliesTooShortAreErrors_data()
    {
        QTest::addColumn<int>("operation"); // 1 read of 4 at 0x20 of region 4, 2 write
        QTest::addColumn<Bytes>("reply");
        // The echo matches the request and promises four bytes, so the reply is taken as the right
        // one and the shortage is found when its data is read. That is reported by a PacketError,
        // not by an empty result.
        Bytes shortRead = block(4, 0x20, 4);
        shortRead.insert(shortRead.end(), {1, 2}); // two of the four bytes
        QTest::newRow("read data short of its count") << 1 << SysexCodec::packet(SysexCodec::kRead, shortRead);
        // Three bytes where the echo alone needs eight, so the address is cut off and there is no
        // count to compare.
        QTest::newRow("read data short of its echo") << 1 << SysexCodec::packet(SysexCodec::kRead, {4, 0x20, 0});
        QTest::newRow("status shorter than its length") << 2 << Bytes{0x00, 0x59, 0x00, 0x05, 0x00, 0x00, 0x00};
    }
    void repliesTooShortAreErrors()
    {
        QFETCH(int, operation);
        QFETCH(Bytes, reply);
        Device d;
        d.sim->faults.silent = true;
        if (operation == 1) {
            auto task = d.usb.flashRead(4, 0x20, 4);
            d.answerWith(reply);
            // The exception is raised inside the coroutine and reaches the test when the task is
            // run to its end, so runTask has to stand inside the macro.
            QVERIFY_THROWS_EXCEPTION(PacketError, runTask(std::move(task)));
        } else {
            auto task = d.usb.flashWrite(4, 0, {1});
            d.answerWith(reply);
            QVERIFY_THROWS_EXCEPTION(PacketError, runTask(std::move(task)));
        }
        // The link is still usable afterwards.
        d.sim->faults.silent = false;
        QVERIFY(runTask(d.usb.queryNameAndVersion()));
    }

    void transportGoneMidRead()
    {
        TestEnv env;
        SimDevice *sim = env.midi().addDevice(QStringLiteral("KANTO PRIV"));
        sim->addRegion(4, 4096);
        // The first chunk is answered, the second is on its way when the transport goes.
        sim->holdReply(SysexCodec::kRead, 4, SimDevice::Hold::UntilReleased, 2);
        // Held by a unique_ptr so that the test can destroy it while usb, which was given the
        // plain pointer, lives on.
        auto transport = std::make_unique<MidiTransport>();
        UsbConnect usb(transport.get());
        runTask(transport->connect(env.infoOf(sim)));
        auto read = usb.flashRead(4, 0, 4000);
        // Waits until the second reply is really being held. Destroying the transport sooner could
        // hit the read before its first chunk was answered, which is a different case from the one
        // meant here.
        QVERIFY(QTest::qWaitFor([&env, sim] { return env.midi().held(sim) == 1; }, 20000));
        transport.reset();
        // The first 1009 bytes had arrived, yet the read gives no partial data: it is the whole
        // count or std::nullopt.
        QCOMPARE(runTask(std::move(read)), std::nullopt);
        // A request started after the transport is gone must also end with a plain failure, not a
        // crash or an endless wait.
        auto write = usb.flashWrite(4, 0, Bytes(10, 1));
        QVERIFY(!runTask(std::move(write)));
    }
};

// Supplies main() and runs the class's slots. The moc output is included after it because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestUsbConnect)
#include "test_usb_connect.moc"
