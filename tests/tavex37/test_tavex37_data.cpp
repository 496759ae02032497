/*
 * Checks how the Tavex37 model maps raw bytes to addressed cells and back. A preset record or the
 * global block goes in through setData(), and each cell must then hold its address and its value;
 * imagewalk::encode() and the tavex37seq block builders turn cells into bytes again. Preset cells
 * carry addresses within the whole eight-preset region, while the field table holds offsets within
 * one record, so tests add presetBase(). Other tests cover what setData() must leave alone:
 * neighbouring presets, the place of each cell in memory, and the old values when a record is
 * refused.
 */
#include "lib/core/devices/tavex37/tavex37_data.h"
#include "lib/core/devices/tavex37/tavex37_seq_blocks.h"
#include "tests/support/test_bytes.h"

#include <QTest>

#include <functional>
#include <memory>

namespace {

using UsrCell = std::function<const AddrBaseData &(const Tavex37Usr &)>;
using GlobCell = std::function<const AddrBaseData &(const Tavex37GlobData &)>;

// A cell's name for messages, a way to reach it in any preset, and its offset from the start of
// that preset's record.
struct UsrField {
    const char *name;
    UsrCell cell;
    std::int64_t offset;
};

// One row per kind of field, at the first and last element of every list.
const std::vector<UsrField> &usrFields()
{
    // Each lambda names its return type because the cells have different derived types. Without it
    // the lambda would return a copy, and the reference handed out by std::function would dangle.
    // The offsets follow from the element sizes: a button takes 70 bytes, an encoder 6, a pad 74,
    // a fader 5, a drum track 66, a key step 109 and a live step 32. For example, pads[31] starts
    // at 278 + 31 * 74 = 2572, so its led, 8 bytes in, is at 2580.
    static const std::vector<UsrField> fields{
        {"key.channel", [](const Tavex37Usr &u) -> const AddrBaseData & { return u.key.channel; }, 0},
        {"key.rangeHigh", [](const Tavex37Usr &u) -> const AddrBaseData & { return u.key.rangeHigh; }, 4},
        {"key.mcp[0]", [](const Tavex37Usr &u) -> const AddrBaseData & { return u.key.mcp[0]; }, 5},
        {"key.mcp[36]", [](const Tavex37Usr &u) -> const AddrBaseData & { return u.key.mcp[36]; }, 41},
        {"buttons[0].type", [](const Tavex37Usr &u) -> const AddrBaseData & { return u.buttons[0].type; }, 42},
        {"buttons[1].values[2]", [](const Tavex37Usr &u) -> const AddrBaseData & { return u.buttons[1].values[2]; },
         116},
        {"buttons[1].sys.length", [](const Tavex37Usr &u) -> const AddrBaseData & { return u.buttons[1].sys.length; },
         117},
        {"encoders[0].type", [](const Tavex37Usr &u) -> const AddrBaseData & { return u.encoders[0].type; }, 182},
        {"encoders[15].speed", [](const Tavex37Usr &u) -> const AddrBaseData & { return u.encoders[15].speed; },
         273},
        {"encoders[15].values[2]",
         [](const Tavex37Usr &u) -> const AddrBaseData & { return u.encoders[15].values[2]; }, 277},
        {"pads[0].type", [](const Tavex37Usr &u) -> const AddrBaseData & { return u.pads[0].type; }, 278},
        {"pads[31].rgb[0]", [](const Tavex37Usr &u) -> const AddrBaseData & { return u.pads[31].rgb[0]; }, 2577},
        {"pads[31].led", [](const Tavex37Usr &u) -> const AddrBaseData & { return u.pads[31].led; }, 2580},
        {"pads[31].sys.length", [](const Tavex37Usr &u) -> const AddrBaseData & { return u.pads[31].sys.length; },
         2581},
        {"faders[0].type", [](const Tavex37Usr &u) -> const AddrBaseData & { return u.faders[0].type; }, 2646},
        {"faders[7].values[2]", [](const Tavex37Usr &u) -> const AddrBaseData & { return u.faders[7].values[2]; },
         2685},
        {"pitch.channel", [](const Tavex37Usr &u) -> const AddrBaseData & { return u.pitch.channel; }, 2686},
        {"mod.channel", [](const Tavex37Usr &u) -> const AddrBaseData & { return u.mod.channel; }, 2687},
        {"mod.values[2]", [](const Tavex37Usr &u) -> const AddrBaseData & { return u.mod.values[2]; }, 2690},
        {"drums[0].note", [](const Tavex37Usr &u) -> const AddrBaseData & { return u.drums[0].note; }, 2691},
        {"drums[0].steps[0]", [](const Tavex37Usr &u) -> const AddrBaseData & { return u.drums[0].steps[0]; }, 2692},
        {"drums[15].steps[63]", [](const Tavex37Usr &u) -> const AddrBaseData & { return u.drums[15].steps[63]; },
         3745},
        {"drums[15].channel", [](const Tavex37Usr &u) -> const AddrBaseData & { return u.drums[15].channel; }, 3746},
        {"keySteps[0].noteSlots[0]", [](const Tavex37Usr &u) -> const AddrBaseData & { return u.keySteps[0].noteSlots[0]; },
         3747},
        {"keySteps[0].noteSlots[48]",
         [](const Tavex37Usr &u) -> const AddrBaseData & { return u.keySteps[0].noteSlots[48]; }, 3795},
        {"keySteps[63].noteSlots[108]",
         [](const Tavex37Usr &u) -> const AddrBaseData & { return u.keySteps[63].noteSlots[108]; }, 10722},
        {"liveSteps[0].on[0]", [](const Tavex37Usr &u) -> const AddrBaseData & { return u.liveSteps[0].on[0]; },
         10723},
        {"liveSteps[0].off[0]", [](const Tavex37Usr &u) -> const AddrBaseData & { return u.liveSteps[0].off[0]; },
         10733},
        {"liveSteps[0].vel[9]", [](const Tavex37Usr &u) -> const AddrBaseData & { return u.liveSteps[0].vel[9]; },
         10752},
        {"liveSteps[0].extra1", [](const Tavex37Usr &u) -> const AddrBaseData & { return u.liveSteps[0].extra1; },
         10753},
        {"liveSteps[255].extra2",
         [](const Tavex37Usr &u) -> const AddrBaseData & { return u.liveSteps[255].extra2; }, 18914},
    };
    return fields;
}

} // namespace

