/*
 * Drives the sequencer overlay of the desktop page against a simulated device, and checks what its
 * grids and controls show and which bytes reach the device. Settings live in region 4 and pattern
 * records in region 5, and the address helpers compute where a step lies. SeqRig opens the
 * overlay, waits for the pattern and forgets the requests so far, leaving the tests with just
 * their own writes. Taps and picks show at once but their writes are queued, so tests drain the
 * page before comparing writes. Other tests cover failed reads and clears, edits made on the
 * keyboard, the layout and the focus.
 */
#include "lib/desktop/pages/kit/kit_widgets.h"
#include "lib/core/devices/tavex37/tavex37_seq_blocks.h"
#include "lib/desktop/pages/tavex37/tavex37_dashboard.h"
#include "lib/desktop/pages/tavex37/tavex37_desktop_page.h"
#include "lib/desktop/pages/tavex37/tavex37_seq_cells.h"
#include "lib/desktop/pages/tavex37/tavex37_seq_chips.h"
#include "lib/desktop/pages/tavex37/tavex37_seq_grid.h"
#include "lib/desktop/pages/tavex37/tavex37_sequencer.h"
#include "lib/desktop/theme.h"
#include "lib/desktop/widgets/spinner.h"
#include "lib/generated/l10n.h"
#include "tests/support/dialog_focus.h"
#include "tests/support/page_actions.h"
#include "tests/support/page_widgets.h"
#include "tests/support/scripted_chooser.h"
#include "lib/desktop/pages/tavex37/tavex37_overlay.h"
#include "tests/tavex37/tavex37_look.h"
#include "tests/tavex37/tavex37_page_fixture.h"

#include <QLabel>
#include <QPushButton>

using Page = Tavex37DesktopPage;
using tavex37seq::CellLook;
using Writes = std::vector<std::pair<std::uint32_t, Bytes>>;

namespace {

// Addresses in region 4: the byte choosing the current pattern, and the one holding the selected
// drum track.
constexpr std::uint32_t kPattern = 29;
constexpr std::uint32_t kDrumTrack = 99;

// The extra 1 skips the track's note byte. Step 0 less one is thus the note, and step 64, just
// past the hits, is the channel. Track 6, step 21 lies 2691 + 396 + 1 + 21 = 3109 bytes into its
// record.
std::uint32_t drumStep(int p, int track, int step)
{
    return std::uint32_t(p) * kRecord + 2691 + 66 * std::uint32_t(track) + 1 + std::uint32_t(step);
}

// Each step holds 109 slots, slot n standing for note n + 12. Step 3, slot 40 lies 3747 + 327 + 40
// = 4114 bytes into the record.
std::uint32_t keySlot(int p, int step, int slot)
{
    return std::uint32_t(p) * kRecord + 3747 + 109 * std::uint32_t(step) + std::uint32_t(slot);
}

// A live step is 32 bytes: ten note-ons, ten note-offs, ten velocities and two extra bytes. Tests
// add 10, 20 or 30 to reach the later groups.
std::uint32_t liveStep(int p, int step)
{
    return std::uint32_t(p) * kRecord + 10723 + 32 * std::uint32_t(step);
}

// Every preset's patterns empty: the tests put in the steps they look at.
Bytes quietUsr()
{
    // Only the hits, key slots and live steps are reset. The drum tracks' notes and channels keep
    // what the base image holds, so a test that depends on them sets them itself.
    Bytes usr = usrImage();
    for (int p = 0; p < Tavex37UsrData::kPresets; ++p) {
        for (int t = 0; t < 16; ++t)
            std::fill_n(usr.begin() + drumStep(p, t, 0), 64, 0);
        std::fill_n(usr.begin() + keySlot(p, 0, 0), 64 * 109, 0);
        for (int s = 0; s < 256; ++s) {
            // Free note-on and note-off slots are 255, because 0 is a valid note. Velocities and
            // extras are empty at 0, so the 32 bytes are filled in two parts.
            std::fill_n(usr.begin() + liveStep(p, s), 20, 255);
            std::fill_n(usr.begin() + liveStep(p, s) + 20, 12, 0);
        }
    }
    return usr;
}

// Current preset 2 and pattern byte p, the pattern it shows in mode m.
Bytes seqGlob(int p, int m)
{
    Bytes g = globImage(2);
    g[kPattern] = std::uint8_t(p);
    // Each of the eight patterns has its own mode byte from 30 on. The index is clamped as the
    // page does it: pattern byte 9 uses byte 37, while byte 29 keeps the raw 9.
    g[30 + std::size_t(std::min(p, 7))] = std::uint8_t(m);
    g[kDrumTrack] = 0;
    return g;
}

// Spinner widgets may exist while hidden, so only a visible one counts as showing a load.
bool spinning(const Tavex37Sequencer *seq)
{
    const auto spinners = seq->findChildren<Spinner *>();
    return std::any_of(spinners.begin(), spinners.end(), [](Spinner *s) { return s->isVisible(); });
}

// The page with the sequencer overlay open on a loaded pattern; the device's requests so far forgotten.
struct SeqRig : Rig {
    // Both are set once the page is open. The grids, chips and dropdowns are looked up anew at
    // each call, because which of them exist depends on the mode.
    Page *page = nullptr;
    Tavex37Sequencer *seq = nullptr;

