/*
 * Checks how OskelEntry decodes a patch buffer and a name table into cells and preset labels, and
 * how the EQ block is encoded back. Most tests build a zeroed image, place a few bytes, call
 * setData and look at the cells. Small visitors passed to OskelEntry::walk collect each cell's
 * address and value or add up the bytes the layout covers, so the layout is tested as a whole and
 * not field by field. No device or page is involved.
 */
#include "lib/core/devices/oskel/oskel_entry.h"

#include <QTest>

namespace {

constexpr std::size_t kPatch = std::size_t(oskel::kPatchBuffer.length);

// Every cell of the entry with its address, in walk order.
struct Cells {
    // Pairs of address and value; a cell's address is its offset in the patch buffer.
    std::vector<std::pair<std::int64_t, std::int64_t>> addrValue;
    // Being a template, it takes cells of every kind, whatever their width or sign; the range is
    // not needed here because the stored value is already clamped.
    template <typename Cell>
    void operator()(const Cell &cell, OskelRange)
    {
        addrValue.emplace_back(cell.addr, cell.data);
    }
    // Skipped bytes have no cell, so they show up only as gaps between addresses.
    void operator()(imagewalk::Skip) {}
};

Cells cellsOf(const OskelEntry &entry)
{
    Cells cells;
    OskelEntry::walk(entry, cells);
    return cells;
}

// Builds a 17-byte name record: shorter names are padded with zeros, longer ones cut. A name of
// exactly 17 characters fills the record and has no terminating zero.
Bytes record(const QByteArray &name)
{
    Bytes out(17, 0);
    std::copy(name.begin(), name.begin() + std::min<qsizetype>(name.size(), 17), out.begin());
    return out;
}

} // namespace

class TestOskelEntry : public QObject
{
    Q_OBJECT

private slots:
    void newEntry()
    {
        const OskelEntry entry;
        // Addresses are assigned by setData, so they are all 0 before it.
        for (const auto &[addr, value] : cellsOf(entry).addrValue)
            QCOMPARE(addr, 0);
        for (const auto &q : entry.eqSet.peakQ)
            QCOMPARE(q.data, 5);
        // 0 is a value decoding would not give: a stored frequency of 0 comes out as 30.
        QCOMPARE(entry.eqSet.lcFreq.data, 0);
        QCOMPARE(entry.presetLabels[0], QStringLiteral("(1)UNKNOWN"));
        QCOMPARE(entry.presetLabels[31], QStringLiteral("(32)UNKNOWN"));
    }

    // Each cell lands on its own offset: the cell at offset a decodes the byte stored there.
    void cellsSitAtTheirOffsets()
    {
        Bytes image(kPatch, 0);
        OskelEntry entry;
        entry.setData(image);
        // The whole list is compared in order, so a missing, extra or swapped cell fails. Offsets
        // 28 to 42 hold no cells, and the frequencies step by 2 because each takes two bytes.
        const std::vector<std::int64_t> expected = {
            17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 43,                          // head, cab
            7168, 7169, 7170, 7171, 7172, 7173, 7174, 7175, 7176,                     // enables
            7177, 7178, 7179, 7180, 7181, 7182, 7183, 7184, 7185, 7186, 7187, 7188, 7189, // Q, gains, reserved
            7190, 7192, 7194, 7196, 7198, 7200, 7202, 7204, 7206};                    // frequencies
        std::vector<std::int64_t> addrs;
        for (const auto &[addr, value] : cellsOf(entry).addrValue)
            addrs.push_back(addr);
        QCOMPARE(addrs, expected);
        QCOMPARE(entry.eqSet.lcFreq.addr, 7206);
        QCOMPARE(entry.eqSet.lsFreq.addr, 7200);
        QCOMPARE(entry.eqSet.hsGain.addr, 7188);
        QCOMPARE(entry.cab.volume.addr, 43);
        // Cells keep the bounds of their kinds; the ranges are the decoder's.
        QCOMPARE(entry.cab.volume.maxVal, 255);
        QCOMPARE(entry.eqSet.peakGains[0].minVal, -128);
        QCOMPARE(entry.eqSet.lcFreq.maxVal, 65535);
    }

    void shortBufferChangesNothing()
    {
        // One byte short and filled with ones, so even a partial decode would turn irOn to 1 or
        // set an address.
        Bytes image(kPatch - 1, 1);
        OskelEntry entry;
        entry.setData(image);
        QCOMPARE(entry.patchHead.irOn.data, 0);
        QCOMPARE(entry.eqSet.enables[8].addr, 0);
        // The missing byte brings the image to full length; the resize then adds 100 bytes of 0xFF
        // that must not disturb the result.
        image.push_back(1);
        image.resize(kPatch + 100, 0xFF); // bytes past the buffer are ignored
        entry.setData(image);
        QCOMPARE(entry.patchHead.irOn.data, 1);
        QCOMPARE(entry.eqSet.enables[8].addr, 7176);
    }

