/*
 * Checks that the Zemra mixer's user data block is parsed into the right cells and that the
 * clickable spots on its panel picture are consistent. The block is two presets of 3141 bytes, DAW
 * then CC, each holding 32 track buttons, 11 globe buttons, 8 knobs and 8 sliders in that order.
 * The data tests parse an image and compare cell values and addresses with hand-computed offsets,
 * or encode it back. The panel test walks the spot table and needs no parsed data.
 */
#include "lib/core/devices/zemra_mixer/zemra_mixer_data.h"
#include "lib/core/devices/zemra_mixer/zemra_mixer_panel_spots.h"
#include "tests/support/test_bytes.h"

#include <QTest>

#include <functional>

namespace {

using CellOf = std::function<const AddrUnsigned8Data &(const ZemraMixerUsrListData &)>;

} // namespace

// QTest can only carry a type in a data column once it is known to the meta-type system.
Q_DECLARE_METATYPE(CellOf)

class TestZemraMixerData : public QObject
{
    Q_OBJECT

private slots:
    // The sizes alone would not reveal two swapped fields, so a full image is also parsed and
    // encoded back to the same bytes.
    void layoutCoversBothModesExactly()
    {
        QCOMPARE(imagewalk::sizeOf(ZemraMixerBtnData{}), std::size_t(71));
        QCOMPARE(imagewalk::sizeOf(ZemraMixerUsrData{}), ZemraMixerUsrListData::kPresetSize);
        QCOMPARE(imagewalk::sizeOf(ZemraMixerUsrListData{}), std::size_t(6282));
        ZemraMixerUsrListData usr;
        const Bytes image = numbered(ZemraMixerUsrListData::kSize);
        usr.setData(image);
        QCOMPARE(imagewalk::encode(usr), image);
    }

    // A button is 71 bytes with its mode at 0, sysex length at 5 and led at 70; a knob is 6 bytes
    // and a slider 5. Track 5's led in CC is thus 3141 + 71 × 5 + 70 = 3566.
    void fieldsSitAtTheirAddresses_data()
    {
        QTest::addColumn<CellOf>("cell");
        QTest::addColumn<int>("address");
        using U = const ZemraMixerUsrListData &;
        // The explicit reference return matters: plain auto would return a copy, and CellOf would
        // hand out a reference to a dead temporary.
        QTest::newRow("track 5 led, CC") << CellOf([](U u) -> const auto & { return u.presets[1].tracks[5].led; })
                                         << 3566;
        QTest::newRow("globe 10 sysex length, DAW")
            << CellOf([](U u) -> const auto & { return u.presets[0].globes[10].sys.length; }) << 2987;
        QTest::newRow("knob 7 max, CC") << CellOf([](U u) -> const auto & { return u.presets[1].knobs[7].values[2]; })
                                        << 6241;
        QTest::newRow("slider 7 max, CC: the last byte")
            << CellOf([](U u) -> const auto & { return u.presets[1].sliders[7].values[2]; }) << 6281;
        QTest::newRow("track 6 mode, CC") << CellOf([](U u) -> const auto & { return u.presets[1].tracks[6].mode; })
                                          << 3567;
        QTest::newRow("globe 2 led, CC") << CellOf([](U u) -> const auto & { return u.presets[1].globes[2].led; })
                                         << 5625;
        QTest::newRow("knob 3 max, CC") << CellOf([](U u) -> const auto & { return u.presets[1].knobs[3].values[2]; })
                                        << 6217;
        QTest::newRow("slider 0 type, CC") << CellOf([](U u) -> const auto & { return u.presets[1].sliders[0].type; })
                                           << 6242;
        QTest::newRow("knob 0 speed, DAW") << CellOf([](U u) -> const auto & { return u.presets[0].knobs[0].speed; })
                                           << 3054;
        QTest::newRow("track 31 value 2, DAW")
            << CellOf([](U u) -> const auto & { return u.presets[0].tracks[31].values[2]; }) << 71 * 31 + 4;
    }
    void fieldsSitAtTheirAddresses()
    {
        QFETCH(CellOf, cell);
        QFETCH(int, address);
        ZemraMixerUsrListData usr;
        // Addresses start at zero and are filled in by setData, so the later address check proves
        // the parse set them.
        QCOMPARE(cell(usr).addr, 0); // before the first parse
        const Bytes image = numbered(ZemraMixerUsrListData::kSize);
        usr.setData(image);
        QCOMPARE(cell(usr).addr, address);
        QCOMPARE(cell(usr).data, image[std::size_t(address)]);
        QCOMPARE(cell(usr).maxVal, 255);
    }

