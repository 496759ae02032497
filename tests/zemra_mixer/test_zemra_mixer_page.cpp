/*
 * Exercises the ZEMRA-Mixer page end to end against a simulated device that holds one mode byte in
 * region 4 and two presets in region 5. Each test seeds those regions through the rig, opens the
 * page, acts on its widgets or slots, and then compares the requests sent, the device memory and
 * the page's own copy. The offset helpers describe the preset layout once, so seeded bytes and
 * many expected addresses come from the same arithmetic. Checks that other preset pages can share
 * are reached through a table of facts about this device. Requests are asynchronous, so a test
 * must drain, wait or settle before it judges writes or toasts.
 */
#include "lib/core/devices/zemra_mixer/zemra_mixer_data.h"
#include "lib/core/devices/zemra_mixer/zemra_mixer_panel_spots.h"
#include "lib/desktop/editor_registry.h"
#include "lib/desktop/pages/kit/kit_choosers.h"
#include "lib/desktop/pages/kit/kit_containers.h"
#include "lib/desktop/pages/kit/midi_monitor.h"
#include "lib/desktop/pages/kit/number_field.h"
#include "lib/desktop/pages/kit/picture_panel.h"
#include "lib/desktop/pages/kit/sysex_field.h"
#include "lib/desktop/pages/zemra_mixer/zemra_mixer_desktop_page.h"
#include "lib/desktop/pages/zemra_mixer/zemra_mixer_device_panel.h"
#include "lib/generated/l10n.h"
#include "tests/support/monitor_check.h"
#include "tests/support/page_actions.h"
#include "tests/support/page_rig.h"
#include "tests/support/refused_edits.h"
#include "tests/support/page_widgets.h"
#include "tests/support/preset_block_checks.h"
#include "tests/support/row_labels.h"
#include "tests/support/scripted_chooser.h"
#include "tests/support/test_asset_root.h"
#include "tests/support/test_files.h"
#include "tests/support/typed_text_checks.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

using Page = ZemraMixerDesktopPage;

namespace {

// The size is the sum of four lists laid end to end: 32 tracks of 71 bytes (2272), 11 globe
// buttons of 71 (781), 8 knobs of 6 (48) and 8 sliders of 5 (40), which makes 3141. The list
// starts in the helpers below are the running totals 2272, 3053 and 3101.
constexpr std::uint32_t kPreset = 3141;
// Two presets back to back, DAW Mode first and CC Mode second, so a mode of 0 or 1 also serves as
// the preset's index in the block.
constexpr std::uint32_t kBlock = 6282;
const QString kFactory = QStringLiteral("assets/bin/ZMXF.bin");
// (region, byte count) of each request.
using Sizes = PageRig::Reads;

// Tracks open the preset, so there is no list offset to add. Track 6 of CC Mode starts at 3141 + 6
// * 71 = 3567. Within the 71 bytes, the kind is at 0, the channel at 1, up to three values at 2 to
// 4, the SysEx length at 5, its 64 bytes at 6 to 69 and the led at 70.
std::size_t trackAt(int mode, int t)
{
    return std::size_t(kPreset * std::uint32_t(mode) + 71 * std::uint32_t(t));
}
// Globe buttons use the same 71-byte slot as tracks, after the 32 tracks. Globe 2 of CC Mode
// starts at 3141 + 2272 + 142 = 5555, which puts its led at 5625.
std::size_t globeAt(int mode, int g)
{
    return std::size_t(kPreset * std::uint32_t(mode) + 2272 + 71 * std::uint32_t(g));
}
// A knob's six bytes are type, speed, channel, CC, min and max. Knob 3 of CC Mode starts at 3141 +
// 3053 + 18 = 6212, so its max is at 6217.
std::size_t knobAt(int mode, int k)
{
    return std::size_t(kPreset * std::uint32_t(mode) + 3053 + 6 * std::uint32_t(k));
}
// A slider has no speed byte, so its channel is at 1, where a knob has it at 2. Slider 7 of CC
// Mode starts at 3141 + 3101 + 35 = 6277, and its max at 6281 is the last byte of the block.
std::size_t sliderAt(int mode, int s)
{
    return std::size_t(kPreset * std::uint32_t(mode) + 3101 + 5 * std::uint32_t(s));
}

// Both mode presets with kinds in their lists: buttons CC Single, knobs and sliders CC, channels below 16.
Bytes usrImage(unsigned seed = 1)
{
    // The pattern fills the whole block first, and only the bytes that choose rows or list entries
    // are then narrowed. The rest keep their pattern values, so a test can tell one offset or
    // preset from another.
    Bytes u = patternImage(kBlock, seed);
    // Both presets get the same treatment, because tests show the DAW preset as well as the CC
    // one.
    for (int m = 0; m < 2; ++m) {
        for (int t = 0; t < 32; ++t) {
            u[trackAt(m, t)] = 0;
            u[trackAt(m, t) + 1] %= 16;
        }
        for (int g = 0; g < 11; ++g) {
            u[globeAt(m, g)] = 0;
            u[globeAt(m, g) + 1] %= 16;
        }
        for (int k = 0; k < 8; ++k) {
            u[knobAt(m, k)] = 0;
            // Speed is a list of five choices, 0 to 4, so the remainder keeps it on a real entry.
            u[knobAt(m, k) + 1] %= 5;
            u[knobAt(m, k) + 2] %= 16;
            u[sliderAt(m, k)] = 0;
            u[sliderAt(m, k) + 1] %= 16;
        }
    }
    return u;
}

// Seeds the simulated device before the page exists: region 4 gets the mode byte and region 5 the
// preset block. A test that needs special bytes must change its image before building the rig, or
// load the device afterwards and poll.
struct Rig : PageRig {
    // CC Mode is the default because it is the editable one. This constructor wraps the mode in a
    // one-byte image and delegates, so both forms seed the device in the same place.
    explicit Rig(std::uint8_t mode = 1, Bytes usr = usrImage()) : Rig(std::move(usr), Bytes{mode}) {}
    Rig(Bytes usr, Bytes glob)
        : PageRig(QStringLiteral("ZEMRA-MIXER"), QStringLiteral("ZEMRA-MIXER_2"), {{4, 0, glob}, {5, 0, usr}})
    {
    }
    // Passes the wait flag on to the base rig, together with the device name and the picture this
    // page uses.
    Page *open(bool wait = true)
    {
        return PageRig::open<Page>(QStringLiteral("ZEMRA-Mixer"), QStringLiteral("zemra_mixer.svg"), wait);
    }
};

// Finds an editor by object name at the moment of the call. Tests repeat the lookup after a
// selection, mode or kind change instead of holding on to child widgets that may have been
// rebuilt.
QWidget *editorOf(Page *page, const char *name)
{
    return findIn<QWidget>(page, QString::fromLatin1(name));
}

// Every control of the four editors is enabled (or every one disabled).
bool editorsEnabled(Page *page, bool enabled)
{
    int seen = 0;
    for (const char *name : {"knobEditor", "sliderEditor", "trackEditor", "globeEditor"}) {
        QWidget *editor = editorOf(page, name);
        for (kit::Dropdown *d : editor->findChildren<kit::Dropdown *>()) {
            if (!d->isVisible())
                continue;
            ++seen;
            if (d->isEnabled() != enabled)
                return false;
        }
        for (kit::NumberField *f : editor->findChildren<kit::NumberField *>()) {
            if (!f->isVisible())
                continue;
            ++seen;
            // A number field has two signs of its state: the step button is enabled while the text
            // box is not read-only. Both must agree with the expected state, so a field locked in
            // only one of the two ways fails.
            if (f->upButton()->isEnabled() != enabled || f->box()->isReadOnly() == enabled)
                return false;
        }
        for (kit::SysExField *f : editor->findChildren<kit::SysExField *>()) {
            if (!f->isVisible())
                continue;
            ++seen;
            if (f->isActive() != enabled || f->editor()->isEnabled() != enabled)
                return false;
        }
    }
    // With no visible control the loops would find nothing wrong, for enabled and disabled alike.
    // Requiring at least one keeps an empty or unshown page from passing.
    return seen > 0;
}

// Checks the four whole-preset buttons apart from the editors, because the two differ in DAW Mode:
// the editors are locked there while these buttons stay usable.
bool actionsEnabled(Page *page, bool enabled)
{
    for (const char *name : {"saveButton", "exportButton", "importButton", "factoryResetButton"}) {
        if (findIn<QPushButton>(page, QString::fromLatin1(name))->isEnabled() != enabled)
            return false;
    }
    return true;
}

using Checks = PresetBlockChecks<Rig, Page>;

// Hands the shared preset checks what they need to know about this device: sizes, texts, file
// names, and how to build images and find controls. The callbacks take the page or mode as an
// argument, so one table serves both presets.
PresetBlockFacts<Page> facts()
{
    return {.name = QStringLiteral("zemra-mixer"),
            .extension = QStringLiteral("zemra"),
            .factoryAsset = kFactory,
            .presetSize = kPreset,
            .presetCount = 2,
            .goodFactorySize = int(kBlock),
            .presetChoice = QStringLiteral("modeSwitch"),
            .usrImage = usrImage,
            .globImage = [](std::uint8_t mode) { return Bytes{mode}; },
            .sysexControl = [](std::uint32_t mode) { return std::uint32_t(trackAt(int(mode), 0)); },
            .customType = 4,
            .stringAt = 5,
            .sysexField = [](Page *p) { return findIn<kit::SysExField>(p, QStringLiteral("trackSysexField")); },
            // The mode's switch waits with the editors.
            .editable = [](Page *p, bool enabled) {
                return editorsEnabled(p, enabled) &&
                       findIn<kit::Dropdown>(p, QStringLiteral("modeSwitch"))->isEnabled() == enabled;
            },
            .editsWhileBusy = false,
            .texts = {.exportTitle = QStringLiteral("Export %1"),
                      .exported = QStringLiteral("Exported %1"),
                      .importTitle = QString(),
                      .imported = QStringLiteral("Imported into %1"),
                      .sizeError = QStringLiteral("File format error (%1 bytes, expected %2)")},
            .presetName = [](int mode) { return mode == 0 ? QStringLiteral("DAW Mode") : QStringLiteral("CC Mode"); },
            .fileName = [](int mode) {
                return mode == 0 ? QStringLiteral("zemra-mixer-daw.zemra") : QStringLiteral("zemra-mixer-cc.zemra");
            }};
}

} // namespace