class TestTavex37Data : public QObject
{
    Q_OBJECT

private slots:
    void layoutCoversTheBlocksExactly()
    {
        // The model of eight presets is large, so the tests here keep it on the heap and off the
        // stack.
        auto usr = std::make_unique<Tavex37UsrData>();
        // The size found by walking the cells has to equal the constant; a field added to or
        // dropped from the model without a change to the constant shows up here.
        QCOMPARE(imagewalk::sizeOf(usr->presets[0]), Tavex37UsrData::kPresetSize);
        QCOMPARE(Tavex37UsrData::kSize, std::size_t(151320));
        QCOMPARE(imagewalk::sizeOf(Tavex37GlobData{}), Tavex37GlobData::kSize);
        // Written out as literals, not computed, so that they check presetBase() independently:
        // preset p starts at p * 18915, and 8 * 18915 is the 151320 above.
        const std::int64_t bases[] = {0, 18915, 37830, 56745, 75660, 94575, 113490, 132405};
        for (int p = 0; p < 8; ++p)
            QCOMPARE(Tavex37UsrData::presetBase(p), bases[p]);
    }

    void presetFieldsSitAtTheirAddresses_data()
    {
        QTest::addColumn<int>("preset");
        // The first, a middle and the last preset are enough to show a base that is wrong or left
        // out.
        for (int p : {0, 3, 7})
            QTest::addRow("preset %d", p) << p;
    }

