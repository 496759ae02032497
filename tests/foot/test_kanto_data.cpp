/*
 * Checks the models that turn a Kanto or KantoPlus memory image into fields and back, along with
 * the helpers for SysEx hex text, modes, function names, file names and modifiers. No page or
 * device is opened: an image goes in through setData, comes out through exportData, and must be
 * unchanged. Field addresses are compared with offsets written out as numbers, so a shift in the
 * layout is caught even when decoding and encoding shift together. Helpers are tested at the ends
 * of their ranges and just beyond them.
 */
#include "lib/core/devices/kanto/kanto_data.h"
#include "lib/core/midi/midi_names.h"
#include "lib/core/devices/kanto_plus/kanto_plus_data.h"
#include "tests/support/page_rig.h"

#include <QTest>

class TestKantoData : public QObject
{
    Q_OBJECT

private slots:
    void kantoDecodeEncodeRoundTrip()
    {
        const Bytes image = patternImage(KtLayout::kImageSize, 1, 256);
        KtModel model;
        // Done before any data is loaded: the sizes of the model's fields must add up to the whole
        // image, so a field left out or counted twice shows here.
        QCOMPARE(imagewalk::sizeOf(model), KtLayout::kImageSize);
        model.setData(image);
        QVERIFY(model.exportData() == image);
        // Records of 161 bytes from 13; buffers A of 128 bytes from 818, buffers B from 1330; keys of 4 from 1842.
        for (int s = 0; s < KtLayout::kSlots; ++s) {
            // Slot 3 starts at 13 + 161 * 3 = 496. Five records end at 818, exactly where the A
            // buffers begin.
            const std::size_t at = 13 + 161 * std::size_t(s);
            const Bytes record(image.begin() + std::ptrdiff_t(at), image.begin() + std::ptrdiff_t(at + 161));
            QVERIFY(model.records[std::size_t(s)].encodeForBle() == record);
            QCOMPARE(model.records[std::size_t(s)].workMode.addr, std::int64_t(at));
        }
        for (int s = 0; s < KtLayout::kSysExSlots; ++s) {
            const auto &r = model.records[std::size_t(s)];
            // Slot 3 has its A buffer at 818 + 384 = 1202 and its B buffer at 1330 + 384 = 1714.
            // The length byte is the first of the 128, so the buffer compared below starts at the
            // address of the length.
            QCOMPARE(r.sysExA.length.addr, std::int64_t(818 + 128 * s));
            QCOMPARE(r.sysExB.length.addr, std::int64_t(1330 + 128 * s));
            const auto b = image.begin() + r.sysExB.length.addr;
            QVERIFY(r.sysExB.buffer() == Bytes(b, b + 128));
        }
        for (int k = 0; k < KtLayout::kKeys; ++k) {
            QCOMPARE(model.keyboardKeys[std::size_t(k)].index.addr, std::int64_t(1842 + 4 * k));
            // A key is its index byte and three bytes kept as read: for key 0 the index is at 1842
            // and kept[2] at 1845. They must survive the round trip although the index is what the
            // page edits.
            QCOMPARE(model.keyboardKeys[std::size_t(k)].kept[2], image[std::size_t(1845 + 4 * k)]);
        }
        // Pairs of function and visual byte start at 2, so pair 4 has its visual byte at 2 + 2 * 4
        // + 1 = 11.
        QCOMPARE(model.slotPairs[4].visual.addr, 11);
        QCOMPARE(model.interfaceType.addr, 12);
        QCOMPARE(model.mode.maxVal, 12);
    }

    void wrongLengthIsIgnored_data()
    {
        QTest::addColumn<int>("kanto");
        QTest::addColumn<int>("plus");
        QTest::newRow("one short") << int(KtLayout::kImageSize - 1) << int(KtpLayout::kImageSize - 1);
        QTest::newRow("one long") << int(KtLayout::kImageSize + 1) << int(KtpLayout::kImageSize + 1);
    }