// Qt Test runs each private slot as a test and calls a slot of the same name ending in _data first
// to fill its rows. Renaming one of such a pair without the other breaks the link.
class TestZemraMixerPage : public QObject
{
    Q_OBJECT

private slots:
    // Before each test: a test that made its own asset root has reset it.
    void init() { preparePageLook(QStringLiteral(VELORAN_SOURCE_DIR)); }

    void loadReadsTheModeThenBothPresets()
    {
        Rig rig;
        Page *page = rig.open();
        // The mode comes first, then the block in pieces of at most 1009 bytes: six full ones make
        // 6054, and a last one of 228 reaches 6282.
        QCOMPARE(rig.reads(), (Sizes{{4, 1}, {5, 1009}, {5, 1009}, {5, 1009}, {5, 1009}, {5, 1009}, {5, 1009}, {5, 228}}));
        // Encoding the page's decoded structure must give back the seeded bytes exactly, which
        // covers every field offset at once, including those with no row on screen.
        QVERIFY(imagewalk::encode(page->usr()) == usrImage());
        QCOMPARE(page->_mode(), 1);
        QVERIFY(page->isPollRunning());
        QCOMPARE(page->window()->size(), QSize(1420, 900));
        QCOMPARE(modelFor(DesktopFilterDevice{QStringLiteral("ZEMRA-Mixer"), {}})->page,
                 QStringLiteral("ZemraMixerDesktopPage"));
        // The entry answers to a second device name too, while a name that merely shares the ZEMRA
        // prefix is refused.
        QVERIFY(Page::modelEntry().handles(DesktopFilterDevice{QStringLiteral("lumoctrl"), {}}));
        QVERIFY(!Page::modelEntry().handles(DesktopFilterDevice{QStringLiteral("ZEMRA-PAD"), {}}));
        // The cast relies on the four editors being panels. Their titles are how the tests read
        // which control is selected.
        const auto title = [page](const char *name) {
            return static_cast<kit::Panel *>(editorOf(page, name))->title();
        };
        QCOMPARE(title("knobEditor"), QStringLiteral("Knob[1]"));
        QCOMPARE(title("sliderEditor"), QStringLiteral("Slider[1]"));
        QCOMPARE(title("trackEditor"), QStringLiteral("Track Button[1][1]"));
        QCOMPARE(title("globeEditor"), QStringLiteral("Globe Button[1]"));
        // Max is byte 5 of the knob. Comparing with the CC preset's byte proves that the editor
        // shows the preset of the current mode and not the first one in the block.
        QCOMPARE(findIn<kit::NumberField>(editorOf(page, "knobEditor"), QStringLiteral("Max"))->box()->text(),
                 QString::number(usrImage()[knobAt(1, 0) + 5]));
        QVERIFY(findIn<QLabel>(page, QStringLiteral("dawNote")) == nullptr);
        QVERIFY(editorsEnabled(page, true));
    }