    void presetFieldsSitAtTheirAddresses()
    {
        QFETCH(int, preset);
        auto usr = std::make_unique<Tavex37UsrData>();
        // The preset number seeds the record's content.
        const Bytes record = numbered(Tavex37UsrData::kPresetSize, std::size_t(preset));
        QVERIFY(usr->setData(preset, record));
        const std::int64_t base = Tavex37UsrData::presetBase(preset);
        const Tavex37Usr &u = usr->presets[std::size_t(preset)];
        for (const UsrField &field : usrFields()) {
            const AddrBaseData &cell = field.cell(u);
            // A plain QCOMPARE would not say which of the table's fields failed, so the message is
            // built with the name.
            if (cell.addr != base + field.offset || cell.data != record[std::size_t(field.offset)])
                QFAIL(qPrintable(QStringLiteral("%1: addr %2 data %3").arg(QLatin1String(field.name)).arg(cell.addr)
                                     .arg(cell.data)));
            // This holds for the listed cells, which are unsigned bytes; the signed octave is left
            // to signedAndSysexBytes().
            QCOMPARE(cell.maxVal, 255);
        }
        // The walk reaches every byte once and in order: the record encodes back to itself.
        QCOMPARE(imagewalk::encode(u), record);
        QVERIFY(u.loaded);
    }

    void signedAndSysexBytes()
    {
        auto usr = std::make_unique<Tavex37UsrData>();
        Bytes record(Tavex37UsrData::kPresetSize, 0);
        // As a signed byte 0xFD is 253 - 256 = -3, and it must be written back as the same byte.
        record[1] = 0xFD; // octave
        record[2] = 12;   // transpose
        // Pad 5 starts at 278 + 370 = 648. Its length byte is at 657 and its 64 SysEx bytes run
        // from 658 to 721.
        const std::size_t pad5 = 278 + 74 * 5;
        record[pad5 + 9] = 3; // SysEx length
        record[pad5 + 10] = 0xF0;
        record[pad5 + 73] = 0xF7;
        record[3795] = 0xE4; // key step 0, slot 48 (note 60): a one-step note of velocity 100
        QVERIFY(usr->setData(0, record));
        const Tavex37Usr &u = usr->presets[0];
        QCOMPARE(u.key.octave.data, -3);
        QCOMPARE(u.key.octave.bytes(), Bytes{0xFD});
        QCOMPARE(u.key.octave.minVal, -128);
        QCOMPARE(u.key.transpose.data, 12);
        const Tavex37SysData &sys = u.pads[5].sys;
        QCOMPARE(sys.length.data, 3);
        QCOMPARE(sys.length.addr, std::int64_t(pad5 + 9));
        // The buffer keeps its full 64 bytes although the length says 3, so bytes beyond the
        // length survive a read and a write.
        QCOMPARE(sys.bytes.size(), std::size_t(64));
        QCOMPARE(sys.bytes.front(), std::uint8_t(0xF0));
        QCOMPARE(sys.bytes.back(), std::uint8_t(0xF7));
        // Slots count from note 12, so note 60 is slot 48, at 3747 + 48 = 3795.
        const AddrUnsigned8Data &slot = u.keySteps[0].noteSlots[48];
        QCOMPARE(slot.addr, 3795);
        // The byte reads as 228, not as a negative number: the low seven bits give 100, and the
        // whole value has to lie above kTieEnd.
        QCOMPARE(slot.data & 0x7F, 100);
        QVERIFY(slot.data > Tavex37SeqKey::kTieEnd);
    }

    // Widgets hold cells: a parse assigns them where they are and never moves them.
    void parsesKeepEveryCellWhereItIs()
    {
        auto usr = std::make_unique<Tavex37UsrData>();
        Tavex37GlobData glob;
        Tavex37Usr &u = usr->presets[3];
        // Taken before the first parse, so a buffer first allocated or resized by setData() would
        // be noticed. The SysEx bytes are held by their data pointer, since that is what a
        // reallocation would change.
        const void *held[] = {&u.key.octave, &u.pads[5].sys.length, u.pads[5].sys.bytes.data(),
                              u.buttons[1].sys.bytes.data(), &u.drums[15].steps[63], &u.liveSteps[255].extra2,
                              &glob.arp.tempo, &glob.seq.tempo[7], &glob.drumTrack};
        // Two rounds, because filling an empty model and overwriting a filled one could behave
        // differently.
        for (std::size_t seed : {1, 2}) {
            QVERIFY(usr->setData(3, numbered(Tavex37UsrData::kPresetSize, seed)));
            glob.setData(numbered(Tavex37GlobData::kSize, seed));
            const void *now[] = {&u.key.octave, &u.pads[5].sys.length, u.pads[5].sys.bytes.data(),
                                 u.buttons[1].sys.bytes.data(), &u.drums[15].steps[63], &u.liveSteps[255].extra2,
                                 &glob.arp.tempo, &glob.seq.tempo[7], &glob.drumTrack};
            for (std::size_t i = 0; i < std::size(held); ++i)
                QCOMPARE(now[i], held[i]);
            // Shows that the parse really took the new values, without which unchanged pointers
            // would prove nothing.
            QCOMPARE(u.liveSteps[255].extra2.data, numbered(Tavex37UsrData::kPresetSize, seed).back());
            QCOMPARE(u.pads[5].sys.bytes.size(), std::size_t(64));
        }
    }

