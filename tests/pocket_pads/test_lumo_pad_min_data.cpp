/*
 * Checks how the byte blocks of the pad device turn into addressed cells, with no page or device
 * involved. The tests feed byte images to setData, then read the cells' values and absolute
 * addresses or encode the model back to bytes. A block of the wrong size must leave the cells at
 * zero. The preset and bank bytes of the global block pick one of 112 pad records through
 * presetIndex, padBankCell and recordOf, and the last test follows that path to a single LED
 * address.
 */
#include "lib/core/devices/lumo_pad_min/lumo_pad_min_data.h"

#include <QTest>

#include <numeric>

class TestLumoPadMinData : public QObject
{
    Q_OBJECT

private slots:
    void layoutCoversTheBlocksExactly()
    {
        QCOMPARE(imagewalk::sizeOf(LumoPadMinGlobData{}), LumoPadMinGlobData::kSize);
        QCOMPARE(imagewalk::sizeOf(LumoPadMinUsrData{}), LumoPadMinUsrListData::kPresetSize);
        QCOMPARE(imagewalk::sizeOf(LumoPadMinUsrListData{}), std::size_t(18892));
        // Every byte but the two the model drops encodes back as it was read.
        LumoPadMinUsrListData usr;
        // The counting fill gives neighbouring bytes different values, so a cell tied to the wrong
        // offset shows up in the comparison.
        Bytes image(LumoPadMinUsrListData::kSize);
        std::iota(image.begin(), image.end(), std::uint8_t(3)); // counts up, wrapping at 256
        // Offset 4720 of a preset, between the 16 map bytes and the pad curve, encodes as 0, so
        // the expected image must hold 0 there too.
        for (int p = 0; p < 4; ++p)
            image[std::size_t(p) * 4723 + 4720] = 0;
        usr.setData(image);
        QCOMPARE(imagewalk::encode(usr), image);
    }

    void onlyTheExactSizeIsTaken_data()
    {
        QTest::addColumn<bool>("global");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("taken");
        QTest::newRow("global 11") << true << 11 << false;
        QTest::newRow("global 12") << true << 12 << true;
        QTest::newRow("global 13") << true << 13 << false;
        QTest::newRow("user 18891") << false << 18891 << false;
        QTest::newRow("user 18892") << false << 18892 << true;
        QTest::newRow("user 18893") << false << 18893 << false;
    }
    void onlyTheExactSizeIsTaken()
    {
        QFETCH(bool, global);
        QFETCH(int, size);
        QFETCH(bool, taken);
        // The fill is 9 because a refused block leaves its cells at 0; a zero fill would give the
        // same data either way.
        const Bytes bytes(std::size_t(size), 9);
        if (global) {
            LumoPadMinGlobData glob;
            glob.setData(bytes);
            // The last cell is the one checked, at 11 here and at 3 * 4723 + 4722 = 18891 for the
            // user block, so a decode that stops early fails.
            QCOMPARE(glob.padBank[3].data, taken ? 9 : 0);
            QCOMPARE(glob.padBank[3].addr, taken ? 11 : 0);
        } else {
            LumoPadMinUsrListData usr;
            usr.setData(bytes);
            QCOMPARE(usr.presets[3].aftertouch.data, taken ? 9 : 0);
            QCOMPARE(usr.presets[3].aftertouch.addr, taken ? 18891 : 0);
        }
    }

    void globalBlockDecodes()
    {
        LumoPadMinGlobData glob;
        glob.setData({0x2C, 0x01, 60, 5, 0, 3, 0xAA, 7, 1, 9, 2, 0xFF});
        // The tempo takes two bytes, low one first: 0x2C + 0x01 * 256 = 300.
        QCOMPARE(glob.tempo.data, 300);
        QCOMPARE(glob.swing.data, 60);
        QCOMPARE(glob.swing.addr, 2);
        QCOMPARE(glob.time.data, 5);
        QCOMPARE(glob.latch.data, 3);
        QCOMPARE(glob.latch.addr, 5);
        // Byte 6 has no cell; a preset byte of 7 stays 7 and selects preset 4.
        QCOMPARE(glob.preset.data, 7);
        QCOMPARE(glob.preset.addr, 7);
        QCOMPARE(glob.presetIndex(), 3);
        // Preset index 3 picks the bank cell at 8 + 3 = 11. Its 255 is capped to bank index 6, the
        // highest of seven, without changing the cell.
        QCOMPARE(glob.padBankCell().addr, 11);
        QCOMPARE(glob.padBankCell().data, 255);
        QCOMPARE(pocket_pads::bankOf(glob.padBankCell().data), 6);
        // A bank byte of 9 is bank 7 in effect and keeps its byte.
        glob.preset.data = 1;
        QCOMPARE(glob.padBankCell().data, 9);
        QCOMPARE(pocket_pads::bankOf(glob.padBankCell().data), 6);
        glob.preset.data = 0;
        QCOMPARE(pocket_pads::bankOf(glob.padBankCell().data), 1);
    }