    // One row for each region read while loading, so a failure is tried both at the first request
    // and after the mode has already arrived.
    void failedReadShowsThePageText_data()
    {
        QTest::addColumn<int>("region");
        QTest::newRow("mode") << 4;
        QTest::newRow("presets") << 5;
    }
    void failedReadShowsThePageText()
    {
        QFETCH(int, region);
        // The extra check runs on the failed page: no monitor is built when the load did not
        // finish.
        checkFailedLoad<Rig>(region, 1, [](Rig &, Page *page) { QVERIFY(page->monitor() == nullptr); });
    }

    void pollReadsTheModeByteOnly()
    {
        Rig rig;
        Page *page = rig.open();
        // Forgetting the load's requests here lets the list below hold the polls alone.
        rig.dev->clearRequests();
        rig.pollOnce(page);
        QCOMPARE(rig.reads(), (Sizes{{4, 1}}));

        // The device switches to DAW Mode: the page shows that preset, read-only, from what it already holds.
        rig.dev->load(4, 0, {0});
        rig.pollOnce(page);
        QCOMPARE(page->_mode(), 0);
        QCOMPARE(findIn<kit::NumberField>(editorOf(page, "knobEditor"), QStringLiteral("Max"))->box()->text(),
                 QString::number(usrImage()[knobAt(0, 0) + 5]));
        QVERIFY(findIn<QLabel>(page, QStringLiteral("dawNote")) != nullptr);
        QCOMPARE(findIn<kit::Dropdown>(page, QStringLiteral("modeSwitch"))->shownValue(), 0);

        // A device byte of 2 is CC Mode, editable.
        rig.dev->load(4, 0, {2});
        rig.pollOnce(page);
        QCOMPARE(page->_mode(), 1);
        // The raw byte is kept as 2 although the page treats it as mode 1, so reading the device
        // does not silently normalise its data.
        QCOMPARE(page->glob().mode.data, 2);
        QVERIFY(editorsEnabled(page, true));
        // Three polls, three one-byte reads. Neither mode change caused the presets to be read
        // again.
        QCOMPARE(rig.reads(), (Sizes{{4, 1}, {4, 1}, {4, 1}}));
        QVERIFY(rig.writes().empty());
    }

    // Each row gives the mode byte, an edit, and the region 5 address and bytes of the last write
    // it must cause. Addresses are mostly plain numbers, not helper calls, so a wrong offset in
    // the helpers cannot hide a wrong write.
    void editsWriteExactBytes_data()
    {
        QTest::addColumn<int>("modeByte");
        QTest::addColumn<std::function<void(Page *)>>("edit");
        QTest::addColumn<int>("address");
        QTest::addColumn<Bytes>("bytes");
        using Edit = std::function<void(Page *)>;
        // The returned edit runs later, in the test body, so it captures by copy. The copied
        // pointers refer to string literals, which stay valid for the whole run.
        const auto drop = [](const char *editor, const char *name, int value) {
            return Edit([=](Page *p) { findIn<kit::Dropdown>(editorOf(p, editor), QString::fromLatin1(name))->pick(value); });
        };
        const auto type = [](const char *editor, const char *name, const char *text) {
            return Edit([=](Page *p) {
                typeInto(findIn<kit::NumberField>(editorOf(p, editor), QString::fromLatin1(name)), QString::fromLatin1(text));
            });
        };
        // Joins a selection and an edit into one step. The order matters, because the editor shows
        // only the selected control and the edit looks its field up when it runs.
        const auto then = [](std::function<void(Page *)> select, Edit edit) {
            return Edit([=](Page *p) {
                select(p);
                edit(p);
            });
        };
        const auto track = [](int t) { return [t](Page *p) { p->_selectTrack(t); }; };
        const auto globe = [](int g) { return [g](Page *p) { p->_selectGlobe(g); }; };
        const auto knob = [](int k) { return [k](Page *p) { p->_selectKnob(k); }; };
        const auto slider = [](int s) { return [s](Page *p) { p->_selectSlider(s); }; };
        QTest::newRow("track 6 note") << 1 << then(track(6), drop("trackEditor", "Mode", 5)) << 3567 << Bytes{5};
        // The same edit under mode byte 2 must reach the same address, 3567. Using the raw byte as
        // a preset index would land 3141 bytes further on, outside the block.
        QTest::newRow("track 6 note, mode byte 2") << 2 << then(track(6), drop("trackEditor", "Mode", 5)) << 3567
                                                   << Bytes{5};
        // The led is the last byte of the slot: 5555 + 70 = 5625. Its 200 is written as typed, so
        // this field is not held to the 127 that limits a slider's max.
        QTest::newRow("globe 2 led 200") << 1 << then(globe(2), type("globeEditor", "Led", "200")) << 5625 << Bytes{200};
        QTest::newRow("knob 3 max 100") << 1 << then(knob(3), type("knobEditor", "Max", "100")) << 6217 << Bytes{100};
        QTest::newRow("slider 0 daw") << 1 << then(slider(0), drop("sliderEditor", "Type", 2)) << 6242 << Bytes{2};
        QTest::newRow("knob 0 fastest") << 1 << drop("knobEditor", "Speed", 4) << 6195 << Bytes{4};
        QTest::newRow("knob 5 channel 10") << 1 << then(knob(5), drop("knobEditor", "Channel", 9)) << 6226 << Bytes{9};
        QTest::newRow("knob 1 cc") << 1 << then(knob(1), type("knobEditor", "CC", "74")) << 6203 << Bytes{74};
        // 150 is cut to 127 before it is sent, and the write goes to the final byte of the block,
        // 6281.
        QTest::newRow("slider 7 max clamped") << 1 << then(slider(7), type("sliderEditor", "Max", "150")) << 6281
                                              << Bytes{127};
        // Track 31 starts as CC Single, which has no Value2 row, so the kind is set to 1 first.
        // That causes a write of its own, and the expected address, 5346, belongs to the second
        // edit.
        QTest::newRow("track 31 value2") << 1
                                         << then(track(31), [](Page *p) {
                                                findIn<kit::Dropdown>(editorOf(p, "trackEditor"), QStringLiteral("Mode"))->pick(1);
                                                typeInto(findIn<kit::NumberField>(editorOf(p, "trackEditor"),
                                                                                  QStringLiteral("Value2")),
                                                         QStringLiteral("33"));
                                            })
                                         << 3141 + 71 * 31 + 4 << Bytes{33};
        QTest::newRow("globe 10 cc") << 1 << then(globe(10), type("globeEditor", "CC", "64")) << 6125 << Bytes{64};
        QTest::newRow("globe 4 channel") << 1 << then(globe(4), drop("globeEditor", "Channel", 15)) << 5698 << Bytes{15};
        // Kind 4 must be picked first, since only then does the SysEx field exist. Submitting
        // writes the length and the bytes as one run from 3141 + 5 = 3146: a 4, then the four
        // bytes typed in lower case.
        QTest::newRow("track 0 sysex run") << 1 << Edit([](Page *p) {
            findIn<kit::Dropdown>(editorOf(p, "trackEditor"), QStringLiteral("Mode"))->pick(4);
            auto *field = findIn<kit::SysExField>(p, QStringLiteral("trackSysexField"));
            field->editor()->setPlainText(QStringLiteral("f0 7e 01 f7"));
            field->submit();
        }) << 3146 << Bytes{4, 0xF0, 0x7E, 0x01, 0xF7};
    }
    void editsWriteExactBytes()
    {
        QFETCH(int, modeByte);
        QFETCH(std::function<void(Page *)>, edit);
        QFETCH(int, address);
        QFETCH(Bytes, bytes);
        Rig rig{std::uint8_t(modeByte)};
        Page *page = rig.open();
        // Drops the load's traffic so that the write checks see only what the edit sent.
        rig.dev->clearRequests();
        const int generation = page->writeGeneration();
        edit(page);
        rig.drain(page);
        rig.expectLastWrite(5, address, bytes);
        // Edits of the presets are not counted, and the mode is not written.
        QCOMPARE(page->writeGeneration(), generation);
        QVERIFY(rig.writes(4).empty());
        // The page's own copy must hold the new byte too, not just the device.
        QCOMPARE(imagewalk::encode(page->usr())[std::size_t(address)], bytes.front());
    }