    void onePresetParsesAlone()
    {
        auto usr = std::make_unique<Tavex37UsrData>();
        QVERIFY(usr->setData(3, numbered(Tavex37UsrData::kPresetSize)));
        // The neighbours on both sides are the ones a wrong base or an overrun would touch. A cell
        // gets its address from a parse, so in an unloaded preset it is still 0.
        for (int p : {2, 4}) {
            QVERIFY(!usr->presets[std::size_t(p)].loaded);
            QCOMPARE(usr->presets[std::size_t(p)].key.channel.addr, 0);
            QCOMPARE(usr->presets[std::size_t(p)].liveSteps[255].extra2.data, 0);
        }
        // Parsed again: new values, still loaded.
        QVERIFY(usr->setData(3, Bytes(Tavex37UsrData::kPresetSize, 0x11)));
        QVERIFY(usr->presets[3].loaded);
        QCOMPARE(usr->presets[3].key.channel.data, 0x11);
        // 3 * 18915 = 56745.
        QCOMPARE(usr->presets[3].key.channel.addr, 56745);
    }

    // Each sequencer block is the record's own bytes from its first cell on, ready to be written back as one.
    void sequencerBlocksAreTheRecordsBytes()
    {
        auto usr = std::make_unique<Tavex37UsrData>();
        const Bytes record = numbered(Tavex37UsrData::kPresetSize);
        QVERIFY(usr->setData(2, record));
        // Block addresses count from the start of the region, not of the record: the drum block of
        // preset 2 is at 37830 + 2691 = 40521.
        const auto base = std::uint32_t(Tavex37UsrData::presetBase(2));
        const struct {
            Tavex37SeqBlock block;
            std::uint32_t offset;
            std::size_t size;
        } blocks[] = {{tavex37seq::_drumBlock(usr->presets[2]), 2691, 1056},
                      {tavex37seq::_keyBlock(usr->presets[2]), 3747, 6976},
                      {tavex37seq::_liveBlock(usr->presets[2]), 10723, 8192}};
        for (const auto &b : blocks) {
            QCOMPARE(b.block.address, base + b.offset);
            QCOMPARE(b.block.bytes.size(), b.size);
            QVERIFY(b.block.bytes == Bytes(record.begin() + b.offset, record.begin() + b.offset + std::ptrdiff_t(b.size)));
        }
        usr->presets[2].liveSteps[3].vel[1].data = 0x1C5; // a value held beyond a byte goes out as its low bits
        // Live step 3 starts at 3 * 32 = 96. Within a step ten on and ten off bytes come before
        // vel, so vel[1] is byte 21 and the index is 117.
        QCOMPARE(tavex37seq::_liveBlock(usr->presets[2]).bytes[3 * 32 + 21], std::uint8_t(0xC5));
    }

    void wrongRecordChangesNothing_data()
    {
        QTest::addColumn<int>("preset");
        QTest::addColumn<int>("size");
        // The size has to match exactly; a longer record is refused as well, not cut to length.
        QTest::newRow("one short") << 2 << int(Tavex37UsrData::kPresetSize) - 1;
        QTest::newRow("one long") << 2 << int(Tavex37UsrData::kPresetSize) + 1;
        QTest::newRow("empty") << 2 << 0;
        // Valid presets are 0 to 7, so these are the nearest numbers outside.
        QTest::newRow("preset -1") << -1 << int(Tavex37UsrData::kPresetSize);
        QTest::newRow("preset 8") << 8 << int(Tavex37UsrData::kPresetSize);
    }