    void wrongLengthIsIgnored()
    {
        QFETCH(int, kanto);
        QFETCH(int, plus);
        KtModel kt;
        kt.setData(patternImage(std::size_t(kanto), 2));
        // An image of the wrong length is refused whole: nothing of it is loaded, and the model
        // stays all zeros.
        QCOMPARE(kt.exportData(), Bytes(KtLayout::kImageSize, 0));
        KtpModel ktp;
        ktp.setData(patternImage(std::size_t(plus), 2));
        QCOMPARE(ktp.exportData(), Bytes(KtpLayout::kImageSize, 0));
        // Addresses are not assigned either. After a good load this one is 23645, as the layout
        // test shows, so an address means something only once setData has accepted an image.
        QCOMPARE(ktp.mixGroup.addr, 0);
    }

    void kantoPlusLayout()
    {
        const Bytes image = patternImage(KtpLayout::kImageSize, 3, 256);
        KtpModel model;
        QCOMPARE(imagewalk::sizeOf(model), KtpLayout::kImageSize);
        model.setData(image);
        QVERIFY(model.exportData() == image);
        // An entry takes 422 bytes, 5 of its own and then a MIDI record of 417, which is why its
        // work mode is at 13514. Entry [5][3] is number 23, at 13509 + 23 * 422 = 23215.
        QCOMPARE(model.mixKeys[0][0].function.addr, 13509);
        QCOMPARE(model.mixKeys[0][0].midi.workMode.addr, 13514);
        QCOMPARE(model.mixGroup.addr, 23645);
        // Records are 417 bytes apart, four to a group: 1344 + 417 = 1761 starts group 1. Counting
        // back three records from 1344 puts the first at 93.
        QCOMPARE(model.advCustom[0][3].workMode.addr, 1344);
        QCOMPARE(model.advCustom[1][0].workMode.addr, 1761);
        QCOMPARE(model.advCustom[7][3].workMode.addr, 13020);
        // Three bytes per key, right after the 32 advanced records: 93 + 32 * 417 = 13437, and key
        // 23 is at 13437 + 69 = 13506. The next byte but two, 13509, begins the mix keys.
        QCOMPARE(model.customKeys[5][3][0].addr, 13506);
        QCOMPARE(model.mixKeys[5][3].function.addr, 23215);
        for (int g = 0; g < KtpLayout::kAdvGroups; ++g) {
            for (int s = 0; s < 4; ++s)
                QCOMPARE(model.advCustom[std::size_t(g)][std::size_t(s)].workMode.addr, std::int64_t(KtpLayout::adv(g, s)));
        }
        const Bytes adv = model.advCustom[2][1].encodeForBle();
        // 161 bytes of codes, then two SysEx buffers of 128: 161 + 256 = 417.
        QCOMPARE(adv.size(), std::size_t(417));
        QVERIFY(Bytes(adv.begin() + 161, adv.begin() + 289) == model.advCustom[2][1].sysExA.buffer());
        const Bytes mix = model.mixKeys[1][2].encodeForBle();
        QCOMPARE(mix.size(), std::size_t(422));
        QCOMPARE(std::int64_t(mix[5]), model.mixKeys[1][2].midi.workMode.data);
        // The pedal codes fill the 80 bytes from 13 up to 93, where the advanced records start.
        QCOMPARE(model.encodePedalCodes(), Bytes(image.begin() + 13, image.begin() + 93));
    }

    void copyFromKeepsAddresses()
    {
        KtpModel model;
        model.setData(patternImage(KtpLayout::kImageSize, 4));
        auto &bank = model.advCustom[0][0].bankA;
        const auto address = bank[0].type.addr;
        // Only values move. The address ties a code to its place in the image; if it were copied
        // too, two codes would claim the same bytes.
        bank[0].copyFrom(bank[1]);
        QCOMPARE(bank[0].type.data, bank[1].type.data);
        QCOMPARE(bank[0].type.addr, address);
    }