    // Writing a short SysEx run sends the length and the used bytes only. The page clears the rest
    // of its own slot, while the device keeps its old bytes there, and the test pins down both
    // sides.
    void sysexRunLeavesTheDeviceBytesAfterIt()
    {
        Bytes usr = usrImage();
        const std::size_t globe = globeAt(1, 0);
        // Kind 4 makes the SysEx field appear for globe 0, the button selected when the page
        // opens.
        usr[globe] = 4;
        usr[globe + 5] = 70; // past the slot: the field shows 64 bytes
        for (std::size_t i = 0; i < 64; ++i)
            usr[globe + 6 + i] = std::uint8_t(0x10 + i);
        Rig rig(1, usr);
        Page *page = rig.open();
        auto *field = findIn<kit::SysExField>(page, QStringLiteral("globeSysexField"));
        QCOMPARE(field->editor()->toPlainText().split(QLatin1Char(' '), Qt::SkipEmptyParts).size(), 64);
        field->editor()->setPlainText(QStringLiteral("F0 01 F7"));
        QTest::keyClick(field->editor(), Qt::Key_Return);
        rig.drain(page);
        QCOMPARE(rig.writes().back().first, std::uint32_t(globe + 5));
        // Five bytes are read back: the length 3, the three new bytes, and the untouched seed
        // value 0x10 + 3 = 0x13 just after them.
        QVERIFY(rig.memory(5, std::uint32_t(globe + 5), 5) == (Bytes{3, 0xF0, 0x01, 0xF7, 0x13}));
        const auto &slot = page->usr().presets[1].globes[0].sys;
        QCOMPARE(slot.length.data, 3);
        // The page's copy holds 0 at the same place where the device still has 0x13.
        QCOMPARE(slot.bytes[3], 0);
        QCOMPARE(field->editor()->toPlainText(), QStringLiteral("F0 01 F7 "));
    }

    void targetsSelectTheirControl()
    {
        Rig rig;
        Page *page = rig.open();
        const auto &spots = page->devicePanel()->spots();
        // 32 tracks, 11 globe buttons, 8 knobs and 8 sliders make 59 targets, in the same order as
        // the spot table, because the loop uses one index for both.
        QCOMPARE(spots.size(), std::size_t(59));
        const char *editors[] = {"knobEditor", "sliderEditor", "trackEditor", "globeEditor"};
        for (std::size_t i = 0; i < spots.size(); ++i) {
            const ZemraMixerSpot &spot = kZemraMixerSpots[i];
            const QString name = zemraMixerControlName(spot.kind, spot.index);
            QTest::mouseClick(spots[i], Qt::LeftButton);
            // The array is indexed by the spot's kind, so its order, like that of the editor names
            // above, must match the kind values: knob, slider, track, globe.
            const int selected[] = {page->selectedKnob(), page->selectedSlider(), page->selectedTrack(),
                                    page->selectedGlobe()};
            QCOMPARE(selected[spot.kind], spot.index);
            QVERIFY(spots[i]->isMarked());
            QCOMPARE(spots[i]->toolTip(), name);
            QCOMPARE(static_cast<kit::Panel *>(editorOf(page, editors[spot.kind]))->title(), name);
            // Drawn at its fractional place: the panel is 1:1 with the picture.
            QCOMPARE(spots[i]->pictureRect(), spot.rect);
            QCOMPARE(spots[i]->x(), int(std::floor(spot.rect.left())));
        }
        // One marked target per kind.
        const auto marked = std::count_if(spots.begin(), spots.end(), [](kit::HotSpot *s) { return s->isMarked(); });
        QCOMPARE(marked, 4);
        QCOMPARE(page->devicePanel()->size(), QSize(962, 465));
        // Selecting is local to the page: 59 clicks send no write.
        QVERIFY(rig.writes().empty());
        maybeRender(page, QStringLiteral("zemra-mixer-cc-last-targets"));
    }

