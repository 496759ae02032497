/*
 * Checks, without opening a window, the functions that turn bytes or typed text into values: MIDI
 * classification, number entry, note names, record decoding, read-back comparison and one device's
 * memory layout. A slot whose name ends in _data fills a table, and Qt Test then runs the slot of
 * the same name once per row. The running slot fetches its columns by name and type, so both must
 * match what the _data slot declared. The objects under test are built afresh inside each run, so
 * rows do not depend on each other.
 */
#include "lib/core/devices/tavex25/tavex25_data.h"
#include "lib/core/midi/midi_classifier.h"
#include "lib/core/midi/midi_names.h"
#include "lib/core/usb/sysex_codec.h"
#include "lib/desktop/pages/kit/midi_monitor.h"
#include "lib/desktop/pages/kit/number_field.h"
#include "lib/desktop/pages/kit/read_back.h"
#include "tests/support/sysex_text_cases.h"

#include <QTest>

#include <algorithm>
#include <limits>
#include <optional>

using midimonitor::Entry;

namespace {

// Builds an expected entry by position, text first and colour second, so it relies on the order of
// Entry's members.
Entry line(const char *text, QRgb color)
{
    return {QString::fromLatin1(text), color};
}

// One cell of each kind, a skipped byte among them.
struct CellKinds {
    AddrUnsigned8Data plain;
    AddrSigned8Data signedByte;
    // Keeps the byte unconverted: 255 is expected to stay 255 here, while signedByte turns 254
    // into -2.
    imagewalk::PlainSigned8 asRead;
    AddrUnsigned16Data wide;

    // The order of the calls is the byte layout: plain at 0, signedByte at 1, a skipped byte at 2,
    // asRead at 3 and wide at 4 and 5, six bytes in all. Reordering them moves the offsets the
    // rows below expect.
    template <typename Self, typename V>
    static void walk(Self &self, V &v)
    {
        v(self.plain, 255);
        v(self.signedByte);
        // Without this step asRead would take the byte at offset 2 and the cells after it would
        // sit one address too low.
        v(imagewalk::Skip{1});
        v(self.asRead);
        v(self.wide);
    }
};

// Gives the cells, which differ in type, one base type so that a single test body can read addr
// and data. The reference points into kinds, which must outlive it.
const AddrBaseData &cellOf(const CellKinds &kinds, int kind)
{
    switch (kind) {
    case 0:
        return kinds.plain;
    case 1:
        return kinds.signedByte;
    case 2:
        return kinds.asRead;
    // Takes 3 and any other number, so a new kind needs its own case or it would silently test
    // wide.
    default:
        return kinds.wide;
    }
}

} // namespace

class TestKitPure : public QObject
{
    Q_OBJECT

private slots:
    void classifier_data()
    {
        QTest::addColumn<Bytes>("piece");
        QTest::addColumn<std::vector<Entry>>("lines");
        // Built by the codec rather than spelled out, so the row follows the codec's framing. The
        // classifier is expected to list nothing for it.
        const Bytes protocol = [] {
            Bytes midi = SysexCodec::toMidi(SysexCodec::packet(SysexCodec::kRead, {4, 0, 0, 0, 0, 19, 0, 0}));
            return midi;
        }();
        // Two messages in one piece give two entries, in the order of the bytes. Colours are
        // 0xAARRGGBB, so these are opaque green and red.
        QTest::newRow("note on and off") << Bytes{0x90, 0x3C, 0x64, 0x80, 0x3C, 0x00}
                                         << std::vector<Entry>{line("Note ON - 90 3C 64", 0xFF00FF00),
                                                               line("Note OFF - 80 3C 00", 0xFFFF0000)};
        QTest::newRow("program change") << Bytes{0xC0, 0x05}
                                        << std::vector<Entry>{line("Program Change - C0 05", 0xFF00FFFF)};
        QTest::newRow("no status") << Bytes{0x3C, 0x64} << std::vector<Entry>{};
        QTest::newRow("clock") << Bytes{0xF8} << std::vector<Entry>{};
        QTest::newRow("active sensing") << Bytes{0xFE} << std::vector<Entry>{};
        QTest::newRow("cut by the piece's end") << Bytes{0x90, 0x3C} << std::vector<Entry>{};
        QTest::newRow("foreign sysex") << Bytes{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}
                                       << std::vector<Entry>{line("SysEx - F0 7E 7F 06 01 F7", 0xFF70FF70)};
        QTest::newRow("device protocol") << protocol << std::vector<Entry>{};
        // The halves go in as separate calls and neither gives an entry: a SysEx message split
        // between pieces is not joined.
        QTest::newRow("sysex first half") << Bytes{0xF0, 0x7E, 0x7F} << std::vector<Entry>{};
        QTest::newRow("sysex second half") << Bytes{0x06, 0x01, 0xF7} << std::vector<Entry>{};
        // The unfinished 90 3C is dropped when the status B0 arrives, and B0 07 64 is then read as
        // a whole message.
        QTest::newRow("status cuts a message") << Bytes{0x90, 0x3C, 0xB0, 0x07, 0x64}
                                               << std::vector<Entry>{line("Control/Mode Change - B0 07 64", 0xFFFF00F0)};
        // In E1 the high half names the message and the low half the channel, so this row also
        // covers a channel other than the first.
        QTest::newRow("pitch bend") << Bytes{0xE1, 0x00, 0x40}
                                    << std::vector<Entry>{line("Pitch Bend - E1 00 40", 0xFFFFFF00)};
    }
    void classifier()
    {
        QFETCH(Bytes, piece);
        QFETCH(std::vector<Entry>, lines);
        // Compares whole vectors, so a missing or extra entry or a changed order fails too.
        QVERIFY(midimonitor::classify(piece) == lines);
    }

