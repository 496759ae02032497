/*
 * Checks the SysEx packet codec against fixed byte strings and against bit-by-bit reference
 * packing. A packet is two marker bytes, a command, a three-byte little-endian length, the data
 * and a checksum; its MIDI form carries the same bits in 7-bit groups between F0 and F7.
 * Table-driven tests pin the builders, checksum, framing, sizes and verification, while two tests
 * with seeded random input compare whole conversions. Each test stands alone, and the fixed seeds
 * repeat the same inputs on each run.
 */
#include "lib/core/usb/sysex_codec.h"
#include "tests/support/sysex_reference.h"

#include <QRandomGenerator>
#include <QTest>

// Lets Bytes travel inside a QVariant, which is how the data tables hand their columns to the
// tests.
Q_DECLARE_METATYPE(Bytes)

namespace {

// QByteArray::fromHex skips characters that are not hex digits, so the spaces in the literals only
// group the digits and add no bytes.
Bytes hex(const char *text)
{
    return toBytes(QByteArray::fromHex(QByteArray(text)));
}

// The packing rules, one byte at a time, exactly as written: the codec's grouped paths must agree with them.
Bytes referenceToMidi(const Bytes &packet)
{
    // Braces make this one byte of value 0xF0; parentheses would make 240 zero bytes.
    Bytes out{0xF0};
    std::uint64_t acc = 0;
    int count = 0;
    for (const std::uint8_t byte : packet) {
        // At most 6 bits are left over from earlier bytes, so the new byte lands just above them
        // and the accumulator never holds more than 14 bits.
        acc |= std::uint64_t(byte) << count;
        count += 8;
        // Groups leave lowest bits first. A byte FF gives 7F and leaves one bit over; the seventh
        // byte of a run brings the leftover to 7 bits, so this loop then emits two groups.
        while (count >= 7) {
            out.push_back(acc & 0x7F);
            acc >>= 7;
            count -= 7;
        }
    }
    // The last bits go out padded with zeros above them: the single bit left from FF becomes 01.
    // Without this step, any packet whose size is not a multiple of 7 would lose its end.
    if (count != 0)
        out.push_back(acc & 0x7F);
    out.push_back(0xF7);
    return out;
}

} // namespace

class TestSysexCodec : public QObject
{
    Q_OBJECT

private slots:
    void builders_data()
    {
        // QFETCH finds a column by this name and type, so both must match the variable in the test
        // function.
        QTest::addColumn<Bytes>("built");
        QTest::addColumn<Bytes>("expected");
        QTest::newRow("packet 0x11, no data") << SysexCodec::packet(0x11, {}) << hex("00591100 0000FF");
        QTest::newRow("queryPacket") << SysexCodec::queryPacket() << hex("00591100 0000FF");
        // The data is 05 followed by the address in four little-endian bytes, 00 00 01 00. Its sum
        // is 06, and FF - 06 gives the checksum F9.
        QTest::newRow("erasePacket 0x10000") << SysexCodec::erasePacket(0x10000) << hex("00592105 00000500 000100F9");
        QTest::newRow("erasePacket 0xF0000000")
            << SysexCodec::erasePacket(0xF0000000u) << hex("00592105 00000500 0000F00A");
        QTest::newRow("save0Packet 5") << SysexCodec::save0Packet(5) << hex("00592208 00000500 00000000 0000FA");
        QTest::newRow("read 19 at 0 of region 4")
            << SysexCodec::packet(0x23, hex("0400000000130000")) << hex("00592308 00000400 00000013 0000E8");
        QTest::newRow("_le 3") << SysexCodec::_le(0x123456, 3) << hex("563412");
        QTest::newRow("_le 4 high") << SysexCodec::_le(0xF0000100u, 4) << hex("000100F0");
        // Only the low three bytes are kept, so bit 24 is dropped without an error.
        QTest::newRow("_le cuts") << SysexCodec::_le(0x1FFFFFF, 3) << hex("FFFFFF");
    }
    void builders()
    {
        QFETCH(Bytes, built);
        QFETCH(Bytes, expected);
        QCOMPARE(built, expected);
    }

    void checksum_data()
    {
        // The checksum is 0xFF minus the low byte of the sum. FF + FF is 0x1FE, whose low byte FE
        // leaves 01.
        QTest::addColumn<Bytes>("bytes");
        QTest::addColumn<int>("sum");
        QTest::newRow("none") << Bytes{} << 0xFF;
        QTest::newRow("01") << Bytes{0x01} << 0xFE;
        QTest::newRow("256 x 01 wraps") << Bytes(256, 0x01) << 0xFF;
        QTest::newRow("FF FF") << Bytes{0xFF, 0xFF} << 0x01;
        QTest::newRow("read block") << hex("0400000000130000") << 0xE8;
    }
    void checksum()
    {
        QFETCH(Bytes, bytes);
        QFETCH(int, sum);
        QCOMPARE(int(SysexCodec::checksum(bytes)), sum);
    }