    void wrongRecordChangesNothing()
    {
        QFETCH(int, preset);
        QFETCH(int, size);
        auto usr = std::make_unique<Tavex37UsrData>();
        // The bytes are all 9, so a record taken in part before being refused would leave a 9 or a
        // nonzero address in one of the presets checked below.
        QVERIFY(!usr->setData(preset, Bytes(std::size_t(size), 9)));
        for (const Tavex37Usr &u : usr->presets) {
            QVERIFY(!u.loaded);
            QCOMPARE(u.key.channel.data, 0);
            QCOMPARE(u.liveSteps[0].on[0].addr, 0);
        }
    }

    void globalFieldsSitAtTheirOffsets()
    {
        // Offsets here count from the start of the global block, which has no base to add. Width 2
        // marks the tempo cells, the ones that span two bytes.
        const struct {
            const char *name;
            GlobCell cell;
            std::int64_t offset;
            int width;
        } fields[] = {
            {"preset", [](const Tavex37GlobData &g) -> const AddrBaseData & { return g.preset; }, 0, 1},
            {"knobBank", [](const Tavex37GlobData &g) -> const AddrBaseData & { return g.knobBank; }, 7, 1},
            {"arp.sync", [](const Tavex37GlobData &g) -> const AddrBaseData & { return g.arp.sync; }, 8, 1},
            {"arp.time", [](const Tavex37GlobData &g) -> const AddrBaseData & { return g.arp.time; }, 13, 1},
            {"arp.tempo", [](const Tavex37GlobData &g) -> const AddrBaseData & { return g.arp.tempo; }, 14, 2},
            {"arp.latch", [](const Tavex37GlobData &g) -> const AddrBaseData & { return g.arp.latch; }, 16, 1},
            {"repeat.gate", [](const Tavex37GlobData &g) -> const AddrBaseData & { return g.repeat.gate; }, 18, 1},
            {"repeat.tempo", [](const Tavex37GlobData &g) -> const AddrBaseData & { return g.repeat.tempo; }, 20, 2},
            {"repeat.latch", [](const Tavex37GlobData &g) -> const AddrBaseData & { return g.repeat.latch; }, 23, 1},
            {"shift.scale", [](const Tavex37GlobData &g) -> const AddrBaseData & { return g.shift.scale; }, 24, 1},
            {"shift.chordType", [](const Tavex37GlobData &g) -> const AddrBaseData & { return g.shift.chordType; },
             27, 1},
            {"seq.pattern", [](const Tavex37GlobData &g) -> const AddrBaseData & { return g.seq.pattern; }, 29, 1},
            {"seq.mode[7]", [](const Tavex37GlobData &g) -> const AddrBaseData & { return g.seq.mode[7]; }, 37, 1},
            {"seq.aux[0]", [](const Tavex37GlobData &g) -> const AddrBaseData & { return g.seq.aux[0]; }, 38, 1},
            {"seq.tempo[0]", [](const Tavex37GlobData &g) -> const AddrBaseData & { return g.seq.tempo[0]; }, 46, 2},
            {"seq.tempo[7]", [](const Tavex37GlobData &g) -> const AddrBaseData & { return g.seq.tempo[7]; }, 60, 2},
            {"seq.gate[0]", [](const Tavex37GlobData &g) -> const AddrBaseData & { return g.seq.gate[0]; }, 62, 1},
            {"seq.swing[3]", [](const Tavex37GlobData &g) -> const AddrBaseData & { return g.seq.swing[3]; }, 73, 1},
            {"seq.time[7]", [](const Tavex37GlobData &g) -> const AddrBaseData & { return g.seq.time[7]; }, 85, 1},
            {"pedal.port", [](const Tavex37GlobData &g) -> const AddrBaseData & { return g.pedal.port; }, 86, 1},
            {"pedal.values[2]", [](const Tavex37GlobData &g) -> const AddrBaseData & { return g.pedal.values[2]; },
             90, 1},
            {"seqView", [](const Tavex37GlobData &g) -> const AddrBaseData & { return g.seqView; }, 98, 1},
            {"drumTrack", [](const Tavex37GlobData &g) -> const AddrBaseData & { return g.drumTrack; }, 99, 1},
        };
        const Bytes block = numbered(Tavex37GlobData::kSize);
        Tavex37GlobData glob;
        glob.setData(block);
        for (const auto &field : fields) {
            const AddrBaseData &cell = field.cell(glob);
            const std::size_t at = std::size_t(field.offset);
            // Two-byte values are stored low byte first.
            const std::int64_t expected = field.width == 1 ? block[at] : block[at] | block[at + 1] << 8;
            if (cell.addr != field.offset || cell.data != expected)
                QFAIL(qPrintable(QStringLiteral("%1: addr %2 data %3").arg(QLatin1String(field.name)).arg(cell.addr)
                                     .arg(cell.data)));
        }
        // Every held byte is walked once; the bytes the model does not hold encode as zeros.
        Bytes held = block;
        // These bytes belong to no cell, so their content is lost on parsing. An encoded global
        // block is therefore not a full copy of the one that was read.
        for (std::size_t unused : {17, 28, 91, 92, 93, 94, 95, 96, 97})
            held[unused] = 0;
        QCOMPARE(imagewalk::encode(glob), held);
    }

