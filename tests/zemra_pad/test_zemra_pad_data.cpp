/*
 * Checks how the two memory blocks of the device decode into fields and encode back, and how the
 * targets of the panel picture map to records, labels and drawn controls. Most tests build a byte
 * image with known values, pass it through setData and compare field addresses, values or the
 * encoded image with literal numbers. The global block supplies the preset, octave, transpose and
 * pad bank that choose a record, so its index functions are tested against the limits of the user
 * block. The last test renders each edition's picture and samples pixels, which ties the target
 * rectangles to the artwork. No device or page is involved.
 */
#include "lib/core/devices/zemra_pad/zemra_pad_data.h"
#include "lib/core/devices/zemra_pad/zemra_pad_panel_spots.h"
#include "lib/desktop/theme.h"
#include "tests/support/test_bytes.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTest>

namespace {

// Builds a global block in which only the bytes that choose a record vary: octave at 6, transpose
// at 7, preset at 10, pad bank at 11. Transpose is stored as two's complement, so -16 goes in as
// 0xF0. The list must stay 12 bytes long, because setData ignores other lengths.
ZemraPadGlobData glob(std::uint8_t octave, std::int8_t transpose, std::uint8_t padBank, std::uint8_t preset = 0)
{
    ZemraPadGlobData g;
    g.setData({120, 0, 50, 4, 0, 0, octave, std::uint8_t(transpose), 1, 1, preset, padBank});
    return g;
}

} // namespace

class TestZemraPadData : public QObject
{
    Q_OBJECT

private slots:
    void layoutCoversTheBlocksExactly()
    {
        // The sizes come from walking the fields, so a missing or doubled field shows as a wrong
        // sum. One preset is 5 buttons of 23 bytes, 16 encoders of 6 and 128 pads of 26: 115 + 96
        // + 3328 = 3539, and eight of them make 28312.
        QCOMPARE(imagewalk::sizeOf(ZemraPadGlobData{}), ZemraPadGlobData::kSize);
        QCOMPARE(imagewalk::sizeOf(ZemraPadUsrData{}), ZemraPadUsrListData::kPresetSize);
        QCOMPARE(imagewalk::sizeOf(ZemraPadUsrListData{}), std::size_t(28312));
        ZemraPadUsrListData usr;
        const Bytes image = numbered(ZemraPadUsrListData::kSize);
        usr.setData(image);
        // Equal sizes don't prove the order of the fields; decoding an image and getting the same
        // bytes back shows that no byte is dropped or altered on the way.
        QCOMPARE(imagewalk::encode(usr), image);
        ZemraPadGlobData g;
        g.setData(numbered(12));
        QCOMPARE(imagewalk::encode(g), numbered(12));
    }

    void globalBlockDecodes_data()
    {
        QTest::addColumn<Bytes>("bytes");
        QTest::addColumn<std::int64_t>("tempo");
        QTest::addColumn<std::int64_t>("transpose");
        QTest::addColumn<std::int64_t>("padBank");
        // 0xF0 is 240 as an unsigned byte and -16 as a signed one, so this row fails if the sign
        // is lost.
        QTest::newRow("transpose -16") << Bytes{120, 0, 50, 4, 0, 0, 2, 0xF0, 1, 1, 0, 0} << std::int64_t(120)
                                       << std::int64_t(-16) << std::int64_t(0);
        QTest::newRow("transpose 16") << Bytes{120, 0, 50, 4, 0, 0, 2, 0x10, 1, 1, 0, 1} << std::int64_t(120)
                                      << std::int64_t(16) << std::int64_t(1);
        // Tempo takes two bytes, low byte first: 0x2C + 0x01 * 256 = 44 + 256 = 300.
        QTest::newRow("tempo 300") << Bytes{0x2C, 0x01, 50, 4, 0, 0, 2, 0, 1, 1, 0, 0} << std::int64_t(300)
                                   << std::int64_t(0) << std::int64_t(0);
        // Other lengths leave the block as it was (the value 0 of a new block).
        QTest::newRow("11 bytes") << Bytes(11, 9) << std::int64_t(0) << std::int64_t(0) << std::int64_t(0);
        QTest::newRow("13 bytes") << Bytes(13, 9) << std::int64_t(0) << std::int64_t(0) << std::int64_t(0);
    }
    void globalBlockDecodes()
    {
        QFETCH(Bytes, bytes);
        QFETCH(std::int64_t, tempo);
        QFETCH(std::int64_t, transpose);
        QFETCH(std::int64_t, padBank);
        ZemraPadGlobData g;
        g.setData(bytes);
        QCOMPARE(g.tempo.data, tempo);
        QCOMPARE(g.transpose.data, transpose);
        QCOMPARE(g.padBank.data, padBank);
        // Addresses and limits are compared just for the rows whose block was taken in; the
        // rejected lengths have only their unchanged values to show.
        if (bytes.size() == 12) {
            QCOMPARE(g.transpose.addr, std::int64_t(7));
            QCOMPARE(g.preset.addr, std::int64_t(10));
            QCOMPARE(g.transpose.minVal, std::int64_t(-128));
            // A field spanning two bytes hands both back in device order, which is what a write of
            // the tempo sends.
            QCOMPARE(g.tempo.getDataList(), (Bytes{bytes[0], bytes[1]}));
        }
    }