    void clamping_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<Bytes>("bytes");
        QTest::addColumn<qint64>("value");
        // Switch bytes are not masked or rejected: anything above 1 counts as on.
        QTest::newRow("ir on 2") << 17 << Bytes{2} << qint64(1);
        QTest::newRow("eq on 255") << 18 << Bytes{255} << qint64(1);
        QTest::newRow("enable 7") << 7170 << Bytes{7} << qint64(1);
        QTest::newRow("volume 128") << 43 << Bytes{128} << qint64(127);
        QTest::newRow("volume 255") << 43 << Bytes{255} << qint64(127);
        QTest::newRow("volume 64") << 43 << Bytes{64} << qint64(64);
        QTest::newRow("q 0") << 7177 << Bytes{0} << qint64(1);
        QTest::newRow("q 200") << 7181 << Bytes{200} << qint64(160);
        // Gains are signed bytes limited to 120 either way. 0x80 is -128 and is pulled up to -120,
        // 0x88 is exactly -120, and 0x89 is -119 and stays.
        QTest::newRow("gain 0x80") << 7182 << Bytes{0x80} << qint64(-120);
        QTest::newRow("gain 0x88") << 7183 << Bytes{0x88} << qint64(-120);
        QTest::newRow("gain 0x89") << 7186 << Bytes{0x89} << qint64(-119);
        QTest::newRow("gain 0x78") << 7187 << Bytes{0x78} << qint64(120);
        QTest::newRow("gain 0x7F") << 7188 << Bytes{0x7F} << qint64(120);
        // The reserved, tag and cab bytes keep their full 0 to 255 range, so a value the program
        // does not interpret is not altered.
        QTest::newRow("reserved 0xEE") << 7189 << Bytes{0xEE} << qint64(0xEE);
        QTest::newRow("tag byte 0xFE") << 23 << Bytes{0xFE} << qint64(0xFE);
        QTest::newRow("cab byte 0xFF") << 24 << Bytes{0xFF} << qint64(0xFF);
        QTest::newRow("hz 0000") << 7190 << Bytes{0x00, 0x00} << qint64(30);
        QTest::newRow("hz FFFF") << 7198 << Bytes{0xFF, 0xFF} << qint64(18000);
        // Low byte first: 0x10, 0x27 is 0x2710, 10000. A high LC and a low LP both pass unchanged,
        // as neither is tied to a narrower range.
        QTest::newRow("lc 10000") << 7206 << Bytes{0x10, 0x27} << qint64(10000);
        QTest::newRow("lp 1000") << 7204 << Bytes{0xE8, 0x03} << qint64(1000);
    }
    void clamping()
    {
        QFETCH(int, offset);
        QFETCH(Bytes, bytes);
        QFETCH(qint64, value);
        Bytes image(kPatch, 0);
        std::copy(bytes.begin(), bytes.end(), image.begin() + offset);
        OskelEntry entry;
        entry.setData(image);
        // Without this flag a row whose offset matches no cell would compare nothing and still
        // pass.
        bool found = false;
        for (const auto &[addr, decoded] : cellsOf(entry).addrValue) {
            if (addr == offset) {
                QCOMPARE(decoded, value);
                found = true;
            }
        }
        QVERIFY(found);
    }

    // The block encodes in its layout, so a decoded block in range writes back its own bytes.
    void eqBlockRoundTrip()
    {
        // Every value already lies within its range, limits included (Q 1 and 160, gains 0x88 and
        // 0x78). A byte outside would be clamped on decoding and come back different: gain 0x80
        // would return as 0x88.
        const Bytes block = {1, 0, 1, 0, 1, 0, 1, 0, 1,             // enables
                             5, 10, 160, 1, 77,                      // Q
                             0x88, 0x00, 0x78, 0xF6, 0x0A, 0x14, 0xEC, // gains, LS, HS
                             0xAB,                                    // reserved
                             0x64, 0x00, 0x90, 0x01, 0xE8, 0x03, 0xD0, 0x07, 0xA0, 0x0F,
                             0x50, 0x00, 0xE0, 0x2E, 0x50, 0x46, 0x1E, 0x00};
        QCOMPARE(block.size(), std::size_t(oskel::kEqBlock.length));
        Bytes image(kPatch, 0);
        std::copy(block.begin(), block.end(), image.begin() + oskel::kEqBlock.address);
        OskelEntry entry;
        entry.setData(image);
        QCOMPARE(entry.eqSet.bytes(), block);
        // 0xF6 is 246 - 256 = -10.
        QCOMPARE(entry.eqSet.peakGains[3].data, -10);
        QCOMPARE(entry.eqSet.hsGain.data, -20);
        QCOMPARE(entry.eqSet.hsFreq.data, 12000);
    }

    void names_data()
    {
        QTest::addColumn<Bytes>("field");
        QTest::addColumn<QString>("name");
        // With no zero in the field the name ends at the field's length.
        QTest::newRow("17 bytes") << record("ABCDEFGHIJKLMNOPQ") << QStringLiteral("ABCDEFGHIJKLMNOPQ");
        QTest::newRow("ends at 0") << Bytes{'A', 'm', 'p', 0, 'X', 'Y'} << QStringLiteral("Amp");
        QTest::newRow("first 0") << Bytes{0, 'A'} << QString();
        // Each byte becomes the character with the same code, so 0xE9 is U+00E9 and no byte
        // sequence can be invalid.
        QTest::newRow("latin-1") << Bytes{0xE9, 0xFF} << QStringLiteral("\u00E9\u00FF");
        QTest::newRow("empty") << Bytes{} << QString();
    }
    void names()
    {
        QFETCH(Bytes, field);
        QFETCH(QString, name);
        QCOMPARE(OskelEntry::_u8ArrToString(field), name);
    }

    void nameTable()
    {
        OskelEntry entry;
        Bytes table;
        for (const char *name : {"Clean", "", "Lead"})
            for (std::uint8_t b : record(name))
                table.push_back(b);
        // 40 bytes are two records of 17 and 6 bytes of the third. All of "Lead" is within those
        // 6, yet the label stays UNKNOWN because an incomplete record is not decoded.
        table.resize(40); // record 3 is cut short
        entry.setNameData(table);
        QCOMPARE(entry.presetLabels[0], QStringLiteral("(1)Clean"));
        // An empty name is shown as UNKNOWN, like one that was not loaded; the number in front
        // counts from 1.
        QCOMPARE(entry.presetLabels[1], QStringLiteral("(2)UNKNOWN"));
        QCOMPARE(entry.presetLabels[2], QStringLiteral("(3)UNKNOWN"));

        // 544 bytes are 32 records of 17. A zero in the last byte of each leaves a name of 16
        // characters.
        Bytes full(std::size_t(oskel::kNameTable.length), 'z');
        for (std::size_t i = 0; i < full.size(); i += 17)
            full[i + 16] = 0;
        full.resize(full.size() + 17, 'q'); // a 33rd record is not a preset
        entry.setNameData(full);
        QCOMPARE(entry.presetLabels[2], QStringLiteral("(3)zzzzzzzzzzzzzzzz"));
        QCOMPARE(entry.presetLabels[31], QStringLiteral("(32)zzzzzzzzzzzzzzzz"));
    }

    void windows()
    {
        QCOMPARE(oskel::kSectorCount, 64);
        QCOMPARE(oskel::kNameTable.length, 544);
        QCOMPARE(oskel::sectorAddress(63), 0x7003F000u);
        QCOMPARE(oskel::storeAddress(31), 0xF000011Fu);
        QCOMPARE(oskel::selectAddress(5), 0xE0000005u);
        // Preset numbers outside 0 to 31 go to the nearest end.
        QCOMPARE(oskel::clampPreset(40), 31);
        QCOMPARE(oskel::clampPreset(-1), 0);
        // The layout covers the whole buffer.
        struct Size {
            std::size_t n = 0;
            // Two-byte cells match this overload, and the remaining cells fall to the one for the
            // base type and count as one byte.
            void operator()(const AddrUnsigned16Data &, OskelRange) { n += 2; }
            void operator()(const AddrBaseData &, OskelRange) { n += 1; }
            void operator()(imagewalk::Skip s) { n += s.count; }
        } size;
        OskelEntry entry;
        OskelEntry::walk(entry, size);
        // Cells and skips together must add up to the buffer length; a skip of the wrong size
        // would move every cell after it.
        QCOMPARE(size.n, kPatch);
    }
};

// Nothing here needs widgets, so the test runs on a plain QCoreApplication without a display.
QTEST_GUILESS_MAIN(TestOskelEntry)
#include "test_oskel_entry.moc"
