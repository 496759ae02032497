/*
 * Runs the LUMOPAD MINI editor page against a simulated device and checks both ends: what the page
 * shows and which bytes the device receives. A typical test fills two memory blocks, global region
 * 4 and preset region 5, opens the page through the rig, clears the request log, and then acts as
 * the user or changes the device memory. Edits are compared after the rig has drained them, while
 * whole-block actions are awaited through the page's toasts or busy state. Functions ending in
 * _data supply the rows for the test of the same name.
 */
#include "lib/core/devices/lumopadmin/lumopadmin_data.h"
#include "lib/desktop/editor_registry.h"
#include "lib/desktop/pages/kit/color_picker.h"
#include "lib/desktop/pages/kit/kit_choosers.h"
#include "lib/desktop/pages/kit/kit_switches.h"
#include "lib/desktop/pages/kit/midi_monitor.h"
#include "lib/desktop/pages/kit/number_field.h"
#include "lib/desktop/pages/kit/sysex_field.h"
#include "lib/desktop/pages/lumopadmin/lumopadmin_desktop_page.h"
#include "lib/generated/l10n.h"
#include "tests/pads/pocket_rig.h"
#include "tests/support/page_widgets.h"
#include "tests/support/scripted_chooser.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

using Page = LumoPadMinDesktopPage;
using pocketrig::Reads;
using pocketrig::Writes;

namespace {

// A preset is 112 records of 42 bytes (4704 in all), then 16 control-key bytes from 4704, one byte
// at 4720, the pad curve at 4721 and aftertouch at 4722, which makes 4723. The image builder and
// the expected write addresses rest on this layout.
constexpr std::uint32_t kPreset = 4723;
constexpr std::uint32_t kUsr = 4 * kPreset;
// Within a record the type is at 0, the channel at 1, three values at 2 to 4, the colour at 5 to
// 7, Led at 8, the SysEx length at 9 and 32 message bytes at 10 to 41.
constexpr std::uint32_t kRecord = 42;

// Tempo 100, swing 55, 1/16, sync off, latch on, byte 6 = 9, the given preset, every pad bank 1.
Bytes globImage(std::uint8_t preset = 1, std::array<std::uint8_t, 4> banks = {0, 0, 0, 0})
{
    // Tempo takes the first two bytes, low byte first. Byte 7 is the index of the shown preset,
    // and preset p keeps its bank at 8 + p, so index 1 has its bank at address 9.
    return {100, 0, 55, 4, 0, 1, 9, preset, banks[0], banks[1], banks[2], banks[3]};
}

// Presets whose records have valid types and channels and all positions pads; record r of preset p has the
// colour (r % 16 * 15, r / 16 * 36, 40 + p * 50), so each bank shows its own colours.
Bytes usrImage(unsigned seed = 1)
{
    // The pattern has to come first, because the loops overwrite parts of it. Values, Led and
    // SysEx bytes keep what the pattern gave them, which depends on the seed.
    Bytes u = patternImage(kUsr, seed);
    for (std::uint32_t p = 0; p < 4; ++p) {
        const std::uint32_t base = p * kPreset;
        for (std::uint32_t r = 0; r < 112; ++r) {
            const std::uint32_t rec = base + kRecord * r;
            // Types run from 0 to 3 here, so no record is a custom pad (type 4). A test that needs
            // the SysEx field sets the type byte itself.
            u[rec] = std::uint8_t(r % 4);
            u[rec + 1] = std::uint8_t(r % 16);
            // Record 20 of preset index 1 becomes (4 * 15, 1 * 36, 40 + 50) = (60, 36, 90). The
            // largest results are 225, 216 and 190, so nothing wraps in a byte.
            u[rec + 5] = std::uint8_t(r % 16 * 15);
            u[rec + 6] = std::uint8_t(r / 16 * 36);
            u[rec + 7] = std::uint8_t(40 + p * 50);
            u[rec + 9] = 3;
        }
        // Zero means that the position plays its pad. A value such as 4 would make the page show
        // the control rows instead of the record's rows.
        for (std::uint32_t m = 0; m < 16; ++m)
            u[base + 4704 + m] = 0;
        u[base + 4721] = 1;
        u[base + 4722] = 0;
    }
    return u;
}

// Preset and record both count from 0. Record 32 of preset 3 starts at 3 * 4723 + 42 * 32 = 15513;
// adding a field's offset gives the address its write must carry.
std::uint32_t recordAddress(int preset, int record)
{
    return std::uint32_t(preset) * kPreset + kRecord * std::uint32_t(record);
}

struct Rig : pocketrig::Rig<Page> {
    // The preset block comes first here because many tests change only that one, but the base
    // class takes the global block first. Both have the same type, so the compiler would not
    // notice a swap.
    explicit Rig(Bytes usr = usrImage(), Bytes glob = globImage())
        : pocketrig::Rig<Page>(QStringLiteral("LUMOPAD MINI"), QStringLiteral("LUMOPAD MINI_3"), glob, usr,
                               QStringLiteral("LUMOPAD MINI"))
    {
    }
};

// Lists a full load as (region, size) pairs: the 12 global bytes, then the preset block in chunks.
// The order matters, because tests compare the whole list.
Reads loadReads()
{
    Reads out{{4, 12}};
    for (const auto &r : pocketrig::blockReads(5, int(kUsr)))
        out.push_back(r);
    return out;
}

// Gives null when the page has no such field at the moment. controlKeys relies on that to show
// that the Led row is gone.
kit::NumberField *numberField(QWidget *page, const QString &label)
{
    return findIn<kit::NumberField>(page, label);
}

kit::Dropdown *dropdown(QWidget *page, const QString &label)
{
    return findIn<kit::Dropdown>(page, label);
}

QPushButton *pageButton(QWidget *page, const char *name)
{
    return findIn<QPushButton>(page, QString::fromLatin1(name));
}

// Takes the expected colour from the page's model, so a test compares picture and model without
// restating RGB numbers. The indexes are used as they come: preset must be 0 to 3 and record 0 to
// 111.
QColor recordColour(const Page *page, int preset, int record)
{
    return kit::cellColor(page->usr().presets[std::size_t(preset)].pads[std::size_t(record)].color);
}

} // namespace