    // A block of any other size is refused outright, neither truncated nor used in part, even when
    // it holds exactly one preset.
    void onlyTheWholeBlockIsTaken_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("taken");
        QTest::newRow("one short") << 6281 << false;
        QTest::newRow("one over") << 6283 << false;
        QTest::newRow("one mode") << 3141 << false;
        QTest::newRow("exact") << 6282 << true;
    }
    void onlyTheWholeBlockIsTaken()
    {
        QFETCH(int, size);
        QFETCH(bool, taken);
        ZemraMixerUsrListData usr;
        // A good block of ones goes in first, so a refused one must leave ones behind rather than
        // zeros.
        usr.setData(Bytes(ZemraMixerUsrListData::kSize, 1));
        usr.setData(Bytes(std::size_t(size), 9));
        // This is the very last byte of the block; the next check looks near its start, at byte
        // 69.
        QCOMPARE(usr.presets[1].sliders[7].values[2].data, taken ? 9 : 1);
        QCOMPARE(usr.presets[0].tracks[0].sys.bytes[63], taken ? 9 : 1);
    }

    void sysexSlotKeepsWhatWasRead()
    {
        // A length past the slot stays as read; all 64 bytes are copied whatever it says.
        Bytes image(ZemraMixerUsrListData::kSize, 0);
        // Skips the DAW preset, the 32 CC tracks (32 × 71 = 2272) and three globes, giving 5626.
        const std::size_t globe3 = 3141 + 2272 + 71 * 3;
        image[globe3 + 5] = 90;
        for (std::size_t i = 0; i < 64; ++i)
            image[globe3 + 6 + i] = std::uint8_t(i + 1);
        // The led follows the 64-byte slot directly, so it would come out wrong if the length of
        // 90 moved the read position.
        image[globe3 + 70] = 250;
        ZemraMixerUsrListData usr;
        usr.setData(image);
        const ZemraMixerBtnData &globe = usr.presets[1].globes[3];
        QCOMPARE(globe.sys.length.data, 90);
        QCOMPARE(globe.sys.length.addr, std::int64_t(globe3 + 5));
        QCOMPARE(globe.sys.bytes.size(), std::size_t(64));
        QCOMPARE(globe.sys.bytes[0], 1);
        QCOMPARE(globe.sys.bytes[63], 64);
        QCOMPARE(globe.led.data, 250);
        QCOMPARE(globe.led.addr, std::int64_t(globe3 + 70));
    }

    // An empty block leaves the mode as it was, bytes after the first are ignored, and a value of
    // 2 is kept although there are only two presets.
    void modeByteIsTakenAsRead()
    {
        ZemraMixerGlobData glob;
        glob.setData({});
        QCOMPARE(glob.mode.data, 0);
        glob.setData({1, 0});
        QCOMPARE(glob.mode.data, 1);
        QCOMPARE(glob.mode.addr, 0);
        glob.setData({});
        QCOMPARE(glob.mode.data, 1);
        glob.setData({2});
        QCOMPARE(glob.mode.data, 2);
    }

    void targetsAreFiftyNineApartAndNamed()
    {
        int counts[4] = {};
        for (std::size_t i = 0; i < kZemraMixerSpots.size(); ++i) {
            const ZemraMixerSpot &a = kZemraMixerSpots[i];
            QVERIFY(QRectF(QPointF(), kZemraMixerPictureSize).contains(a.rect));
            // Indexes must run from 0 without gaps within each kind, in table order. The kind
            // itself indexes the counters, so it has to stay within 0 to 3.
            QCOMPARE(a.index, counts[a.kind]++);
            // Each pair is compared once. Spots that merely share an edge do not count as
            // intersecting.
            for (std::size_t j = i + 1; j < kZemraMixerSpots.size(); ++j)
                QVERIFY2(!a.rect.intersects(kZemraMixerSpots[j].rect),
                         qPrintable(zemraMixerControlName(a.kind, a.index)));
        }
        // The four counts add up to the 59 in the test's name.
        QCOMPARE(counts[ZemraMixerSpot::Knob], 8);
        QCOMPARE(counts[ZemraMixerSpot::Slider], 8);
        QCOMPARE(counts[ZemraMixerSpot::Track], 32);
        QCOMPARE(counts[ZemraMixerSpot::Globe], 11);
        // Strip 3 starts at 111.5 × 3 past the first.
        QCOMPARE(kZemraMixerSpots[3].rect, QRectF(362.5, 45, 64, 62));
        // Past the first 16 spots come four per strip, so index 38 is the third button of strip 5.
        // Its x is 100 + 111.5 × 5 = 657.5.
        QCOMPARE(kZemraMixerSpots[16 + 4 * 5 + 2].rect, QRectF(657.5, 257, 32, 31));
        // Names count from one: track 22 is 22 / 4 = 5, remainder 2, hence [6][3].
        QCOMPARE(zemraMixerControlName(ZemraMixerSpot::Track, 22), QStringLiteral("Track Button[6][3]"));
        QCOMPARE(zemraMixerControlName(ZemraMixerSpot::Globe, 10), QStringLiteral("Globe Button[11]"));
        QCOMPARE(zemraMixerControlName(ZemraMixerSpot::Knob, 0), QStringLiteral("Knob[1]"));
        QCOMPARE(zemraMixerControlName(ZemraMixerSpot::Slider, 7), QStringLiteral("Slider[8]"));
    }
};

QTEST_GUILESS_MAIN(TestZemraMixerData)
#include "test_zemra_mixer_data.moc"
