/*
 * Drives the desktop page of the pad device against a simulated device and compares what the page
 * shows with the exact reads and writes that reach the device. globImage and usrImage build the
 * two memory regions, 4 for the global settings and 5 for the four presets, and LumoRig hands them
 * to the shared rig. model() and facts() describe the device's sizes, offsets and names to shared
 * checks, so many tests here are a single call. The poll test clears the request log before each
 * step it measures, since earlier requests would otherwise be counted.
 */
#include "lib/core/devices/lumo_pad_min/lumo_pad_min_data.h"
#include "lib/desktop/editor_registry.h"
#include "lib/desktop/pages/lumo_pad_min/lumo_pad_min_desktop_page.h"
#include "tests/pocket_pads/pocket_rig.h"

using Page = LumoPadMinDesktopPage;
using namespace pocketrig;

namespace {

// One preset is 112 records of 42 bytes (4704), 16 map bytes, and three more at 4720 to 4722. Four
// of them make the 18892 bytes of region 5.
constexpr std::uint32_t kPreset = 4723;
constexpr std::uint32_t kUsr = 4 * kPreset;

// Tempo 100, swing 55, 1/16, sync off, latch on, byte 6 = 9, the given preset, the given pad banks.
Bytes globImage(std::uint8_t preset = 1, std::array<std::uint8_t, 4> banks = {0, 0, 0, 0})
{
    // The position in this list is the address in region 4: tempo in bytes 0 and 1, low byte
    // first, the preset at 7 and the bank of preset index n at 8 + n.
    return {100, 0, 55, 4, 0, 1, 9, preset, banks[0], banks[1], banks[2], banks[3]};
}

// Presets whose records have valid types and channels and all positions pads; record r of preset p has the
// colour (r % 16 * 15, r / 16 * 36, 40 + p * 50), so each bank shows its own colours.
Bytes usrImage(unsigned seed = 1)
{
    // The seeded pattern fills the whole block first; the loop then overwrites just the bytes the
    // tests rely on, so two seeds still share the same types, channels and colours.
    Bytes u = patternImage(kUsr, seed);
    for (std::uint32_t p = 0; p < 4; ++p) {
        const std::uint32_t base = p * kPreset;
        for (std::uint32_t r = 0; r < 112; ++r) {
            const std::uint32_t rec = base + 42 * r;
            u[rec] = std::uint8_t(r % 4);
            u[rec + 1] = std::uint8_t(r % 16);
            // The colour parts stay within a byte: at most 15 * 15 = 225, 6 * 36 = 216 and 40 + 3
            // * 50 = 190. Record 53 of preset index 1 gets (75, 108, 90).
            u[rec + 5] = std::uint8_t(r % 16 * 15);
            u[rec + 6] = std::uint8_t(r / 16 * 36);
            u[rec + 7] = std::uint8_t(40 + p * 50);
            // Offset 9 is the SysEx length, set within the 32 bytes a record can hold.
            u[rec + 9] = 3;
        }
        for (std::uint32_t m = 0; m < 16; ++m)
            u[base + 4704 + m] = 0;
        // The pad curve starts at 1 and aftertouch at 0, so the edit rows that pick curve 3 and
        // toggle aftertouch on are real changes.
        u[base + 4721] = 1;
        u[base + 4722] = 0;
    }
    return u;
}

// Built on the first call and shared by reference afterwards. The numbers are the preset size, the
// record size and the offset of the control map within a preset; the two image builders come last.
// globImage goes through a lambda because its second parameter's default is not part of its type.
const Model &model()
{
    static const Model m{QStringLiteral("LUMOPAD MINI"),
                         QStringLiteral("LUMOPAD MINI_3"),
                         QStringLiteral("LUMOPAD MINI"),
                         kPreset,
                         42,
                         4704,
                         QStringLiteral("lumopad-mini-preset"),
                         QStringLiteral("lmq"),
                         usrImage,
                         [](std::uint8_t preset) { return globImage(preset); }};
    return m;
}

// The user block as the model encodes it: the byte it drops in each preset reads back as 0.
Bytes asKept(Bytes usr)
{
    // Works on its own copy, so the caller's image keeps its byte 4720 and can still be loaded
    // into the device unchanged.
    for (std::uint32_t p = 0; p < 4; ++p)
        usr[p * kPreset + 4720] = 0;
    return usr;
}

// With no arguments the rig has preset index 1 selected and all four banks at 0, so slot 12 is
// record 0 of the second preset.
struct LumoRig : Rig<Page> {
    explicit LumoRig(Bytes usr = usrImage(), Bytes glob = globImage()) : Rig<Page>(model(), usr, glob) {}
};

using Checks = PresetBlockChecks<LumoRig, Page>;

// The page has no factory reset.
PresetBlockFacts<Page> facts()
{
    PresetBlockFacts<Page> facts = familyFacts<Page>(model(), QStringLiteral("lumopadmin"));
    // Images must go through asKept before they are compared with the page, or they would differ
    // at byte 4720 wherever the device holds something other than 0 there.
    facts.asShown = asKept;
    return facts;
}

Reads loadReads()
{
    // The global block comes first, then region 5 in order. The tests compare the whole list, so
    // an extra, missing or reordered read fails.
    Reads out{{4, 12}};
    for (const auto &r : blockReads(5, int(kUsr)))
        out.push_back(r);
    return out;
}

} // namespace