// Qt Test runs the private slots in declaration order. Tests that open a page build their own rig,
// so neither device memory nor page state carries over from one test or data row to the next.
class TestLumoPadMinPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { preparePageLook(QStringLiteral(VELORAN_SOURCE_DIR)); }

    void loadReadsTheTwoBlocks()
    {
        Rig rig;
        Page *page = rig.open();
        QVERIFY(!page->errorText());
        QCOMPARE(rig.reads(), loadReads());
        // 18892 bytes take 18 reads of 1009 and one of 730, which is 19 after the single global
        // read. The literal count also checks the helper that builds the expected list.
        QCOMPARE(int(rig.reads().size()), 1 + 19);
        QVERIFY(page->isPollRunning());
        QCOMPARE(page->window()->size(), QSize(1010, 720));
        QCOMPARE(page->padPanelTitle(), QStringLiteral("PAD1"));
        QVERIFY(page->devicePanel()->target(12)->isMarked());
        QCOMPARE(page->devicePanel()->target(0)->accessibleName(), QStringLiteral("Pad 13"));
        // Rows 261 units apart, columns 260.
        QCOMPARE(page->devicePanel()->target(12)->pictureRect(), QRectF(84, 875, 219, 219));
        // Slot 7 is row 1, column 3, counted from 0 at the top left: x = 84 + 3 * 260 = 864, and
        // two rows above slot 12, y = 875 - 2 * 261 = 353.
        QCOMPARE(page->devicePanel()->target(7)->pictureRect(), QRectF(864, 353, 219, 219));
        // The stored index is 1, but the entries are numbered from 1, hence "Presets 2".
        QCOMPARE(dropdown(page, QStringLiteral("presetChoice"))->currentText(), QStringLiteral("Presets 2"));
        QCOMPARE(numberField(page, QStringLiteral("Tempo"))->box()->text(), QStringLiteral("100"));
        // No factory reset on this device.
        QVERIFY(!page->findChild<QPushButton *>(QStringLiteral("factoryResetButton")));
        for (const char *name : {"saveButton", "exportButton", "importButton", "calibrateButton"})
            QVERIFY2(pageButton(page, name), name);
        // The monitor lists what arrives from now on, the device's own packets left out.
        rig.env.midi().emitFrom(rig.dev, {0x90, 0x3C, 0x64});
        QTRY_COMPARE(page->monitor()->log()->rowCount(), 1);
        QCOMPARE(page->monitor()->clearButton()->width(), 120);
        QCOMPARE(page->monitor()->clearButton()->text(), QStringLiteral("Clear"));
    }

    void failedLoadShowsTheText_data()
    {
        QTest::addColumn<int>("region");
        QTest::newRow("global") << 4;
        QTest::newRow("presets") << 5;
    }
    // Either block may be the one that cannot be read. Both cases must end in the same text and
    // leave polling off, since there is no complete state to compare a poll with.
    void failedLoadShowsTheText()
    {
        QFETCH(int, region);
        Rig rig;
        rig.dev->failRequest(SysexCodec::kRead, std::uint8_t(region));
        Page *page = rig.open();
        QCOMPARE(page->errorText().value_or(QString()), QStringLiteral("Failed to read device config"));
        QVERIFY(!page->isPollRunning());
    }

    // Each step clears the request log before it acts, so the list shows that step's reads alone.
    // A single 12-byte read means the presets were kept; the full load list means that the page
    // saw a new preset index.
    void pollRereadsPresetsOnlyWhenThePresetChanges()
    {
        Rig rig;
        Page *page = rig.open();
        rig.dev->clearRequests();
        rig.pollOnce(page);
        QCOMPARE(rig.reads(), (Reads{{4, 12}}));

        // Byte 6 alone: decoded again, nothing else read.
        rig.dev->load(4, 6, {10});
        rig.dev->clearRequests();
        rig.pollOnce(page);
        QCOMPARE(rig.reads(), (Reads{{4, 12}}));

        // The preset's bank changed on the device: the pads of bank 4 show, nothing else is read.
        rig.dev->load(4, 9, {3});
        rig.dev->clearRequests();
        rig.pollOnce(page);
        QCOMPARE(rig.reads(), (Reads{{4, 12}}));
        QCOMPARE(dropdown(page, QStringLiteral("Pad Bank"))->currentText(), QStringLiteral("4"));
        // Bank byte 3 puts slot 12, which is position 0, on record 3 * 16 + 0 = 48.
        QCOMPARE(page->devicePanel()->target(12)->fill().rgb(), recordColour(page, 1, 48).rgb());

        // A preset picked on the page is written and re-reads nothing, then or at the next poll.
        rig.dev->clearRequests();
        dropdown(page, QStringLiteral("presetChoice"))->pick(2);
        rig.drain(page);
        // This poll finds the index that the page itself has just written. It must not count as a
        // change, or each pick would cost a full read of the presets.
        rig.pollOnce(page);
        QCOMPARE(rig.reads(), (Reads{{4, 12}}));
        QCOMPARE(page->padPanelTitle(), QStringLiteral("PAD1"));

        // Another preset on the device: the presets are read again and shown.
        const Bytes usr = usrImage(9);
        // The device gets new presets along with the new index. With the old contents left in
        // place, the comparison below could not show that the page took over what it read.
        rig.dev->load(5, 0, usr);
        rig.dev->load(4, 7, {3});
        rig.dev->clearRequests();
        rig.pollOnce(page);
        QCOMPARE(rig.reads(), loadReads());
        QCOMPARE(dropdown(page, QStringLiteral("presetChoice"))->currentText(), QStringLiteral("Presets 4"));
        // Encoding the model gives 0 at offset 4720 of each preset, whatever the device holds
        // there, so the expected image is a copy with those four bytes cleared.
        QVERIFY(imagewalk::encode(page->usr()) == [&] {
            Bytes kept = usr;
            for (std::uint32_t p = 0; p < 4; ++p)
                kept[p * kPreset + 4720] = 0; // the byte the model drops
            return kept;
        }());
    }

    // One edit as the user makes it, and exactly what the device receives.
    void edits_data()
    {
        // An edit is a small script split at spaces: the action, then a label and a value where
        // the action needs them. The expected writes are (region, address, bytes), so a row also
        // fails when the right value goes to the wrong place.
        QTest::addColumn<QString>("edit");
        QTest::addColumn<Writes>("writes");
        const std::uint32_t p = kPreset; // preset 2 is shown (index 1)
        const std::uint32_t rec = recordAddress(1, 0); // slot 12, bank 1: record 0
        QTest::newRow("preset") << "preset 2" << Writes{{4, 7, {2}}};
        QTest::newRow("tempo 120") << "number Tempo 120" << Writes{{4, 0, {120, 0}}};
        // 400 is limited to 300, which is 1 * 256 + 44 and goes out low byte first.
        QTest::newRow("tempo clamped to 300") << "number Tempo 400" << Writes{{4, 0, {44, 1}}};
        QTest::newRow("swing") << "number Swing 60" << Writes{{4, 2, {60}}};
        QTest::newRow("time") << "pick Time 5" << Writes{{4, 3, {5}}};
        QTest::newRow("sync") << "toggle Sync" << Writes{{4, 4, {1}}};
        QTest::newRow("latch") << "toggle Latch" << Writes{{4, 5, {0}}};
        // Banks lie in the global block at 8 + preset index, so the shown preset writes address 9
        // and its preset block stays untouched.
        QTest::newRow("pad bank of preset 2") << "pick Pad Bank 6" << Writes{{4, 9, {6}}};
        QTest::newRow("pad curve") << "pick PadCurve 3" << Writes{{5, p + 4721, {3}}};
        QTest::newRow("aftertouch") << "toggle Aftertouch" << Writes{{5, p + 4722, {1}}};
        // Slot 12 is position 0, so its control key is the first of the 16 bytes at 4704.
        QTest::newRow("control key") << "pick Mode 1" << Writes{{5, p + 4704, {1}}};
        QTest::newRow("type") << "pick Type 1" << Writes{{5, rec, {1}}};
        QTest::newRow("channel") << "pick Channel 9" << Writes{{5, rec + 1, {9}}};
        QTest::newRow("value 1") << "number value1 64" << Writes{{5, rec + 2, {64}}};
        QTest::newRow("value 2") << "number value2 0" << Writes{{5, rec + 3, {0}}};
        QTest::newRow("value 3") << "number value3 1" << Writes{{5, rec + 4, {1}}};
        QTest::newRow("led") << "number Led 255" << Writes{{5, rec + 8, {255}}};
        // Length and message travel as one run from offset 9 of the record: the count 4, then the
        // four bytes.
        QTest::newRow("sysex run") << "sysex F0 7E 01 F7" << Writes{{5, rec + 9, {4, 0xF0, 0x7E, 0x01, 0xF7}}};
        // The braces make a vector with the single byte 32, which is the expected length;
        // parentheses would make 32 zero bytes. The loop then appends the message, 0 to 31.
        Bytes longRun{32};
        for (int i = 0; i < 32; ++i)
            longRun.push_back(std::uint8_t(i));
        QString forty;
        for (int i = 0; i < 40; ++i)
            forty += QStringLiteral("%1 ").arg(i, 2, 16, QLatin1Char('0'));
        // Forty bytes are typed and the first 32 are kept. With the length in front the run has 33
        // bytes and ends at offset 41, the record's last byte, so the next record is not touched.
        QTest::newRow("sysex cut to 32") << QStringLiteral("sysex ") + forty << Writes{{5, rec + 9, longRun}};
    }
    // The page opens on preset index 1 with slot 12 selected, so record edits land in record 0 at
    // address 4723. The log is cleared after loading; then the script's first word decides which
    // control is operated.
    void edits()
    {
        QFETCH(QString, edit);
        QFETCH(Writes, writes);
        Bytes usr = usrImage();
        usr[kPreset + 0] = 0; // record 0 of preset 2: a note pad
        // Fixes value 2 at 90, so typing 0 in the value2 row is a change whatever the pattern had
        // put there.
        usr[kPreset + 3] = 90;
        // The SysEx field exists only for a stored type of 4, so these rows turn the note pad into
        // a custom pad before the page opens.
        if (edit.startsWith(QStringLiteral("sysex")))
            usr[kPreset + 0] = 4;
        Rig rig(usr);
        Page *page = rig.open();
        rig.dev->clearRequests();
        const QStringList words = edit.split(QLatin1Char(' '));
        // Splitting at spaces cuts "Pad Bank" in two, so the first half stands for the whole
        // label. "PadCurve" is one word and is not affected. The pick branch takes its value from
        // the last word for the same reason.
        const QString name = words.value(1) == QStringLiteral("Pad") ? QStringLiteral("Pad Bank") : words.value(1);
        if (words[0] == QStringLiteral("preset")) {
            dropdown(page, QStringLiteral("presetChoice"))->pick(words[1].toInt());
        } else if (words[0] == QStringLiteral("number")) {
            auto *holder = findIn<QWidget>(page, name);
            QVERIFY(holder);
            // A label such as Tempo finds the number field itself, while value1 to value3 find a
            // holder with the field inside, so both shapes are handled.
            auto *field = qobject_cast<kit::NumberField *>(holder) ? qobject_cast<kit::NumberField *>(holder)
                                                                   : holder->findChild<kit::NumberField *>();
            typeInto(field, words[2]);
        } else if (words[0] == QStringLiteral("pick")) {
            dropdown(page, name)->pick(words.last().toInt());
        } else if (words[0] == QStringLiteral("toggle")) {
            QTest::mouseClick(findIn<kit::ToggleSwitch>(page, name), Qt::LeftButton);
        } else {
            auto *field = findIn<kit::SysExField>(page, QStringLiteral("sysexField"));
            QVERIFY(field);
            // Skips the six characters of "sysex " and keeps the rest with its spaces, which the
            // split word list no longer has in one piece.
            field->editor()->setPlainText(edit.mid(6));
            QTest::mouseClick(field->applyButton(), Qt::LeftButton);
        }
        rig.drain(page);
        // Compares the complete list, so an additional write fails the row just as a wrong one
        // does.
        QCOMPARE(rig.allWrites(), writes);
        if (edit.startsWith(QStringLiteral("sysex"))) {
            // The model holds the message and zeros after it; the field shows what was taken.
            const LumoPadMinSysData &sys = page->usr().presets[1].pads[0].sys;
            const Bytes &run = std::get<2>(writes.front());
            QCOMPARE(sys.length.data, std::int64_t(run[0]));
            QVERIFY(std::equal(run.begin() + 1, run.end(), sys.bytes.begin()));
            // The first byte of the run is the length, so the message has run.size() - 1 bytes and
            // the zeros start there. For the 32-byte message that range is empty and the check
            // holds trivially.
            QVERIFY(std::all_of(sys.bytes.begin() + std::ptrdiff_t(run.size() - 1), sys.bytes.end(),
                                [](std::uint8_t b) { return b == 0; }));
        }
    }

    // A tap on a target edits the record of its position in the preset's bank.
    void targetsSelectRecordsOfTheBank_data()
    {
        QTest::addColumn<int>("preset");
        QTest::addColumn<int>("bank");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("record");
        QTest::newRow("bank 1, top left") << 1 << 0 << 0 << "PAD13" << 12;
        QTest::newRow("bank 2, pad 6") << 1 << 1 << 9 << "PAD6" << 21;
        QTest::newRow("bank 4, pad 6") << 1 << 3 << 9 << "PAD6" << 53;
        QTest::newRow("bank 7, top left") << 1 << 6 << 0 << "PAD13" << 108;
        QTest::newRow("bank byte 9, top right") << 1 << 9 << 3 << "PAD16" << 111;
        QTest::newRow("preset 4, bank 3, pad 1") << 3 << 2 << 12 << "PAD1" << 32;
    }
    // Slots count from the top left and pads from the bottom left. Slot 9 is row 2, column 1,
    // which is position 5 or PAD6; in bank 4 (byte 3) that gives record 3 * 16 + 5 = 53.
    void targetsSelectRecordsOfTheBank()
    {
        QFETCH(int, preset);
        QFETCH(int, bank);
        QFETCH(int, slot);
        QFETCH(QString, title);
        QFETCH(int, record);
        std::array<std::uint8_t, 4> banks{5, 5, 5, 5}; // other presets' banks do not count
        banks[std::size_t(preset)] = std::uint8_t(bank);
        Rig rig(usrImage(), globImage(std::uint8_t(preset), banks));
        Page *page = rig.open();
        QTest::mouseClick(page->devicePanel()->target(slot), Qt::LeftButton);
        QCOMPARE(page->selectedSlot(), slot);
        QCOMPARE(findIn<QLabel>(page, QStringLiteral("padPanelTitle"))->text(), title);
        QVERIFY(page->devicePanel()->target(slot)->isMarked());
        // Slot 12 is marked when the page opens. It must lose the mark after the tap, except in
        // the row that taps slot 12 itself.
        QVERIFY(!page->devicePanel()->target(12)->isMarked() || slot == 12);
        // Every target shows its record's colour in the bank, at 45 %.
        for (int s = 0; s < 16; ++s) {
            // The bank byte is limited to 6, the last bank. Byte 9 therefore shows records 96 to
            // 111, and slot 3, position 15, shows record 111.
            const int r = std::min(bank, 6) * 16 + pocket::positionOf(s);
            QCOMPARE(page->devicePanel()->target(s)->fill().rgb(), recordColour(page, preset, r).rgb());
        }
        // QColor::rgb() leaves the alpha out, so the comparisons above say nothing about
        // transparency and it needs its own check.
        QCOMPARE(qRound(page->devicePanel()->target(slot)->fill().alphaF() * 100), 45);
        maybeRender(page, QStringLiteral("lumopadmin-preset%1-bank%2-slot%3").arg(preset + 1).arg(bank + 1).arg(slot));
        // Clears the log after the tap, so the list below holds only the Led edit. The address of
        // that write shows which record the tap really selected.
        rig.dev->clearRequests();
        typeInto(numberField(page, QStringLiteral("Led")), QStringLiteral("77"));
        rig.drain(page);
        QCOMPARE(rig.allWrites(), (Writes{{5, recordAddress(preset, record) + 8, {77}}}));
        // Pins one address as a plain number, 3 * 4723 + 42 * 32 + 8 = 15521, so that an error in
        // recordAddress cannot cancel itself out on both sides of the comparison.
        if (preset == 3 && record == 32)
            QCOMPARE(recordAddress(preset, record) + 8, std::uint32_t(15521));
    }

    // Control keys: "Control" always starts at "Note Repeat", in every bank; the picture keeps the record's
    // colour.
    void controlKeys()
    {
        Bytes usr = usrImage();
        usr[kPreset + 4704 + 12] = 4; // pad 13 of preset 2: "Swing +"
        Rig rig(usr);
        Page *page = rig.open();
        // Slot 0 is the top-left target, pad 13, so its position is 12 and its control key lies at
        // 4723 + 4704 + 12 = 9439.
        page->_select(0);
        QCOMPARE(dropdown(page, QStringLiteral("Mode"))->currentText(), QStringLiteral("Control"));
        QCOMPARE(dropdown(page, QStringLiteral("Function"))->currentText(), QStringLiteral("Swing +"));
        QVERIFY(!dropdown(page, QStringLiteral("Type")));
        QVERIFY(!numberField(page, QStringLiteral("Led")));
        rig.dev->clearRequests();
        // Choosing Control again starts over at function 1 and does not keep the stored 4.
        dropdown(page, QStringLiteral("Mode"))->pick(1);
        rig.drain(page);
        QCOMPARE(rig.allWrites(), (Writes{{5, 9439, {1}}}));
        // Stored functions start at 1 because 0 means pad, so entry 7 of the list is stored as 8.
        dropdown(page, QStringLiteral("Function"))->pick(7);
        rig.drain(page);
        QCOMPARE(rig.memory(5, 9439, 1), Bytes{8});
        // Control keys belong to the preset and not to a bank, so the function stays while the
        // colour moves on to record 5 * 16 + 12 = 92.
        dropdown(page, QStringLiteral("Pad Bank"))->pick(5);
        rig.drain(page);
        QCOMPARE(dropdown(page, QStringLiteral("Function"))->currentText(), QStringLiteral("Latch"));
        QCOMPARE(page->devicePanel()->target(0)->fill().rgb(), recordColour(page, 1, 5 * 16 + 12).rgb());
        // Back to a pad: the record's rows return; the records were never written.
        rig.dev->clearRequests();
        dropdown(page, QStringLiteral("Mode"))->pick(0);
        rig.drain(page);
        QCOMPARE(rig.allWrites(), (Writes{{5, 9439, {0}}}));
        QVERIFY(dropdown(page, QStringLiteral("Type")));
    }

    // Rows follow the stored type; a value outside the field shows clamped and stays stored.
    void padRowsByType_data()
    {
        // In the hint column a null string means that there is no hint label, while an empty one
        // means that the label exists without text. In the labels column an empty list means no
        // value rows, and empty strings mean rows whose label is not checked.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("value1");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<bool>("sysex");
        QTest::newRow("note") << 0 << 60 << QStringList{"Note", "MinVel", "MaxVel"} << "C (4)" << false;
        QTest::newRow("cc toggle") << 1 << 7 << QStringList{"CC", "Value1", "Value2"} << "Channel Volume MSB" << false;
        QTest::newRow("momentary, value past 127") << 2 << 200 << QStringList{"CC", "Up", "Down"} << "" << false;
        QTest::newRow("program") << 3 << 5 << QStringList{"LSB", "MSB", "Program"} << QString() << false;
        QTest::newRow("custom") << 4 << 5 << QStringList{} << QString() << true;
        // An unknown type shows "Custom" in the type list but gets three value rows and no SysEx
        // field, so the rows depend on the stored byte and not on the displayed entry.
        QTest::newRow("type 7") << 7 << 5 << QStringList{"", "", ""} << QString() << false;
    }
    void padRowsByType()
    {
        QFETCH(int, type);
        QFETCH(int, value1);
        QFETCH(QStringList, labels);
        QFETCH(QString, hint);
        QFETCH(bool, sysex);
        Bytes usr = usrImage();
        usr[kPreset] = std::uint8_t(type);
        usr[kPreset + 2] = std::uint8_t(value1);
        Rig rig(usr);
        Page *page = rig.open();
        // The condition also keeps 7 from being used as an index into the list of type names.
        QCOMPARE(dropdown(page, QStringLiteral("Type"))->currentText(),
                 type == 7 ? QStringLiteral("Custom") : pads::padTypes()[type]);
        for (int i = 0; i < 3; ++i) {
            auto *holder = findIn<QWidget>(page, QStringLiteral("value%1").arg(i + 1));
            QCOMPARE(holder != nullptr, !labels.isEmpty());
            if (!labels.isEmpty() && !labels[i].isEmpty())
                QVERIFY(numberField(page, labels[i]));
        }
        auto *hintLabel = findIn<QLabel>(page, QStringLiteral("valueHint"));
        QCOMPARE(hintLabel != nullptr, !hint.isNull());
        if (hintLabel)
            QCOMPARE(hintLabel->text(), hint);
        auto *field = findIn<kit::SysExField>(page, QStringLiteral("sysexField"));
        QCOMPARE(field != nullptr, sysex);
        if (field)
            QVERIFY(field->findChild<QLabel *>() != nullptr);
        QVERIFY(numberField(page, QStringLiteral("Led")));
        QVERIFY(pageButton(page, "padColor"));
        if (value1 > 127) {
            auto *value = findIn<QWidget>(page, QStringLiteral("value1"))->findChild<kit::NumberField *>();
            QCOMPARE(value->box()->text(), QStringLiteral("127"));
            rig.dev->clearRequests();
            // Focus passing through, and Enter on the shown value, write nothing.
            value->box()->setFocus();
            QTest::keyClick(value->box(), Qt::Key_Return);
            numberField(page, QStringLiteral("Led"))->box()->setFocus();
            // The pause gives a late write time to appear before the list is checked for being
            // empty.
            settle(20);
            QVERIFY(rig.writes().empty());
            QCOMPARE(page->usr().presets[1].pads[0].values[0].data, 200);
        }
    }

    // Bytes 5 to 7 of record 0 are set to pure red, so the start colour is known. The dialog is
    // opened three times: cancelled after a pick, confirmed unchanged, and confirmed with a new
    // colour.
    void colourDialog()
    {
        Bytes usr = usrImage();
        usr[kPreset + 5] = 255;
        usr[kPreset + 6] = 0;
        usr[kPreset + 7] = 0;
        Rig rig(usr);
        Page *page = rig.open();
        rig.dev->clearRequests();
        QPushButton *swatch = pageButton(page, "padColor");
        QCOMPARE(swatch->accessibleName(), QStringLiteral("Pad color"));

        // Cancel after a pick: nothing.
        QTest::mouseClick(swatch, Qt::LeftButton);
        settle(20);
        kit::ColorPicker *picker = rig.openPicker();
        QVERIFY(picker);
        QCOMPARE(picker->color(), QColor(255, 0, 0));
        QCOMPARE(pocketrig::dialogButton(picker, QStringLiteral("cancelButton"))->text(), QStringLiteral("Cancel"));
        picker->setColor(QColor(0, 0, 255));
        QTest::mouseClick(pocketrig::dialogButton(picker, QStringLiteral("cancelButton")), Qt::LeftButton);
        settle(20);
        QVERIFY(rig.writes().empty());
        // Blue would be 255 if the cancelled pick had reached the model.
        QCOMPARE(page->usr().presets[1].pads[0].color[2].data, 0);

        // OK without a change writes the colour again, one write at the red cell.
        QTest::mouseClick(swatch, Qt::LeftButton);
        settle(20);
        // Each opening looks up the picker again; the pointer from the earlier dialog must not be
        // used after that dialog was closed.
        picker = rig.openPicker();
        maybeRender(page, QStringLiteral("lumopadmin-colour"));
        QCOMPARE(pocketrig::dialogButton(picker, QStringLiteral("confirmButton"))->text(), QStringLiteral("OK"));
        QTest::mouseClick(pocketrig::dialogButton(picker, QStringLiteral("confirmButton")), Qt::LeftButton);
        rig.drain(page);
        // Red, green and blue go out as one run of three bytes from offset 5, not as three writes.
        QCOMPARE(rig.allWrites(), (Writes{{5, kPreset + 5, {255, 0, 0}}}));

        rig.dev->clearRequests();
        QTest::mouseClick(swatch, Qt::LeftButton);
        settle(20);
        picker = rig.openPicker();
        picker->setColor(QColor(255, 128, 0));
        QTest::mouseClick(pocketrig::dialogButton(picker, QStringLiteral("confirmButton")), Qt::LeftButton);
        rig.drain(page);
        QCOMPARE(rig.allWrites(), (Writes{{5, kPreset + 5, {255, 128, 0}}}));
        QCOMPARE(page->devicePanel()->target(12)->fill().rgb(), QColor(255, 128, 0).rgb());
    }

    // Closing the page while the dialog is open must count as a cancel: no colour is written.
    void colourDialogClosedWithThePage()
    {
        Rig rig;
        rig.open();
        rig.dev->clearRequests();
        QTest::mouseClick(findIn<QPushButton>(&rig.env.view(), QStringLiteral("padColor")), Qt::LeftButton);
        settle(20);
        QVERIFY(rig.openPicker());
        rig.close();
        settle(20);
        QVERIFY(rig.writes().empty());
    }

    void exportPreset()
    {
        Rig rig;
        Page *page = rig.open();
        QStringList toasts;
        connect(page, &kit::EditorPage::toastShown, this, [&](const QString &t) { toasts << t; });
        ScriptedChooser chooser(rig.env.messenger());
        QTemporaryDir dir;
        // Notes the number of toasts before the click and waits for one more. Success and failure
        // both end in a toast, so the helper serves both.
        const auto exportTo = [&](const QString &name) {
            chooser.savePath = dir.filePath(name);
            const qsizetype before = toasts.size();
            QTest::mouseClick(pageButton(page, "exportButton"), Qt::LeftButton);
            rig.waitUntil([&] { return toasts.size() > before; });
        };
        // The extension in capitals is accepted as it is; otherwise the file would not be found
        // under this exact name below.
        exportTo(QStringLiteral("BACKUP.LMQ"));
        QCOMPARE(toasts.last(), QStringLiteral("Exported preset 2"));
        QCOMPARE(chooser.calls, QStringList{QStringLiteral("saveFile:lumopad-mini-preset2.lmq")});
        QCOMPARE(chooser.titles, QStringList{QStringLiteral("Export preset 2")});
        QCOMPARE(chooser.extensions.first(), QVariantList{QStringLiteral("lmq")});
        QFile saved(dir.filePath(QStringLiteral("BACKUP.LMQ")));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // The file must match the device memory byte for byte, including offset 4720, which the
        // model does not carry. Export therefore has to read the device rather than encode the
        // model.
        QVERIFY(toBytes(saved.readAll()) == rig.memory(5, kPreset, kPreset));

        // A path without the extension gets it; a file that cannot be written is reported.
        exportTo(QStringLiteral("backup"));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("backup.lmq"))));
        exportTo(QStringLiteral("missing/folder/x.lmq"));
        QVERIFY2(toasts.last().startsWith(QStringLiteral("Export failed: ")), qPrintable(toasts.last()));

        rig.dev->failRequest(SysexCodec::kRead, 5);
        exportTo(QStringLiteral("unread.lmq"));
        QCOMPARE(toasts.last(), QStringLiteral("Export failed: could not read preset"));
        // When the read fails, no empty or partial file may be left behind.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("unread.lmq"))));
    }

    void importPreset_data()
    {
        QTest::addColumn<int>("size"); // -1: the path is a folder
        QTest::addColumn<int>("refuse"); // 0: none, 1: the write's second chunk, 2: the read-back
        QTest::addColumn<QString>("message");
        QTest::newRow("one byte long") << 4724 << 0 << "File format error (4724 bytes, expected 4723)";
        QTest::newRow("one byte short") << 4722 << 0 << "File format error (4722 bytes, expected 4723)";
        QTest::newRow("far too big") << 1000000 << 0 << "File format error (1000000 bytes, expected 4723)";
        QTest::newRow("unreadable") << -1 << 0 << "Import failed: ";
        QTest::newRow("good") << 4723 << 0 << "Imported into preset 3";
        QTest::newRow("write refused") << 4723 << 1 << "Import failed";
        QTest::newRow("read-back fails") << 4723 << 2 << "Imported into preset 3, but reading it back failed";
    }
    // The page shows preset index 2, so the import goes to address 2 * 4723 = 9446. A wrong size
    // or an unreadable path must stop before the first write; after a write, even a refused one,
    // the page reads the device again.
    void importPreset()
    {
        QFETCH(int, size);
        QFETCH(int, refuse);
        QFETCH(QString, message);
        Bytes usr = usrImage();
        usr[2 * kPreset] = 4; // record 0 of preset 3: a custom pad
        Rig rig(usr, globImage(2));
        Page *page = rig.open();
        // Text typed and not applied gives way to what the device then holds.
        auto *field = findIn<kit::SysExField>(page, QStringLiteral("sysexField"));
        QVERIFY(field);
        field->editor()->setPlainText(QStringLiteral("AA BB"));
        QStringList toasts;
        connect(page, &kit::EditorPage::toastShown, this, [&](const QString &t) { toasts << t; });
        ScriptedChooser chooser(rig.env.messenger());
        QTemporaryDir dir;
        // Size -1 has to become 0 first, since a negative number converted to size_t would ask for
        // a huge image.
        Bytes file = patternImage(std::size_t(std::max(size, 0)), 5);
        // Makes record 0 of the file a custom pad with the two-byte message F0 F7. The guard keeps
        // index 11 inside the file.
        if (size >= 12) {
            file[0] = 4;
            file[9] = 2;
            file[10] = 0xF0;
            file[11] = 0xF7;
        }
        // A nonzero control key would replace the SysEx field, which is looked up at the end, with
        // the control rows.
        if (size == 4723)
            file[4704] = 0; // position 0 plays its pad

        chooser.openPath = size < 0 ? dir.path() : dir.filePath(QStringLiteral("in.lmq"));
        if (size >= 0) {
            QFile out(*chooser.openPath);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(toByteArray(file));
        }
        if (refuse == 1) // the first chunk is taken, the second refused
            rig.dev->failRequest(SysexCodec::kWrite, 5, 2);
        if (refuse == 2)
            rig.dev->failRequest(SysexCodec::kRead, 5);
        rig.dev->clearRequests();
        QTest::mouseClick(pageButton(page, "importButton"), Qt::LeftButton);
        rig.waitUntil([&] { return !toasts.isEmpty(); });
        // Compares only the beginning, because the message for an unreadable path continues with
        // text that the row does not fix.
        QVERIFY2(toasts.last().startsWith(message), qPrintable(toasts.last()));
        QCOMPARE(chooser.extensions.first(), QVariantList{QStringLiteral("lmq")});
        QVERIFY(!page->isBusy());
        const bool sent = size == 4723;
        QCOMPARE(!rig.writes(5).empty(), sent);
        if (!sent)
            return;
        QCOMPARE(rig.writes(5).front().first, 2 * kPreset);
        if (refuse == 2)
            return;
        // Also after a refused write the screen shows what the device holds.
        Bytes held = rig.memory(5, 0, kUsr);
        for (std::uint32_t p = 0; p < 4; ++p)
            held[p * kPreset + 4720] = 0;
        // The model has 0 at offset 4720 of each preset, so those bytes are cleared in the device
        // image before this comparison.
        QVERIFY(imagewalk::encode(page->usr()) == held);
        // The first chunk, with record 0, was taken either way.
        field = findIn<kit::SysExField>(page, QStringLiteral("sysexField"));
        QVERIFY(field);
        // The field writes a space after each byte, the last one included, so the expected text
        // ends in a space. The unapplied "AA BB" is gone.
        QCOMPARE(field->editor()->toPlainText(), QStringLiteral("F0 F7 "));
    }

    // While an import waits for its file, the other whole-block action does nothing and the buttons say so.
    void wholeBlockActionsDoNotOverlap()
    {
        Rig rig;
        Page *page = rig.open();
        ScriptedChooser chooser(rig.env.messenger());
        // The chooser keeps its reply back, which holds the import at the point where it waits for
        // a path.
        chooser.hold = true;
        QTest::mouseClick(pageButton(page, "importButton"), Qt::LeftButton);
        rig.waitUntil([&] { return chooser.held.has_value(); });
        QVERIFY(page->isBusy());
        for (const char *name : {"exportButton", "importButton", "saveButton"})
            QVERIFY2(!pageButton(page, name)->isEnabled(), name);
        rig.dev->clearRequests();
        // The buttons are disabled, so the methods are called directly to show that they refuse by
        // themselves while the page is busy.
        page->_export();
        page->_import();
        settle(20);
        QCOMPARE(chooser.calls.size(), 1);
        QVERIFY(rig.reads().empty());
        // A null reply names no file. It must end the import and release the page, or the buttons
        // would stay disabled.
        chooser.held->success(QCborValue(QCborValue::Null));
        rig.waitUntil([page] { return !page->isBusy(); });
        QVERIFY(pageButton(page, "exportButton")->isEnabled());
        QVERIFY(numberField(page, QStringLiteral("Tempo"))->isEnabled());
    }

    void saveCommitsRegion5()
    {
        Rig rig;
        Page *page = rig.open();
        QStringList toasts;
        connect(page, &kit::EditorPage::toastShown, this, [&](const QString &t) { toasts << t; });
        QTest::mouseClick(pageButton(page, "saveButton"), Qt::LeftButton);
        rig.waitUntil([&] { return !toasts.isEmpty(); });
        QCOMPARE(toasts.last(), QStringLiteral("Saved to device"));
        QCOMPARE(rig.dev->commits(5), 1);
        // Save commits the preset region only; global edits reach the device without a commit.
        QCOMPARE(rig.dev->commits(4), 0);
    }

    void registryOpensThePage()
    {
        QVERIFY(Page::handles(DesktopFilterDevice{QStringLiteral("LumoPad Mini"), {}}));
        // Matching ignores case but not the model name.
        QVERIFY(!Page::handles(DesktopFilterDevice{QStringLiteral("LUMOPAD PRO"), {}}));
        const EditorRow *row = editorRowFor(DesktopFilterDevice{QStringLiteral("LUMOPAD MINI"), {}});
        QVERIFY(row && row->make);
        QCOMPARE(row->page, QStringLiteral("LumoPadMinDesktopPage"));
    }

    void lookAtIt()
    {
        Rig rig;
        Page *page = rig.open();
        // Each packet carries two messages, a note-on and a control change, so 30 packets give 60
        // rows and the SysEx message makes 61.
        for (int i = 0; i < 30; ++i)
            rig.env.midi().emitFrom(rig.dev, {0x90, std::uint8_t(36 + i), 100, 0xB0, 7, std::uint8_t(i)});
        rig.env.midi().emitFrom(rig.dev, {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7});
        QTRY_VERIFY(page->monitor()->log()->rowCount() == 61);
        maybeRender(page, QStringLiteral("lumopadmin-monitor"));
    }
};

QTEST_MAIN(TestLumoPadMinPage)
#include "test_lumopadmin_page.moc"