    void userBlockOfAnotherLengthChangesNothing()
    {
        ZemraPadUsrListData usr;
        usr.setData(numbered(ZemraPadUsrListData::kSize));
        const Bytes before = imagewalk::encode(usr);
        // One byte too few and one too many. The 0xEE filler would show in the encoded image if
        // even part of either block were taken in.
        usr.setData(Bytes(ZemraPadUsrListData::kSize - 1, 0xEE));
        usr.setData(Bytes(ZemraPadUsrListData::kSize + 1, 0xEE));
        QCOMPARE(imagewalk::encode(usr), before);
    }

    void fieldsSitAtTheirAddresses()
    {
        Bytes image(ZemraPadUsrListData::kSize, 0);
        // Button 4 starts at 4 * 23 = 92; its LED is the last byte of the record, 92 + 22 = 114,
        // and its SysEx length sits at 92 + 5 = 97.
        image[114] = 200;  // button 4 (Record) of preset 0: LED
        image[97] = 3;     // its SysEx length
        image[3539 + 211 + 26 * 5 + 1] = 20; // preset 1, pad 5: a channel byte out of range stays
        image[28311] = 0xF7; // the last byte of the block: pad 127's last SysEx byte
        ZemraPadUsrListData usr;
        usr.setData(image);
        const ZemraPadBtnData &record = usr.presets[0].buttons[4];
        QCOMPARE(record.led.addr, std::int64_t(114));
        QCOMPARE(record.led.data, std::int64_t(200));
        QCOMPARE(record.sys.length.addr, std::int64_t(97));
        QCOMPARE(record.sys.length.data, std::int64_t(3));
        // 3539 + 211 + 26 * 5 + 1 = 3881. The value 20 is kept as read, so a channel out of range
        // is a matter for the display, not for decoding.
        QCOMPARE(usr.presets[1].pads[5].channel.addr, std::int64_t(3881));
        QCOMPARE(usr.presets[1].pads[5].channel.data, std::int64_t(20));
        const ZemraPadPadData &last = usr.presets[7].pads[127];
        // Pad 127 of preset 7 starts at 7 * 3539 + 211 + 26 * 127 = 28286. From there the colour
        // is at +5 to +7, the SysEx length at +9 and its 16 bytes at +10 to +25, which ends at
        // 28311.
        QCOMPARE(last.type.addr, std::int64_t(28286));
        QCOMPARE(last.color[0].addr, std::int64_t(28291));
        QCOMPARE(last.color[2].addr, std::int64_t(28293));
        QCOMPARE(last.sys.length.addr, std::int64_t(28295));
        QCOMPARE(last.sys.bytes[15], std::uint8_t(0xF7));
        QCOMPARE(usr.presets[2].encoders[9].values[2].addr, std::int64_t(2 * 3539 + 115 + 6 * 9 + 5));
    }