    void globalValues()
    {
        Bytes block(Tavex37GlobData::kSize, 0);
        // Both selectors are set beyond the last of eight entries. The cell keeps the raw 9, while
        // the index methods limit it to 7; wrapping would give 1 for the preset and 4 for the
        // pattern.
        block[0] = 9;
        block[29] = 12;
        // 0x2C + 0x01 * 256 = 300, and getDataList() must return the two bytes in the same order.
        block[14] = 0x2C;
        block[15] = 0x01;
        // Tempos start at 46 and take two bytes each, so pattern 2 is at 46 + 2 * 2 = 50. The high
        // byte at 51 stays 0, which leaves 0x78 = 120.
        block[50] = 0x78; // pattern 2's tempo
        Tavex37GlobData glob;
        glob.setData(block);
        QCOMPARE(glob.preset.data, 9);
        QCOMPARE(glob.presetIndex(), 7);
        QCOMPARE(glob.patternIndex(), 7);
        QCOMPARE(glob.arp.tempo.data, 300);
        QCOMPARE(glob.arp.tempo.addr, 14);
        QCOMPARE(glob.arp.tempo.getDataList(), (Bytes{0x2C, 0x01}));
        QCOMPARE(glob.seq.tempo[2].data, 120);
        QCOMPARE(glob.seq.tempo[2].addr, 50);
        QCOMPARE(glob.seq.tempo[2].maxVal, 65535);
    }

    void shortGlobalBlock_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("headTaken");
        QTest::addColumn<bool>("tailTaken");
        // The block is taken in two parts, each whole or not at all. The first needs 92 bytes,
        // although its last cell is at offset 90, so 91 bytes change nothing.
        QTest::newRow("91 bytes: nothing") << 91 << false << false;
        QTest::newRow("92 bytes: up to byte 91") << 92 << true << false;
        // 99 bytes do reach seqView at 98 but not drumTrack at 99, so neither of the two is taken.
        QTest::newRow("99 bytes: up to byte 91") << 99 << true << false;
        QTest::newRow("100 bytes: all") << 100 << true << true;
        QTest::newRow("longer: the first 100") << 120 << true << true;
    }

    void shortGlobalBlock()
    {
        QFETCH(int, size);
        QFETCH(bool, headTaken);
        QFETCH(bool, tailTaken);
        Tavex37GlobData glob;
        // The full block of ones comes first, so that a part not taken shows its old 1 and not the
        // 0 of a fresh model.
        glob.setData(Bytes(Tavex37GlobData::kSize, 1));
        glob.setData(Bytes(std::size_t(size), 5));
        QCOMPARE(glob.preset.data, headTaken ? 5 : 1);
        QCOMPARE(glob.pedal.values[2].data, headTaken ? 5 : 1);
        QCOMPARE(glob.seqView.data, tailTaken ? 5 : 1);
        QCOMPARE(glob.drumTrack.data, tailTaken ? 5 : 1);
        // The address stays in place even when the second block was too short to reach this cell.
        QCOMPARE(glob.drumTrack.addr, 99);
    }
};

// The test class has Q_OBJECT and is defined in this .cpp, so its moc output is included after it;
// without that the program does not link.
QTEST_MAIN(TestTavex37Data)
#include "test_tavex37_data.moc"
