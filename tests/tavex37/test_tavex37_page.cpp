/*
 * Tests a desktop editor page for a MIDI controller against a simulated device. A test that needs
 * the page fills a Rig with images of region 4 (the 100-byte global block) and region 5 (the
 * preset records), opens the page, acts through its methods or by mouse and key, and then compares
 * the page's model, its widgets and the requests the device logged. Faults and held replies are
 * set on the device before the step they should hit, and queued writes are drained before the log
 * is read. Selection rules and name matching are checked without a page, some of them from data
 * tables.
 */
#include "lib/core/data/image_walk.h"
#include "lib/core/devices/tavex37/tavex37_data.h"
#include "lib/desktop/editor_registry.h"
#include "lib/desktop/model_table.h"
#include "lib/desktop/pages/kit/kit_widgets.h"
#include "lib/desktop/pages/kit/midi_monitor.h"
#include "lib/desktop/pages/tavex37/tavex37_dashboard.h"
#include "lib/desktop/pages/tavex37/tavex37_desktop_page.h"
#include "lib/desktop/pages/tavex37/tavex37_device_panel.h"
#include "lib/desktop/pages/tavex37/tavex37_overlay.h"
#include "lib/desktop/pages/tavex37/tavex37_selection.h"
#include "lib/desktop/theme.h"
#include "lib/generated/l10n.h"
#include "tests/support/chain_faults.h"
#include "tests/support/dialog_focus.h"
#include "tests/support/monitor_check.h"
#include "tests/support/page_actions.h"
#include "tests/support/page_rig.h"
#include "tests/support/page_widgets.h"
#include "tests/support/scripted_chooser.h"
#include "tests/tavex37/tavex37_page_fixture.h"

#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

using Click = Tavex37Selection::Click;

// Lets QVariant carry this vector type, since data table columns are stored as QVariants. The
// macro has to stand at namespace scope, before the columns that use the type.
Q_DECLARE_METATYPE(std::vector<int>)

using Page = Tavex37DesktopPage;