    // The current-preset byte is the device's: 8 and above never reach past the list or the block.
    void presetIndexStaysInTheList_data()
    {
        QTest::addColumn<int>("byte");
        QTest::addColumn<int>("index");
        QTest::newRow("0") << 0 << 0;
        QTest::newRow("7") << 7 << 7;
        QTest::newRow("8") << 8 << 7;
        QTest::newRow("9") << 9 << 7;
        QTest::newRow("255") << 255 << 7;
    }
    void presetIndexStaysInTheList()
    {
        QFETCH(int, byte);
        QFETCH(int, index);
        const ZemraPadGlobData g = glob(2, 0, 0, std::uint8_t(byte));
        QCOMPARE(g.preset.data, std::int64_t(byte)); // the byte stays as read
        QCOMPARE(g.presetIndex(), index);
        // The end of the chosen preset must lie within the block: for index 7 that is 8 * 3539 =
        // 28312, exactly its size.
        QVERIFY(std::size_t(g.presetIndex() + 1) * ZemraPadUsrListData::kPresetSize <= ZemraPadUsrListData::kSize);
    }

    void padIndexOfASlot_data()
    {
        QTest::addColumn<int>("octave");
        QTest::addColumn<int>("transpose");
        QTest::addColumn<int>("padBank");
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("index");
        // Slots count from the top left, pads from the bottom left, so slot 12 is offset 0, slot 0
        // is offset 12 and slot 3 is offset 15. In bank A the expected record is octave * 16 +
        // transpose + offset: 2 * 16 + 0 + 0 = 32.
        QTest::newRow("bank A octave 2, bottom left") << 2 << 0 << 0 << 12 << 32;
        QTest::newRow("transpose 5") << 2 << 5 << 0 << 12 << 37;
        QTest::newRow("bank A top right") << 2 << 0 << 0 << 3 << 47;
        // Bank B is fixed to the last sixteen records, 112 plus the offset; the transpose of 5 in
        // this row must have no effect.
        QTest::newRow("bank B bottom left") << 2 << 5 << 1 << 12 << 112;
        QTest::newRow("bank B top right") << 2 << 0 << 1 << 3 << 127;
        QTest::newRow("any other bank byte is B") << 0 << 0 << 7 << 0 << 124;
        QTest::newRow("octave 0, transpose -16: clamped") << 0 << -16 << 0 << 12 << 0;
        QTest::newRow("octave 6 top right") << 6 << 0 << 0 << 3 << 111;
        QTest::newRow("octave byte 200: clamped") << 200 << 0 << 0 << 12 << 127;
        // Slot 99 counts as slot 15, the bottom right: 32 + 3 = 35.
        QTest::newRow("slot outside 0..15") << 2 << 0 << 0 << 99 << 35;
    }
    void padIndexOfASlot()
    {
        QFETCH(int, octave);
        QFETCH(int, transpose);
        QFETCH(int, padBank);
        QFETCH(int, slot);
        QFETCH(int, index);
        QCOMPARE(glob(std::uint8_t(octave), std::int8_t(transpose), std::uint8_t(padBank)).padIndex(slot), index);
    }