    void midiForm_data()
    {
        QTest::addColumn<Bytes>("packet");
        QTest::addColumn<Bytes>("midi");
        QTest::newRow("query") << hex("00591100 0000FF") << hex("F0003245 00000040 7FF7");
        QTest::newRow("read 19")
            << hex("00592308 00000400 00000013 0000E8") << hex("F000320D 41000000 02000000 00300200 006801F7");
        QTest::newRow("empty") << Bytes{} << hex("F0F7");
        // Eight bits need two groups, 7F and 01. On the way back those 14 bits give one byte, and
        // the six padding bits must not produce a second.
        QTest::newRow("one byte FF") << Bytes{0xFF} << hex("F07F01F7");
    }
    void midiForm()
    {
        QFETCH(Bytes, packet);
        QFETCH(Bytes, midi);
        QCOMPARE(SysexCodec::toMidi(packet), midi);
        QCOMPARE(SysexCodec::fromMidi(midi), packet);
    }

    void fromMidiEdges_data()
    {
        QTest::addColumn<Bytes>("message");
        QTest::addColumn<Bytes>("packet");
        // fromMidi skips an inner F0 and keeps the 00 before it; it does not start the message
        // again there.
        QTest::newRow("second F0 inside") << hex("F000F032 45000000 407FF7") << hex("00591100 0000FF");
        QTest::newRow("no F7") << hex("F0003245 00000040 7F") << hex("00591100 0000FF");
        QTest::newRow("stops at F7") << hex("F0003245 00000040 7FF7 1122") << hex("00591100 0000FF");
        QTest::newRow("empty") << Bytes{} << Bytes{};
        QTest::newRow("lone F0 F7") << hex("F0F7") << Bytes{};
        QTest::newRow("no F0") << hex("00324500 0000407F") << hex("00591100 0000FF");
        // Bytes are not masked to 7 bits: 0x81 then 0x00 gives 0x81.
        QTest::newRow("unmasked byte") << hex("F08100F7") << hex("81");
    }
    void fromMidiEdges()
    {
        QFETCH(Bytes, message);
        QFETCH(Bytes, packet);
        QCOMPARE(SysexCodec::fromMidi(message), packet);
    }

    void sizes_data()
    {
        // The MIDI size is the packet's bits divided by 7, rounded up, plus the two framing bytes.
        // For 8 bytes, 64 / 7 rounds up to 10, giving 12; for 7 bytes, 56 / 7 is exactly 8, giving
        // 10.
        QTest::addColumn<int>("packetSize");
        QTest::addColumn<int>("midiSize");
        QTest::newRow("7") << 7 << 10;
        QTest::newRow("8") << 8 << 12;
        QTest::newRow("14") << 14 << 18;
        QTest::newRow("1024") << 1024 << 1173;
        QTest::newRow("1039") << 1039 << 1190;
    }
    void sizes()
    {
        QFETCH(int, packetSize);
        QFETCH(int, midiSize);
        // 0xA5 has its top bit set, so bytes copied through without repacking would fail the 7-bit
        // check below.
        const Bytes midi = SysexCodec::toMidi(Bytes(std::size_t(packetSize), 0xA5));
        QCOMPARE(int(midi.size()), midiSize);
        QCOMPARE(midi.front(), 0xF0);
        QCOMPARE(midi.back(), 0xF7);
        QVERIFY(std::all_of(midi.begin() + 1, midi.end() - 1, [](std::uint8_t b) { return b < 0x80; }));
    }

    void roundTripOfRandomPackets()
    {
        QRandomGenerator random(1234);
        for (int i = 0; i < 300; ++i) {
            // The upper bound is exclusive, so sizes run from 0 to 1099 and include empty data and
            // different numbers of leftover bits.
            Bytes data(random.bounded(0, 1100));
            for (auto &b : data)
                b = static_cast<std::uint8_t>(random.bounded(256));
            const Bytes packet = SysexCodec::packet(static_cast<std::uint8_t>(random.bounded(256)), data);
            QVERIFY(SysexCodec::verify(packet));
            QCOMPARE(SysexCodec::packetData(packet), data);
            QCOMPARE(SysexCodec::fromMidi(SysexCodec::toMidi(packet)), packet);
        }
    }