// Qt Test calls each private slot as a test, except initTestCase, which runs once before them, and
// the slots ending in _data, which fill the table for the test of the same name. That test then
// runs once per row. The class has no data members, so nothing is handed from one test to the next
// here; a new test should build its own Rig too. A failed QVERIFY or QCOMPARE returns from the
// function it stands in.
class TestTavex37Page : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { preparePageLook(QStringLiteral(VELORAN_SOURCE_DIR)); }

    void handlesTheThreeEditions()
    {
        // The middle name is in lower case on purpose: matching must not depend on case. Asking
        // modelFor as well shows that the whole table, not just this entry, ends at this page for
        // each name.
        for (const char *name : {"TAVEX-37 PRO", "tavex-37 elite", "LumoKey-37 Play"}) {
            QVERIFY(Page::modelEntry().handles(DesktopFilterDevice{QString::fromLatin1(name), {}}));
            QCOMPARE(modelFor(DesktopFilterDevice{QString::fromLatin1(name), {}})->page,
                     QStringLiteral("Tavex37DesktopPage"));
        }
        // A name close to the accepted ones must still be turned down, so that a looser match does
        // not take over a different model.
        QVERIFY(!Page::modelEntry().handles(DesktopFilterDevice{QStringLiteral("TAVEX25"), {}}));
        QCOMPARE(modelTable()[4]->page, QStringLiteral("Tavex37DesktopPage")); // asked fifth
    }

    void loadReadsTheGlobalBlockThenTheShownPreset()
    {
        // A preset byte above 7 shows the eighth preset.
        const Bytes usr = usrImage();
        // Byte 0 of the global block is the preset, here 12. It lies above the last index 7, so
        // record 7 is the one to be read and shown.
        Rig rig(globImage(12), usr);
        Page *page = rig.open();
        QVERIFY(!page->errorText());
        QCOMPARE(rig.requests(SysexCodec::kQuery).size(), std::size_t(1));
        const auto reads = rig.requests(SysexCodec::kRead);
        // One read fetches the global block and 19 fetch the preset: a record has 18915 bytes and
        // goes in pieces of up to 1024, and 18915 / 1024 rounds up to 19.
        QCOMPARE(reads.size(), std::size_t(20));
        QCOMPARE(int(reads[0].region), 4);
        QCOMPARE(reads[0].count, 100u);
        QVERIFY(rig.readPreset(7));
        QCOMPARE(rig.reads(5).size(), std::size_t(19));
        // The model keeps the raw byte 12. The limit to 7 is applied where the index is used, so
        // the stored block still matches the device.
        QCOMPARE(page->glob().preset.data, 12);
        QVERIFY(page->usr().presets[7].loaded);
        // Presets that are not shown stay unread. Code that touches another preset has to look at
        // its loaded flag first.
        QCOMPARE(page->usr().presets[0].loaded, false);
        // Encoding the decoded record must give back the device's bytes exactly, so no field is
        // lost or moved on the way through the model.
        QVERIFY(imagewalk::encode(page->usr().presets[7]) == recordOf(usr, 7));
        // Each cell carries its absolute address in region 5, counted from the start of the region
        // and not of the record: 7 * 18915 + 182 = 132587. Writes go to this address, so a missing
        // record offset would change preset 1 instead.
        QCOMPARE(page->usr().presets[7].encoders[0].type.addr, 7 * std::int64_t(kRecord) + 182);
        QCOMPARE(findIn<kit::Dropdown>(page, QStringLiteral("presetChooser"))->shownValue(), 7);
        QCOMPARE(*page->firmwareVersion(), 3);
        QVERIFY(page->isPollRunning());
        // Opening the page may only read; a write here would change the user's device without any
        // action of theirs.
        QVERIFY(rig.writes().empty());
        // The page starts on knob 1.
        QCOMPARE(editorTitle(page), QStringLiteral("Knob[1]"));
        QCOMPARE(rig.env.view().size(), QSize(1280, 900));
        const QWidget *canvas = page->dashboard()->canvas();
        QCOMPARE(canvas->size(), QSize(1236, 802));
        QCOMPARE(page->dashboard()->devicePanelSlot()->height(), 490);
        maybeRender(page, QStringLiteral("tavex37-dashboard"));
    }

    void loadFailureShowsItsText_data()
    {
        QTest::addColumn<int>("region");
        QTest::addColumn<bool>("malformed"); // a reply cut short rather than refused
        QTest::addColumn<QString>("text");
        QTest::newRow("global block") << 4 << false << "Failed to read device config";
        QTest::newRow("preset record") << 5 << false << "Failed to read preset config";
        QTest::newRow("global block, malformed reply") << 4 << true << "Failed to read device config";
        QTest::newRow("preset record, malformed reply") << 5 << true << "Failed to read preset config";
    }
    // The load reads region 4 first and region 5 second, and either one can fail by a refusal or
    // by a reply that cannot be parsed. Both kinds must end in the same text for the region, with
    // the poll not started.
    void loadFailureShowsItsText()
    {
        QFETCH(int, region);
        QFETCH(bool, malformed);
        QFETCH(QString, text);
        Rig rig;
        // The fault must be in place before open(), because opening starts the load. The last
        // argument of failRequest says which matching request fails, here the first.
        if (malformed)
            rig.dev->malformRead({SimDevice::MalformedRead::EchoOnly, std::uint8_t(region)});
        else
            rig.dev->failRequest(SysexCodec::kRead, std::uint8_t(region), 1);
        Page *page = rig.open();
        QCOMPARE(page->errorText().value_or(QString()), text);
        QVERIFY(!page->isPollRunning());
        QCOMPARE(findIn<QLabel>(page, QStringLiteral("loadError"))->text(), text);
        // When the global block fails, the load must stop there: without it the page does not know
        // which preset to read.
        if (region == 4)
            QVERIFY(rig.reads(5).empty());
    }

    void pollFollowsAPresetChosenOnTheDevice()
    {
        const Bytes usr = usrImage();
        Rig rig(globImage(2), usr);
        Page *page = rig.open();
        rig.dev->clearRequests();
        rig.pollOnce(page); // unchanged: one global read and nothing else
        QCOMPARE(rig.requests(SysexCodec::kRead).size(), std::size_t(1));

        // Bytes are changed straight in the device's memory, as if the user had turned to preset 6
        // on the hardware. Byte 7 is the knob bank, so one poll has to deal with both changes.
        rig.dev->load(4, 0, {5});
        rig.dev->load(4, 7, {1}); // and the knob bank
        rig.dev->clearRequests();
        // The preset's first read stays in flight until the page has been looked at.
        rig.dev->holdReply(SysexCodec::kRead, 5, SimDevice::Hold::UntilReleased);
        // Starts the poll without waiting for its end, because the held reply keeps it open while
        // the next lines look at the page.
        page->_poll();
        // While the preset is read the page goes on showing the block it had: the new preset is drawn once,
        // after its read, never first as unread.
        rig.waitUntil([&] { return rig.env.midi().held(rig.dev) > 0; });
        // The new global block has already been read at this point, yet the model must still show
        // preset index 2 with the editor enabled and no error line. Applying the block before the
        // record has arrived would show an unread preset for a moment.
        QCOMPARE(page->glob().presetIndex(), 2);
        QCOMPARE(findIn<kit::Dropdown>(page, QStringLiteral("presetChooser"))->shownValue(), 2);
        QVERIFY(page->dashboard()->editorSlot()->isEnabled());
        QVERIFY(!findIn<QLabel>(page, QString::fromLatin1(theme::kErrorText)));
        rig.env.midi().release(rig.dev);
        rig.waitUntil([page] { return !page->isPolling(); });
        QVERIFY(rig.readPreset(5));
        QVERIFY(page->usr().presets[5].loaded);
        QVERIFY(imagewalk::encode(page->usr().presets[5]) == recordOf(usr, 5));
        QCOMPARE(findIn<kit::Dropdown>(page, QStringLiteral("presetChooser"))->shownValue(), 5);
        // A bank changed on the device moves the selection to that bank's first knob.
        QCOMPARE(page->knobSel().members(), std::vector<int>{8});
        QCOMPARE(editorTitle(page), QStringLiteral("Knob[9]"));
        QVERIFY(rig.writes().empty());
    }

    // No write is counted against the poll: a changed block read before a global write still applies, and
    // the next poll brings the written value back.
    void pollAppliesAChangedBlockWithAWriteQueuedBehindIt()
    {
        // The order is what matters: the poll's read reaches the device first, then the page
        // changes the pad bank, and only then does the read's reply arrive. That reply holds the
        // new curve 3 together with the old bank 0.
        Rig rig;
        Page *page = rig.open();
        rig.dev->load(4, 1, {3}); // pad curve changed on the device
        // The poll's read is in flight when the page writes.
        rig.dev->holdReply(SysexCodec::kRead, 4, SimDevice::Hold::UntilReleased);
        page->_poll();
        rig.waitUntil([&] { return rig.env.midi().held(rig.dev) > 0; });
        page->_switchPadBank();
        QCOMPARE(page->glob().padBank.data, 1);
        rig.env.midi().release(rig.dev);
        rig.waitUntil([page] { return !page->isPolling(); });
        QCOMPARE(page->glob().padCurve.data, 3);
        // The reply is older than the page's own change, so applying it puts the bank back to 0
        // for the moment. This is expected: the write is still queued, drain sends it, and the
        // following poll reads 1.
        QCOMPARE(page->glob().padBank.data, 0);
        rig.drain(page);
        rig.pollOnce(page);
        QCOMPARE(page->glob().padBank.data, 1);
        // The pad selection follows the bank that came back: 1 * 16 = 16, the first pad of the
        // second bank.
        QCOMPARE(page->padSel().members(), std::vector<int>{16});
    }

    // After a failed preset read the preset's cells still have address 0: nothing may be written from them
    // until the read succeeds, which the poll tries again.
    void unreadPresetRefusesWritesUntilThePollReadsIt()
    {
        Rig rig(globImage(2));
        Page *page = rig.open();
        rig.dev->load(4, 0, {5});
        // Fails the first read of the new preset, after the global block has already reported
        // index 5.
        rig.dev->failRequest(SysexCodec::kRead, 5, 1);
        rig.pollOnce(page);
        QVERIFY(!page->usr().presets[5].loaded);
        // The index moves on although the record could not be read, because the device really is
        // on that preset. The page shows this with an error line and a disabled editor, not by
        // staying on the old preset.
        QCOMPARE(page->glob().presetIndex(), 5);
        auto *line = findIn<QLabel>(page, QString::fromLatin1(theme::kErrorText));
        QVERIFY(line);
        QCOMPARE(line->text(), QStringLiteral("Preset 6 could not be read. Trying again…"));
        QVERIFY(!page->dashboard()->editorSlot()->isEnabled());
        maybeRender(page, QStringLiteral("tavex37-unread-preset"));

        rig.dev->clearRequests();
        // Both ways of writing to a preset, the single cell and the byte run, must refuse and say
        // so by returning false. With address 0 in the unread cells, an accepted write would land
        // at the start of preset 1.
        QVERIFY(!page->_wUsr8(page->_preset().encoders[0].channel));
        QVERIFY(!page->_writeUsr(page->_preset(), 0, {1, 2}));
        // Gives the event loop time to send a write that was queued by mistake; without the wait
        // the check below could pass too early.
        settle(20);
        QVERIFY(rig.writes(5).empty());

        // The device's block did not change, yet the next poll reads the preset again.
        rig.pollOnce(page);
        QVERIFY(rig.readPreset(5));
        QVERIFY(page->usr().presets[5].loaded);
        QVERIFY(page->dashboard()->editorSlot()->isEnabled());
        QVERIFY(!findIn<QLabel>(page, QString::fromLatin1(theme::kErrorText)));
        // The cell is changed in the model first and then passed to _wUsr8, which sends the value
        // it holds to the cell's own address.
        page->_preset().encoders[0].channel.data = 9;
        QVERIFY(page->_wUsr8(page->_preset().encoders[0].channel));
        rig.drain(page);
        QCOMPARE(rig.writes(5).size(), std::size_t(1));
        // The channel is 2 bytes into the first encoder, so the address is 5 * 18915 + 182 + 2 =
        // 94759. It is right only because the second read gave the cells their addresses.
        QCOMPARE(rig.writes(5)[0].first, 5 * kRecord + 182 + 2);
        QCOMPARE(rig.memory(5, 5 * kRecord + 184, 1), Bytes{9});
    }

    // Each row starts from a fresh selection, which holds member 0 as its primary. Toggled members
    // stay in the order they were added, as in {0, 4, 2}, while a range is listed upwards even
    // when it was drawn downwards.
    void selectionRules_data()
    {
        QTest::addColumn<std::vector<int>>("clicks"); // index, then 0 single, 1 toggle, 2 range
        QTest::addColumn<std::vector<int>>("members");
        QTest::addColumn<int>("primary");
        QTest::newRow("single") << std::vector<int>{5, 0} << std::vector<int>{5} << 5;
        QTest::newRow("toggle adds") << std::vector<int>{2, 1, 7, 1} << std::vector<int>{0, 2, 7} << 7;
        QTest::newRow("shift range up") << std::vector<int>{1, 0, 4, 2} << std::vector<int>{1, 2, 3, 4} << 4;
        // The second range starts at the primary, not at the first click: 1 then shift 4 gives 1
        // to 4 with primary 4, and shift 2 then spans 4 down to 2. Member 1 drops out and 2
        // becomes the primary.
        QTest::newRow("shift from the new primary") << std::vector<int>{1, 0, 4, 2, 2, 2} << std::vector<int>{2, 3, 4} << 2;
        QTest::newRow("shift range down") << std::vector<int>{6, 0, 3, 2} << std::vector<int>{3, 4, 5, 6} << 3;
        // Toggling the only member leaves it selected, so a selection is not emptied by clicks and
        // the editor has something to show.
        QTest::newRow("last member kept") << std::vector<int>{3, 0, 3, 1} << std::vector<int>{3} << 3;
        // After toggling 4, 2 and 6 the members are {0, 4, 2, 6} with primary 6. Taking 6 away
        // hands the primary to the one added last among the rest, which is 2 and not the highest,
        // 4.
        QTest::newRow("toggle primary off: last added") << std::vector<int>{4, 1, 2, 1, 6, 1, 6, 1}
                                                        << std::vector<int>{0, 4, 2} << 2;
        QTest::newRow("toggle other off: primary stays") << std::vector<int>{4, 1, 2, 1, 4, 1}
                                                         << std::vector<int>{0, 2} << 2;
        // The range from 0 to 2 selects {0, 1, 2}; toggling 1 then cuts a hole in it and leaves
        // the primary at 2.
        QTest::newRow("toggle after range") << std::vector<int>{2, 2, 1, 1} << std::vector<int>{0, 2} << 2;
    }
    void selectionRules()
    {
        QFETCH(std::vector<int>, clicks);
        QFETCH(std::vector<int>, members);
        QFETCH(int, primary);
        const Click kinds[] = {Click::Single, Click::Toggle, Click::Range};
        Tavex37Selection selection;
        // The list is read in pairs, an index and then a place in kinds. For {1, 0, 4, 2} this
        // means a single click on 1 followed by a range click on 4.
        for (std::size_t i = 0; i + 1 < clicks.size(); i += 2)
            selection.click(clicks[i], kinds[clicks[i + 1]]);
        QCOMPARE(selection.members(), members);
        QCOMPARE(selection.primary(), primary);
    }

    void modifiersChooseTheClick_data()
    {
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<int>("kind");
        QTest::newRow("none") << Qt::KeyboardModifiers() << int(Click::Single);
        QTest::newRow("control") << Qt::KeyboardModifiers(Qt::ControlModifier) << int(Click::Toggle);
        // Qt on macOS reports the Command key as ControlModifier and the Control key as
        // MetaModifier, so both lead to a toggle.
        QTest::newRow("meta") << Qt::KeyboardModifiers(Qt::MetaModifier) << int(Click::Toggle);
        QTest::newRow("shift") << Qt::KeyboardModifiers(Qt::ShiftModifier) << int(Click::Range);
        // With both keys held only one meaning can apply, and toggle is tested before range.
        QTest::newRow("control wins") << (Qt::ControlModifier | Qt::ShiftModifier) << int(Click::Toggle);
    }
    void modifiersChooseTheClick()
    {
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, kind);
        QCOMPARE(int(Tavex37Selection::clickOf(modifiers)), kind);
    }

    void bankFollowing_data()
    {
        QTest::addColumn<int>("bank");
        QTest::addColumn<int>("perBank");
        QTest::addColumn<std::vector<int>>("members");
        QTest::newRow("same bank keeps") << 0 << 8 << std::vector<int>{0, 3};
        QTest::newRow("bank 1") << 1 << 16 << std::vector<int>{16};
        QTest::newRow("byte 9 is bank 1") << 9 << 4 << std::vector<int>{4};
    }
    // The toggle gives {0, 3} with primary 3. If that lies in the bank asked for, both members
    // stay: 3 is within the 8 of bank 0. Otherwise the selection becomes the bank's first member
    // alone, as with bank 1 of 16, which gives {16}. Bank numbers above 1 count as 1, so byte 9
    // with 4 per bank gives {4}.
    void bankFollowing()
    {
        QFETCH(int, bank);
        QFETCH(int, perBank);
        QFETCH(std::vector<int>, members);
        Tavex37Selection selection;
        selection.click(3, Click::Toggle);
        selection.followBank(bank, perBank);
        QCOMPARE(selection.members(), members);
    }

    // Tapping a control chooses the section and, for knobs, pads and faders, the members too. The
    // editor's title shows the primary member, counted from one.
    void panelTapsChooseSectionsAndTitles()
    {
        Bytes glob = globImage();
        glob[7] = 1; // knob bank 1
        Rig rig(glob);
        Page *page = rig.open();
        // Taps carry the index over all banks, not the place within the shown one: bank 1 starts
        // at 8, so its third knob is 10 and the title says 11.
        page->_tapKnob(10, Qt::NoModifier); // the third knob of bank 1
        QCOMPARE(page->section(), int(Page::kKnob));
        QCOMPARE(editorTitle(page), QStringLiteral("Knob[11]"));
        page->_tapPad(3, Qt::NoModifier);
        page->_tapPad(6, Qt::ShiftModifier);
        QCOMPARE(page->padSel().members(), (std::vector<int>{3, 4, 5, 6}));
        QCOMPARE(editorTitle(page), QStringLiteral("Pad[7]"));
        // The fader selection still holds its starting member 0, so a control click on 2 adds to
        // it. Knobs, pads and faders each keep a selection of their own.
        page->_tapFader(2, Qt::ControlModifier);
        QCOMPARE(page->faderSel().members(), (std::vector<int>{0, 2}));
        QCOMPARE(editorTitle(page), QStringLiteral("Fader[3]"));
        // The two values of _tapScale and the indexes of _tapWheel and _tapButton lead to
        // different titles, so each tap is paired with the title it must give.
        const std::vector<std::pair<std::function<void()>, QString>> taps{
            {[page] { page->_tapWheel(1); }, QStringLiteral("Modulation")},
            {[page] { page->_tapWheel(0); }, QStringLiteral("Pitch Bend")},
            {[page] { page->_tapButton(1); }, QStringLiteral("Right")},
            {[page] { page->_tapScale(true); }, QStringLiteral("Chord")},
            {[page] { page->_tapScale(false); }, QStringLiteral("Scale")},
            {[page] { page->_selectSection(Page::kPedal); }, QStringLiteral("Pedal")},
            {[page] { page->_selectSection(Page::kArp); }, QStringLiteral("Arp")},
            {[page] { page->_selectSection(Page::kRepeat); }, QStringLiteral("Note Repeat")},
            {[page] { page->_selectSection(Page::kKeyboard); }, QStringLiteral("Keyboard")},
        };
        for (const auto &[tap, title] : taps) {
            tap();
            QCOMPARE(editorTitle(page), title);
        }
        settle(20);
        // Choosing what to edit belongs to the page alone and must leave the device untouched. The
        // wait before this line lets a stray write show up.
        QVERIFY(rig.writes().empty());
    }

    // Each bank has its own byte in the global block: 7 for knobs, 6 for pads and 5 for faders.
    // The last column is the first index of bank 1, which is also the number per bank: 8, 16 and
    // 4.
    void bankSwitchWritesAndResetsTheSelection_data()
    {
        QTest::addColumn<int>("kind"); // 0 knobs, 1 pads, 2 faders
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("first");
        QTest::newRow("knobs") << 0 << 7 << 8;
        QTest::newRow("pads") << 1 << 6 << 16;
        QTest::newRow("faders") << 2 << 5 << 4;
    }
    // Switches twice, from bank 0 to 1 and back, and checks that the selection jumps to the bank's
    // first member at once, before the device has answered. The writes are looked at only after
    // they have been drained.
    void bankSwitchWritesAndResetsTheSelection()
    {
        QFETCH(int, kind);
        QFETCH(int, address);
        QFETCH(int, first);
        Rig rig;
        Page *page = rig.open();
        const std::function<void()> switches[] = {[page] { page->_switchKnobBank(); },
                                                  [page] { page->_switchPadBank(); },
                                                  [page] { page->_switchFaderBank(); }};
        // The return type is spelled out because a lambda would otherwise return a copy, and the
        // std::function would then hand out a reference to a temporary that is already gone.
        const std::function<const Tavex37Selection &()> selections[] = {[page]() -> const Tavex37Selection & { return page->knobSel(); },
                                                                        [page]() -> const Tavex37Selection & { return page->padSel(); },
                                                                        [page]() -> const Tavex37Selection & { return page->faderSel(); }};
        switches[kind]();
        QCOMPARE(selections[kind]().members(), std::vector<int>{first});
        switches[kind]();
        QCOMPARE(selections[kind]().members(), std::vector<int>{0});
        rig.drain(page);
        const auto writes = rig.writes(4);
        QCOMPARE(writes.size(), std::size_t(2));
        QCOMPARE(int(writes[0].first), address);
        QCOMPARE(writes[0].second, Bytes{1});
        QCOMPARE(writes[1].second, Bytes{0});
    }

    // Puts a known colour on one pad of the second bank and has the page open with a pad bank byte
    // that is out of range, to see that colours, selection and switching agree on the same bank.
    void padColoursFollowTheShownBank()
    {
        Bytes usr = usrImage();
        // Pad 17 of preset 3: records are 18915 bytes, the pads start at 278 and take 74 bytes
        // each, so the address is 37830 + 278 + 1184 = 39292. Red, green and blue are bytes 5 to 7
        // of the pad.
        const std::uint32_t pad17 = 2 * kRecord + 278 + 74 * 16;
        usr[pad17 + 5] = 0xFF;
        usr[pad17 + 6] = 0x80;
        usr[pad17 + 7] = 0x01;
        Bytes glob = globImage(2);
        glob[6] = 7; // pad bank byte out of range: bank 1
        Rig rig(glob, usr);
        Page *page = rig.open();
        const auto colors = page->_shownPadColors();
        // The array covers the 16 pads in view and not all pads, so entry 0 is pad 17 while bank 1
        // is shown.
        QCOMPARE(colors[0], QColor(0xFF, 0x80, 0x01));
        QCOMPARE(colors[15].alpha(), 255);
        QCOMPARE(page->padSel().members(), std::vector<int>{16});
        // Switching flips the clamped bank: back to 0.
        page->_switchPadBank();
        rig.drain(page);
        // The byte written is 0. Counting from the raw 7 instead of the bank in use would have
        // sent a different value.
        QCOMPARE(rig.writes(4), (std::vector<std::pair<std::uint32_t, Bytes>>{{6, {0}}}));
    }

    // Choosing a preset writes its number to the device, waits for the confirmation, and then
    // reads the record. Loading and busy have to cover the whole of it, so that no other action
    // starts between the write and the read.
    void presetChooserReadsTheChosenPreset()
    {
        const Bytes usr = usrImage();
        Rig rig(globImage(0), usr);
        Page *page = rig.open();
        rig.dev->clearRequests();
        // The preset's byte is written; the page stays loading and busy while its confirmation is held.
        rig.dev->holdReply(SysexCodec::kWrite, 4, SimDevice::Hold::UntilReleased);
        findIn<kit::Dropdown>(page, QStringLiteral("presetChooser"))->pick(2);
        QVERIFY(page->isLoading());
        QVERIFY(page->isBusy());
        rig.waitUntil([&] { return rig.env.midi().held(rig.dev) > 0; });
        QVERIFY(page->isLoading());
        QVERIFY(page->isBusy());
        rig.env.midi().release(rig.dev);
        rig.waitUntil([page] { return !page->isLoading(); });
        QVERIFY(!page->isBusy());
        // Exactly one write of one byte: preset index 2 at address 0 of region 4.
        QCOMPARE(rig.writes(4), (std::vector<std::pair<std::uint32_t, Bytes>>{{0, Bytes{2}}}));
        QVERIFY(rig.readPreset(2));
        QVERIFY(imagewalk::encode(page->usr().presets[2]) == recordOf(usr, 2));
        // The preset had not been read before, so this first successful read brings its generation
        // to 1.
        QCOMPARE(page->presetGeneration(2), 1);
        QVERIFY(!page->errorText());
        QCOMPARE(findIn<kit::Dropdown>(page, QStringLiteral("presetChooser"))->shownValue(), 2);
    }

    void failedPresetChangeKeepsThePollRunning()
    {
        Rig rig(globImage(0));
        Page *page = rig.open();
        // Set after open(), because the load's own preset read has to succeed. The read that fails
        // is then the first one of the preset change.
        rig.dev->failRequest(SysexCodec::kRead, 5, 1);
        page->_changePreset(4);
        rig.waitUntil([page] { return !page->isLoading(); });
        QCOMPARE(page->errorText().value_or(QString()), QStringLiteral("Failed to read preset config"));
        QVERIFY(!page->isBusy());
        QVERIFY(page->isPollRunning());
        rig.dev->clearRequests();
        // The flag alone does not prove that polling works, so a poll is run and must reach the
        // device with a read of region 4.
        rig.pollOnce(page);
        QVERIFY(!rig.reads(4).empty());
    }

    // A read that throws (a reply shorter than it announces) ends the preset change as a failed read.
    void exceptionInAPresetReadEndsAsAFailedRead()
    {
        Rig rig(globImage(0));
        Page *page = rig.open();
        rig.dev->clearRequests();
        rig.breakPresetRead([page] { page->_changePreset(3); });
        rig.waitUntil([page] { return !page->isLoading(); });
        QCOMPARE(page->errorText().value_or(QString()), QStringLiteral("Failed to read preset config"));
        QVERIFY(!page->isBusy());
        QVERIFY(page->presetReadFailed(3));
        QVERIFY(page->isPollRunning());
        // The device's own reply comes late, to a page that has moved on.
        rig.env.midi().release(rig.dev);
        settle();
        // The late reply must not turn the failed read into a finished one. The wait before this
        // gives it time to arrive.
        QVERIFY(page->presetReadFailed(3));
    }

    void saveCommitsRegionFive()
    {
        Rig rig;
        Page *page = rig.open();
        ToastLog toasts(page);
        checkSaveCommitsRegionFive(rig, page, toasts);
        // From here the device answers with a failure status. The shared check has already left
        // one toast, so the failed save gives the second.
        rig.dev->faults.failStatus = true;
        page->_saveUsr();
        toasts.waitFor(2);
        QCOMPARE(toasts.last(), QStringLiteral("Save failed"));
    }

    // One page runs through four exports in turn, and the toast count tells them apart. The preset
    // byte 9 again stands for the eighth preset, so names and titles say 8 while the bytes come
    // from record 7.
    void exportWritesTheDeviceRecord()
    {
        QTemporaryDir dir;
        const Bytes usr = usrImage();
        Rig rig(globImage(9), usr);
        ScriptedChooser chooser(rig.env.messenger());
        Page *page = rig.open();
        ToastLog toasts(page);

        chooser.savePath = dir.filePath(QStringLiteral("mine"));
        page->_export();
        toasts.waitFor(1);
        QCOMPARE(toasts.last(), QStringLiteral("Exported Preset 8"));
        QCOMPARE(chooser.calls.last(), QStringLiteral("saveFile:tavex37-preset8.tavex37"));
        QCOMPARE(chooser.titles.last(), QStringLiteral("Export Preset 8"));
        // The chosen path had no extension, so the export adds it: "mine" becomes "mine.tavex37".
        QFile file(dir.filePath(QStringLiteral("mine.tavex37")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(toBytes(file.readAll()) == recordOf(usr, 7));

        chooser.savePath = dir.filePath(QStringLiteral("CAPS.TAVEX37"));
        page->_export();
        toasts.waitFor(2);
        // An extension in capitals counts as present. If it did not, the file would be named
        // CAPS.TAVEX37.tavex37 and this check would fail.
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("CAPS.TAVEX37"))));

        chooser.savePath = dir.filePath(QStringLiteral("no/such/folder/x.tavex37"));
        page->_export();
        toasts.waitFor(3);
        // Only the start of the text is compared, because what follows depends on the reason for
        // the failure.
        QVERIFY2(toasts.last().startsWith(QStringLiteral("Export failed: ")), qPrintable(toasts.last()));

        // The export reads the record from the device again instead of using the model, so a
        // failing read must end it even though the preset is already shown.
        rig.dev->failRequest(SysexCodec::kRead, 5, 1);
        page->_export();
        toasts.waitFor(4);
        QCOMPARE(toasts.last(), QStringLiteral("Export failed: could not read config"));
    }

    // An export sets no busy flag, its file dialog included, and an import sets it only once its file passed
    // the length test; while it is set the preset file buttons show that they cannot be used.
    void fileActionsHoldTheBusyFlagOnlyWhileWriting()
    {
        QTemporaryDir dir;
        Rig rig(globImage(2));
        ScriptedChooser chooser(rig.env.messenger());
        Page *page = rig.open();
        ToastLog toasts(page);
        QPushButton *exportButton = findIn<QPushButton>(page, QStringLiteral("exportButton"));
        QPushButton *importButton = findIn<QPushButton>(page, QStringLiteral("importButton"));
        // Keeps the dialog's answer back, so the page can be examined while the file dialog counts
        // as open.
        chooser.hold = true;
        QTest::mouseClick(exportButton, Qt::LeftButton);
        rig.waitUntil([&] { return chooser.held.has_value(); });
        QVERIFY(!page->isBusy());
        QVERIFY(importButton->isEnabled());
        rig.dev->load(4, 1, {3}); // the poll goes on meanwhile
        rig.pollOnce(page);
        QCOMPARE(page->glob().padCurve.data, 3);
        // A null answer stands for a cancelled dialog. The held call is cleared afterwards,
        // because the next wait would otherwise be satisfied by the old one.
        chooser.held->success(QCborValue(QCborValue::Null));
        chooser.held.reset();

        QTest::mouseClick(importButton, Qt::LeftButton);
        rig.waitUntil([&] { return chooser.held.has_value(); });
        QCOMPARE(chooser.titles.last(), QString()); // the open dialog has no title
        QVERIFY(!page->isBusy());
        // The file is one byte short, so the import ends at the length test, before the busy flag
        // is set and before anything is written.
        chooser.held->success(QCborValue(writeFile(dir, QStringLiteral("short.tavex37"), Bytes(kRecord - 1, 1))));
        chooser.held.reset();
        toasts.waitFor(1);
        QVERIFY(!page->isBusy());
        QVERIFY(exportButton->isEnabled());

        chooser.hold = false;
        chooser.openPath = writeFile(dir, QStringLiteral("in.tavex37"), patternImage(kRecord, 77, 256));
        bool busy = false;
        bool buttonsOff = false;
        // Called when the device gets a write at 2 * 18915 = 37830, the start of preset 3, which
        // is in the middle of the import. The states are only stored here and checked later,
        // because a failed QVERIFY inside the lambda would leave just the lambda and not the test.
        rig.dev->onWrite(5, 2 * kRecord, [&] {
            busy = page->isBusy();
            buttonsOff = !exportButton->isEnabled() && !importButton->isEnabled();
        });
        QTest::mouseClick(importButton, Qt::LeftButton);
        toasts.waitFor(2);
        QCOMPARE(toasts.last(), QStringLiteral("Imported into Preset 3"));
        QVERIFY(busy);
        QVERIFY(buttonsOff);
        QVERIFY(!page->isBusy());
        QVERIFY(exportButton->isEnabled() && importButton->isEnabled());
    }

    void importRefusesAWrongSize()
    {
        QTemporaryDir dir;
        Rig rig;
        ScriptedChooser chooser(rig.env.messenger());
        Page *page = rig.open();
        ToastLog toasts(page);
        chooser.openPath = writeFile(dir, QStringLiteral("short.tavex37"), Bytes(kRecord - 1, 1));
        page->_import();
        toasts.waitFor(1);
        // The record is 18915 bytes and the file has 18914. The message names both, and the
        // refusal comes before any write, as the check at the end shows.
        QCOMPARE(toasts.last(), QStringLiteral("File format error (18914 B, expected 18915)"));
        QCOMPARE(chooser.extensions.last(), QVariantList{QStringLiteral("tavex37")});
        settle(20);
        QVERIFY(rig.writes().empty());
    }

    void importWritesAndShowsWhatTheDeviceHolds_data()
    {
        QTest::addColumn<int>("failWrite"); // 0: no, 1: the second chunk, 2: the last, lost behind a repeated status
        QTest::addColumn<bool>("failReadBack");
        QTest::addColumn<QString>("message");
        QTest::newRow("good") << 0 << false << "Imported into Preset 3";
        // The device took the bytes: the model shows them.
        QTest::newRow("read-back fails") << 0 << true << "Imported into Preset 3";
        // The device refused a chunk: the model shows what it holds now.
        QTest::newRow("write fails") << 1 << false << "Import failed";
        QTest::newRow("last write refused behind a repeated status") << 2 << false << "Import failed";
    }
    // Whatever happens to the import, the model must end up equal to the device's memory, and the
    // preset's generation must grow. The rows differ in how the device fails and in what the user
    // is told.
    void importWritesAndShowsWhatTheDeviceHolds()
    {
        QFETCH(int, failWrite);
        QFETCH(bool, failReadBack);
        QFETCH(QString, message);
        QTemporaryDir dir;
        Rig rig(globImage(2));
        ScriptedChooser chooser(rig.env.messenger());
        Page *page = rig.open();
        ToastLog toasts(page);
        const int generation = page->presetGeneration(2);
        const Bytes record = patternImage(kRecord, 77, 256);
        chooser.openPath = writeFile(dir, QStringLiteral("in.tavex37"), record);
        if (failWrite == 1)
            rig.dev->failRequest(SysexCodec::kWrite, 5, 2);
        // The last chunk has the number (18915 + 1023) / 1024 = 19. A repeated status comes ahead
        // of its refusal, so an import that takes the first status it sees as the answer would
        // report success.
        if (failWrite == 2)
            refuseLastBehindARepeat(*rig.dev, 5, int((kRecord + 1023) / 1024));
        // Strikes the first preset read after opening, which is the one that follows the import's
        // writes.
        if (failReadBack)
            rig.dev->failRequest(SysexCodec::kRead, 5, 1);
        page->_import();
        toasts.waitFor(1);
        QCOMPARE(toasts.last(), message);
        QVERIFY(!page->isBusy());
        // An import changes the device's working memory only. Committing region 5 is left to the
        // save action, so the stored presets stay as they were until the user saves.
        QVERIFY(rig.dev->commits(5) == 0);
        const Bytes held = rig.memory(5, 2 * kRecord, kRecord);
        // The device holds the whole file only if no write failed. After a refused chunk its
        // record differs from the file, and the model must show that state and not the file.
        QCOMPARE(held == record, failWrite == 0);
        QVERIFY(imagewalk::encode(page->usr().presets[2]) == held);
        QVERIFY(page->presetGeneration(2) > generation);
    }

    void sequencerOverlayKeepsTheDeviceInItsView_data()
    {
        QTest::addColumn<int>("how"); // 0 Escape, 1 close button, 2 barrier
        QTest::newRow("escape") << 0;
        QTest::newRow("close button") << 1;
        QTest::newRow("barrier") << 2;
    }
    // The sequencer opens as an overlay above the dashboard. Opening writes 1 to the view byte in
    // region 4 and closing writes 0, and each of the three ways to close must send that 0 exactly
    // once.
    void sequencerOverlayKeepsTheDeviceInItsView()
    {
        QFETCH(int, how);
        Rig rig;
        Page *page = rig.open();
        page->_selectSection(Page::kSequencer);
        Tavex37Overlay *overlay = page->dashboard()->overlay();
        QVERIFY(overlay->isVisible());
        QCOMPARE(overlay->panel()->size(), QSize(1050, 770));
        // An overlay is not a section: the knob section chosen before stays the current one
        // underneath.
        QCOMPARE(page->section(), int(Page::kKnob));
        maybeRender(page, QStringLiteral("tavex37-sequencer-frame"));
        // The keyboard cannot reach the dashboard under the barrier either.
        for (int i = 0; i < 4; ++i) {
            // Sent to whichever widget has the focus, so each Tab goes on from where the last one
            // landed. Several steps are needed to see the focus wrap around inside the overlay.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY(overlay->isAncestorOf(QApplication::focusWidget()));
        }
        if (how == 0)
            QTest::keyClick(overlay->panel(), Qt::Key_Escape);
        else if (how == 1)
            QTest::mouseClick(overlay->closeButton(), Qt::LeftButton);
        else
            QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!page->overlay());
        QVERIFY(!overlay->isVisible());
        rig.drain(page);
        // Both writes in order and nothing more. A second 0, or a missing one, would fail here.
        QCOMPARE(rig.writes(4), (std::vector<std::pair<std::uint32_t, Bytes>>{{kSeqView, {1}}, {kSeqView, {0}}}));
    }

    void patchOverlayLeavesTheSequencerView()
    {
        Rig rig;
        Page *page = rig.open();
        page->_selectSection(Page::kSequencer);
        // The barrier lies over the dashboard's controls.
        QPushButton *patch = findIn<QPushButton>(page, QStringLiteral("patchButton"));
        QWidget *hit = page->childAt(patch->mapTo(page, patch->rect().center()));
        // The point may belong to the overlay itself or to a widget within it; both mean that a
        // click cannot reach the button below.
        QVERIFY(hit == page->dashboard()->overlay() || page->dashboard()->overlay()->isAncestorOf(hit));
        page->_closeOverlay();
        QTest::mouseClick(patch, Qt::LeftButton);
        QCOMPARE(page->overlay().value_or(-1), int(Page::kPatch));
        QCOMPARE(page->dashboard()->overlay()->panel()->size(), QSize(560, 320));
        maybeRender(page, QStringLiteral("tavex37-patch-frame"));
        page->_closeOverlay();
        rig.drain(page);
        // The patch overlay has no view on the device, so opening and closing it adds nothing to
        // the sequencer's own pair of writes.
        QCOMPARE(rig.writes(4), (std::vector<std::pair<std::uint32_t, Bytes>>{{kSeqView, {1}}, {kSeqView, {0}}}));
    }

    // Closing with the sequencer open leaves its view on the device, even while a read is in flight.
    void closeLeavesTheSequencerViewWithAReadInFlight()
    {
        Rig rig;
        Page *page = rig.open();
        page->_selectSection(Page::kSequencer);
        // Gets the write that enters the view out of the way, so that the 0 found later can only
        // come from closing.
        rig.drain(page);
        rig.dev->holdReply(SysexCodec::kRead, 4, SimDevice::Hold::UntilReleased);
        page->_poll();
        QVERIFY(page->isPolling());
        rig.waitUntil([&rig] { return rig.env.midi().held(rig.dev) > 0; });
        rig.close();
        // Looks at the device's memory, since the page has been closed by now and can no longer be
        // asked.
        rig.waitUntil([&rig] { return rig.memory(4, kSeqView, 1) == Bytes{0}; });
        QCOMPARE(rig.writes(4).back(), (std::pair<std::uint32_t, Bytes>{kSeqView, {0}}));
        QVERIFY(rig.env.midi().held(rig.dev) > 0); // the read was still unanswered
        rig.env.midi().release(rig.dev);
    }

    void closeWhileLoadingWritesNothing()
    {
        Rig rig;
        // The load's first reply comes only once the page is gone.
        rig.dev->faults.holdAll = true;
        Page *page = rig.open(false);
        rig.waitUntil([&rig] { return rig.env.midi().held(rig.dev) > 0; });
        QVERIFY(page->isLoading());
        rig.close();
        // Holding ends first, so that the release is not followed by newly held replies; the late
        // one then reaches a page that has been closed.
        rig.dev->faults.holdAll = false;
        rig.env.midi().release(rig.dev);
        settle(100);
        // The sequencer was not opened, so closing has no view to leave and must not send its 0.
        QVERIFY(rig.writes().empty());
    }

    void monitorShowsWhatTheDeviceSends()
    {
        Rig rig;
        Page *page = rig.open();
        checkMonitorFeed(rig, page, page->dashboard()->monitor(), QStringLiteral("tavex37-monitor"));
    }

    void calibrationReadsRegionThree()
    {
        Rig rig;
        Page *page = rig.open();
        SimDevice::Request read;
        checkCalibrationRead(rig, page, &read);
        // The region 3 read covers 160 bytes, which is 10 for each of the 16 pads.
        QCOMPARE(read.count, 160u); // 16 pads
        QVERIFY(!findIn<QLabel>(rig.env.view().window(), QString::fromLatin1(theme::kErrorText)));
        maybeRender(page, QStringLiteral("tavex37-calibration"));
    }

    // A click on a control of the dashboard's picture chooses what the page edits, and the picture follows.
    void pictureClicksChooseWhatIsEdited()
    {
        Bytes glob = globImage();
        glob[6] = 1; // pad bank 2
        Rig rig(glob);
        Page *page = rig.open();
        Tavex37DevicePanel *panel = page->dashboard()->devicePanel();
        // Finds a control of the picture by its accessible name and clicks it. It returns false
        // when there is no such control, so a renamed or missing one fails the test instead of
        // being passed over.
        const auto click = [panel](const QString &label, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            for (kit::HotSpot *spot : panel->spots()) {
                if (spot->accessibleName() == label) {
                    QTest::mouseClick(spot, Qt::LeftButton, modifiers);
                    return true;
                }
            }
            return false;
        };
        // The labels count over all banks from one: in the second bank, which holds indexes 16 to
        // 31, Pad 18 is index 17 and Pad 20 is index 19.
        QVERIFY(click(QStringLiteral("Pad 18")));
        QVERIFY(click(QStringLiteral("Pad 20"), Qt::ControlModifier));
        QCOMPARE(page->section(), int(Page::kPad));
        QCOMPARE(page->padSel().members(), (std::vector<int>{17, 19}));
        QCOMPARE(editorTitle(page), QStringLiteral("Pad[20]"));
        // The panel has its own view data for drawing. It has to match the page's selection, or
        // the picture would mark other pads than the ones being edited.
        QCOMPARE(panel->view().padSel, (std::vector<int>{17, 19}));
        QVERIFY(click(QStringLiteral("Modulation")));
        QCOMPARE(editorTitle(page), QStringLiteral("Modulation"));
        QCOMPARE(panel->view().section, int(Page::kWheel));
        settle(20);
        QVERIFY(rig.writes().empty());
    }

    void eachEditionHasItsPicture_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("asset");
        QTest::newRow("pro") << "TAVEX-37 PRO" << Tavex37DevicePanel::kDefaultPicture;
        QTest::newRow("elite, any case") << "Tavex-37 Elite" << Tavex37DevicePanel::kElitePicture;
        QTest::newRow("lumokey") << "LUMOKEY-37 PLAY" << Tavex37DevicePanel::kLumokeyPlayPicture;
        // A name that fits neither special edition gets the default picture, the same as the PRO,
        // so there is a picture for unknown names too.
        QTest::newRow("another name") << "TAVEX-37" << Tavex37DevicePanel::kDefaultPicture;
    }
    void eachEditionHasItsPicture()
    {
        QFETCH(QString, name);
        QFETCH(QString, asset);
        QCOMPARE(Tavex37Dashboard::tavex37EditorAsset(name), asset);
    }

    // The keyboard's step reports edit the sequencer's pattern and give no monitor line, of any length; other
    // SysEx does.
    void stepReportsEditThePatternAndStayOffTheMonitor()
    {
        Bytes glob = globImage();
        glob[29] = 2; // the sequencer's pattern is the shown preset
        Bytes usr = usrImage();
        // Sets the step to 0 first, so that the 127 awaited below can only come from the report.
        usr[2 * kRecord + 2691 + 1 + 5] = 0; // drum track 0, step 5
        Rig rig(glob, usr);
        Page *page = rig.open();
        kit::MidiMonitor *monitor = page->dashboard()->monitor();
        // Two messages in a single chunk, one of 9 bytes and one of 5. The first switches step 5
        // of drum track 0 on; the second is too short to do so, but begins with the same three
        // bytes and must stay off the monitor as well.
        rig.env.midi().emitFrom(rig.dev, {0xF0, 0x35, 0x73, 0x64, 0x00, 0x05, 0x01, 0x00, 0xF7, 0xF0, 0x35, 0x73, 0x01, 0xF7});
        rig.waitUntil([page] { return page->usr().presets[2].drums[0].steps[5].data == 127; });
        // Timing clock and active sensing, which real devices repeat constantly. They must not add
        // lines either.
        rig.env.midi().emitFrom(rig.dev, {0xF8, 0xFE});
        rig.env.midi().emitFrom(rig.dev, {0xF0, 0x35, 0x74, 0x01, 0xF7});
        // The chunks arrive in order: once the last one's line shows, the others have been handled.
        rig.waitUntil([monitor] { return monitor->log()->rowCount() > 0; });
        // Just the last message counts as ordinary SysEx, because its third byte is 0x74 and not
        // 0x73.
        QCOMPARE(monitor->log()->rowCount(), 1);
        // The edit came from the device, so the page must not send it back.
        QVERIFY(rig.writes().empty());
    }

    // A floating message, a long one wrapped, covers no label or control of the dashboard and crosses no
    // panel's or box's edge: it lies wholly inside or outside each.
    void toastCoversNothing()
    {
        Rig rig(globImage(), usrImage());
        Page *page = rig.open();
        settle(20);
        for (const QString &text : toastSamples()) {
            page->_toast(text, kit::Toast::Kind::Failure);
            QCOMPARE(toastCovers(page), QStringList());
            auto *toast = page->findChild<QLabel *>(QStringLiteral("toast"));
            const QRect shown = rectIn(toast, page);
            QStringList crossed;
            for (QFrame *frame : page->findChildren<QFrame *>()) {
                // A QLabel is a QFrame too, and labels are already checked by toastCovers, so they
                // are skipped here along with the toast itself and hidden frames.
                if (frame == toast || qobject_cast<QLabel *>(frame) || !frame->isVisible())
                    continue;
                const QRect box = rectIn(frame, page);
                // Touching without enclosing means that the toast lies across an edge. A panel
                // that holds the whole toast passes, and so does one it does not touch.
                if (box.intersects(shown) && !box.contains(shown))
                    crossed << frame->objectName() + QLatin1Char(' ') + frame->metaObject()->className();
            }
            QCOMPARE(crossed, QStringList());
        }
        maybeRender(page, QStringLiteral("tavex37-toast"));
    }

    // A toast over the monitor hides none of its lines: those the monitor held when it came and those that
    // arrive while it shows stay in view above it, the newest included; once it has gone the list takes its
    // whole box again, still at the newest line.
    void toastKeepsTheMonitorLinesInView_data()
    {
        QTest::addColumn<QString>("text");
        const QStringList samples = toastSamples();
        QTest::newRow("short") << samples.first();
        QTest::newRow("wrapped") << samples.last();
    }
    void toastKeepsTheMonitorLinesInView()
    {
        QFETCH(QString, text);
        Rig rig;
        Page *page = rig.open();
        kit::MidiMonitor *monitor = page->dashboard()->monitor();
        QListView *list = monitor->list();
        // The rows the list shows, in the page's coordinates.
        const auto shownRows = [&] {
            QList<QRect> rows;
            const QRect view = list->viewport()->rect();
            for (int row = 0; row < monitor->log()->rowCount(); ++row) {
                const QRect r = list->visualRect(monitor->log()->index(row)).intersected(view);
                if (!r.isEmpty())
                    rows << r.translated(list->viewport()->mapTo(page, QPoint()));
            }
            return rows;
        };
        // True only if the whole of the last row is in view. It needs at least one line in the
        // log, so feed has to come first.
        const auto newestShown = [&] {
            const QRect last = list->visualRect(monitor->log()->index(monitor->log()->rowCount() - 1));
            return list->viewport()->rect().contains(last);
        };
        // Sends count control change messages and waits until each has its own line and the list
        // has scrolled to the newest. The value byte is the loop index, so count must stay below
        // 128 to keep it a valid data byte.
        const auto feed = [&](int count) {
            const int before = monitor->log()->rowCount();
            for (int i = 0; i < count; ++i)
                rig.env.midi().emitFrom(rig.dev, {0xB0, 0x07, std::uint8_t(i)});
            rig.waitUntil([&] { return monitor->log()->rowCount() == before + count && newestShown(); });
        };
        feed(40);
        page->_toast(text, kit::Toast::Kind::Failure);
        auto *toast = page->findChild<QLabel *>(QStringLiteral("toast"));
        // The first round checks the 40 lines that were there when the toast came. Its feed adds
        // 30 more, and the second round checks the list again with those in it.
        for (int round = 0; round < 2; ++round) {
            const QRect shown = rectIn(toast, page);
            // The toast has to overlap the list's box, or the row checks below would pass without
            // testing anything.
            QVERIFY(rectIn(list, page).intersects(shown)); // over the monitor's box
            for (const QRect &row : shownRows())
                QVERIFY2(!row.intersects(shown), qPrintable(QStringLiteral("a line at y %1 under the toast at %2")
                                                                .arg(row.top()).arg(shown.top())));
            QVERIFY(newestShown());
            feed(30);
        }
        maybeRender(page, QStringLiteral("tavex37-toast-over-monitor"));
        toast->hide();
        const auto last = [&] { return list->visualRect(monitor->log()->index(monitor->log()->rowCount() - 1)); };
        // The space left under the newest line, at most one line's height when the list is back at
        // its end. In a viewport 200 high, a last line from 180 with height 20 has bottom() 199,
        // so the result is 1.
        const auto below = [&] { return list->viewport()->height() - last().bottom(); };
        rig.waitUntil([&] { return newestShown() && below() <= last().height(); });
        QVERIFY(newestShown());
        QVERIFY2(below() <= last().height(), qPrintable(QStringLiteral("%1 left below the newest line").arg(below())));
    }

    // Dialogs opened with the mouse give the focus back to the button clicked, however they close: the
    // calibration, and the file choosers of the preset bar and the patch panel (the panel stays open around it).
    void clickedDialogsGiveTheFocusBack_data()
    {
        using dialog_focus::Close;
        // Rows with an empty Close are file choosers, which the scripted chooser answers by
        // itself; the test then puts in a step that only waits for that.
        QTest::addColumn<int>("panel"); // the panel opened first, -1: none
        QTest::addColumn<QString>("opener");
        QTest::addColumn<Close>("close");
        const QString calibrate = QStringLiteral("calibrateButton");
        QTest::newRow("calibration, Escape") << -1 << calibrate << dialog_focus::escape();
        QTest::newRow("calibration, close") << -1 << calibrate << dialog_focus::click(QStringLiteral("Close"));
        QTest::newRow("calibration, tap outside") << -1 << calibrate << dialog_focus::tapOutside();
        QTest::newRow("patch import, cancelled") << int(Page::kPatch) << QStringLiteral("importSyxButton") << Close();
        QTest::newRow("preset import, cancelled") << -1 << QStringLiteral("importButton") << Close();
        QTest::newRow("preset export, cancelled") << -1 << QStringLiteral("exportButton") << Close();
    }
    void clickedDialogsGiveTheFocusBack()
    {
        QFETCH(int, panel);
        QFETCH(QString, opener);
        QFETCH(dialog_focus::Close, close);
        Rig rig;
        ScriptedChooser chooser(rig.env.messenger());
        Page *page = rig.open();
        // Qt gives the keyboard focus only to widgets of an active window, so the focus checks
        // mean nothing without this.
        QVERIFY(rig.activate());
        if (panel >= 0)
            page->_selectSection(panel);
        // Accepts an object name or a button's text, and only a visible button, so that a hidden
        // one of the same name is not clicked.
        const auto shown = [page, &opener]() -> QPushButton * {
            for (QPushButton *b : page->findChildren<QPushButton *>()) {
                if (b->isVisible() && (b->objectName() == opener || b->text() == opener))
                    return b;
            }
            return nullptr;
        };
        rig.waitUntil([&] { return shown() != nullptr; });
        QPushButton *button = shown();
        // The chooser must have been called and the page must be idle again before the focus is
        // checked; looking earlier could catch the state before the dialog came up.
        if (!close)
            close = [&](PageRig &) { rig.waitUntil([&] { return !chooser.calls.isEmpty() && !page->isBusy(); }); };
        checkClickedOpenerTakesFocusBack(rig, page, button, close);
    }

    // The patch panel opens from its button, the sequencer from a key of the picture, which takes no focus:
    // however the panel closes, the focus goes back to that button, or stays on a control of the page; never on
    // the back arrow.
    void closingAPanelGivesTheFocusBack_data()
    {
        QTest::addColumn<QString>("opener"); // a button's object name, or the name of a key of the picture
        QTest::addColumn<int>("close");      // 0: Escape, 1: the close button, 2: a tap on the barrier
        // Two openers with three ways to close give six rows.
        for (const QString &opener : {QStringLiteral("Sequencer"), QStringLiteral("patchButton")}) {
            QTest::addRow("%s, Escape", qPrintable(opener)) << opener << 0;
            QTest::addRow("%s, close", qPrintable(opener)) << opener << 1;
            QTest::addRow("%s, barrier", qPrintable(opener)) << opener << 2;
        }
    }
    void closingAPanelGivesTheFocusBack()
    {
        QFETCH(QString, opener);
        QFETCH(int, close);
        Rig rig;
        Page *page = rig.open();
        QVERIFY(rig.activate());
        auto *overlay = page->findChild<Tavex37Overlay *>();
        auto *picture = page->findChild<Tavex37DevicePanel *>();
        QVERIFY(overlay && picture);
        // The opener is looked up as a push button first. Nothing is found for the sequencer, so
        // the loop below takes the picture's key with that name.
        QAbstractButton *clicked = findIn<QPushButton>(page, opener);
        for (kit::HotSpot *s : picture->spots()) {
            if (!clicked && s->accessibleName() == opener)
                clicked = s;
        }
        QVERIFY(clicked);
        // Starts with the focus on the back arrow, the one place it must not end up. A key of the
        // picture takes no focus when clicked, so simply restoring the earlier focus would lead
        // back there.
        dialog_focus::backArrow(page)->setFocus();
        QTest::mouseClick(clicked, Qt::LeftButton);
        QTRY_VERIFY(overlay->isVisible());
        if (close == 0)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else if (close == 1)
            QTest::mouseClick(overlay->closeButton(), Qt::LeftButton);
        else
            QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(2, overlay->height() - 2));
        QTRY_VERIFY(!overlay->isVisible());
        // A push button took the focus when it was clicked and must get it back exactly. For a key
        // of the picture, any control of the page will do. The QTRY forms keep checking while
        // events are handled, since the focus may move a little after the overlay hides.
        if (qobject_cast<QPushButton *>(clicked))
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(clicked));
        else
            QTRY_VERIFY(dialog_focus::onAControlOfThePage(page));
    }
};

// Supplies main() with the application object that widgets need and runs the slots above. The moc
// output is included after it because the Q_OBJECT class is defined in this source file and not in
// a header.
QTEST_MAIN(TestTavex37Page)
#include "test_tavex37_page.moc"