    void targetsAndTheirLabels()
    {
        QCOMPARE(kZemraPadPanelSpots.size(), std::size_t(31));
        // Returns the label of the first target with this kind and index. An empty string means
        // there is none, which fails the comparisons below.
        const auto label = [](ZemraPadSpotKind kind, int index, bool b, int knobBank) {
            for (const auto &spot : kZemraPadPanelSpots)
                if (spot.kind == kind && spot.index == index)
                    return zemraPadSpotLabel(spot, b, knobBank);
            return QString();
        };
        QCOMPARE(label(ZemraPadSpotKind::Pad, 0, false, 0), QStringLiteral("Pad 13"));
        QCOMPARE(label(ZemraPadSpotKind::Pad, 12, false, 0), QStringLiteral("Pad 1"));
        QCOMPARE(label(ZemraPadSpotKind::Pad, 3, true, 1), QStringLiteral("Pad 16"));
        QCOMPARE(label(ZemraPadSpotKind::Knob, 0, false, 0), QStringLiteral("Knob 1"));
        // The second knob bank adds eight: index 7 becomes 7 + 8 + 1 = 16. Pad labels, by
        // contrast, stay 1 to 16 in both banks.
        QCOMPARE(label(ZemraPadSpotKind::Knob, 7, false, 1), QStringLiteral("Knob 16"));
        QCOMPARE(label(ZemraPadSpotKind::PadBank, 0, true, 0), QStringLiteral("Pad Bank B"));
        QCOMPARE(label(ZemraPadSpotKind::KnobBank, 0, false, 1), QStringLiteral("Knob Bank 9–16"));
        QCOMPARE(label(ZemraPadSpotKind::Button, 4, false, 0), QStringLiteral("Record"));
        // Knob 1 is the bottom-left knob.
        for (const auto &spot : kZemraPadPanelSpots)
            if (spot.kind == ZemraPadSpotKind::Knob && spot.index == 0)
                QCOMPARE(spot.rect, QRectF(31, 390, 59, 59));
    }

    // Each target's probes land on its drawn control in both editions' pictures, never on the bare body.
    void eachTargetSitsOnItsDrawnControl_data()
    {
        QTest::addColumn<QString>("asset");
        QTest::newRow("ZEMRA-PAD") << QStringLiteral("zemra_pad_panel.svg");
        QTest::newRow("LUMOPAD PRO") << QStringLiteral("lumopad_pro_panel.svg");
    }
    void eachTargetSitsOnItsDrawnControl()
    {
        QFETCH(QString, asset);
        QSvgRenderer renderer(QStringLiteral(VELORAN_SOURCE_DIR "/assets/images/") + asset);
        QVERIFY(renderer.isValid());
        // With a view box equal to the image size, picture units and pixels are the same, so
        // target rectangles can be used as pixel positions without scaling.
        QCOMPARE(renderer.viewBoxF(), QRectF(QPointF(0, 0), kZemraPadPictureSize));
        QImage picture(kZemraPadPictureSize.toSize(), QImage::Format_ARGB32);
        // Parts the drawing leaves transparent keep this colour, which lets the probes below
        // recognise them as empty.
        picture.fill(theme::kBackground);
        QPainter painter(&picture);
        renderer.render(&painter);
        painter.end();
        // Reference colours taken from fixed points of the rendered picture. If the artwork moves,
        // these points must still hit the bare body and the two wells, or the comparison below
        // loses its meaning.
        const QRgb body = picture.pixel(700, 470);
        const QRgb padWell = picture.pixel(216, 300);
        const QRgb knobWell = picture.pixel(112, 80);
        for (const ZemraPadPanelSpot &spot : kZemraPadPanelSpots) {
            const QPointF c = spot.rect.center();
            // Probes sit 0.3 of the width away from the centre, in three corners. For the knob at
            // (31, 390) of size 59 the centre is (60.5, 419.5) and the distance 17.7, so the first
            // probe is (42.8, 401.8).
            const double d = spot.rect.width() * 0.3;
            for (const QPointF &p : {c + QPointF(-d, -d), c + QPointF(d, d), c + QPointF(d, -d)}) {
                const QRgb pixel = picture.pixel(p.toPoint());
                const QString where =
                    QStringLiteral("%1 at (%2, %3)").arg(zemraPadSpotLabel(spot, false, 0)).arg(p.x()).arg(p.y());
                QVERIFY2(pixel != theme::kBackground && pixel != body && pixel != padWell && pixel != knobWell,
                         qPrintable(where + QStringLiteral(" is not on its control")));
            }
        }
    }
};

// QTEST_MAIN supplies main(). The class declares Q_OBJECT in a source file, so its moc output has
// to be included after the class.
QTEST_MAIN(TestZemraPadData)
#include "test_zemra_pad_data.moc"
