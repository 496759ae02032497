/*
 * Checks the ZEMRA-PAD POCKET editor page against a simulated device, from decoding its two memory
 * blocks up to clicks, edits and dialogs. globImage and usrImage build the contents of region 4 (8
 * bytes) and region 5 (four presets), and pocketModel describes that layout to the shared checks.
 * A test either opens the page on a ZemraRig and compares the device's reads and the shown
 * widgets, or hands the page type and the model to a shared check. Qt Test fills the rows of a
 * slot from the _data slot of the same name.
 */
#include "lib/core/devices/zemra_pad_min/zemra_pad_min_data.h"
#include "lib/desktop/editor_registry.h"
#include "lib/desktop/pages/zemra_pad_min/zemra_pad_min_desktop_page.h"
#include "tests/pocket_pads/pocket_rig.h"
#include "tests/support/page_actions.h"
#include "tests/support/test_asset_root.h"

using Page = ZemraPadMinDesktopPage;
using namespace pocketrig;

namespace {

// One preset: 112 pad records of 26 bytes make 2912, then come 16 map bytes, then the pad bank,
// pad curve and aftertouch bytes at 2928, 2929 and 2930. Preset p starts at p * 2931.
constexpr std::uint32_t kPreset = 2931;
constexpr std::uint32_t kUsr = 4 * kPreset;

// Tempo 120, swing 55, 1/16, sync off, latch on, byte 6 = 9, preset 1.
Bytes globImage(std::uint8_t preset = 1)
{
    // The tempo takes two bytes, low byte first. The preset byte counts from 0, so the default 1
    // is shown as Presets 2.
    return {120, 0, 55, 4, 0, 1, 9, preset};
}

// Presets whose records have valid types and channels; pad bank 0, map all pads; record r of preset p has
// the colour (p * 40 + r % 16 * 10, r, 200).
Bytes usrImage(unsigned seed = 1)
{
    // The pattern goes in first; the loops then overwrite just the bytes that need a known value,
    // and the rest keep the pattern.
    Bytes u = patternImage(kUsr, seed);
    for (std::uint32_t p = 0; p < 4; ++p) {
        const std::uint32_t base = p * kPreset;
        for (std::uint32_t r = 0; r < 112; ++r) {
            const std::uint32_t rec = base + 26 * r;
            u[rec] = std::uint8_t(r % 4);
            u[rec + 1] = std::uint8_t(r % 16);
            // The sum is cut to one byte: preset 3, record 15 gives 120 + 150 = 270, stored as 14.
            u[rec + 5] = std::uint8_t(p * 40 + r % 16 * 10);
            u[rec + 6] = std::uint8_t(r);
            u[rec + 7] = 200;
            // The SysEx length: 3 of the 16 bytes at offsets 10 to 25 count.
            u[rec + 9] = 3;
        }
        for (std::uint32_t m = 0; m < 16; ++m)
            u[base + 2912 + m] = 0;
        u[base + 2928] = 0;
        u[base + 2929] = 1;
        u[base + 2930] = 0;
    }
    return u;
}

// Built on the first call and kept until the program ends, so the tests can share it by reference.
// Its numbers repeat the layout above and must change with it.
const Model &pocketModel()
{
    static const Model m{QStringLiteral("ZEMRA-PAD POCKET"),
                         QStringLiteral("ZEMRA-PAD POCKET_2"),
                         QStringLiteral("ZEMRA-PAD Pocket"),
                         kPreset,
                         26,
                         2912,
                         QStringLiteral("zemra-pad-pocket-preset"),
                         QStringLiteral("bdq"),
                         usrImage,
                         [](std::uint8_t preset) { return globImage(preset); },
                         QStringLiteral("zemra_pad_min.svg"),
                         2928,
                         true};
    return m;
}

// A test that needs a special start state passes its own images; without arguments the second
// preset is the active one.
struct ZemraRig : Rig<Page> {
    explicit ZemraRig(Bytes usr = usrImage(), Bytes glob = globImage()) : Rig<Page>(pocketModel(), usr, glob) {}
};

using Checks = PresetBlockChecks<ZemraRig, Page>;

PresetBlockFacts<Page> facts()
{
    PresetBlockFacts<Page> facts = familyFacts<Page>(pocketModel(), QStringLiteral("zemrapadmin"));
    facts.factoryAsset = QStringLiteral("assets/bin/ZMPPF.bin");
    facts.goodFactorySize = int(kUsr);
    // The factory global block names preset 1.
    facts.resetPreset = 0;
    // The last byte counts presets from 0, as resetPreset does, so the two have to agree.
    facts.factoryGlobal = Bytes{120, 0, 50, 4, 0, 0, 0, 0};
    return facts;
}

} // namespace

class TestZemraPadMinPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { preparePageLook(QStringLiteral(VELORAN_SOURCE_DIR)); }

    void model()
    {
        ZemraPadMinGlobData g;
        // One byte too few and one too many are both refused. Had either been taken, two bytes of
        // 1 would give a tempo of 1 + 256 = 257.
        g.setData(Bytes(7, 1));
        g.setData(Bytes(9, 1));
        QCOMPARE(g.tempo.data, 0);
        // 0x2C, 0x01 reads as 0x012C = 300. Preset 5 lies past the last one, and presetIndex gives
        // the nearest valid index, 3.
        g.setData({0x2C, 0x01, 50, 4, 0, 0, 0, 5});
        QCOMPARE(g.tempo.data, 300);
        QCOMPARE(g.swing.addr, 2);
        QCOMPARE(g.preset.addr, 7);
        QCOMPARE(g.presetIndex(), 3);

        Bytes image = usrImage(3);
        // Two pad banks out of range, 255 and 9, and a SysEx length of 2 with 16 bytes behind it.
        image[2 * kPreset + 2928] = 0xFF;
        image[kPreset + 2928] = 9;
        image[3 * kPreset + 9] = 2;
        ZemraPadMinUsrListData u;
        u.setData(Bytes(kUsr - 1, 1));
        u.setData(Bytes(kUsr + 1, 1));
        QCOMPARE(u.presets[3].aftertouch.addr, 0);
        u.setData(image);
        // Addresses count from the start of the whole block: 3 * 2931 + 2930 = 11723 is its last
        // byte, 2931 + 2912 = 5843, and 2 * 2931 + 111 * 26 = 8748.
        QCOMPARE(u.presets[3].aftertouch.addr, std::int64_t(11723));
        QCOMPARE(u.presets[1].map[0].addr, std::int64_t(5843));
        QCOMPARE(u.presets[2].pads[111].type.addr, std::int64_t(8748));
        QCOMPARE(u.presets[2].padBank.data, 255); // the plain byte, not -1
        // 112 records make 7 banks of 16, so bank() limits both 255 and 9 to index 6.
        QCOMPARE(u.presets[2].bank(), 6);
        QCOMPARE(u.presets[1].bank(), 6);
        // Bytes past the SysEx length stay as read.
        QVERIFY(u.presets[3].pads[0].sys.bytes == Bytes(image.begin() + 3 * kPreset + 10, image.begin() + 3 * kPreset + 26));
        // Encoding returns the stored 255 and 9, not the limited bank.
        QVERIFY(imagewalk::encode(u) == image);

        // Arguments are bank and slot. Slots run from the top left, pads from the bottom left:
        // record = bank * 16 + (3 - slot / 4) * 4 + slot % 4. Bank 6, slot 3 gives 96 + 12 + 3 =
        // 111, and bank 9 is treated as 6.
        QCOMPARE(pocket_pads::recordOf(0, 0), 12);
        QCOMPARE(pocket_pads::recordOf(6, 12), 96);
        QCOMPARE(pocket_pads::recordOf(6, 3), 111);
        QCOMPARE(pocket_pads::recordOf(9, 3), 111);
    }

    void targetsSitOnTheDrawnPads()
    {
        checkTargetsOnDrawnPads(QStringLiteral(VELORAN_SOURCE_DIR "/assets/images/zemrapadmin_panel.svg"), pocket_pads::PadGrid());
    }

    void loadReadsTheTwoBlocks()
    {
        ZemraRig rig;
        Page *page = rig.open();
        QVERIFY(!page->errorText());
        // The global block is read first, then region 5 in the pieces that blockReads lists. The
        // comparison is exact, so an extra or reordered read fails.
        Reads expected{{4, 8}};
        for (const auto &r : blockReads(5, int(kUsr)))
            expected.push_back(r);
        QCOMPARE(rig.reads(), expected);
        QCOMPARE(page->padPanelTitle(), QStringLiteral("PAD1"));
        QVERIFY(page->devicePanel()->target(12)->isMarked());
        QCOMPARE(page->devicePanel()->target(0)->accessibleName(), QStringLiteral("Pad 13"));
        QCOMPARE(dropdown(page, QStringLiteral("presetChoice"))->currentText(), QStringLiteral("Presets 2"));
        QCOMPARE(numberField(page, QStringLiteral("Tempo"))->box()->text(), QStringLiteral("120"));
        // The monitor lists what arrives from now on, the device's own packets left out.
        rig.env.midi().emitFrom(rig.dev, {0x90, 0x3C, 0x64});
        QTRY_COMPARE(page->monitor()->log()->rowCount(), 1);
        QVERIFY(page->monitor()->list()->isVisible());
        QCOMPARE(page->monitor()->clearButton()->width(), 120);
        QCOMPARE(page->monitor()->clearButton()->text(), QStringLiteral("Clear"));
    }

    void failedLoadShowsTheText() { checkFailedLoad<ZemraRig>(5); }

    void pollRereadsPresetsOnlyWhenThePresetChanges()
    {
        ZemraRig rig;
        Page *page = rig.open();
        // Drops the reads made while opening, so that the list holds what the poll alone asks for.
        rig.dev->clearRequests();
        rig.pollOnce(page);
        QCOMPARE(rig.reads(), (Reads{{4, 8}}));

        // Byte 6 alone: decoded again, nothing else read.
        rig.dev->load(4, 6, {10});
        rig.dev->clearRequests();
        rig.pollOnce(page);
        QCOMPARE(rig.reads(), (Reads{{4, 8}}));

        // Another preset on the device: the presets are read again and shown.
        Bytes usr = usrImage(9);
        // Both regions change before the poll, but it is the new preset byte in region 4 that
        // makes the page read region 5 again.
        rig.dev->load(5, 0, usr);
        rig.dev->load(4, 7, {3});
        rig.dev->clearRequests();
        rig.pollOnce(page);
        Reads expected{{4, 8}};
        for (const auto &r : blockReads(5, int(kUsr)))
            expected.push_back(r);
        QCOMPARE(rig.reads(), expected);
        QCOMPARE(dropdown(page, QStringLiteral("presetChoice"))->currentText(), QStringLiteral("Presets 4"));
        QVERIFY(imagewalk::encode(page->usr()) == usr);
    }

    // One edit as the user makes it, and exactly what the device receives.
    void edits_data()
    {
        // The edit text is a small command that checkEdit carries out on the page; a write is
        // region, address and bytes.
        QTest::addColumn<QString>("edit");
        QTest::addColumn<Writes>("writes");
        const std::uint32_t p = kPreset; // preset 2 is shown (index 1)
        const std::uint32_t rec = pocketModel().recordAddress(1, 0); // slot 12, bank 0: record 0
        QTest::newRow("preset") << "preset 2" << Writes{{4, 7, {2}}};
        // 400 is above the field's limit, so it settles on 300, sent low byte first as 0x2C, 0x01.
        QTest::newRow("tempo as 16 bits") << "number Tempo 400" << Writes{{4, 0, {0x2C, 0x01}}};
        QTest::newRow("swing") << "number Swing 60" << Writes{{4, 2, {60}}};
        QTest::newRow("time") << "pick Time 5" << Writes{{4, 3, {5}}};
        QTest::newRow("sync") << "toggle Sync" << Writes{{4, 4, {1}}};
        // The start image has latch on, so a toggle writes 0; sync and aftertouch start off and
        // write 1.
        QTest::newRow("latch") << "toggle Latch" << Writes{{4, 5, {0}}};
        QTest::newRow("pad curve") << "pick PadCurve 3" << Writes{{5, p + 2929, {3}}};
        QTest::newRow("pad bank") << "pick Pad Bank 4" << Writes{{5, p + 2928, {4}}};
        QTest::newRow("aftertouch") << "toggle Aftertouch" << Writes{{5, p + 2930, {1}}};
        QTest::newRow("control key") << "pick Mode 1" << Writes{{5, p + 2912, {1}}};
        QTest::newRow("type") << "pick Type 1" << Writes{{5, rec, {1}}};
        QTest::newRow("channel") << "pick Channel 9" << Writes{{5, rec + 1, {9}}};
        QTest::newRow("value 1") << "number Note 64" << Writes{{5, rec + 2, {64}}};
        QTest::newRow("value 3") << "number MaxVel 1" << Writes{{5, rec + 4, {1}}};
        QTest::newRow("led") << "number Led 255" << Writes{{5, rec + 8, {255}}};
        // The length 4 and its four bytes go out as one write from the length byte on; the other
        // 12 bytes of the field are not sent.
        QTest::newRow("sysex run") << "sysex F0 7E 01 F7" << Writes{{5, rec + 9, {4, 0xF0, 0x7E, 0x01, 0xF7}}};
    }
    void edits()
    {
        QFETCH(QString, edit);
        QFETCH(Writes, writes);
        checkEdit<Page>(pocketModel(), edit, writes, [&edit](Page *page) {
            if (edit == QStringLiteral("number Tempo 400"))
                QCOMPARE(numberField(page, QStringLiteral("Tempo"))->box()->text(), QStringLiteral("300"));
        });
    }

    void controlKeys() { checkControlKeys<Page>(pocketModel()); }
    void editorFocusAndScroll() { checkEditorFocusAndScroll<Page>(pocketModel()); }
    void refusedEditsShowTheDeviceAgain_data() { refusedEditRows(); }
    void refusedEditsShowTheDeviceAgain() { checkRefusedEdit<Page>(pocketModel()); }
    void keptBytesFollowTheDevice() { checkKeptBytesFollowTheDevice<Page>(pocketModel()); }
    void deviceRebuildDropsTyping() { checkDeviceRebuildDropsTyping<Page>(pocketModel()); }
    void reReadAfterARefusedWriteKeepsTyping() { checkRefusedReReadKeepsTyping<Page>(pocketModel()); }

    void padRowsByType_data() { padRowsData(); }
    void padRowsByType() { checkPadRows<Page>(pocketModel(), QStringLiteral("Up to 16 bytes. Press Enter or ✓ to apply.")); }

    // A tap on a target edits the record of its position in the shown bank.
    void targetsSelectRecordsOfTheBank_data()
    {
        QTest::addColumn<int>("bank");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("record");
        // Bank and slot count from 0, the names and titles from 1. Bank 3, slot 9 lies in the
        // third row from the top: 3 * 16 + (3 - 2) * 4 + 1 = 53, titled PAD6.
        QTest::newRow("bank 1, top left") << 0 << 0 << "PAD13" << 12;
        QTest::newRow("bank 4, pad 6") << 3 << 9 << "PAD6" << 53;
        QTest::newRow("bank 7, top left") << 6 << 0 << "PAD13" << 108;
        QTest::newRow("bank 7, top right") << 6 << 3 << "PAD16" << 111;
    }
    void targetsSelectRecordsOfTheBank()
    {
        QFETCH(int, bank);
        QFETCH(int, slot);
        QFETCH(QString, title);
        QFETCH(int, record);
        Bytes usr = usrImage();
        // The bank has to be set in the second preset, because the default global image makes that
        // one active.
        usr[kPreset + 2928] = std::uint8_t(bank);
        ZemraRig rig(usr);
        Page *page = rig.open();
        checkTap(rig, page, pocketModel(), 1, slot, title, record,
                 QStringLiteral("zemrapadmin-bank%1-slot%2").arg(bank + 1).arg(slot));
    }

    void colourDialog() { checkColourDialog<Page>(pocketModel(), QStringLiteral("zemrapadmin-colour")); }
    void colourDialogClosedWithThePage() { checkColourDialogClosedWithThePage<Page>(pocketModel()); }

    void exportPreset() { Checks::exportSavesTheShownPreset(facts()); }

    void importPreset_data() { Checks::importData(facts()); }
    void importPreset() { Checks::importIntoTheShownPreset(facts()); }

    void factoryReset_data() { Checks::factoryResetData(facts()); }
    void factoryReset() { Checks::factoryReset(facts()); }
    void clickedDialogsGiveTheFocusBack_data() { Checks::clickedDialogsGiveTheFocusBackData(facts()); }
    void clickedDialogsGiveTheFocusBack() { Checks::clickedDialogsGiveTheFocusBack(facts()); }
    void spaceAfterClickedDialogsStaysOnThePage() { Checks::spaceAfterClickedDialogsStaysOnThePage(facts()); }

    void wholeBlockActionsDoNotOverlap() { Checks::wholeBlockActionsDoNotOverlap(facts()); }

    void saveCommitsRegion5() { checkSave<Page>(pocketModel()); }

    void registryOpensThePage()
    {
        // The name matches in another case too, but the shorter ZEMRA-PAD must not open this page.
        QVERIFY(Page::modelEntry().handles(DesktopFilterDevice{QStringLiteral("Zemra-Pad Pocket"), {}}));
        QVERIFY(!Page::modelEntry().handles(DesktopFilterDevice{QStringLiteral("ZEMRA-PAD"), {}}));
        const ModelEntry *row = modelFor(DesktopFilterDevice{QStringLiteral("ZEMRA-PAD Pocket"), {}});
        // A failed QVERIFY leaves the test, so a null row is not dereferenced on the next line.
        QVERIFY(row && row->make);
        QCOMPARE(row->page, QStringLiteral("ZemraPadMinDesktopPage"));
    }

    void lookAtIt() { checkMonitor<Page>(pocketModel(), QStringLiteral("zemrapadmin-monitor")); }
    void monitorBelowClear() { checkMonitorBelowClear<Page>(pocketModel()); }
    void toastCoversNothing() { checkToast<Page>(pocketModel(), QStringLiteral("zemrapadmin-toast")); }
};

QTEST_MAIN(TestZemraPadMinPage)
#include "test_zemra_pad_min_page.moc"