    void agreesWithTheByteWiseRules()
    {
        QRandomGenerator random(99);
        for (int i = 0; i < 3000; ++i) {
            // Many short inputs come first, then 1000 that may reach 1999 bytes, so both short
            // tails and long grouped runs are met.
            const int size = random.bounded(0, i < 2000 ? 200 : 2000);
            // Mostly 7-bit bytes, so the grouped paths run, with high bytes (F0, F7, real-time, others) mixed in
            // at every density.
            const int highPermille = random.bounded(0, 60);
            Bytes bytes(static_cast<std::size_t>(size));
            for (auto &b : bytes) {
                if (random.bounded(1000) < highPermille)
                    b = static_cast<std::uint8_t>(0x80 + random.bounded(128));
                else
                    b = static_cast<std::uint8_t>(random.bounded(128));
            }
            QCOMPARE(SysexCodec::fromMidi(bytes), referenceFromMidi(bytes));
            // Adding a draw from 0 to 255, cut to a byte, spreads the values over the full range.
            // toMidi takes 8-bit packets, so the mostly 7-bit bytes used above would seldom
            // exercise the top bit.
            for (auto &b : bytes)
                b = static_cast<std::uint8_t>(b * 3 + random.bounded(256));
            QCOMPARE(SysexCodec::toMidi(bytes), referenceToMidi(bytes));
        }
    }

    void verify_data()
    {
        QTest::addColumn<Bytes>("packet");
        QTest::addColumn<bool>("valid");
        const Bytes save = hex("00592208 00000500 00000000 0000FA");
        // The announced length, not the buffer size, decides where the checksum is, so bytes after
        // it do not matter.
        Bytes extra = save;
        extra.insert(extra.end(), {0x12, 0x34});
        Bytes otherMarker = save;
        otherMarker[0] = 0x7E;
        otherMarker[1] = 0x01;
        Bytes wrongSum = save;
        wrongSum.back() ^= 1;
        Bytes shortOfLength = hex("0059220A 0000") ; // length 10 announced
        // Six header bytes, ten data bytes and a checksum need 17 bytes, one more than this buffer
        // holds.
        shortOfLength.resize(16, 0);
        QTest::newRow("save") << save << true;
        QTest::newRow("extra bytes after") << extra << true;
        QTest::newRow("other marker bytes") << otherMarker << true;
        QTest::newRow("wrong checksum") << wrongSum << false;
        QTest::newRow("length 10 but 16 bytes") << shortOfLength << false;
        QTest::newRow("query") << hex("00591100 0000FF") << true;
        // Even with a length of 0, a packet needs its checksum as a seventh byte.
        QTest::newRow("header only") << hex("00591100 0000") << false;
        QTest::newRow("too short for a header") << hex("0059") << false;
        // The length announces 16777215 data bytes in a 7-byte buffer; verify must return false
        // rather than look for a checksum that far out.
        QTest::newRow("length 0xFFFFFF") << hex("005911FF FFFF00") << false;
    }
    void verify()
    {
        QFETCH(Bytes, packet);
        QFETCH(bool, valid);
        QCOMPARE(SysexCodec::verify(packet), valid);
    }

    void fieldReaders()
    {
        const Bytes status = hex("00590001 000000FF");
        QCOMPARE(int(SysexCodec::packetCmd(status)), 0);
        // With no further arguments, _readLe reads the length field, bytes 3 to 5 of the packet.
        QCOMPARE(SysexCodec::_readLe(status), 1u);
        QCOMPARE(SysexCodec::packetData(status), Bytes{0x00});
        QCOMPARE(SysexCodec::_readLe(hex("00592356 3412")), 0x123456u);
        // A packet shorter than the field read raises an error instead of reading past its end.
        QVERIFY_THROWS_EXCEPTION(PacketError, SysexCodec::packetCmd(hex("0059")));
        // Five bytes stop one short of the end of the length field.
        QVERIFY_THROWS_EXCEPTION(PacketError, SysexCodec::_readLe(hex("00590001 00")));
        // Two data bytes are announced but one follows the header.
        QVERIFY_THROWS_EXCEPTION(PacketError, SysexCodec::packetData(hex("00590002 000000")));
        QVERIFY_THROWS_EXCEPTION(PacketError, SysexCodec::packetData(Bytes{}));
        // The data block ends before the checksum: a packet without its checksum still has its data.
        QCOMPARE(SysexCodec::packetData(hex("00590002 0000AABB")), (Bytes{0xAA, 0xBB}));
    }
};

// No application object is created, which suffices because these tests are synchronous; one that
// needs an event loop would need another main macro.
QTEST_APPLESS_MAIN(TestSysexCodec)
#include "test_sysex_codec.moc"