    // Lists the rows for each button kind. Kind 9 is past the list's end and checks that an
    // unknown stored byte still gives a usable set of rows.
    void rowsFollowTheButtonKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("hint"); // of the first value row for controller 64 / note 60
        const QString m = QStringLiteral("Mode"), ch = QStringLiteral("Channel"), led = QStringLiteral("Led");
        const QString cc = QStringLiteral("CC"), v1 = QStringLiteral("Value1"), v2 = QStringLiteral("Value2");
        QTest::newRow("cc single") << 0 << QStringList{m, ch, cc, v1, led} << kit::controllerHint(64);
        QTest::newRow("cc toggle") << 1 << QStringList{m, ch, cc, v1, v2, led} << kit::controllerHint(64);
        QTest::newRow("cc push") << 2 << QStringList{m, ch, cc, v1, v2, led} << kit::controllerHint(64);
        QTest::newRow("program") << 3
                                 << QStringList{m, ch, QStringLiteral("LSB"), QStringLiteral("MSB"),
                                                QStringLiteral("Program"), led}
                                 << QString();
        QTest::newRow("custom") << 4 << QStringList{m, led} << QString();
        // The seeded value byte is 64 for every kind, so the same number reads as a controller
        // name in the CC rows and as the note E (4) here.
        QTest::newRow("note") << 5 << QStringList{m, ch, QStringLiteral("Note"), led} << QStringLiteral("E (4)");
        QTest::newRow("outside the list") << 9 << QStringList{m, ch, cc, led} << QString();
    }
    void rowsFollowTheButtonKind()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, rows);
        QFETCH(QString, hint);
        Bytes usr = usrImage();
        // Track 9 is seeded instead of the default track 0, so its editor has to be built by the
        // selection and not just by the load.
        usr[trackAt(1, 9)] = std::uint8_t(kind);
        usr[trackAt(1, 9) + 2] = 64;
        Rig rig(1, usr);
        Page *page = rig.open();
        page->_selectTrack(9);
        QWidget *editor = editorOf(page, "trackEditor");
        QCOMPARE(rowLabels(editor), rows);
        // The list ends at 5, so a stored 9 is shown as entry 5 while lower kinds show as they
        // are.
        QCOMPARE(findIn<kit::Dropdown>(editor, QStringLiteral("Mode"))->shownValue(), std::min(kind, 5));
        QCOMPARE(findIn<kit::SysExField>(page, QStringLiteral("trackSysexField")) != nullptr, kind == 4);
        // A custom button has just the rows Mode and Led, so there is no third row to look up. For
        // the other kinds, rows[2] is the first value row, and a field without a hint label counts
        // as an empty hint.
        if (kind != 4) {
            QLabel *shown = findIn<kit::NumberField>(editor, rows[2])->hintLabel();
            QCOMPARE(shown ? shown->text() : QString(), hint);
            maybeRender(page, QStringLiteral("zemra-mixer-track-kind-%1").arg(kind));
        } else {
            maybeRender(page, QStringLiteral("zemra-mixer-track-custom"));
        }
        // Showing a kind outside the list must not write the clamped choice back to the device.
        QVERIFY(rig.writes().empty());
    }

    // Pairs a knob type with a slider type in each row. The fourth row reuses slider type 2,
    // because sliders have one type fewer than knobs.
    void rowsFollowTheKnobAndSliderTypes_data()
    {
        QTest::addColumn<int>("knobType");
        QTest::addColumn<QStringList>("knobRows");
        QTest::addColumn<int>("sliderType");
        QTest::addColumn<QStringList>("sliderRows");
        const QString t = QStringLiteral("Type"), sp = QStringLiteral("Speed"), ch = QStringLiteral("Channel");
        const QString cc = QStringLiteral("CC"), mn = QStringLiteral("Min"), mx = QStringLiteral("Max");
        QTest::newRow("cc") << 0 << QStringList{t, sp, ch, cc, mn, mx} << 0 << QStringList{t, ch, cc, mn, mx};
        QTest::newRow("aftertouch") << 1 << QStringList{t, sp, ch, mn, mx} << 1 << QStringList{t, ch, mn, mx};
        QTest::newRow("note, daw") << 2 << QStringList{t, sp, ch, mn, mx} << 2 << QStringList{t, ch, mn, mx};
        QTest::newRow("cw") << 3 << QStringList{t, sp, ch, cc, QStringLiteral("Left"), QStringLiteral("Right")} << 2
                            << QStringList{t, ch, mn, mx};
        // Rows follow the stored byte, not the entry shown: knob type 7 is displayed as entry 3,
        // yet it gets Min and Max without the CC, Left and Right rows of type 3.
        QTest::newRow("outside the lists") << 7 << QStringList{t, sp, ch, mn, mx} << 9 << QStringList{t, ch, mn, mx};
    }
    void rowsFollowTheKnobAndSliderTypes()
    {
        QFETCH(int, knobType);
        QFETCH(QStringList, knobRows);
        QFETCH(int, sliderType);
        QFETCH(QStringList, sliderRows);
        Bytes usr = usrImage();
        usr[knobAt(1, 2)] = std::uint8_t(knobType);
        usr[sliderAt(1, 4)] = std::uint8_t(sliderType);
        Rig rig(1, usr);
        Page *page = rig.open();
        page->_selectKnob(2);
        page->_selectSlider(4);
        QCOMPARE(rowLabels(editorOf(page, "knobEditor")), knobRows);
        QCOMPARE(rowLabels(editorOf(page, "sliderEditor")), sliderRows);
        // The last entries are 3 for knobs and 2 for sliders, so the stored 7 and 9 are shown as
        // those.
        QCOMPARE(findIn<kit::Dropdown>(editorOf(page, "knobEditor"), QStringLiteral("Type"))->shownValue(),
                 std::min(knobType, 3));
        QCOMPARE(findIn<kit::Dropdown>(editorOf(page, "sliderEditor"), QStringLiteral("Type"))->shownValue(),
                 std::min(sliderType, 2));
        QVERIFY(rig.writes().empty());
    }

    // Each track and transport button's name is printed on the picture just above the button, at a readable size
    // (the page draws the picture at its own size), and the picture leaves the button's face to its tint.
    void trackButtonNamesAreReadable()
    {
        QSvgRenderer svg(QStringLiteral(VELORAN_SOURCE_DIR "/assets/images/zemra_mixer_panel.svg"));
        QVERIFY(svg.isValid());
        // Rendered at the size at which the page draws the picture, so the pixel counts below are
        // screen pixels at a scale of one.
        QImage image(kZemraMixerPictureSize.toSize(), QImage::Format_ARGB32);
        // A new image has undefined pixels. Black gives every unpainted area a grey value of 0,
        // which cannot be counted as light.
        image.fill(Qt::black);
        QPainter painter(&image);
        svg.render(&painter);
        // Painting has to be finished before the pixels are read.
        painter.end();
        // Counts the rows of a band that have at least one pixel brighter than 170. Stopping at
        // the first one makes the result a height, so wide and narrow letters measure alike.
        const auto lightRows = [&image](const QRect &band) {
            int rows = 0;
            for (int y = band.top(); y <= band.bottom(); ++y) {
                for (int x = band.left(); x <= band.right(); ++x) {
                    if (qGray(image.pixel(x, y)) > 170) {
                        ++rows;
                        break;
                    }
                }
            }
            return rows;
        };
        for (const ZemraMixerSpot &spot : kZemraMixerSpots) {
            if (spot.kind != ZemraMixerSpot::Track && spot.kind != ZemraMixerSpot::Globe)
                continue;
            const QRect button = spot.rect.toAlignedRect();
            // A band 16 pixels high that ends two rows above the button's top edge and reaches 6
            // pixels past each side, because a name may be wider than its button.
            const QRect above(button.left() - 6, button.top() - 17, button.width() + 12, 16);
            QVERIFY2(lightRows(above) >= 7, qPrintable(zemraMixerControlName(spot.kind, spot.index)));
            // The 3-pixel inset leaves the button's outline out of the count, so only light marks
            // on the face itself fail here.
            QCOMPARE(lightRows(button.adjusted(3, 3, -3, -3)), 0);
        }
    }

    // The controller names beside the "CC" fields show whole in all four panels.
    void sideHintsShowWhole()
    {
        Rig rig;
        Page *page = rig.open();
        for (const char *name : {"knobEditor", "sliderEditor", "trackEditor", "globeEditor"}) {
            auto *cc = findIn<kit::NumberField>(editorOf(page, name), QStringLiteral("CC"));
            QVERIFY2(cc, name);
            // Controller 0 gives the hint checked below. All four editors have a CC row at this
            // point, because the seeded image sets every control's kind to 0.
            typeInto(cc, QStringLiteral("0"));
            QCOMPARE(cc->hintLabel()->text(), QStringLiteral("Bank Select MSB"));
        }
        rig.drain(page);
        // Label widths are final only after the layout has run, so the search for shortened hints
        // waits for it.
        settle(20);
        QCOMPARE(elidedHints(page), QStringList());
        maybeRender(page, QStringLiteral("zemra-mixer-hints"));
    }

    // The device may hold values that the controls cannot offer. They are shown as well as
    // possible, and merely passing through a field must not replace them with a limited value.
    void outOfRangeValuesAreShownAndNotWrittenBack()
    {
        Bytes usr = usrImage();
        usr[knobAt(1, 0) + 2] = 20; // channel
        usr[knobAt(1, 0) + 3] = 200; // CC
        Rig rig(1, usr);
        Page *page = rig.open();
        QWidget *editor = editorOf(page, "knobEditor");
        // Channels are stored from 0, so 15 reads as Channel 16. The stored 20 is shown as that
        // last entry while the page's copy keeps 20.
        QCOMPARE(findIn<kit::Dropdown>(editor, QStringLiteral("Channel"))->currentText(), QStringLiteral("Channel 16"));
        auto *cc = findIn<kit::NumberField>(editor, QStringLiteral("CC"));
        QCOMPARE(cc->hintLabel()->text(), QString());
        QCOMPARE(cc->box()->text(), QStringLiteral("200")); // as stored
        // Focus and Enter passing through the field change nothing.
        cc->box()->setFocus();
        QTest::keyClick(cc->box(), Qt::Key_Return);
        // Moving the focus on makes the CC field lose it, which is the other moment at which a
        // field could commit its text.
        findIn<kit::NumberField>(editor, QStringLiteral("Min"))->box()->setFocus();
        settle(20);
        QVERIFY(rig.writes().empty());
        QCOMPARE(cc->box()->text(), QStringLiteral("200"));
        // The first of a knob's three values is CC, followed by min and max.
        QCOMPARE(page->usr().presets[1].knobs[0].values[0].data, 200);
        QCOMPARE(page->usr().presets[1].knobs[0].channel.data, 20);
    }

    // Locks the split in DAW Mode: editors refuse input, while the mode switch and the
    // whole-preset actions stay available.
    void dawModeIsReadOnlyWithItsActions()
    {
        Bytes usr = usrImage();
        usr[trackAt(0, 0)] = 4; // a Custom button: its SysEx field too
        Rig rig(0, usr);
        Page *page = rig.open();
        QCOMPARE(page->_mode(), 0);
        QVERIFY(editorsEnabled(page, false));
        QVERIFY(findIn<kit::SysExField>(page, QStringLiteral("trackSysexField")) != nullptr);
        QVERIFY(actionsEnabled(page, true));
        QVERIFY(findIn<kit::Dropdown>(page, QStringLiteral("modeSwitch"))->isEnabled());
        QCOMPARE(findIn<QLabel>(page, QStringLiteral("dawNote"))->text(),
                 QStringLiteral("DAW Mode is read-only. Switch to CC Mode to edit."));
        QCOMPARE(findIn<kit::NumberField>(editorOf(page, "knobEditor"), QStringLiteral("Min"))->box()->text(),
                 QString::number(usr[knobAt(0, 0) + 4]));
        maybeRender(page, QStringLiteral("zemra-mixer-daw"));

        // Nothing of the DAW preset can be sent.
        auto *min = findIn<kit::NumberField>(editorOf(page, "knobEditor"), QStringLiteral("Min"));
        // Calls the commit directly, past the read-only box, so the refusal is tested below the
        // widget's appearance. The step button, the Return key and the apply button are then tried
        // as a user would.
        min->commit(1);
        QTest::mouseClick(min->upButton(), Qt::LeftButton);
        auto *sysex = findIn<kit::SysExField>(page, QStringLiteral("trackSysexField"));
        sysex->editor()->setPlainText(QStringLiteral("F0 F7"));
        QTest::keyClick(sysex->editor(), Qt::Key_Return);
        QTest::mouseClick(sysex->applyButton(), Qt::LeftButton);
        settle(20);
        QVERIFY(rig.writes().empty());
    }

    // Starts a poll, changes the mode while its answer is held, and then lets the answer arrive.
    // The old CC Mode reading must not undo the user's choice.
    void modeSwitchWritesTheModeAndDropsARacedPoll()
    {
        Rig rig;
        Page *page = rig.open();
        rig.dev->clearRequests();
        // A poll reads CC Mode while the user chooses DAW Mode: its answer waits at the device meanwhile.
        rig.dev->holdReply(SysexCodec::kRead, 4, SimDevice::Hold::UntilReleased);
        page->_poll();
        // The switch may be made only once the reply is really held. Without this wait the poll
        // could finish first and the race would not be tested.
        rig.waitUntil([&] { return rig.env.midi().held(rig.dev) == 1; });
        QVERIFY(page->isPolling());
        findIn<kit::Dropdown>(page, QStringLiteral("modeSwitch"))->pick(0);
        // The page shows the chosen mode at once, before the device has confirmed the write.
        QCOMPARE(page->_mode(), 0);
        QVERIFY(page->isBusy());
        QVERIFY(editorsEnabled(page, false));
        QVERIFY(actionsEnabled(page, false));
        QVERIFY(!findIn<kit::Dropdown>(page, QStringLiteral("modeSwitch"))->isEnabled());
        // A second switch while this one runs does nothing.
        page->_setMode(1);
        rig.env.midi().release(rig.dev);
        // Both flags have to clear, since the mode write and the held poll finish separately.
        rig.waitUntil([page] { return !page->isBusy() && !page->isPolling(); });
        QCOMPARE(page->_mode(), 0);
        // A single one-byte write at address 0 proves that the second switch was dropped and not
        // queued.
        QCOMPARE(rig.writes(4), (std::vector<std::pair<std::uint32_t, Bytes>>{{0, {0}}}));
        QVERIFY(rig.memory(4, 0, 1) == Bytes{0});
        QVERIFY(actionsEnabled(page, true));
        QVERIFY(findIn<QLabel>(page, QStringLiteral("dawNote")) != nullptr);
        // No preset is read again.
        QCOMPARE(rig.reads(), (Sizes{{4, 1}}));

        // The next poll reads the mode it wrote: nothing changes.
        rig.pollOnce(page);
        QCOMPARE(page->_mode(), 0);

        findIn<kit::Dropdown>(page, QStringLiteral("modeSwitch"))->pick(1);
        rig.waitUntil([page] { return !page->isBusy(); });
        QVERIFY(editorsEnabled(page, true));
        QVERIFY(rig.memory(4, 0, 1) == Bytes{1});
    }

    // A failed mode write does not roll the page back at once. It keeps showing DAW Mode until the
    // next poll reads the device's real byte, 1, and brings CC Mode and its editors back.
    void failedModeWriteIsCorrectedByThePoll()
    {
        Rig rig;
        Page *page = rig.open();
        ToastLog toasts(page);
        rig.dev->failRequest(SysexCodec::kWrite, 4);
        findIn<kit::Dropdown>(page, QStringLiteral("modeSwitch"))->pick(0);
        rig.waitUntil([page] { return !page->isBusy(); });
        QCOMPARE(toasts, QStringList{QStringLiteral("Write failed")});
        QCOMPARE(page->_mode(), 0);
        rig.pollOnce(page);
        QCOMPARE(page->_mode(), 1);
        QCOMPARE(findIn<kit::Dropdown>(page, QStringLiteral("modeSwitch"))->shownValue(), 1);
        QVERIFY(editorsEnabled(page, true));
    }

    void exportWritesTheShownModePreset()
    {
        Checks::exportSavesTheShownPreset(facts());
        // A failing Qt Test macro returns only from the function it stands in, here the shared
        // check. Without this test the body would carry on after that failure.
        if (QTest::currentTestFailed())
            return;
        // The device switched to DAW Mode: its own preset.
        QTemporaryDir dir;
        Rig rig;
        ScriptedChooser chooser(rig.env.messenger());
        Page *page = rig.open();
        ToastLog toasts(page);
        rig.dev->load(4, 0, {0});
        rig.pollOnce(page);
        // The chosen path has no extension, and the file is looked for below as daw.zemra, so the
        // page must add it.
        chooser.savePath = dir.filePath(QStringLiteral("daw"));
        page->_export();
        toasts.waitForAny();
        QCOMPARE(toasts.last(), QStringLiteral("Exported DAW Mode"));
        QCOMPARE(chooser.calls.last(), QStringLiteral("saveFile:zemra-mixer-daw.zemra"));
        QFile daw(dir.filePath(QStringLiteral("daw.zemra")));
        QVERIFY(daw.open(QIODevice::ReadOnly));
        // The DAW preset is the first 3141 bytes of the block, so the file must equal the device's
        // memory from address 0.
        QVERIFY(toBytes(daw.readAll()) == rig.memory(5, 0, kPreset));
    }

    void importWritesIntoTheShownMode_data()
    {
        QTest::addColumn<int>("modeByte");
        QTest::addColumn<int>("address");
        QTest::addColumn<QString>("message");
        QTest::newRow("daw") << 0 << 0 << QStringLiteral("Imported into DAW Mode");
        QTest::newRow("cc") << 1 << 3141 << QStringLiteral("Imported into CC Mode");
    }
    // Runs the import through its outcomes in order on one page: wrong sizes, success, a file that
    // cannot be opened, and a failed read-back. Later steps rely on the toasts and memory left by
    // earlier ones.
    void importWritesIntoTheShownMode()
    {
        QFETCH(int, modeByte);
        QFETCH(int, address);
        QFETCH(QString, message);
        QTemporaryDir dir;
        Bytes usr = usrImage();
        // Makes track 0 of the tested mode a custom button, so that its SysEx field exists and can
        // hold unapplied text.
        usr[trackAt(modeByte, 0)] = 4;
        Rig rig(std::uint8_t(modeByte), usr);
        ScriptedChooser chooser(rig.env.messenger());
        Page *page = rig.open();
        ToastLog toasts(page);
        // Text typed and not applied gives way to the imported bytes.
        auto *field = findIn<kit::SysExField>(page, QStringLiteral("trackSysexField"));
        field->editor()->setPlainText(QStringLiteral("01 02"));

        // One byte too few and one too many: the size must match exactly, and neither file may
        // cause a write.
        for (int size : {3140, 3142}) {
            chooser.openPath = writeFile(dir, QStringLiteral("wrong.zemra"), Bytes(std::size_t(size), 1));
            page->_import();
            toasts.waitForAny();
            QCOMPARE(toasts.takeLast(), QStringLiteral("File format error (%1 bytes, expected 3141)").arg(size));
        }
        QCOMPARE(chooser.extensions.last(), QVariantList{QStringLiteral("zemra")});
        QVERIFY(rig.writes().empty());

        // A different seed makes the file differ from what the device holds. Cutting the
        // two-preset image to 3141 bytes leaves one preset.
        Bytes preset = usrImage(7);
        preset.resize(kPreset);
        // In a file, offsets count from the preset's start: byte 0 is track 0's kind, 5 the SysEx
        // length, and 6 and 7 its two bytes. The field must later show them as F0 F7.
        preset[0] = 4;
        preset[5] = 2;
        preset[6] = 0xF0;
        preset[7] = 0xF7;
        chooser.openPath = writeFile(dir, QStringLiteral("good.zemra"), preset);
        rig.dev->clearRequests();
        page->_import();
        toasts.waitForAny();
        QCOMPARE(toasts.last(), message);
        QCOMPARE(chooser.titles.last(), QString()); // the open dialog has no title
        using Write = PageRig::BlockWrite;
        // The preset goes out as one block write of 3141 bytes, at 0 for DAW Mode or 3141 for CC
        // Mode, so the other preset is not touched.
        QCOMPARE(rig.blockWrites(), std::vector<Write>{Write(5, std::uint32_t(address), int(kPreset))});
        QVERIFY(rig.memory(5, std::uint32_t(address), kPreset) == preset);
        // Then both presets are read again.
        QCOMPARE(rig.reads().front(), (std::pair<int, int>{5, 1009}));
        QVERIFY(imagewalk::encode(page->usr()) == rig.memory(5, 0, kBlock));
        QCOMPARE(findIn<kit::SysExField>(page, QStringLiteral("trackSysexField"))->editor()->toPlainText(),
                 QStringLiteral("F0 F7 "));
        QVERIFY(!page->isBusy());
        // Importing changes the device's working memory without saving it; the commit is left to
        // the save action.
        QCOMPARE(rig.dev->commits(5), 0);

        // The path names a file that was not created, so the failure comes from opening it. The
        // toast counts restart here, because the earlier texts were not all taken from the log.
        chooser.openPath = dir.filePath(QStringLiteral("missing.zemra"));
        page->_import();
        toasts.waitFor(2);
        QVERIFY2(toasts.last().startsWith(QStringLiteral("Import failed: ")), qPrintable(toasts.last()));

        // A read-back whose reply is malformed is a failed read, not a failed import.
        chooser.openPath = writeFile(dir, QStringLiteral("good.zemra"), preset);
        // The write itself succeeds, so the message keeps its success text and adds a warning
        // about the values shown.
        rig.dev->malformRead({SimDevice::MalformedRead::EchoOnly, 5});
        page->_import();
        toasts.waitFor(3);
        QCOMPARE(toasts.last(), message + QStringLiteral(", but reading it back failed: the values shown may be stale."));
        QVERIFY(!page->isBusy());
    }

    void failedImportWriteReReadsTheDevice_data() { Checks::importData(facts()); }
    void failedImportWriteReReadsTheDevice() { Checks::importIntoTheShownPreset(facts()); }

    // While an export waits for its dialog the page counts as busy, and a mode switch called
    // directly must send nothing and leave the mode at 1.
    void wholeBlockActionsDoNotOverlap()
    {
        Checks::wholeBlockActionsDoNotOverlap(facts());
        if (QTest::currentTestFailed())
            return;
        // Nor does a mode switch start while a dialog waits.
        Rig rig;
        ScriptedChooser chooser(rig.env.messenger());
        Page *page = rig.open();
        chooser.hold = true;
        page->_export();
        // The dialog must be open and held before the switch is tried, or the page might not be
        // busy yet.
        rig.waitUntil([&] { return chooser.held.has_value(); });
        rig.dev->clearRequests();
        page->_setMode(0);
        settle(30);
        QVERIFY(rig.dev->requests().empty());
        QCOMPARE(page->_mode(), 1);
        // Answering the held dialog ends the export, and the actions must then become usable
        // again.
        chooser.held->success(QCborValue(QCborValue::Null));
        rig.waitUntil([page] { return !page->isBusy(); });
        QVERIFY(actionsEnabled(page, true));
    }

    void factoryReset_data() { Checks::factoryResetData(facts()); }
    void factoryReset() { Checks::factoryReset(facts()); }
    void clickedDialogsGiveTheFocusBack_data() { Checks::clickedDialogsGiveTheFocusBackData(facts()); }
    void clickedDialogsGiveTheFocusBack() { Checks::clickedDialogsGiveTheFocusBack(facts()); }
    void resetCancelledSendsNothing() { Checks::resetCancelledSendsNothing(facts()); }

    // Closes the page while an import is waiting for the device. The late answer must not bring up
    // a toast or reach a page that is gone.
    void closingDuringAnImportStopsQuietly()
    {
        QTemporaryDir dir;
        Rig rig;
        ScriptedChooser chooser(rig.env.messenger());
        Page *page = rig.open();
        bool toasted = false;
        connect(page, &kit::EditorPage::toastShown, [&] { toasted = true; });
        // The file has the exact preset size, so the import passes the size check and gets as far
        // as talking to the device.
        chooser.openPath = writeFile(dir, QStringLiteral("good.zemra"), Bytes(kPreset, 3));
        // The import's first answer waits at the device until the page has closed.
        rig.dev->faults.holdAll = true;
        page->_import();
        rig.waitUntil([&] { return rig.env.midi().held(rig.dev) == 1; });
        QVERIFY(page->isBusy());
        rig.close();
        rig.env.midi().release(rig.dev);
        // Gives the released answer time to be delivered before the absence of a toast is judged.
        settle(20);
        QVERIFY(!toasted);
    }

    // Each row has an edit, a way to read what the page shows, and the device byte that it must
    // agree with after the refusal. The number field and the dropdown are both covered, as they
    // refresh in different widgets.
    void refusedEditsShowTheDeviceAgain_data()
    {
        using Refused = RefusedEdits<Page>;
        Refused::columns();
        const auto field = [](const char *name) {
            return Refused::Shown([=](Page *p) {
                return findIn<kit::NumberField>(editorOf(p, "knobEditor"), QString::fromLatin1(name))->value();
            });
        };
        // Min is byte 4 of the knob, so knob 0 of CC Mode has it at 6194 + 4 = 6198.
        QTest::newRow("knob 0 min") << Refused::Edit([](Page *p) {
            typeInto(findIn<kit::NumberField>(editorOf(p, "knobEditor"), QStringLiteral("Min")), QStringLiteral("3"));
        }) << field("Min") << Refused::byteAt(5, std::uint32_t(knobAt(1, 0)) + 4);
        QTest::newRow("knob 0 channel") << Refused::Edit([](Page *p) {
            findIn<kit::Dropdown>(editorOf(p, "knobEditor"), QStringLiteral("Channel"))->pick(9);
        }) << Refused::Shown([](Page *p) {
            // The shared check compares 64-bit values, so the dropdown's int is widened here.
            return std::int64_t(findIn<kit::Dropdown>(editorOf(p, "knobEditor"), QStringLiteral("Channel"))->shownValue());
        }) << Refused::byteAt(5, std::uint32_t(knobAt(1, 0)) + 2);
    }
    void refusedEditsShowTheDeviceAgain()
    {
        Rig rig;
        RefusedEdits<Page>::check(rig, rig.open());
    }

    // A refused write is read again at the next poll: the knob's editor is not rebuilt for it, so the field
    // being typed in keeps its text and focus, and Enter writes it.
    void reReadAfterARefusedWriteKeepsTyping()
    {
        Rig rig;
        Page *page = rig.open();
        // Keyboard focus needs an active window, and the test is about a field that keeps its
        // focus.
        QVERIFY(rig.activate());
        QWidget *knob = editorOf(page, "knobEditor");
        checkReReadKeepsTyping(rig, page, findIn<kit::NumberField>(knob, QStringLiteral("Min")),
                               findIn<kit::NumberField>(knob, QStringLiteral("Max")), 5);
    }

    // After the shared save check, a write is made to fail. The page reports it but keeps the
    // typed 3 in its own copy, so that copy can differ from the device until it is read again.
    void saveCommitsTheUserBlockOnly()
    {
        Rig rig;
        Page *page = rig.open();
        ToastLog toasts(page);
        checkSaveCommitsRegionFive(rig, page, toasts);

        rig.dev->failRequest(SysexCodec::kWrite, 5);
        typeInto(findIn<kit::NumberField>(editorOf(page, "knobEditor"), QStringLiteral("Min")), QStringLiteral("3"));
        // Waits for the second toast, as the save check has already produced the first.
        toasts.waitFor(2);
        QCOMPARE(toasts.last(), QStringLiteral("Write failed"));
        QCOMPARE(page->usr().presets[1].knobs[0].values[1].data, 3);
    }

    // Checks the width of the clear button on this page and leaves the message feed itself to the
    // shared monitor check.
    void monitorShowsWhatTheDeviceSends()
    {
        Rig rig;
        Page *page = rig.open();
        QCOMPARE(page->monitor()->clearButton()->width(), 140);
        checkMonitorFeed(rig, page, page->monitor(), QStringLiteral("zemra-mixer-monitor"));
    }
};

// Supplies main with a GUI application, which the widgets need. The test class is declared in a
// source file, so its generated meta-object code has to be included after it.
QTEST_MAIN(TestZemraMixerPage)
#include "test_zemra_mixer_page.moc"