    // screen: the room the window gets (none: all it asks for).
    explicit SeqRig(Bytes glob, Bytes usr = quietUsr(), QSize screen = {}) : Rig(std::move(glob), std::move(usr))
    {
        // Has to be in place before the page opens, so that the size the window asks for on
        // opening is already cut down to the screen.
        if (screen.isValid())
            platform.onSetSize = [this, screen](QSize size) { env.view().resize(size.boundedTo(screen)); };
        page = open();
        seq = page->dashboard()->sequencer();
        // Selecting the section starts the record's read and queues the write of the view byte.
        // Draining and clearing after the load keeps both out of the test's request lists.
        page->_selectSection(Page::kSequencer);
        waitLoaded();
        drain(page);
        dev->clearRequests();
    }
    void waitLoaded()
    {
        // A loaded record is not enough: the grid appears with a later redraw, and a test taking
        // its pointer too early would get null.
        waitUntil([this] {
            return seq->patternPreset().loaded && seq->presetsLoading().empty()
                   && (grid("drumGrid") || grid("keyGrid") || grid("liveGrid"));
        });
    }
    // A reference into the model for whichever pattern is shown, so it must be fetched again after
    // the pattern changes.
    Tavex37Usr &preset() const { return seq->patternPreset(); }
    Tavex37SeqGrid *grid(const char *name) const { return findIn<Tavex37SeqGrid>(page, QString::fromLatin1(name)); }
    Tavex37SeqChips *chips(const char *name) const { return findIn<Tavex37SeqChips>(page, QString::fromLatin1(name)); }
    kit::Dropdown *dropdown(const char *name) const { return findIn<kit::Dropdown>(page, QString::fromLatin1(name)); }
    // Finds the button by its visible English caption and returns null if none is shown.
    QPushButton *button(const QString &text) const
    {
        for (QPushButton *b : seq->findChildren<QPushButton *>()) {
            if (b->text() == text && b->isVisible())
                return b;
        }
        return nullptr;
    }
    QLabel *failedText() const
    {
        for (QLabel *l : seq->findChildren<QLabel *>()) {
            if (l->isVisible() && l->text() == QString::fromUtf8(Tavex37Sequencer::kFailedText))
                return l;
        }
        return nullptr;
    }
    static void tapCell(Tavex37SeqGrid *grid, int row, int column)
    {
        // The rectangle comes from the grid itself, so the click hits the cell whatever size the
        // window gives it.
        QTest::mouseClick(grid, Qt::LeftButton, {}, grid->cellRect(row, column).center());
    }
    static void tapLabel(Tavex37SeqGrid *grid, int row)
    {
        QTest::mouseClick(grid, Qt::LeftButton, {}, grid->labelRect(row).center());
    }
    void tapChip(const char *name, int index) const { QTest::mouseClick(chips(name)->chip(index), Qt::LeftButton); }
    // Sends the keyboard's MIDI to the page.
    void send(const Bytes &bytes) { env.midi().emitFrom(dev, bytes); }
};

} // namespace