    void cellsHoldTheirAbsoluteAddresses()
    {
        LumoPadMinUsrListData usr;
        Bytes image(LumoPadMinUsrListData::kSize, 0);
        // The address is 9446 + 210 + 9 = 9665. The cell must keep the 40 while the byte list
        // stays at its fixed 32.
        image[2 * 4723 + 5 * 42 + 9] = 40; // a SysEx length beyond the slot
        image[9443] = 0x80;                // the dropped signed byte of preset 1
        usr.setData(image);
        const LumoPadMinPadData &pad = usr.presets[2].pads[5];
        QCOMPARE(pad.led.addr, 9664);
        QCOMPARE(pad.sys.length.addr, 9665);
        QCOMPARE(pad.sys.length.data, 40);
        QCOMPARE(pad.sys.bytes.size(), std::size_t(32));
        QCOMPARE(pad.color[0].addr, 9661);
        QCOMPARE(usr.presets[1].map[0].addr, 9427);
        QCOMPARE(usr.presets[1].map[15].addr, 9442);
        QCOMPARE(usr.presets[1].padCurve.addr, 9444);
        QCOMPARE(usr.presets[1].aftertouch.addr, 9445);
        QCOMPARE(usr.presets[3].pads[111].sys.length.addr, 3 * 4723 + 111 * 42 + 9);
    }

    void sysexBytesAreKeptWhateverTheLength()
    {
        LumoPadMinUsrListData usr;
        Bytes image(LumoPadMinUsrListData::kSize, 0);
        // The slot starts at 5026 with the length byte; the 32 data bytes after it run from 0xA0
        // to 0xBF.
        const std::size_t slot = 4723 + 7 * 42 + 9;
        image[slot] = 2;
        for (std::size_t i = 0; i < 32; ++i)
            image[slot + 1 + i] = std::uint8_t(0xA0 + i);
        usr.setData(image);
        const LumoPadMinSysData &sys = usr.presets[1].pads[7].sys;
        QCOMPARE(sys.length.data, 2);
        QCOMPARE(sys.bytes.front(), std::uint8_t(0xA0));
        QCOMPARE(sys.bytes.back(), std::uint8_t(0xBF));
    }

    void slotsPlayTheRecordOfTheirBank_data()
    {
        QTest::addColumn<int>("bank");
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("record");
        // Slots count by rows from the top left, records from the bottom left, 16 to a bank. Slot
        // 9 is row 2, column 1, so it is 4 * (3 - 2) + 1 = 5 within its bank, and bank index 1
        // makes that 16 + 5 = 21. A bank above 6 counts as 6, so 9 gives 96 + 15 = 111.
        QTest::newRow("bottom-left, bank 1") << 0 << 12 << 0;
        QTest::newRow("top-left, bank 1") << 0 << 0 << 12;
        QTest::newRow("top-left, bank 7") << 6 << 0 << 108;
        QTest::newRow("bottom-left, bank 7") << 6 << 12 << 96;
        QTest::newRow("top-right, bank 7") << 6 << 3 << 111;
        QTest::newRow("bottom-left, bank 3") << 2 << 12 << 32;
        QTest::newRow("slot 9, bank 2") << 1 << 9 << 21;
        QTest::newRow("bank byte 9, top right") << 9 << 3 << 111;
    }
    void slotsPlayTheRecordOfTheirBank()
    {
        QFETCH(int, bank);
        QFETCH(int, slot);
        QFETCH(int, record);
        QCOMPARE(pocket_pads::recordOf(bank, slot), record);
    }

    void ledAddressOfTheBottomLeftPadFollowsPresetAndBank()
    {
        LumoPadMinGlobData glob;
        glob.setData({120, 0, 50, 4, 0, 0, 0, 3, 0, 0, 0, 2});
        LumoPadMinUsrListData usr;
        usr.setData(Bytes(LumoPadMinUsrListData::kSize, 0));
        // Preset byte 3 selects the last bank byte, 2, and slot 12 is the first record of a bank,
        // hence 2 * 16 = 32. The LED address is then 3 * 4723 + 32 * 42 + 8 = 15521.
        const int record = pocket_pads::recordOf(int(glob.padBankCell().data), 12);
        QCOMPARE(record, 32);
        QCOMPARE(usr.presets[std::size_t(glob.presetIndex())].pads[std::size_t(record)].led.addr, 15521);
    }
};

// No widgets are used, so a core application is enough. The moc include that follows is needed
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestLumoPadMinData)
#include "test_lumo_pad_min_data.moc"
