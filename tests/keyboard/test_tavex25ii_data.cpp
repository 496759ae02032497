/*
 * Checks that raw preset and global images decode into the right fields and that encoding a preset
 * list gives the same bytes back. setData takes a whole image and _setPreset a single record of
 * one; a decoded field keeps both its value (data) and its absolute position in the image (addr).
 * Input of the wrong length or with a preset number out of range has to leave the earlier contents
 * alone.
 */
#include "lib/core/devices/tavex25ii/tavex25ii_data.h"
#include "tests/support/test_bytes.h"

#include <QTest>

class TestTavex25IIData : public QObject
{
    Q_OBJECT

private slots:
    void layoutCoversTheRecordExactly()
    {
        // A record is 30 bytes of keybed, 16 knobs of 6, 32 pads of 74 and 10 bytes for the wheels
        // and pedal: 2504, and eight of them make 20032.
        QCOMPARE(imagewalk::sizeOf(Tavex25IIUsrData{}), Tavex25IIUsrListData::kPresetSize);
        QCOMPARE(imagewalk::sizeOf(Tavex25IIUsrListData{}), std::size_t(20032));
        QCOMPARE(imagewalk::sizeOf(Tavex25IIGlobData{}), std::size_t(19));
        // A record encodes back to the bytes it was decoded from.
        Tavex25IIUsrListData usr;
        const Bytes image = numbered(Tavex25IIUsrListData::kSize);
        usr.setData(image);
        QCOMPARE(imagewalk::encode(usr), image);
    }

    void shortListChangesNothing()
    {
        Tavex25IIUsrListData usr;
        Bytes image = numbered(Tavex25IIUsrListData::kSize - 1);
        usr.setData(image);
        // The last pedal value cannot really live at address 0, so a zero there shows that nothing
        // was decoded.
        QCOMPARE(usr.presets[0].key.channel.data, 0);
        QCOMPARE(usr.presets[7].pedal.values[2].addr, 0);
        // This supplies the one missing byte. It lands at 7 * 2504 + 2503 = 20031, the last
        // address of the list.
        image.push_back(9);
        usr.setData(image);
        QCOMPARE(usr.presets[7].pedal.values[2].addr, std::int64_t(20031));
        QCOMPARE(usr.presets[7].pedal.values[2].data, 9);
    }

    void fieldsSitAtTheirAddresses()
    {
        Bytes image(Tavex25IIUsrListData::kSize, 0);
        const std::size_t p3 = 3 * 2504;
        // Octave is a signed byte: 253 - 256 = -3.
        image[p3 + 1] = 0xFD;     // octave
        image[p3 + 2] = 0x0C;     // transpose
        // The top bit 0x80 is the flag and the low seven bits, 0x3C, are note 60.
        image[p3 + 5 + 24] = 0xBC; // last MCP key
        image[p3 + 30 + 6 * 15] = 9; // knob 15 type, out of the list
        // 7512 + 126 + 16 * 74 = 8822. The literal checks the layout independently of p3.
        image[8822] = 5;          // pad 16 of preset 3: type
        image[8822 + 8] = 200;    // its LED level
        image[8831] = 2;          // its SysEx length
        image[8832] = 0xF0;
        image[8833] = 0xF7;
        image[p3 + 2499] = 1;     // pedal type
        Tavex25IIUsrListData usr;
        usr.setData(image);
        const Tavex25IIUsrData &p = usr.presets[3];
        QCOMPARE(p.key.octave.data, -3);
        QCOMPARE(p.key.octave.addr, std::int64_t(p3 + 1));
        QCOMPARE(p.key.transpose.data, 12);
        QVERIFY(imagewalk::FlagNote::flag(p.key.mcpKeys[24].data));
        QCOMPARE(imagewalk::FlagNote::note(p.key.mcpKeys[24].data), 60);
        QCOMPARE(imagewalk::FlagNote::withFlag(p.key.mcpKeys[24].data, false), 0x3C);
        QCOMPARE(p.knobs[15].type.data, 9);
        const Tavex25IIPadData &pad = p.pads[16];
        QCOMPARE(pad.type.addr, std::int64_t(8822));
        QCOMPARE(pad.type.data, 5);
        QCOMPARE(pad.color[0].addr, std::int64_t(8827));
        QCOMPARE(pad.ledLevel.data, 200);
        QCOMPARE(pad.sys.length.addr, std::int64_t(8831));
        QCOMPARE(pad.sys.length.data, 2);
        // The storage stays at 64 bytes whatever the length byte says, which keeps the pads after
        // it at fixed addresses.
        QCOMPARE(pad.sys.bytes.size(), std::size_t(64));
        QCOMPARE(pad.sys.bytes[0], std::uint8_t(0xF0));
        QCOMPARE(pad.sys.bytes[1], std::uint8_t(0xF7));
        QCOMPARE(p.pads[31].sys.bytes.size(), std::size_t(64));
        QCOMPARE(p.pitch.channel.addr, std::int64_t(p3 + 2494));
        QCOMPARE(p.pedal.type.data, 1);
    }

    void onePresetDecodesAlone()
    {
        Tavex25IIUsrListData usr;
        usr.setData(Bytes(Tavex25IIUsrListData::kSize, 0));
        // The image covers the whole list although one record is taken from it, starting at 6 *
        // 2504 = 15024. The value expected there is (15024 * 7 + 3) & 0xFF = 211.
        usr._setPreset(6, numbered(Tavex25IIUsrListData::kSize));
        QCOMPARE(usr.presets[5].key.channel.data, 0);
        const std::size_t base = 6 * 2504;
        QCOMPARE(usr.presets[6].key.channel.data, std::int64_t((base * 7 + 3) & 0xFF));
        QCOMPARE(usr.presets[6].pads[0].type.addr, std::int64_t(base + 126));
        // A preset number from outside the list changes nothing.
        const Bytes before = imagewalk::encode(usr);
        // This image is long enough to hold a ninth record, so the number itself has to be
        // refused, not the length.
        usr._setPreset(8, numbered(Tavex25IIUsrListData::kSize + 2504));
        usr._setPreset(-1, numbered(Tavex25IIUsrListData::kSize));
        QVERIFY(imagewalk::encode(usr) == before);
    }

    void globalBlockHasTheTavex25Layout()
    {
        Tavex25IIGlobData glob;
        Bytes g(19, 0);
        // The stored byte may exceed the last preset; presetIndex() then gives 7, the highest
        // valid index.
        g[0] = 9;
        // Tempo is stored low byte first: 0x2C + 0x01 * 256 = 300.
        g[16] = 0x2C;
        g[17] = 0x01;
        g[18] = 1;
        glob.setData(g);
        QCOMPARE(glob.presetIndex(), 7);
        QCOMPARE(glob.arp.tempo.data, 300);
        QCOMPARE(glob.arp.tempo.addr, 16);
        QCOMPARE(glob.port.addr, 18);
        // Decoding neither clamps the tempo nor reads it as signed.
        g[16] = g[17] = 0xFF;
        glob.setData(g);
        QCOMPARE(glob.arp.tempo.data, 65535);
    }
};

QTEST_MAIN(TestTavex25IIData)
#include "test_tavex25ii_data.moc"