class TestLumoPadMinPage : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the other test functions.
    void initTestCase() { preparePageLook(QStringLiteral(VELORAN_SOURCE_DIR)); }

    void loadReadsTheTwoBlocks()
    {
        LumoRig rig;
        Page *page = rig.open();
        QVERIFY(!page->errorText());
        QCOMPARE(rig.reads(), loadReads());
        // One read of the global block and 19 that together cover the 18892 bytes of the presets.
        QCOMPARE(int(rig.reads().size()), 1 + 19);
        QVERIFY(page->isPollRunning());
        QCOMPARE(page->padPanelTitle(), QStringLiteral("PAD1"));
        // Target 12 is the bottom-left slot and shows PAD1; target 0 at the top left is pad 13,
        // because targets count from the top and pads from the bottom.
        QVERIFY(page->devicePanel()->target(12)->isMarked());
        QCOMPARE(page->devicePanel()->target(0)->accessibleName(), QStringLiteral("Pad 13"));
        // Rows 261 units apart, columns 260.
        QCOMPARE(page->devicePanel()->target(12)->pictureRect(), QRectF(84, 875, 219, 219));
        // Slot 7 is row 1, column 3. From slot 12 at (84, 875) that is three columns right, 84 + 3
        // * 260 = 864, and two rows up, 875 - 2 * 261 = 353.
        QCOMPARE(page->devicePanel()->target(7)->pictureRect(), QRectF(864, 353, 219, 219));
        QCOMPARE(dropdown(page, QStringLiteral("presetChoice"))->currentText(), QStringLiteral("Presets 2"));
        QCOMPARE(numberField(page, QStringLiteral("Tempo"))->box()->text(), QStringLiteral("100"));
        // No factory reset on this device.
        QVERIFY(!page->findChild<QPushButton *>(QStringLiteral("factoryResetButton")));
        for (const char *name : {"saveButton", "exportButton", "importButton", "calibrateButton"})
            QVERIFY2(pageButton(page, name), name);
    }

    void targetsSitOnTheDrawnPads()
    {
        pocket_pads::PadGrid grid;
        // The row pitch has to be set to 261 here to match the rectangles checked above; the
        // column pitch is left as the grid has it.
        grid.rowPitch = 261;
        checkTargetsOnDrawnPads(QStringLiteral(VELORAN_SOURCE_DIR "/assets/images/lumopadmin_panel.svg"), grid);
    }

    void failedLoadShowsTheText_data()
    {
        QTest::addColumn<int>("region");
        // The number is the region whose read fails: 4 holds the global settings, 5 the presets.
        QTest::newRow("global") << 4;
        QTest::newRow("presets") << 5;
    }
    void failedLoadShowsTheText()
    {
        QFETCH(int, region);
        checkFailedLoad<LumoRig>(region);
    }

    void pollRereadsPresetsOnlyWhenThePresetChanges()
    {
        LumoRig rig;
        Page *page = rig.open();
        // Opening the page has already read both blocks; clearing the log leaves the poll's own
        // read as the one to compare.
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
        QCOMPARE(page->devicePanel()->target(12)->fill().rgb(),
                 kit::cellColor(page->usr().presets[1].pads[48].color).rgb());

        // A preset picked on the page is written and re-reads nothing, then or at the next poll.
        rig.dev->clearRequests();
        dropdown(page, QStringLiteral("presetChoice"))->pick(2);
        rig.drain(page);
        rig.pollOnce(page);
        QCOMPARE(rig.reads(), (Reads{{4, 12}}));

        // Another preset on the device: the presets are read again and shown.
        const Bytes usr = usrImage(9);
        rig.dev->load(5, 0, usr);
        // The page shows preset index 2 after the pick above, so 3 is a change made on the device
        // and the poll must follow it with a full load.
        rig.dev->load(4, 7, {3});
        rig.dev->clearRequests();
        rig.pollOnce(page);
        QCOMPARE(rig.reads(), loadReads());
        QCOMPARE(dropdown(page, QStringLiteral("presetChoice"))->currentText(), QStringLiteral("Presets 4"));
        QVERIFY(imagewalk::encode(page->usr()) == asKept(usr));
    }

    // One edit as the user makes it on preset 2, record 0, and exactly what the device receives.
    void edits_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<Writes>("writes");
        const std::uint32_t p = kPreset;
        // Preset index 1, record 0. Addresses in region 5 count from the start of the block, not
        // of the preset, so the rows below add to p or rec.
        const std::uint32_t rec = model().recordAddress(1, 0);
        QTest::newRow("preset") << "preset 2" << Writes{{4, 7, {2}}};
        QTest::newRow("tempo 120") << "number Tempo 120" << Writes{{4, 0, {120, 0}}};
        // The page limits 400 to 300 before writing. Both tempo bytes go out in one write, low
        // byte first: 44 + 1 * 256 = 300.
        QTest::newRow("tempo clamped to 300") << "number Tempo 400" << Writes{{4, 0, {44, 1}}};
        QTest::newRow("swing") << "number Swing 60" << Writes{{4, 2, {60}}};
        QTest::newRow("time") << "pick Time 5" << Writes{{4, 3, {5}}};
        QTest::newRow("sync") << "toggle Sync" << Writes{{4, 4, {1}}};
        // The fixture starts with latch on and sync off, so one toggle writes 0 here and 1 in the
        // row above.
        QTest::newRow("latch") << "toggle Latch" << Writes{{4, 5, {0}}};
        // The bank is stored per preset, so the edit goes to 8 + 1 = 9 in the global block and not
        // to region 5.
        QTest::newRow("pad bank of preset 2") << "pick Pad Bank 6" << Writes{{4, 9, {6}}};
        QTest::newRow("pad curve") << "pick PadCurve 3" << Writes{{5, p + 4721, {3}}};
        QTest::newRow("aftertouch") << "toggle Aftertouch" << Writes{{5, p + 4722, {1}}};
        QTest::newRow("control key") << "pick Mode 1" << Writes{{5, p + 4704, {1}}};
        QTest::newRow("type") << "pick Type 1" << Writes{{5, rec, {1}}};
        QTest::newRow("channel") << "pick Channel 9" << Writes{{5, rec + 1, {9}}};
        QTest::newRow("value 1") << "number value1 64" << Writes{{5, rec + 2, {64}}};
        QTest::newRow("value 3") << "number value3 1" << Writes{{5, rec + 4, {1}}};
        QTest::newRow("led") << "number Led 255" << Writes{{5, rec + 8, {255}}};
        // The length byte and the data go out as one write starting at the length, so four typed
        // bytes make a run of five.
        QTest::newRow("sysex run") << "sysex F0 7E 01 F7" << Writes{{5, rec + 9, {4, 0xF0, 0x7E, 0x01, 0xF7}}};
        // The braces make a single element of value 32, the length byte. The loop adds 0 to 31
        // behind it but types all 40 values, as two-digit hex from 00 to 27, so the last eight
        // must be cut.
        Bytes longRun{32};
        QString forty;
        for (int i = 0; i < 40; ++i) {
            if (i < 32)
                longRun.push_back(std::uint8_t(i));
            forty += QStringLiteral("%1 ").arg(i, 2, 16, QLatin1Char('0'));
        }
        QTest::newRow("sysex cut to 32") << QStringLiteral("sysex ") + forty << Writes{{5, rec + 9, longRun}};
    }
    void edits()
    {
        QFETCH(QString, edit);
        QFETCH(Writes, writes);
        checkEdit<Page>(model(), edit, writes);
    }

    // A tap edits the record of its position in the bank of the shown preset (other presets' banks differ).
    void targetsSelectRecordsOfTheBank_data()
    {
        QTest::addColumn<int>("preset");
        QTest::addColumn<int>("bank");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("record");
        // The title is the record's place in its bank plus one: record 53 is 3 * 16 + 5, hence
        // PAD6, and record 21 is PAD6 as well, in another bank.
        QTest::newRow("bank 1, top left") << 1 << 0 << 0 << "PAD13" << 12;
        QTest::newRow("bank 2, pad 6") << 1 << 1 << 9 << "PAD6" << 21;
        QTest::newRow("bank 4, pad 6") << 1 << 3 << 9 << "PAD6" << 53;
        QTest::newRow("bank 7, top left") << 1 << 6 << 0 << "PAD13" << 108;
        QTest::newRow("bank byte 9, top right") << 1 << 9 << 3 << "PAD16" << 111;
        QTest::newRow("preset 4, bank 3, pad 1 (Led at 15521)") << 3 << 2 << 12 << "PAD1" << 32;
    }
    void targetsSelectRecordsOfTheBank()
    {
        QFETCH(int, preset);
        QFETCH(int, bank);
        QFETCH(int, slot);
        QFETCH(QString, title);
        QFETCH(int, record);
        // No row uses bank index 5, whose records are 80 to 95, so a page that took the bank of
        // another preset would pick a record that no row expects.
        std::array<std::uint8_t, 4> banks{5, 5, 5, 5};
        banks[std::size_t(preset)] = std::uint8_t(bank);
        LumoRig rig(usrImage(), globImage(std::uint8_t(preset), banks));
        Page *page = rig.open();
        checkTap(rig, page, model(), preset, slot, title, record,
                 QStringLiteral("lumopadmin-preset%1-bank%2-slot%3").arg(preset + 1).arg(bank + 1).arg(slot));
    }

    void controlKeys() { checkControlKeys<Page>(model()); }
    void editorFocusAndScroll() { checkEditorFocusAndScroll<Page>(model()); }
    // Qt Test pairs a function with the one of the same name ending in _data, so the two must be
    // renamed together.
    void refusedEditsShowTheDeviceAgain_data() { refusedEditRows(); }
    void refusedEditsShowTheDeviceAgain() { checkRefusedEdit<Page>(model()); }
    void keptBytesFollowTheDevice() { checkKeptBytesFollowTheDevice<Page>(model()); }
    void deviceRebuildDropsTyping() { checkDeviceRebuildDropsTyping<Page>(model()); }
    void reReadAfterARefusedWriteKeepsTyping() { checkRefusedReReadKeepsTyping<Page>(model()); }

    void padRowsByType_data() { padRowsData(); }
    // The hint states the limit of 32 bytes that the cut SysEx edit above checks on the wire.
    void padRowsByType() { checkPadRows<Page>(model(), QStringLiteral("Up to 32 bytes. Press Enter or ✓ to apply.")); }

    void colourDialog() { checkColourDialog<Page>(model(), QStringLiteral("lumopadmin-colour")); }
    void colourDialogClosedWithThePage() { checkColourDialogClosedWithThePage<Page>(model()); }

    // The export and import checks take facts() rather than model(), because they need the asKept
    // rule as well as the device's description.
    void exportPreset() { Checks::exportSavesTheShownPreset(facts()); }

    void importPreset_data() { Checks::importData(facts()); }
    void importPreset() { Checks::importIntoTheShownPreset(facts()); }
    void clickedDialogsGiveTheFocusBack_data() { Checks::clickedDialogsGiveTheFocusBackData(facts()); }
    void clickedDialogsGiveTheFocusBack() { Checks::clickedDialogsGiveTheFocusBack(facts()); }
    void spaceAfterClickedDialogsStaysOnThePage() { Checks::spaceAfterClickedDialogsStaysOnThePage(facts()); }

    void wholeBlockActionsDoNotOverlap() { Checks::wholeBlockActionsDoNotOverlap(facts()); }

    void saveCommitsRegion5() { checkSave<Page>(model()); }

    void monitor() { checkMonitor<Page>(model(), QStringLiteral("lumopadmin-monitor")); }
    void monitorBelowClear() { checkMonitorBelowClear<Page>(model()); }
    void toastCoversNothing() { checkToast<Page>(model(), QStringLiteral("lumopadmin-toast")); }

    void registryOpensThePage()
    {
        // The name is matched without regard to case, as this spelling and the capitals used below
        // both have to lead to the page, while another model's name must not.
        QVERIFY(Page::modelEntry().handles(DesktopFilterDevice{QStringLiteral("LumoPad Mini"), {}}));
        QVERIFY(!Page::modelEntry().handles(DesktopFilterDevice{QStringLiteral("LUMOPAD PRO"), {}}));
        const ModelEntry *row = modelFor(DesktopFilterDevice{QStringLiteral("LUMOPAD MINI"), {}});
        // modelFor returns a pointer that may be null. QVERIFY leaves the test on failure, so the
        // dereference below is reached only with a row in hand.
        QVERIFY(row && row->make);
        QCOMPARE(row->page, QStringLiteral("LumoPadMinDesktopPage"));
    }
};

// The page is made of widgets, so this test needs a full application object, unlike the data test.
QTEST_MAIN(TestLumoPadMinPage)
#include "test_lumo_pad_min_page.moc"