    void classifierHideRule()
    {
        // The rule sees the message with its leading F0, hence the bytes at 1 and 2. The size test
        // must come first to keep the indexing in range.
        const auto hide = [](const Bytes &m) { return m.size() > 2 && m[1] == 0x35 && m[2] == 0x73; };
        QVERIFY(midimonitor::classify({0xF0, 0x35, 0x73, 0x01, 0xF7}, hide).empty());
        QCOMPARE(midimonitor::classify({0xF0, 0x35, 0x74, 0x01, 0xF7}, hide).size(), std::size_t(1));
    }

    void logKeepsTheLast200()
    {
        kit::MidiLogModel log;
        // The remainder keeps the second byte below 0x80, where it is a data byte and not a
        // status. Of 250 messages the first 50 fall out, so the oldest kept is number 50, which is
        // 0x32.
        for (int i = 0; i < 250; ++i)
            log.append(midimonitor::classify({0x90, std::uint8_t(i % 128), 0x40}));
        QCOMPARE(log.rowCount(), 200);
        QCOMPARE(log.entries().front().text, QStringLiteral("Note ON - 90 32 40")); // message 50
        // One append larger than the whole log must respect the limit as well, not just many small
        // ones.
        std::vector<Entry> many(300, line("x", 0));
        log.append(many);
        QCOMPARE(log.rowCount(), 200);
    }

    // Rows and check come from the shared support header. They stay in two slots because Qt Test
    // takes columns and rows while the _data function runs and fetches them in the test itself.
    void sysexText_data() { sysexTextRows(); }
    void sysexText() { checkSysexText(); }