    void hexToBytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Bytes>("head");
        // The first byte expected is the count of data bytes, followed by the data. Case and
        // separators do not matter.
        QTest::newRow("blank and comma") << QStringLiteral("F0 7e,7F") << Bytes{3, 0xF0, 0x7E, 0x7F};
        QTest::newRow("odd digit dropped") << QStringLiteral("ABC") << Bytes{1, 0xAB};
        QTest::newRow("no digits") << QStringLiteral("xyz -") << Bytes{0};
        QTest::newRow("letters between") << QStringLiteral("f0 41 10 zz 42") << Bytes{4, 0xF0, 0x41, 0x10, 0x42};
    }

    void hexToBytes()
    {
        QFETCH(QString, text);
        QFETCH(Bytes, head);
        const Bytes buffer = ktHexToBytes(text);
        QCOMPARE(buffer.size(), std::size_t(128));
        QVERIFY(Bytes(buffer.begin(), buffer.begin() + std::ptrdiff_t(head.size())) == head);
        // The unused tail must be zero, as the whole buffer of 128 is compared and written, not
        // just its used part.
        QVERIFY(std::all_of(buffer.begin() + std::ptrdiff_t(head.size()), buffer.end(), [](auto b) { return b == 0; }));
    }

    void hexLimits()
    {
        // 300 digits make 150 bytes, but one of the 128 places holds the length, so 127 are kept
        // and the rest dropped.
        const Bytes longest = ktHexToBytes(QString(300, QLatin1Char('1')));
        QCOMPARE(longest[0], 127);
        QCOMPARE(longest[127], 0x11);
        Bytes buffer(128, 0);
        buffer[0] = 2;
        buffer[1] = 0x0A;
        buffer[2] = 0xFF;
        QCOMPARE(ktBytesToHex(buffer), QStringLiteral("0A FF"));
        // The length decides, not the contents: the old bytes are still there but are not shown.
        buffer[0] = 0;
        QCOMPARE(ktBytesToHex(buffer), QString());
        // A length beyond the buffer is cut to 127, so nothing past its end is read.
        buffer[0] = 200;
        QCOMPARE(ktBytesToHex(buffer).split(QLatin1Char(' ')).size(), 127);
        // Here there is not even a length byte to read.
        QCOMPARE(ktBytesToHex(Bytes{}), QString());
    }

    void modeMapping()
    {
        // Indexed by mode: modes 2 to 10 sit one tile further on, because modes 11 and 12 share
        // tile 2. Values outside 0 to 12 are clamped, so 255 acts as 12 and -3 as 0.
        const int tileOf[] = {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 2, 2};
        for (int v = 0; v <= 12; ++v)
            QCOMPARE(kanto::tileOfMode(v), tileOf[v]);
        QCOMPARE(kanto::tileOfMode(255), 2);
        QCOMPARE(kanto::tileOfMode(-3), 0);
        // Holds from tile to mode and back, but not the other way round: two modes share tile 2,
        // and modeOfTile can return just one of them.
        for (int t = 0; t < kanto::kTiles; ++t)
            QCOMPARE(kanto::tileOfMode(kanto::modeOfTile(t)), t);
    }

    void functionNames()
    {
        QCOMPARE(midinames::functionChoice(7, false), QStringLiteral("MIDI CC7   ·   Channel Volume MSB"));
        QCOMPARE(midinames::functionChoice(133, false), QStringLiteral("Reset All Receivers   ·   Restore power-up state"));
        QCOMPARE(midinames::functionChoice(128, true), QStringLiteral("Program Change   ·   Select Preset"));
        QCOMPARE(midinames::controllerName(3), QStringLiteral("Undefined"));
        // Controllers end at 127. The function list goes on above that with entries such as 128
        // and 133, which have no controller name.
        QCOMPARE(midinames::controllerName(128), QString());
    }

    void suggestedName()
    {
        const QDateTime when(QDate(2025, 3, 7), QTime(14, 5, 9, 123));
        // The microseconds 456 follow the milliseconds directly, and are left out when 0. Dashes
        // replace the colons of the time, which Windows does not allow in file names.
        QCOMPARE(ktp::suggestedFileName(when, 456), QStringLiteral("KantoPlus_2025-03-07T14-05-09.123456.ktp"));
        QCOMPARE(ktp::suggestedFileName(when, 0), QStringLiteral("KantoPlus_2025-03-07T14-05-09.123.ktp"));
    }

    void modifiers()
    {
        QCOMPARE(ktp::modifierOfByte(0), 0);
        QCOMPARE(ktp::modifierOfByte(5), 0);
        // Bytes between two steps fall to the lower one: 63 is one short of 64, the byte of
        // modifier 2, and still reads as 1.
        QCOMPARE(ktp::modifierOfByte(63), 1);
        QCOMPARE(ktp::modifierOfByte(200), 4);
        QCOMPARE(ktp::byteOfModifier(2), 64);
        QCOMPARE(ktp::byteOfModifier(0), 0);
    }
};

QTEST_MAIN(TestKantoData)
#include "test_kanto_data.moc"