// Each test that needs a page builds its own rig, so no device memory or request list carries over
// from one test to the next.
class TestTavex37Sequencer : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the other tests, since the look has to be set up before the first page is
    // built.
    void initTestCase() { preparePageLook(QStringLiteral(VELORAN_SOURCE_DIR)); }

    void keyNoteNamesAndRanges()
    {
        // A key note's octave is note / 12 - 2: 60 gives 5 - 2 = 3, and note 1 gives -2. Numbers
        // outside 0 to 127 have no name. Drum notes are named an octave higher, as the drum test
        // shows.
        QCOMPARE(tavex37seq::_keyNoteName(12), QStringLiteral("C (-1)"));
        QCOMPARE(tavex37seq::_keyNoteName(60), QStringLiteral("C (3)"));
        QCOMPARE(tavex37seq::_keyNoteName(120), QStringLiteral("C (8)"));
        QCOMPARE(tavex37seq::_keyNoteName(1), QStringLiteral("C# (-2)"));
        QCOMPARE(tavex37seq::_keyNoteName(128), QString());
        QCOMPARE(tavex37seq::_keyNoteName(-1), QString());
        // The 109 notes split into four ranges of 25 and one of 9: 12 to 36, 37 to 61, 62 to 86,
        // 87 to 111 and 112 to 120. Each range therefore starts a semitone above the end of the
        // one before.
        const QStringList chips{QStringLiteral("C (-1)–C (1)"), QStringLiteral("C# (1)–C# (3)"),
                                QStringLiteral("D (3)–D (5)"), QStringLiteral("D# (5)–D# (7)"),
                                QStringLiteral("E (7)–C (8)")};
        for (std::size_t r = 0; r < tavex37seq::kKeyRanges.size(); ++r)
            QCOMPARE(tavex37seq::keyRangeLabel(tavex37seq::kKeyRanges[r]), chips[qsizetype(r)]);
    }

    // Pattern byte 9 is the eighth pattern: its record is read once, whatever redraws happen meanwhile.
    void openingLoadsTheClampedPatternOnce()
    {
        Rig rig(seqGlob(9, 0), quietUsr());
        Page *page = rig.open();
        rig.dev->clearRequests();
        // The record's first read stays in flight through the redraws.
        rig.dev->holdReply(SysexCodec::kRead, 5, SimDevice::Hold::UntilReleased);
        page->_selectSection(Page::kSequencer);
        Tavex37Sequencer *seq = page->dashboard()->sequencer();
        QCOMPARE(seq->pattern(), 7);
        rig.waitUntil([&] { return rig.env.midi().held(rig.dev) > 0; });
        QVERIFY(seq->presetsLoading().contains(7));
        // Three redraws, each given time to send something, are three chances for a second read to
        // show up.
        for (int i = 0; i < 3; ++i) {
            page->rebuild();
            settle(2);
        }
        QVERIFY(spinning(seq));
        rig.env.midi().release(rig.dev);
        rig.waitUntil([&] { return page->usr().presets[7].loaded && seq->presetsLoading().empty(); });
        QTRY_VERIFY(findIn<Tavex37SeqGrid>(page, QStringLiteral("drumGrid")));
        // Checked after the grid is up, when a read started by any of the redraws would be in the
        // request list as well.
        QVERIFY(rig.readPreset(7));
        QVERIFY(seq->presetsLoading().empty());
        QCOMPARE(findIn<kit::Dropdown>(page, QStringLiteral("seqPattern"))->shownValue(), 7);
        QVERIFY(findIn<Tavex37SeqGrid>(page, QStringLiteral("drumGrid")));
        rig.drain(page);
        // Opening announces the view and nothing more. The stored pattern byte 9 is shown as 7 but
        // not corrected on the device.
        QCOMPARE(rig.writes(), (Writes{{kSeqView, {1}}}));
    }

    // A pattern chosen on the keyboard is shown, and read, at the poll's redraw.
    void patternChosenOnTheDeviceIsShown()
    {
        SeqRig rig(seqGlob(0, 0));
        // Changes the device's memory directly, as a choice made on the keyboard would. The page
        // learns of it only through the next poll.
        rig.dev->load(4, kPattern, {6});
        rig.pollOnce(rig.page);
        rig.waitLoaded();
        QCOMPARE(rig.seq->pattern(), 6);
        QVERIFY(rig.readPreset(6));
        QCOMPARE(rig.dropdown("seqPattern")->shownValue(), 6);
        // The page follows the device and must not send the pattern back, or it could overwrite a
        // choice made there in the meantime.
        QVERIFY(rig.writes().empty());
    }

    void overlayKeepsTheSequencerViewByte()
    {
        SeqRig rig(seqGlob(0, 0));
        // The rig has already dropped the write of the first opening. What remains is leaving for
        // another section (0), returning (1) and closing the overlay (0).
        rig.page->_selectSection(Page::kPatch);
        rig.page->_selectSection(Page::kSequencer);
        rig.page->_closeOverlay();
        rig.drain(rig.page);
        QCOMPARE(rig.writes(4), (Writes{{kSeqView, {0}}, {kSeqView, {1}}, {kSeqView, {0}}}));
    }

    void failedReadShowsItsTextUntilThePatternIsPickedAgain_data()
    {
        // A read can end with an error reply or with an exception, and both must leave the pattern
        // marked as failed with nothing still loading.
        QTest::addColumn<bool>("exception");
        QTest::newRow("read fails") << false;
        QTest::newRow("read throws") << true;
    }
    void failedReadShowsItsTextUntilThePatternIsPickedAgain()
    {
        QFETCH(bool, exception);
        const Bytes usr = quietUsr();
        Rig rig(seqGlob(4, 0), usr);
        Page *page = rig.open();
        Tavex37Sequencer *seq = page->dashboard()->sequencer();
        rig.dev->clearRequests();
        if (exception) {
            rig.breakPresetRead([page] { page->_selectSection(Page::kSequencer); });
        } else {
            rig.dev->failRequest(SysexCodec::kRead, 5, 1);
            page->_selectSection(Page::kSequencer);
        }
        // The failed set is what stops a redraw from reading again. Without it the page would ask
        // for the broken record at every rebuild.
        rig.waitUntil([seq] { return seq->presetsFailed().contains(4); });
        QVERIFY(seq->presetsLoading().empty());
        QTRY_VERIFY(findIn<QLabel>(seq, QString::fromLatin1(theme::kErrorText)));
        QCOMPARE(findIn<QLabel>(seq, QString::fromLatin1(theme::kErrorText))->text(),
                 QStringLiteral("Failed to read this pattern’s data."));
        maybeRender(page, QStringLiteral("tavex37-sequencer-failed"));
        // The late reply to the broken read comes and goes.
        rig.env.midi().release(rig.dev);
        settle();
        // Redraws do not retry.
        rig.dev->clearRequests();
        page->rebuild();
        settle(20);
        QVERIFY(rig.reads(5).empty());

        // Pattern 4 is already the current one. Picking it again must still count as a choice: it
        // lifts the failed mark, writes the pattern byte and starts a new read.
        findIn<kit::Dropdown>(seq, QStringLiteral("seqPattern"))->pick(4);
        rig.waitUntil([page] { return page->usr().presets[4].loaded; });
        QTRY_VERIFY(findIn<Tavex37SeqGrid>(page, QStringLiteral("drumGrid")));
        QVERIFY(rig.readPreset(4));
        QVERIFY(seq->presetsFailed().empty());
        QVERIFY(!findIn<QLabel>(seq, QString::fromLatin1(theme::kErrorText)));
        QVERIFY(findIn<Tavex37SeqGrid>(page, QStringLiteral("drumGrid")));
        QCOMPARE(rig.writes(4).back(), (std::pair<std::uint32_t, Bytes>{kPattern, {4}}));
    }

    // A failed pattern read by another way (here a preset change) shows its pattern.
    void patternLoadedByAnotherPathIsNoLongerFailed()
    {
        Rig rig(seqGlob(5, 0), quietUsr());
        Page *page = rig.open();
        Tavex37Sequencer *seq = page->dashboard()->sequencer();
        rig.dev->failRequest(SysexCodec::kRead, 5, 1);
        page->_selectSection(Page::kSequencer);
        rig.waitUntil([seq] { return seq->presetsFailed().contains(5); });
        // Presets and patterns share one record, so loading preset 5 brings pattern 5 with it. The
        // sequencer has to drop its failed mark although it did not start this read.
        page->_changePreset(5);
        rig.waitUntil([page] { return !page->isLoading(); });
        QTRY_VERIFY(findIn<Tavex37SeqGrid>(page, QStringLiteral("drumGrid")));
        QVERIFY(page->usr().presets[5].loaded);
        QVERIFY(!findIn<QLabel>(seq, QString::fromLatin1(theme::kErrorText)));
        QVERIFY(findIn<Tavex37SeqGrid>(page, QStringLiteral("drumGrid")));
        QVERIFY(seq->presetsFailed().empty());
    }

    void settingsWriteTheirBytes_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("address");
        QTest::addColumn<Bytes>("bytes");
        // Pattern 3 is current.
        QTest::newRow("mode") << "seqMode" << 1 << 33 << Bytes{1};
        QTest::newRow("group") << "seqGroup" << 11 << 99 << Bytes{11};
        QTest::newRow("gate") << "seqGate" << 55 << 65 << Bytes{55};
        QTest::newRow("swing") << "seqSwing" << 75 << 73 << Bytes{75};
        QTest::newRow("time") << "seqTime" << 6 << 81 << Bytes{6};
        // Tempo takes two bytes a pattern, low byte first, so pattern 3 starts at 46 + 2 * 3 = 52.
        // 300 is 0x012C and goes out as 2C 01, a value that one byte could not hold.
        QTest::newRow("tempo") << "seqTempo" << 120 << 52 << Bytes{0x78, 0x00};
        QTest::newRow("tempo 300") << "seqTempo" << 300 << 52 << Bytes{0x2C, 0x01};
        QTest::newRow("pattern") << "seqPattern" << 6 << 29 << Bytes{6};
    }
    void settingsWriteTheirBytes()
    {
        QFETCH(QString, control);
        QFETCH(int, value);
        QFETCH(int, address);
        QFETCH(Bytes, bytes);
        SeqRig rig(seqGlob(3, 0));
        kit::Dropdown *dropdown = findIn<kit::Dropdown>(rig.page, control);
        QVERIFY(dropdown);
        dropdown->pick(value);
        QCOMPARE(dropdown->shownValue(), value);
        rig.drain(rig.page);
        rig.expectLastWrite(4, address, bytes);
        // One choice must make exactly one write; a control that reported its change twice would
        // fail here.
        QCOMPARE(rig.writes(4).size(), std::size_t(1));
    }

    // Stored values outside the offered ranges show the nearest one and are not written back.
    void settingsShowStoredValuesClamped()
    {
        // Mode 7 is past the last one and must show as 2, the live mode.
        Bytes glob = seqGlob(3, 7);
        // Pattern 3's tempo lies at 46 + 2 * 3, low byte first, so this stores 20, below the
        // lowest tempo offered. The bytes after it are too low or too high for their controls in
        // the same way.
        glob[46 + 6] = 20; // tempo 20
        glob[46 + 7] = 0;
        glob[62 + 3] = 5;
        glob[70 + 3] = 90;
        glob[78 + 3] = 12;
        glob[kDrumTrack] = 40;
        SeqRig rig(glob);
        QCOMPARE(rig.seq->mode(), 2);
        QCOMPARE(rig.dropdown("seqMode")->shownValue(), 2);
        QCOMPARE(rig.dropdown("seqTempo")->shownValue(), 30);
        QCOMPARE(rig.dropdown("seqGate")->shownValue(), 20);
        QCOMPARE(rig.dropdown("seqSwing")->shownValue(), 75);
        QCOMPARE(rig.dropdown("seqTime")->shownValue(), 7);
        QCOMPARE(rig.seq->_drumTrack(), 15);
        // Live mode: no step pages and no group.
        QVERIFY(!rig.chips("stepPages"));
        QVERIFY(!rig.dropdown("seqGroup"));
        // Gives the page time to send something. A control that reported its clamped value as a
        // change would write to the device here.
        settle(20);
        QVERIFY(rig.writes().empty());
    }

    void drumTapsWriteTheirTracksStep()
    {
        Bytes usr = quietUsr();
        // Step 21 is on the second page of sixteen, in column 21 - 16 = 5. The first page stays
        // empty, so just the second page's dot may be lit.
        usr[drumStep(1, 6, 21)] = 64; // set on the device
        usr[drumStep(1, 2, 0) - 1] = 36; // track 2's note
        usr[drumStep(1, 2, 64)] = 20;   // track 2's channel, out of range
        SeqRig rig(seqGlob(1, 0), usr);
        Tavex37SeqGrid *grid = rig.grid("drumGrid");
        QCOMPARE(grid->rows(), 16);
        QCOMPARE(grid->label(4), QStringLiteral("Pad 5"));
        QVERIFY(grid->isSelected(0));
        // The labels take 120 and the rest is shared by 16 columns, within 16 to 80 each. A grid
        // 1050 wide would get cells of (1050 - 120) / 16 = 58.
        QCOMPARE(grid->cellWidth(), std::clamp((grid->width() - 120) / 16, 16, 80));

        // The second page's dot: a hit on a track that is not selected.
        Tavex37SeqChips *pages = rig.chips("stepPages");
        QCOMPARE(pages->chip(1)->text(), QStringLiteral("17-32"));
        QVERIFY(!pages->dotLit(0));
        QVERIFY(pages->dotLit(1));
        rig.tapChip("stepPages", 1);
        QCOMPARE(rig.seq->stepPage(), 1);
        QCOMPARE(grid->look(6, 5), CellLook::On);
        // A hit of any strength is cleared to 0 by a tap, and an empty step is set to 127. The 64
        // stored here is not restored by a second tap.
        SeqRig::tapCell(grid, 6, 5);
        QCOMPARE(grid->look(6, 5), CellLook::Off);
        // Column 0 of the second page is step 16. This hit keeps the page's dot lit now that step
        // 21 is gone.
        SeqRig::tapCell(grid, 9, 0);
        QCOMPARE(grid->look(9, 0), CellLook::On);
        QVERIFY(pages->dotLit(1));
        rig.drain(rig.page);
        QCOMPARE(rig.writes(5), (Writes{{drumStep(1, 6, 21), {0}}, {drumStep(1, 9, 16), {127}}}));
        // Tapping a cell edits its track without selecting it: nothing goes to region 4, where the
        // selected track is kept. Only the label does that.
        QVERIFY(rig.writes(4).empty());

        // Selecting the fifth track by its label.
        SeqRig::tapLabel(grid, 4);
        QCOMPARE(rig.seq->_drumTrack(), 4);
        QVERIFY(grid->isSelected(4));
        // The dropdown counts from 1, so track index 4 reads as 5, while the byte written is the
        // index.
        QCOMPARE(rig.dropdown("seqGroup")->currentText(), QStringLiteral("5"));
        rig.drain(rig.page);
        QCOMPARE(rig.writes(4), (Writes{{kDrumTrack, {4}}}));

        // The selected track's note and channel.
        rig.dropdown("seqGroup")->pick(2);
        QCOMPARE(rig.dropdown("drumNote")->shownValue(), 36);
        // Drum names use note / 12 - 1, so 36 is C (2) and 60 is C (4), an octave above the names
        // on the key grid.
        QCOMPARE(findIn<QLabel>(rig.page, QStringLiteral("drumNoteName"))->text(), QStringLiteral("C (2)"));
        QCOMPARE(rig.dropdown("drumChannel")->shownValue(), 15);
        rig.dropdown("drumNote")->pick(60);
        QCOMPARE(findIn<QLabel>(rig.page, QStringLiteral("drumNoteName"))->text(), QStringLiteral("C (4)"));
        rig.dropdown("drumChannel")->pick(9);
        QCOMPARE(rig.dropdown("drumChannel")->currentText(), QStringLiteral("Ch 10"));
        rig.drain(rig.page);
        // The list still holds the two taps from before, so the note and the channel are its third
        // and fourth writes.
        const auto writes = rig.writes(5);
        QCOMPARE(writes.size(), std::size_t(4));
        QCOMPARE(writes[2], (std::pair<std::uint32_t, Bytes>{drumStep(1, 2, 0) - 1, {60}}));
        QCOMPARE(writes[3], (std::pair<std::uint32_t, Bytes>{drumStep(1, 2, 64), {9}}));
        QCOMPARE(rig.memory(5, drumStep(1, 9, 16), 1), Bytes{127});
    }

    void drumNoteOutsideTheNotesHasNoName()
    {
        Bytes usr = quietUsr();
        // The dropdown clamps 200 to 127, but the name is taken from the stored value. It stays
        // empty instead of naming a note the device does not hold.
        usr[drumStep(0, 0, 0) - 1] = 200;
        SeqRig rig(seqGlob(0, 0), usr);
        QCOMPARE(rig.dropdown("drumNote")->shownValue(), 127);
        QCOMPARE(findIn<QLabel>(rig.page, QStringLiteral("drumNoteName"))->text(), QString());
    }

    void keyGridShowsRangesAndTies()
    {
        Bytes usr = quietUsr();
        usr[keySlot(6, 0, 40)] = 100;  // a tie from step 0 ...
        usr[keySlot(6, 3, 40)] = 128;  // ... to step 3
        // Slot 104 belongs to the last range, slots 100 to 108, and step 20 to the second step
        // page. The tie's slot 40 lies in the second range, slots 25 to 49, hence the lit dots.
        usr[keySlot(6, 20, 104)] = 0xE4; // a one-step note in the last range, on the second page
        SeqRig rig(seqGlob(6, 1), usr);
        Tavex37SeqChips *ranges = rig.chips("keyRanges");
        QCOMPARE(ranges->count(), 5);
        QCOMPARE(ranges->chip(4)->text(), QStringLiteral("E (7)–C (8)"));
        const std::vector<bool> dots{false, true, false, false, true};
        for (int r = 0; r < 5; ++r)
            QCOMPARE(ranges->dotLit(r), bool(dots[std::size_t(r)]));
        QVERIFY(ranges->chip(0)->property("selected").toBool());
        Tavex37SeqChips *pages = rig.chips("stepPages");
        QVERIFY(pages->dotLit(0));
        QVERIFY(pages->dotLit(1));
        QVERIFY(!pages->dotLit(2));

        rig.tapChip("keyRanges", 1);
        QCOMPARE(rig.seq->keyNotePage(), 1);
        // The pointer stays in use after the range changes, as the same grid is refilled with the
        // new rows.
        Tavex37SeqGrid *grid = rig.grid("keyGrid");
        QCOMPARE(grid->rows(), 25);
        // Slot 40 (note 52) is row 49 - 40.
        QCOMPARE(grid->label(9), QStringLiteral("E (2)"));
        // The value 100 has no high bit, so the cell shows as the start of a tie. The 128 that
        // ends it has no velocity and shows as off.
        QCOMPARE(grid->look(9, 0), CellLook::Tied);
        QCOMPARE(grid->look(9, 3), CellLook::Off);
        QVERIFY(!grid->isSelected(9));

        // An end marker counts as empty for a tap and becomes 255, a one-step note of velocity
        // 127. Any cell with a velocity, tied or not, goes to 0, and the next tap gives 255 again.
        SeqRig::tapCell(grid, 9, 3); // the tie's end becomes a one-step note
        QCOMPARE(grid->look(9, 3), CellLook::On);
        SeqRig::tapCell(grid, 9, 0); // the tie's start is emptied, its end stays
        QCOMPARE(grid->look(9, 0), CellLook::Off);
        SeqRig::tapCell(grid, 9, 3);
        SeqRig::tapCell(grid, 9, 3);
        rig.drain(rig.page);
        // All four writes must arrive in order. Three of them go to the same address, so leaving
        // one out or swapping two could leave the device with another value than the grid.
        QCOMPARE(rig.writes(5), (Writes{{keySlot(6, 3, 40), {255}},
                                        {keySlot(6, 0, 40), {0}},
                                        {keySlot(6, 3, 40), {0}},
                                        {keySlot(6, 3, 40), {255}}}));

        // The last range: nine rows, highest note on top.
        rig.tapChip("keyRanges", 4);
        QCOMPARE(grid->rows(), 9);
        QCOMPARE(grid->label(0), QStringLiteral("C (8)"));
        QCOMPARE(grid->label(8), QStringLiteral("E (7)"));
        rig.tapChip("stepPages", 1);
        // Rows run downwards from slot 108, so slot 104 is row 4, and step 20 is column 20 - 16 =
        // 4.
        QCOMPARE(grid->look(4, 4), CellLook::On);
        // Ranges and pages are the sequencer's own: they stay with another pattern and mode.
        rig.dropdown("seqMode")->pick(0);
        rig.dropdown("seqMode")->pick(1);
        QCOMPARE(rig.seq->keyNotePage(), 4);
        QCOMPARE(rig.seq->stepPage(), 1);
    }

    void liveViewCountsAndClears_data()
    {
        QTest::addColumn<int>("failWrite"); // the k-th region-5 write fails (0 none; the commit is the 9th)
        QTest::addColumn<QString>("message");
        QTest::newRow("cleared") << 0 << "Live buffer cleared";
        QTest::newRow("block write fails") << 2 << "Clear failed";
        QTest::newRow("commit fails") << 9 << "Clear not saved to the device";
    }
    void liveViewCountsAndClears()
    {
        QFETCH(int, failWrite);
        QFETCH(QString, message);
        Bytes usr = quietUsr();
        // Two steps have a note-on, 0 and 40, the latter only in its tenth slot. The note-off on
        // step 255 and the extra byte on step 100 must not raise the count.
        usr[liveStep(5, 0)] = 60;         // note on
        usr[liveStep(5, 0) + 20] = 90;
        usr[liveStep(5, 40) + 9] = 62;    // the last note-on slot
        usr[liveStep(5, 255) + 10] = 60;  // a note-off only: not counted
        usr[liveStep(5, 100) + 30] = 7;   // extra bytes
        SeqRig rig(seqGlob(5, 2), usr);
        Tavex37SeqGrid *grid = rig.grid("liveGrid");
        // The 256 steps run row by row, 32 to a row: step 40 is row 1, column 8, and step 255 is
        // row 7, column 31.
        QCOMPARE(grid->rows(), 8);
        QCOMPARE(grid->columns(), 32);
        QCOMPARE(grid->look(0, 0), CellLook::On);
        QCOMPARE(grid->look(1, 8), CellLook::On);
        QCOMPARE(grid->look(7, 31), CellLook::Off);
        // The grid spans the overlay without scrolling: less than two cells' room is left beside it.
        const QWidget *viewport = grid->parentWidget();
        QVERIFY2(grid->width() <= viewport->width() && viewport->width() - grid->width() < 2 * grid->cellWidth(),
                 qPrintable(QStringLiteral("grid %1 wide in %2").arg(grid->width()).arg(viewport->width())));
        QCOMPARE(findIn<QLabel>(rig.page, QStringLiteral("liveCount"))->text(), QStringLiteral("2 / 256 steps used"));
        maybeRender(rig.page, QStringLiteral("tavex37-sequencer-live"));
        // Cells do not react.
        SeqRig::tapCell(grid, 0, 1);
        settle(10);
        QVERIFY(rig.writes().empty());

        ToastLog toasts(rig.page);
        // Taken before the clear, so the comparison below shows whether the record was read again.
        const int generation = rig.page->presetGeneration(5);
        if (failWrite)
            rig.dev->failRequest(SysexCodec::kWrite, 5, failWrite);
        QTest::mouseClick(rig.button(QStringLiteral("Clear")), Qt::LeftButton);
        toasts.waitFor(1);
        QCOMPARE(toasts.last(), message);
        const auto writes = rig.requests(SysexCodec::kWrite);
        // The expected block repeats one empty step 256 times: 20 bytes of 255 for the note slots
        // and 12 of 0, 8192 bytes in all.
        const Bytes cleared = [] {
            Bytes step(32, 0);
            std::fill_n(step.begin(), 20, 255);
            Bytes block;
            for (int s = 0; s < 256; ++s)
                block.insert(block.end(), step.begin(), step.end());
            return block;
        }();
        const Bytes held = rig.memory(5, liveStep(5, 0), 8192);
        if (failWrite == 2) {
            // The first chunk (steps 0 to 31) landed, the rest did not: the model shows what the device holds.
            QCOMPARE(writes.size(), std::size_t(2));
            QCOMPARE(rig.dev->commits(5), 0);
            QVERIFY(rig.page->presetGeneration(5) > generation);
            QVERIFY(held != cleared);
        } else {
            QCOMPARE(writes.size(), std::size_t(8));
            // The eight chunks must cover the block without a gap or an overlap, each starting
            // where the one before ended.
            std::uint32_t next = liveStep(5, 0);
            for (std::size_t i = 0; i < 8; ++i) {
                QCOMPARE(writes[i].address, next);
                next += writes[i].count;
            }
            QCOMPARE(next, liveStep(5, 0) + 8192);
            QCOMPARE(rig.dev->commits(5), 1);
            QVERIFY(held == cleared);
        }
        // Holds for each outcome, the partly cleared block included: what the page has in memory
        // equals what the device has.
        QVERIFY(tavex37seq::_liveBlock(rig.preset()).bytes == held);
        QCOMPARE(findIn<QLabel>(rig.page, QStringLiteral("liveCount"))->text(),
                 QStringLiteral("%1 / 256 steps used").arg(tavex37seq::liveStepsUsed(rig.preset())));
        // Step 0 is in the first chunk and is cleared in every case. Step 40 is in the second, so
        // it survives only when that chunk fails.
        QCOMPARE(grid->look(0, 0), CellLook::Off);
        QCOMPARE(grid->look(1, 8), failWrite == 2 ? CellLook::On : CellLook::Off);
    }

    // A failed clear whose re-read fails too leaves no pattern on screen: it is read again when picked.
    void failedClearWithoutReadBackShowsNoPattern()
    {
        SeqRig rig(seqGlob(5, 2));
        ToastLog toasts(rig.page);
        // Both the first chunk and the read that follows the failure are refused, so the page
        // can't know the block's content. It must show the failure text instead of the old
        // pattern.
        rig.dev->failRequest(SysexCodec::kWrite, 5, 1);
        rig.dev->failRequest(SysexCodec::kRead, 5, 1);
        QTest::mouseClick(rig.button(QStringLiteral("Clear")), Qt::LeftButton);
        toasts.waitFor(1);
        QCOMPARE(toasts.last(), QStringLiteral("Clear failed"));
        QVERIFY(rig.failedText());
        QVERIFY(!rig.preset().loaded);
        // Picking the pattern already shown is the way to read it again. This read succeeds, and
        // the grid returns with the device's content.
        rig.dropdown("seqPattern")->pick(5);
        rig.waitLoaded();
        QVERIFY(rig.grid("liveGrid"));
        QVERIFY(tavex37seq::_liveBlock(rig.preset()).bytes == rig.memory(5, liveStep(5, 0), 8192));
    }

    void stepEditsFromTheDeviceShowOnTheGrid()
    {
        SeqRig rig(seqGlob(3, 0));
        rig.tapChip("stepPages", 1);
        Tavex37SeqGrid *grid = rig.grid("drumGrid");
        // Track 3, step 16 on, then a key edit and a drum edit of track 16 (ignored) in one chunk.
        rig.send({0xF0, 0x35, 0x73, 0x64, 0x03, 0x10, 0x01, 0x00, 0xF7});
        QTRY_COMPARE(grid->look(3, 0), CellLook::On);
        QVERIFY(rig.chips("stepPages")->dotLit(1));
        // The chunk holds two complete messages, so it has to be split at the end byte F7. The
        // first ties slot 48 from step 4 to step 7, the second turns track 3's step 16 off again.
        rig.send({0xF0, 0x35, 0x73, 0x6B, 0x04, 0x07, 0x30, 0x01, 0xF7, 0xF0, 0x35, 0x73, 0x64, 0x03, 0x10, 0x00, 0x00, 0xF7});
        QTRY_COMPARE(grid->look(3, 0), CellLook::Off);
        rig.dropdown("seqMode")->pick(1);
        // The second range runs down from slot 49, so slot 48 is in row 49 - 48 = 1.
        rig.tapChip("keyRanges", 1); // slot 48 is row 1
        Tavex37SeqGrid *keys = rig.grid("keyGrid");
        QCOMPARE(keys->look(1, 0), CellLook::Off); // step 16
        rig.tapChip("stepPages", 0);
        QCOMPARE(keys->look(1, 4), CellLook::Tied);
        QCOMPARE(keys->look(1, 7), CellLook::Off);
        // The end of the tie shows as an off cell, so only the stored 128 tells it from an empty
        // step.
        QCOMPARE(rig.preset().keySteps[7].noteSlots[48].data, 128);
        rig.drain(rig.page);
        // Edits coming from the device go into the model alone. Sending them back would echo every
        // step the user enters on the keyboard.
        QCOMPARE(rig.writes(5).size(), std::size_t(0));
    }

    // The drum, key and live grids span the sequencer overlay: the last step's cells end at its right edge and
    // the rows take its height. In a window of a 1366 x 768 screen the overlay stays inside the window.
    void gridsSpanTheOverlay_data()
    {
        addLanguages();
        QTest::addColumn<int>("mode");
        QTest::addColumn<QSize>("screen");
        const char *const modes[] = {"drum", "key", "live"};
        // Two languages, three modes and two sizes make twelve rows. An invalid QSize stands for a
        // window that gets all the room it asks for.
        for (const char *language : {"en", "zh"}) {
            for (int mode : {0, 1, 2}) {
                QTest::addRow("%s, %s, page size", language, modes[mode])
                    << QString::fromLatin1(language) << mode << QSize();
                // Less a panel and the window's title bar.
                QTest::addRow("%s, %s, 1366 x 768", language, modes[mode])
                    << QString::fromLatin1(language) << mode << QSize(1366, 705);
            }
        }
    }
    void gridsSpanTheOverlay()
    {
        QFETCH(QString, language);
        QFETCH(int, mode);
        QFETCH(QSize, screen);
        // Has to exist before the rig, so that the page is built with the texts of this language.
        const ShownIn shown(language);
        SeqRig rig(seqGlob(0, mode), quietUsr(), screen);
        Tavex37Overlay *overlay = rig.page->dashboard()->overlay();
        QWidget *window = &rig.env.view();
        // The window asks for 1280 x 900 and the hook cuts it to the screen, which leaves 1280 x
        // 705.
        if (screen.isValid())
            QTRY_COMPARE(window->size(), QSize(1280, 900).boundedTo(screen));
        const char *const grids[] = {"drumGrid", "keyGrid", "liveGrid"};
        Tavex37SeqGrid *grid = rig.grid(grids[mode]);
        QVERIFY(grid);
        maybeRender(rig.page, QStringLiteral("tavex37-look-sequencer-%1-%2-%3")
                                  .arg(QString::fromLatin1(grids[mode]).chopped(4), language)
                                  .arg(screen.isValid() ? screen.height() : 900));
        // Mapped to the window's coordinates, so the check finds a panel that reaches past the
        // window's edge.
        const QRect panel(overlay->panel()->mapTo(window, QPoint(0, 0)), overlay->panel()->size());
        QVERIFY2(window->rect().contains(panel), qPrintable(QStringLiteral("panel bottom %1 in a window %2 high")
                                                               .arg(panel.bottom()).arg(window->height())));
        // The last step's cells end at the right edge of the overlay (of its view, beside a scroll bar).
        QWidget *body = overlay->body();
        const QWidget *view = scrollOf(grid)->viewport();
        // Measured on the scroll area's viewport, which a vertical scroll bar makes narrower. The
        // edge is its last pixel, hence the width less one.
        const int edge = view->mapTo(body, QPoint(view->width() - 1, 0)).x();
        const int right = grid->mapTo(body, grid->cellRect(0, grid->columns() - 1).topRight()).x();
        QVERIFY2(edge - right <= Tavex37SeqGrid::kGap,
                 qPrintable(QStringLiteral("last cell ends at %1 of %2").arg(right).arg(edge)));
        // A lower window may have to scroll, so the fixed panel size and the unscrolled height are
        // only asked for at page size.
        if (!screen.isValid()) {
            QCOMPARE(overlay->panel()->size(), QSize(1050, 770));
            // If the viewport's edge is the body's edge, no scroll bar takes room beside the grid.
            QCOMPARE(edge, body->width() - 1);
            // Nothing scrolls, and the rows leave no more than two rows' room below them.
            QCOMPARE(scrollOf(grid)->verticalScrollBar()->maximum(), 0);
            const int bottom = grid->mapTo(body, grid->cellRect(grid->rows() - 1, 0).bottomLeft()).y();
            QVERIFY2(body->height() - bottom <= 2 * grid->rowHeight(),
                     qPrintable(QStringLiteral("%1 left below the grid").arg(body->height() - bottom)));
        }
    }

    void renderEachMode()
    {
        // The test asserts nothing and serves to write pictures, so it is skipped unless a
        // directory for them is given.
        if (qEnvironmentVariableIsEmpty("VELORAN_RENDER_DIR"))
            QSKIP("pictures only when asked for");
        Bytes usr = quietUsr();
        for (int t = 0; t < 16; ++t) {
            usr[drumStep(0, t, 0) - 1] = std::uint8_t(36 + t);
            // Start and spacing vary with the track, which gives each row its own rhythm. The hits
            // grow from 40 to 115 and stay within 127.
            for (int s = t % 3; s < 64; s += 3 + t % 4)
                usr[drumStep(0, t, s)] = std::uint8_t(40 + 5 * t);
        }
        for (int s = 0; s < 64; ++s) {
            // The one-step notes use slots 10 to 24 and the ties slot 5, so they never overwrite
            // each other and all lie in the first range. The last tie starts on step 56 and ends
            // on 58.
            usr[keySlot(0, s, 10 + (s * 7) % 15)] = 0xE4;
            if (s % 8 == 0) {
                usr[keySlot(0, s, 5)] = 100;
                usr[keySlot(0, s + 2, 5)] = 128;
            }
        }
        for (int s = 0; s < 256; s += 1 + s % 5)
            usr[liveStep(0, s)] = 60;
        SeqRig rig(seqGlob(0, 0), usr);
        rig.tapChip("stepPages", 0);
        maybeRender(rig.page, QStringLiteral("tavex37-sequencer-drum"));
        rig.dropdown("seqMode")->pick(1);
        maybeRender(rig.page, QStringLiteral("tavex37-sequencer-key"));
        rig.tapChip("keyRanges", 4);
        rig.tapChip("stepPages", 2);
        maybeRender(rig.page, QStringLiteral("tavex37-sequencer-key-high"));
        rig.dropdown("seqMode")->pick(2);
        maybeRender(rig.page, QStringLiteral("tavex37-sequencer-live-filled"));
    }

    // The pattern file choosers opened with the mouse give the focus back to their button, inside the panel.
    void patternFileChoosersGiveTheFocusBack_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::newRow("import") << QStringLiteral("Import .mid");
        QTest::newRow("export") << QStringLiteral("Export .mid");
    }
    void patternFileChoosersGiveTheFocusBack()
    {
        QFETCH(QString, opener);
        // Drum mode on pattern 0; the import and export buttons are looked up by their English
        // captions.
        SeqRig rig(seqGlob(0, tavex37seq::kDrumMode), quietUsr());
        ScriptedChooser chooser(rig.env.messenger());
        // Qt gives the keyboard focus only to a widget of the active window, so without this the
        // focus check would mean nothing.
        QVERIFY(rig.activate());
        QPushButton *button = nullptr;
        for (QPushButton *b : rig.seq->findChildren<QPushButton *>()) {
            if (b->isVisible() && b->text() == opener)
                button = b;
        }
        checkClickedOpenerTakesFocusBack(rig, rig.page, button, [&](PageRig &) {
            // Waits for the chooser to have been asked and for the page to finish, since the focus
            // can only be judged once the import or export is over.
            rig.waitUntil([&] { return !chooser.calls.isEmpty() && !rig.page->isBusy(); });
        });
        // Closing the chooser must not take the sequencer overlay with it.
        QVERIFY(rig.page->findChild<Tavex37Overlay *>()->isVisible());
    }
};

QTEST_MAIN(TestTavex37Sequencer)
#include "test_tavex37_sequencer.moc"