    void numberCommit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<qint64>("min");
        QTest::addColumn<qint64>("max");
        QTest::addColumn<int>("delta");
        QTest::addColumn<qint64>("result");
        // Text that parses replaces the stored value, so the 5 plays no part: 300 is clamped to
        // 127.
        QTest::newRow("typed above max") << "300" << qint64(5) << qint64(0) << qint64(127) << 0 << qint64(127);
        QTest::newRow("below min") << "-5" << qint64(0) << qint64(-3) << qint64(3) << 0 << qint64(-3);
        // With nothing to parse, the stored 7 is what gets stepped and clamped.
        QTest::newRow("empty takes value") << "" << qint64(7) << qint64(0) << qint64(127) << 0 << qint64(7);
        QTest::newRow("lone minus") << "-" << qint64(7) << qint64(0) << qint64(127) << 0 << qint64(7);
        // The step starts from the typed 50, not from the stored 40, which gives 51.
        QTest::newRow("typed then up") << "50" << qint64(40) << qint64(0) << qint64(127) << 1 << qint64(51);
        QTest::newRow("up at the bound") << "127" << qint64(127) << qint64(0) << qint64(127) << 1 << qint64(127);
        QTest::newRow("down at the bound") << "0" << qint64(0) << qint64(0) << qint64(127) << -1 << qint64(0);
        // Stepped from a stored value beyond the bounds, then clamped: the bound, not one inside it.
        QTest::newRow("down from above the bounds") << "10" << qint64(10) << qint64(-3) << qint64(3) << -1 << qint64(3);
        QTest::newRow("up from below the bounds") << "-128" << qint64(-128) << qint64(-12) << qint64(12) << 1
                                                  << qint64(-12);
        // Adding 1 to this number does not fit in 64 bits. The result must still be the upper
        // bound, not a wrapped negative clamped to 0.
        QTest::newRow("largest 64-bit plus up") << "9223372036854775807" << qint64(3) << qint64(0) << qint64(127) << 1
                                                << qint64(127);
        // This text does not parse, so the step is applied to the stored 3 and gives 4.
        QTest::newRow("too long for 64 bits") << "99999999999999999999" << qint64(3) << qint64(0) << qint64(127) << 1
                                              << qint64(4);
        QTest::newRow("smallest 64-bit minus down")
            << QString::number(std::numeric_limits<qint64>::min()) << qint64(3) << qint64(-3) << qint64(3) << -1
            << qint64(-3);
    }
    void numberCommit()
    {
        QFETCH(QString, text);
        QFETCH(qint64, value);
        QFETCH(qint64, min);
        QFETCH(qint64, max);
        QFETCH(int, delta);
        QFETCH(qint64, result);
        // The cast gives both sides one type, which QCOMPARE requires; std::int64_t and qint64 can
        // be different types of the same width.
        QCOMPARE(qint64(kit::NumberField::commitValue(text, value, min, max, delta)), result);
    }

    // Text that a float parser would take ("nan", "inf", exponents, numbers past 64 bits) is no number.
    void numberParse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<bool>("parses");
        QTest::addColumn<qint64>("value");
        // The value counts units of the last decimal place: 12.34 with one decimal is 123.4
        // tenths, rounded to 123.
        QTest::newRow("tenths") << "12.34" << 1 << true << qint64(123);
        // -0.05 is -0.5 tenths, and the half rounds to -1 rather than to 0.
        QTest::newRow("half away from zero") << "-0.05" << 1 << true << qint64(-1);
        QTest::newRow("whole number") << "-20" << 1 << true << qint64(-200);
        QTest::newRow("leading point") << ".5" << 1 << true << qint64(5);
        QTest::newRow("trailing point") << "3." << 1 << true << qint64(30);
        QTest::newRow("nan") << "nan" << 1 << false << qint64(0);
        QTest::newRow("inf") << "inf" << 1 << false << qint64(0);
        QTest::newRow("minus infinity") << "-Infinity" << 1 << false << qint64(0);
        QTest::newRow("exponent") << "1e400" << 1 << false << qint64(0);
        // The text itself is within range, but times ten it is 9223372036854775808, one more than
        // the largest qint64.
        QTest::newRow("past 64 bits after scaling") << "922337203685477580.8" << 1 << false << qint64(0);
        QTest::newRow("400 digits") << QString(400, QLatin1Char('9')) << 1 << false << qint64(0);
        QTest::newRow("lone point") << "." << 1 << false << qint64(0);
        QTest::newRow("lone minus") << "-" << 1 << false << qint64(0);
        QTest::newRow("integer field nan") << "nan" << 0 << false << qint64(0);
        QTest::newRow("integer field inf") << "inf" << 0 << false << qint64(0);
        // With no decimals the point is refused outright; 12.5 is not rounded to a whole number.
        QTest::newRow("integer field point") << "12.5" << 0 << false << qint64(0);
        QTest::newRow("integer field largest") << "9223372036854775807" << 0 << true
                                               << std::numeric_limits<qint64>::max();
    }
    void numberParse()
    {
        QFETCH(QString, text);
        QFETCH(int, decimals);
        QFETCH(bool, parses);
        QFETCH(qint64, value);
        const std::optional<std::int64_t> parsed = kit::NumberField::parse(text, decimals);
        QCOMPARE(parsed.has_value(), parses);
        // An empty optional must not be dereferenced. A mismatch in has_value() has already ended
        // the test, since a failed QCOMPARE returns.
        if (parses)
            QCOMPARE(qint64(*parsed), value);
        // What does not parse commits the value held.
        QCOMPARE(qint64(kit::NumberField::commitValue(text, 7, -120, 120, 0, decimals)),
                 parses ? std::clamp<qint64>(value, -120, 120) : qint64(7));
    }

    void numberFormat()
    {
        QCOMPARE(kit::NumberField::format(-35, 1), QStringLiteral("-3.5"));
        // The whole part of -5 tenths is 0, which has no sign of its own, so the minus must be
        // written separately.
        QCOMPARE(kit::NumberField::format(-5, 1), QStringLiteral("-0.5"));
        QCOMPARE(kit::NumberField::format(120, 1), QStringLiteral("12.0"));
        QCOMPARE(kit::NumberField::format(18000, 0), QStringLiteral("18000"));
        // The magnitude of the smallest qint64 does not fit in a qint64, so formatting must not
        // depend on negating it.
        QCOMPARE(kit::NumberField::format(std::numeric_limits<qint64>::min(), 1),
                 QStringLiteral("-922337203685477580.8"));
    }

    void noteNames()
    {
        // The octave is the number divided by 12, less 1: 60 gives 4, and 127 gives 9 with
        // remainder 7, which is G. Numbers outside 0 to 127 give an empty name.
        QCOMPARE(midinames::noteName(0), QStringLiteral("C (-1)"));
        QCOMPARE(midinames::noteName(60), QStringLiteral("C (4)"));
        QCOMPARE(midinames::noteName(127), QStringLiteral("G (9)"));
        QCOMPARE(midinames::noteName(128), QString());
        QCOMPARE(midinames::noteName(-1), QString());
    }

    // A record decoded at an origin: every kind of cell takes the address of its byte in the region.
    void decodeAtGivesEachCellItsAddress_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("value");
        QTest::newRow("unsigned") << 0 << 0 << 200;
        QTest::newRow("signed") << 1 << 1 << -2;
        QTest::newRow("signed, as read") << 2 << 3 << 255;
        // The low byte comes first: 1 + 2 * 256 is 0x0201.
        QTest::newRow("16-bit") << 3 << 4 << 0x0201;
    }
    void decodeAtGivesEachCellItsAddress()
    {
        QFETCH(int, kind);
        QFETCH(int, offset);
        QFETCH(int, value);
        // The 9 is the skipped byte and reaches no cell.
        const Bytes block{200, 254, 9, 255, 1, 2};
        CellKinds kinds;
        QVERIFY(imagewalk::decodeAt(kinds, block, 1000));
        QCOMPARE(cellOf(kinds, kind).addr, std::int64_t(1000 + offset));
        QCOMPARE(cellOf(kinds, kind).data, std::int64_t(value));
        // Bytes read again at an address inside the record replace what it holds there.
        bool changed = false;
        // Address 1003 is offset 3, so 7 lands in asRead and 4 in the low byte of wide. The high
        // byte of wide keeps its 2, which gives 0x0204.
        QVERIFY(imagewalk::patch(kinds, 1000, 1003, {7, 4}, &changed));
        QVERIFY(changed);
        QCOMPARE(kinds.asRead.data, 7);
        QCOMPARE(kinds.wide.data, 0x0204);
        QCOMPARE(kinds.plain.data, 200);
        QCOMPARE(cellOf(kinds, kind).addr, std::int64_t(1000 + offset));
        // The same bytes again change nothing.
        QVERIFY(imagewalk::patch(kinds, 1000, 1003, {7, 4}, &changed));
        QVERIFY(!changed);
        // The record covers 1000 to 1005. Two bytes at 1005 would run past its end and one at 999
        // lies before it, so both are refused.
        QVERIFY(!imagewalk::patch(kinds, 1000, 1005, {1, 1}));
        QVERIFY(!imagewalk::patch(kinds, 1000, 999, {1}));
    }

    // Written bytes are checked where a read covers them, and only there; a read that differs anywhere in
    // them fails the check.
    void readBackAgreesWhereItCovers_data()
    {
        QTest::addColumn<int>("region");
        QTest::addColumn<quint32>("address");
        QTest::addColumn<Bytes>("written");
        QTest::addColumn<bool>("agrees");
        // Read: region 5 from 100, bytes 1 2 3 4; region 5 from 0xFFFFFFFE, bytes 8 9.
        QTest::newRow("same") << 5 << 100u << Bytes{1, 2, 3, 4} << true;
        QTest::newRow("last byte differs") << 5 << 100u << Bytes{1, 2, 3, 5} << false;
        QTest::newRow("inside") << 5 << 101u << Bytes{2, 3} << true;
        // Addresses 98 and 99 were not read, so the 7s are not compared; 1 and 2 at 100 and 101
        // match.
        QTest::newRow("starts before, agrees") << 5 << 98u << Bytes{7, 7, 1, 2} << true;
        QTest::newRow("starts before, differs") << 5 << 98u << Bytes{7, 7, 0, 2} << false;
        // Just the 9 falls on a byte that was read, the 4 at address 103, and it differs.
        QTest::newRow("runs past the end, differs") << 5 << 103u << Bytes{9, 7, 7} << false;
        QTest::newRow("not read") << 5 << 200u << Bytes{9} << true;
        QTest::newRow("other region") << 4 << 100u << Bytes{9, 9} << true;
        // The end of this range is 2^32, which becomes 0 in 32 bits. The 0 must still be compared
        // with the 9 read at the last address.
        QTest::newRow("top of the address space") << 5 << 0xFFFFFFFEu << Bytes{8, 0} << false;
        QTest::newRow("top of the address space, agrees") << 5 << 0xFFFFFFFFu << Bytes{9} << true;
    }
    void readBackAgreesWhereItCovers()
    {
        QFETCH(int, region);
        QFETCH(quint32, address);
        QFETCH(Bytes, written);
        QFETCH(bool, agrees);
        kit::ReadBack read;
        read.add(5, 100, Bytes{1, 2, 3, 4});
        read.add(5, 0xFFFFFFFE, Bytes{8, 9});
        // A read that brought no bytes: the set is not complete, yet agrees() still answers from
        // the other reads, and region 4 counts as not covered.
        read.add(4, 0, std::nullopt);
        QCOMPARE(read.agrees(std::uint8_t(region), address, written), agrees);
        QVERIFY(!read.complete());
        QVERIFY(!kit::ReadBack::nothing().complete());
    }

    void tavex25Layout()
    {
        QCOMPARE(imagewalk::sizeOf(Tavex25GlobData{}), std::size_t(19));
        QCOMPARE(imagewalk::sizeOf(Tavex25UsrListData{}), std::size_t(3792));

        Bytes glob(19, 0);
        glob[6] = 255;
        glob[16] = 0x2C;
        glob[17] = 0x01;
        glob[18] = 1;
        Tavex25GlobData g;
        // The filler is 9, not 0, so a partial copy into preset would show.
        g.setData(Bytes(18, 9)); // too short: nothing changes
        QCOMPARE(g.preset.data, 0);
        g.setData(glob);
        QCOMPARE(g.shift.scale.data, 255);
        // 0x2C + 0x01 * 256 is 300, low byte first.
        QCOMPARE(g.arp.tempo.data, 300);
        QCOMPARE(g.arp.tempo.addr, 16);
        QCOMPARE(g.port.addr, 18);

        Bytes usr(3792, 0);
        // A preset takes 474 bytes, so preset 2 starts at 948.
        const std::size_t p2 = 2 * 474;
        usr[p2 + 1] = 253;
        usr[p2 + 2] = 128;
        // 0xBC is 0x80 + 60: the top bit is the flag and the rest is the note.
        usr[p2 + 5] = 0xBC;
        usr[p2 + 35 + 70] = 70; // STOP's SysEx length
        Tavex25UsrListData u;
        u.setData(Bytes(3791, 1));
        QCOMPARE(u.presets[0].key.channel.data, 0);
        u.setData(usr);
        const Tavex25UsrData &p = u.presets[2];
        QCOMPARE(p.key.octave.data, -3);
        QCOMPARE(p.key.transpose.data, -128);
        QVERIFY(imagewalk::FlagNote::flag(p.key.mcpKeys[0].data));
        QCOMPARE(imagewalk::FlagNote::note(p.key.mcpKeys[0].data), 60);
        QCOMPARE(p.buttons[1].sys.length.data, 70);
        QCOMPARE(p.buttons[1].sys.length.addr, std::int64_t(p2 + 105));
        // The two 474s together are the start of preset 2; the rest is 336 + 24 + 5 = 365 within
        // it, so the address is 1313.
        QCOMPARE(p.pads[3].color[0].addr, std::int64_t(474 + 336 + 3 * 8 + 5 + 474)); // preset 2, pad 3, red
        QCOMPARE(p.pedal.values[2].addr, std::int64_t(p2 + 473));
        // Encoding must give back all 3792 bytes, so a cell that writes differently from how it
        // reads fails here even if no line above looks at it.
        QVERIFY(imagewalk::encode(u) == usr);
    }
};

// Supplies main(). The moc file is included below because the Q_OBJECT class is defined in this
// .cpp and not in a header.
QTEST_MAIN(TestKitPure)
#include "test_kit_pure.moc"
