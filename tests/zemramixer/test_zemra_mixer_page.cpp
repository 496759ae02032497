/*
 * Runs the mixer's desktop editor page against a simulated device and checks the bytes it reads
 * and writes, the rows it shows and the toasts it raises. Device region 4 holds the mode byte and
 * region 5 holds two presets back to back, DAW Mode first, then CC Mode. A test builds a memory
 * image, loads it through Rig, opens the page, drives its widgets or slots, and compares request
 * log, device memory and page model. Requests finish asynchronously, so a check must follow a wait
 * or settle, and clearRequests drops the traffic of loading.
 */
#include "lib/core/devices/zemra_mixer/zemra_mixer_data.h"
#include "lib/core/devices/zemra_mixer/zemra_mixer_panel_spots.h"
#include "lib/core/midi/sysex_text.h"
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
#include "tests/support/page_widgets.h"
#include "tests/support/scripted_chooser.h"
#include "tests/support/test_asset_root.h"
#include "tests/support/test_files.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <tuple>

using Page = ZemraMixerDesktopPage;

namespace {

// Bytes of one mode preset: 32 track buttons of 71, 11 globe buttons of 71, 8 knobs of 6 and 8
// sliders of 5, so 2272 + 781 + 48 + 40 = 3141.
constexpr std::uint32_t kPreset = 3141;
// Two presets without a gap or header, 2 * 3141; offsets in this block are also the addresses in
// region 5.
constexpr std::uint32_t kBlock = 6282;
const QString kFactory = QStringLiteral("assets/bin/ZMXF.bin");
// (region, byte count) of each request.
using Sizes = std::vector<std::pair<int, int>>;

// Offset of a track button's record. Its bytes are kind, channel, three values, SysEx length at
// +5, 64 SysEx bytes from +6 and the LED at +70. Track 6 of CC Mode starts at 3141 + 6 * 71 =
// 3567.
std::size_t trackAt(int mode, int t)
{
    return std::size_t(kPreset * std::uint32_t(mode) + 71 * std::uint32_t(t));
}
// Globe buttons have the same 71-byte record as tracks and start after the 32 tracks, at 32 * 71 =
// 2272.
std::size_t globeAt(int mode, int g)
{
    return std::size_t(kPreset * std::uint32_t(mode) + 2272 + 71 * std::uint32_t(g));
}
// Knobs follow the 11 globe buttons, at 2272 + 781 = 3053. The six bytes are type, speed, channel,
// CC, min and max.
std::size_t knobAt(int mode, int k)
{
    return std::size_t(kPreset * std::uint32_t(mode) + 3053 + 6 * std::uint32_t(k));
}
// Sliders follow the 8 knobs, at 3053 + 48 = 3101. Their five bytes are the knob's without speed,
// so channel is at +1 here and at +2 in a knob.
std::size_t sliderAt(int mode, int s)
{
    return std::size_t(kPreset * std::uint32_t(mode) + 3101 + 5 * std::uint32_t(s));
}

// Both mode presets with kinds in their lists: buttons CC Single, knobs and sliders CC, channels below 16.
Bytes usrImage(unsigned seed = 1)
{
    // The pattern fills every byte, and the loop then brings only kinds, channels and knob speeds
    // into range. Values, LEDs and SysEx slots keep the pattern, so a byte shown or written at a
    // wrong offset is likely to differ.
    Bytes u = patternImage(kBlock, seed);
    for (int m = 0; m < 2; ++m) {
        for (int t = 0; t < 32; ++t) {
            u[trackAt(m, t)] = 0;
            u[trackAt(m, t) + 1] %= 16;
        }
        for (int g = 0; g < 11; ++g) {
            u[globeAt(m, g)] = 0;
            u[globeAt(m, g) + 1] %= 16;
        }
        // One loop serves both kinds because there are 8 knobs and 8 sliders.
        for (int k = 0; k < 8; ++k) {
            u[knobAt(m, k)] = 0;
            // Five speeds, 0 to 4.
            u[knobAt(m, k) + 1] %= 5;
            u[knobAt(m, k) + 2] %= 16;
            u[sliderAt(m, k)] = 0;
            u[sliderAt(m, k) + 1] %= 16;
        }
    }
    return u;
}

// A simulated device loaded with one mode byte in region 4 and the two-preset image in region 5,
// both at address 0. The defaults give CC Mode with an image whose kinds are all in their lists; a
// test that needs a special record passes its own image.
struct Rig : PageRig {
    explicit Rig(std::uint8_t mode = 1, Bytes usr = usrImage())
        : PageRig(QStringLiteral("ZEMRA-MIXER"), QStringLiteral("ZEMRA-MIXER_2"), {{4, 0, {mode}}, {5, 0, usr}})
    {
    }
    Page *open(bool wait = true)
    {
        return PageRig::open<Page>(QStringLiteral("ZEMRA-Mixer"), QStringLiteral("zemra_mixer.svg"), wait);
    }
    Sizes reads() const
    {
        // Keeps the order of the requests, so a comparison also proves which region was read
        // first.
        Sizes out;
        for (const auto &r : requests(SysexCodec::kRead))
            out.emplace_back(r.region, int(r.count));
        return out;
    }
    // The writes as the page issued them: the chunks of one write joined, as (region, address, size).
    std::vector<std::tuple<int, std::uint32_t, int>> blockWrites() const
    {
        std::vector<std::tuple<int, std::uint32_t, int>> out;
        for (const auto &r : requests(SysexCodec::kWrite)) {
            // A chunk extends the last entry only if it is in the same region, starts where that
            // entry ends, and the entry so far is a multiple of 1024. A shorter chunk therefore
            // closes a write: 3141 bytes arrive as 1024 + 1024 + 1024 + 69 and become one entry of
            // 3141.
            if (!out.empty()) {
                // The binding is a reference, so adding to size grows the entry inside the vector.
                auto &[region, address, size] = out.back();
                if (region == r.region && address + std::uint32_t(size) == r.address && size % 1024 == 0) {
                    size += int(r.data.size());
                    continue;
                }
            }
            out.emplace_back(r.region, r.address, int(r.data.size()));
        }
        return out;
    }
    // Runs one mode poll to its end. _poll only starts the read; the page takes over the mode when
    // the reply arrives, so checks must come after the wait. If the page refuses to poll, this
    // returns at once.
    void pollOnce(Page *page)
    {
        page->_poll();
        waitUntil([page] { return !page->isPolling(); });
    }
};

QWidget *editorOf(Page *page, const char *name)
{
    return findIn<QWidget>(page, QString::fromLatin1(name));
}

// The visible row labels of one editor, top to bottom.
QStringList rowLabels(QWidget *editor)
{
    std::vector<QLabel *> labels;
    for (QLabel *l : editor->findChildren<QLabel *>()) {
        // Row labels are told from hints and other labels by their fixed width of 60, so a change
        // of that width in the editors empties this list.
        if (l->isVisible() && l->width() == 60)
            labels.push_back(l);
    }
    // findChildren follows the object tree, not the layout, so the labels are sorted by their
    // height on screen.
    std::sort(labels.begin(), labels.end(),
              [](QLabel *a, QLabel *b) { return a->mapToGlobal(QPoint()).y() < b->mapToGlobal(QPoint()).y(); });
    QStringList out;
    for (QLabel *l : labels)
        out << l->text();
    return out;
}

// Every control of the four editors is enabled (or every one disabled).
bool editorsEnabled(Page *page, bool enabled)
{
    // Counts the visible controls, so that editors which show nothing fail the check instead of
    // passing with nothing compared.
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
            // A number field is locked by two separate means, its arrow buttons and a read-only
            // box, and both must agree with the wanted state.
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
    return seen > 0;
}

// Checks the four whole-preset actions apart from the editors, because DAW Mode locks the editors
// and leaves these usable. The buttons must exist: the lookup result is used without a null check.
bool actionsEnabled(Page *page, bool enabled)
{
    for (const char *name : {"saveButton", "exportButton", "importButton", "factoryResetButton"}) {
        if (findIn<QPushButton>(page, QString::fromLatin1(name))->isEnabled() != enabled)
            return false;
    }
    return true;
}

} // namespace

// The slots run on Qt Test's event loop, each with a fresh Rig, so no device state passes from one
// to the next. A slot ending in _data supplies the rows for the slot of the same name, which
// fetches the columns by name and type.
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
        // One mode byte, then the whole block in reads of at most 1009 bytes: 6 * 1009 + 228 =
        // 6282.
        QCOMPARE(rig.reads(), (Sizes{{4, 1}, {5, 1009}, {5, 1009}, {5, 1009}, {5, 1009}, {5, 1009}, {5, 1009}, {5, 228}}));
        // Encoding the model again must give the loaded image byte for byte, which proves that
        // decoding loses nothing, out-of-list values included.
        QVERIFY(imagewalk::encode(page->usr()) == usrImage());
        QCOMPARE(page->_mode(), 1);
        // Polling is switched on once the page has loaded; isPolling, used further down, is about
        // a single poll still waiting for its reply.
        QVERIFY(page->isPollRunning());
        QCOMPARE(page->window()->size(), Page::kWindowSize);
        QCOMPARE(editorRowFor(DesktopFilterDevice{QStringLiteral("ZEMRA-Mixer"), {}})->page,
                 QStringLiteral("ZemraMixerDesktopPage"));
        // The entry also takes a name without the ZEMRA prefix, and it refuses ZEMRA-PAD, so a
        // match on the prefix alone would be wrong.
        QVERIFY(Page::modelEntry().handles(DesktopFilterDevice{QStringLiteral("lumoctrl"), {}}));
        QVERIFY(!Page::modelEntry().handles(DesktopFilterDevice{QStringLiteral("ZEMRA-PAD"), {}}));
        const auto title = [page](const char *name) {
            // The cast is unchecked: the four editor names must belong to kit::Panel widgets.
            return static_cast<kit::Panel *>(editorOf(page, name))->title();
        };
        // The first control of each kind is selected after loading. Titles count from 1 while the
        // selection and the model count from 0.
        QCOMPARE(title("knobEditor"), QStringLiteral("Knob[1]"));
        QCOMPARE(title("sliderEditor"), QStringLiteral("Slider[1]"));
        QCOMPARE(title("trackEditor"), QStringLiteral("Track Button[1][1]"));
        QCOMPARE(title("globeEditor"), QStringLiteral("Globe Button[1]"));
        // Max is the last byte of knob 0 in the CC preset, at 3141 + 3053 + 5 = 6199.
        QCOMPARE(findIn<kit::NumberField>(editorOf(page, "knobEditor"), QStringLiteral("Max"))->box()->text(),
                 QString::number(usrImage()[knobAt(1, 0) + 5]));
        QVERIFY(findIn<QLabel>(page, QStringLiteral("dawNote")) == nullptr);
        QVERIFY(editorsEnabled(page, true));
    }

    void failedReadShowsThePageText_data()
    {
        // Fails one of the two loading steps at a time: region 4 is the mode byte, region 5 the
        // presets.
        QTest::addColumn<int>("region");
        QTest::newRow("mode") << 4;
        QTest::newRow("presets") << 5;
    }
    void failedReadShowsThePageText()
    {
        QFETCH(int, region);
        // The shared check opens the page on a device that fails this region; the callback adds
        // that no monitor exists on a page that did not load.
        checkFailedLoad<Rig>(region, 1, [](Rig &, Page *page) { QVERIFY(page->monitor() == nullptr); });
    }

    void pollReadsTheModeByteOnly()
    {
        Rig rig;
        Page *page = rig.open();
        rig.dev->clearRequests();
        rig.pollOnce(page);
        QCOMPARE(rig.reads(), (Sizes{{4, 1}}));

        // The device switches to DAW Mode: the page shows that preset, read-only, from what it already holds.
        rig.dev->load(4, 0, {0});
        // load changed the device memory behind the page's back, so only a poll can bring the new
        // mode in.
        rig.pollOnce(page);
        QCOMPARE(page->_mode(), 0);
        // The same field now shows knob 0 of the first preset, at 3053 + 5 = 3058.
        QCOMPARE(findIn<kit::NumberField>(editorOf(page, "knobEditor"), QStringLiteral("Max"))->box()->text(),
                 QString::number(usrImage()[knobAt(0, 0) + 5]));
        QVERIFY(findIn<QLabel>(page, QStringLiteral("dawNote")) != nullptr);
        QCOMPARE(findIn<kit::Dropdown>(page, QStringLiteral("modeSwitch"))->shownValue(), 0);

        // A device byte of 2 is CC Mode, editable.
        rig.dev->load(4, 0, {2});
        rig.pollOnce(page);
        QCOMPARE(page->_mode(), 1);
        // The model keeps the raw 2, while _mode() gives 1, the index of the preset to show. Code
        // that computes an address must use _mode(), since 2 would point past the two presets.
        QCOMPARE(page->glob().mode.data, 2);
        QVERIFY(editorsEnabled(page, true));
        // Three polls made three one-byte reads. Changing the shown preset caused no read of
        // region 5.
        QCOMPARE(rig.reads(), (Sizes{{4, 1}, {4, 1}, {4, 1}}));
        QVERIFY(rig.writes().empty());
    }

    void editsWriteExactBytes_data()
    {
        QTest::addColumn<int>("modeByte");
        QTest::addColumn<std::function<void(Page *)>>("edit");
        QTest::addColumn<int>("address");
        QTest::addColumn<Bytes>("bytes");
        using Edit = std::function<void(Page *)>;
        // The lambdas run later, in the test itself, so they capture by value. The captured char
        // pointers stay valid because they come from string literals.
        const auto drop = [](const char *editor, const char *name, int value) {
            return Edit([=](Page *p) { findIn<kit::Dropdown>(editorOf(p, editor), QString::fromLatin1(name))->pick(value); });
        };
        const auto type = [](const char *editor, const char *name, const char *text) {
            return Edit([=](Page *p) {
                typeInto(findIn<kit::NumberField>(editorOf(p, editor), QString::fromLatin1(name)), QString::fromLatin1(text));
            });
        };
        // Selects the control first and only then runs the edit, which looks up its field at that
        // moment and so finds the rows of the newly selected control.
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
        // Kind is byte 0 of the record: 3141 + 6 * 71 = 3567.
        QTest::newRow("track 6 note") << 1 << then(track(6), drop("trackEditor", "Mode", 5)) << 3567 << Bytes{5};
        // Mode byte 2 must give the same address as 1. Used directly as the preset index it would
        // give 2 * 3141 + 426 = 6708, beyond the block's 6282 bytes.
        QTest::newRow("track 6 note, mode byte 2") << 2 << then(track(6), drop("trackEditor", "Mode", 5)) << 3567
                                                   << Bytes{5};
        // LED is byte 70 of the record: 3141 + 2272 + 2 * 71 + 70 = 5625. Its range goes above
        // 127, unlike the slider's Max below.
        QTest::newRow("globe 2 led 200") << 1 << then(globe(2), type("globeEditor", "Led", "200")) << 5625 << Bytes{200};
        // Max is byte 5: 3141 + 3053 + 3 * 6 + 5 = 6217.
        QTest::newRow("knob 3 max 100") << 1 << then(knob(3), type("knobEditor", "Max", "100")) << 6217 << Bytes{100};
        QTest::newRow("slider 0 daw") << 1 << then(slider(0), drop("sliderEditor", "Type", 2)) << 6242 << Bytes{2};
        QTest::newRow("knob 0 fastest") << 1 << drop("knobEditor", "Speed", 4) << 6195 << Bytes{4};
        // The dropdown works with the stored number, which counts from 0, so channel 10 is picked
        // and written as 9.
        QTest::newRow("knob 5 channel 10") << 1 << then(knob(5), drop("knobEditor", "Channel", 9)) << 6226 << Bytes{9};
        QTest::newRow("knob 1 cc") << 1 << then(knob(1), type("knobEditor", "CC", "74")) << 6203 << Bytes{74};
        // A typed 150 is cut to 127 before it is written. The address, 3141 + 3101 + 7 * 5 + 4 =
        // 6281, is the last byte of the block.
        QTest::newRow("slider 7 max clamped") << 1 << then(slider(7), type("sliderEditor", "Max", "150")) << 6281
                                              << Bytes{127};
        QTest::newRow("track 31 value2") << 1
                                         << then(track(31), [](Page *p) {
                                                // Value2 has a row only for the toggle and push
                                                // kinds, so the kind changes first. That pick sends
                                                // a write of its own, which is why the test compares
                                                // the last write only.
                                                findIn<kit::Dropdown>(editorOf(p, "trackEditor"), QStringLiteral("Mode"))->pick(1);
                                                typeInto(findIn<kit::NumberField>(editorOf(p, "trackEditor"),
                                                                                  QStringLiteral("Value2")),
                                                         QStringLiteral("33"));
                                            })
                                         << 3141 + 71 * 31 + 4 << Bytes{33};
        QTest::newRow("globe 10 cc") << 1 << then(globe(10), type("globeEditor", "CC", "64")) << 6125 << Bytes{64};
        QTest::newRow("globe 4 channel") << 1 << then(globe(4), drop("globeEditor", "Channel", 15)) << 5698 << Bytes{15};
        QTest::newRow("track 0 sysex run") << 1 << Edit([](Page *p) {
            // The SysEx field exists only for kind 4, so the kind is picked before the field is
            // looked up.
            findIn<kit::Dropdown>(editorOf(p, "trackEditor"), QStringLiteral("Mode"))->pick(4);
            auto *field = findIn<kit::SysExField>(p, QStringLiteral("trackSysexField"));
            // Lower-case hex is accepted. The write starts at the length byte, 3141 + 5 = 3146,
            // and carries the length 4 followed by the four bytes.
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
        // The braces are needed: with round brackets this line would declare a function that takes
        // a parameter named modeByte.
        Rig rig{std::uint8_t(modeByte)};
        Page *page = rig.open();
        rig.dev->clearRequests();
        const int generation = page->writeGeneration();
        edit(page);
        // Gives the event loop time to send the write and get its answer.
        settle(20);
        rig.expectLastWrite(5, address, bytes);
        // Edits of the presets are not counted, and the mode is not written.
        QCOMPARE(page->writeGeneration(), generation);
        QVERIFY(rig.writes(4).empty());
        // The model is compared at the first written byte only; for the SysEx row that is the
        // length.
        QCOMPARE(imagewalk::encode(page->usr())[std::size_t(address)], bytes.front());
    }

    void sysexRunLeavesTheDeviceBytesAfterIt()
    {
        Bytes usr = usrImage();
        // Globe 0 of CC Mode starts at 3141 + 2272 = 5413, so its SysEx length is at 5418 and its
        // 64 bytes start at 5419.
        const std::size_t globe = globeAt(1, 0);
        usr[globe] = 4;
        usr[globe + 5] = 70; // past the slot: the field shows 64 bytes
        // A rising pattern from 0x10 makes the index of a surviving byte readable from its value.
        for (std::size_t i = 0; i < 64; ++i)
            usr[globe + 6 + i] = std::uint8_t(0x10 + i);
        Rig rig(1, usr);
        Page *page = rig.open();
        auto *field = findIn<kit::SysExField>(page, QStringLiteral("globeSysexField"));
        // The text ends with a space after the last byte, so empty parts are skipped to count 64
        // and not 65.
        QCOMPARE(field->editor()->toPlainText().split(QLatin1Char(' '), Qt::SkipEmptyParts).size(), 64);
        field->editor()->setPlainText(QStringLiteral("F0 01 F7"));
        QTest::keyClick(field->editor(), Qt::Key_Return);
        settle(20);
        QCOMPARE(rig.writes().back().first, std::uint32_t(globe + 5));
        // The write covers the length and three bytes. The fifth byte read here is index 3 of the
        // slot, still 0x10 + 3 = 0x13 on the device.
        QVERIFY(rig.memory(5, std::uint32_t(globe + 5), 5) == (Bytes{3, 0xF0, 0x01, 0xF7, 0x13}));
        const auto &slot = page->usr().presets[1].globes[0].sys;
        QCOMPARE(slot.length.data, 3);
        // The model clears the slot behind the run, while the device keeps its old byte there. The
        // two images may differ in that unused tail until the next read.
        QCOMPARE(slot.bytes[3], 0);
        QCOMPARE(field->editor()->toPlainText(), QStringLiteral("F0 01 F7 "));
    }

    void targetsSelectTheirControl()
    {
        Rig rig;
        Page *page = rig.open();
        const auto &spots = page->devicePanel()->spots();
        // 8 knobs, 8 sliders, 32 tracks and 11 globe buttons.
        QCOMPARE(spots.size(), std::size_t(59));
        // Ordered by spot.kind, as is the selected array below: 0 knob, 1 slider, 2 track, 3
        // globe. A new order of the kinds must change both arrays.
        const char *editors[] = {"knobEditor", "sliderEditor", "trackEditor", "globeEditor"};
        for (std::size_t i = 0; i < spots.size(); ++i) {
            // The panel must create its hot spots in table order, because widget i is checked
            // against table entry i.
            const ZemraMixerSpot &spot = kZemraMixerSpots[i];
            const QString name = zemraMixerControlName(spot.kind, spot.index);
            QTest::mouseClick(spots[i], Qt::LeftButton);
            const int selected[] = {page->selectedKnob(), page->selectedSlider(), page->selectedTrack(),
                                    page->selectedGlobe()};
            QCOMPARE(selected[spot.kind], spot.index);
            QVERIFY(spots[i]->isMarked());
            QCOMPARE(spots[i]->toolTip(), name);
            QCOMPARE(static_cast<kit::Panel *>(editorOf(page, editors[spot.kind]))->title(), name);
            // Drawn at its fractional place: the panel is 1:1 with the picture.
            QCOMPARE(spots[i]->pictureRect(), spot.rect);
            // A widget sits on whole pixels, so its corner is rounded down while pictureRect keeps
            // the fraction for drawing.
            QCOMPARE(spots[i]->x(), int(std::floor(spot.rect.left())));
        }
        // One marked target per kind.
        const auto marked = std::count_if(spots.begin(), spots.end(), [](kit::HotSpot *s) { return s->isMarked(); });
        // Each kind keeps its own selection: clicking a knob does not unmark the chosen track.
        QCOMPARE(marked, 4);
        QCOMPARE(page->devicePanel()->size(), QSize(962, 465));
        QVERIFY(rig.writes().empty());
        maybeRender(page, QStringLiteral("zemra-mixer-cc-last-targets"));
    }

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
        // A program change reuses the three value bytes as LSB, MSB and program number, so the 64
        // stored in the first one gets no controller hint.
        QTest::newRow("program") << 3
                                 << QStringList{m, ch, QStringLiteral("LSB"), QStringLiteral("MSB"),
                                                QStringLiteral("Program"), led}
                                 << QString();
        QTest::newRow("custom") << 4 << QStringList{m, led} << QString();
        // The stored 64 is read as a note here: 64 = 5 * 12 + 4, four semitones above C, which
        // gives E. Octave 4 means that C (4) is 60.
        QTest::newRow("note") << 5 << QStringList{m, ch, QStringLiteral("Note"), led} << QStringLiteral("E (4)");
        // An unknown kind gets the shared rows and the first value, without a hint; it does not
        // borrow the rows of a listed kind.
        QTest::newRow("outside the list") << 9 << QStringList{m, ch, cc, led} << QString();
    }
    void rowsFollowTheButtonKind()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, rows);
        QFETCH(QString, hint);
        Bytes usr = usrImage();
        usr[trackAt(1, 9)] = std::uint8_t(kind);
        // Byte 2 is the first value, the one the third row edits.
        usr[trackAt(1, 9) + 2] = 64;
        Rig rig(1, usr);
        Page *page = rig.open();
        page->_selectTrack(9);
        QWidget *editor = editorOf(page, "trackEditor");
        QCOMPARE(rowLabels(editor), rows);
        // The dropdown shows its last entry, 5, for a kind beyond the list, although the rows for
        // 9 are not those of a note. Showing it must not write 5 back, which the final check
        // covers.
        QCOMPARE(findIn<kit::Dropdown>(editor, QStringLiteral("Mode"))->shownValue(), std::min(kind, 5));
        QCOMPARE(findIn<kit::SysExField>(page, QStringLiteral("trackSysexField")) != nullptr, kind == 4);
        // A custom button has only two rows, so rows[2] exists for the other kinds only.
        if (kind != 4) {
            QLabel *shown = findIn<kit::NumberField>(editor, rows[2])->hintLabel();
            // A field without a hint may have no label at all; that counts the same as an empty
            // hint.
            QCOMPARE(shown ? shown->text() : QString(), hint);
            maybeRender(page, QStringLiteral("zemra-mixer-track-kind-%1").arg(kind));
        } else {
            maybeRender(page, QStringLiteral("zemra-mixer-track-custom"));
        }
        QVERIFY(rig.writes().empty());
    }

    void rowsFollowTheKnobAndSliderTypes_data()
    {
        QTest::addColumn<int>("knobType");
        QTest::addColumn<QStringList>("knobRows");
        QTest::addColumn<int>("sliderType");
        QTest::addColumn<QStringList>("sliderRows");
        const QString t = QStringLiteral("Type"), sp = QStringLiteral("Speed"), ch = QStringLiteral("Channel");
        const QString cc = QStringLiteral("CC"), mn = QStringLiteral("Min"), mx = QStringLiteral("Max");
        // Each data row sets one knob and one slider type, so both editors are covered in a single
        // page load.
        QTest::newRow("cc") << 0 << QStringList{t, sp, ch, cc, mn, mx} << 0 << QStringList{t, ch, cc, mn, mx};
        QTest::newRow("aftertouch") << 1 << QStringList{t, sp, ch, mn, mx} << 1 << QStringList{t, ch, mn, mx};
        QTest::newRow("note, daw") << 2 << QStringList{t, sp, ch, mn, mx} << 2 << QStringList{t, ch, mn, mx};
        // This knob type keeps its CC and names the last two bytes Left and Right. Slider types
        // end at 2, so the slider half repeats the row before.
        QTest::newRow("cw") << 3 << QStringList{t, sp, ch, cc, QStringLiteral("Left"), QStringLiteral("Right")} << 2
                            << QStringList{t, ch, mn, mx};
        // Type 7 is shown as the knob list's last entry, 3, yet its rows are Min and Max without
        // CC, not those of type 3. The slider's 9 is likewise shown as 2.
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
        QCOMPARE(findIn<kit::Dropdown>(editorOf(page, "knobEditor"), QStringLiteral("Type"))->shownValue(),
                 std::min(knobType, 3));
        QCOMPARE(findIn<kit::Dropdown>(editorOf(page, "sliderEditor"), QStringLiteral("Type"))->shownValue(),
                 std::min(sliderType, 2));
        QVERIFY(rig.writes().empty());
    }

    void outOfRangeValuesAreShownAndNotWrittenBack()
    {
        Bytes usr = usrImage();
        usr[knobAt(1, 0) + 2] = 20; // channel
        usr[knobAt(1, 0) + 3] = 200; // CC
        Rig rig(1, usr);
        Page *page = rig.open();
        QWidget *editor = editorOf(page, "knobEditor");
        // Channels are stored from 0 to 15, so a stored 20 is displayed as the last one, number
        // 16.
        QCOMPARE(findIn<kit::Dropdown>(editor, QStringLiteral("Channel"))->currentText(), QStringLiteral("Channel 16"));
        auto *cc = findIn<kit::NumberField>(editor, QStringLiteral("CC"));
        // 200 is no controller number, so the hint stays empty.
        QCOMPARE(cc->hintLabel()->text(), QString());
        // Focus passing through the field changes nothing.
        cc->box()->setFocus();
        findIn<kit::NumberField>(editor, QStringLiteral("Min"))->box()->setFocus();
        settle(20);
        QVERIFY(rig.writes().empty());
        // The model still holds the device's own bytes, not the nearest valid ones. values[0] is
        // the CC; Min and Max follow it.
        QCOMPARE(page->usr().presets[1].knobs[0].values[0].data, 200);
        QCOMPARE(page->usr().presets[1].knobs[0].channel.data, 20);
    }

    void dawModeIsReadOnlyWithItsActions()
    {
        Bytes usr = usrImage();
        usr[trackAt(0, 0)] = 4; // a Custom button: its SysEx field too
        Rig rig(0, usr);
        Page *page = rig.open();
        QCOMPARE(page->_mode(), 0);
        QVERIFY(editorsEnabled(page, false));
        QVERIFY(findIn<kit::SysExField>(page, QStringLiteral("trackSysexField")) != nullptr);
        // Only the editing controls are locked. The mode switch must stay usable too, since it is
        // the way out of the read-only state.
        QVERIFY(actionsEnabled(page, true));
        QVERIFY(findIn<kit::Dropdown>(page, QStringLiteral("modeSwitch"))->isEnabled());
        QCOMPARE(findIn<QLabel>(page, QStringLiteral("dawNote"))->text(),
                 QStringLiteral("DAW Mode is read-only. Switch to CC Mode to edit."));
        QCOMPARE(findIn<kit::NumberField>(editorOf(page, "knobEditor"), QStringLiteral("Min"))->box()->text(),
                 QString::number(usr[knobAt(0, 0) + 4]));
        maybeRender(page, QStringLiteral("zemra-mixer-daw"));

        // Nothing of the DAW preset can be sent.
        auto *min = findIn<kit::NumberField>(editorOf(page, "knobEditor"), QStringLiteral("Min"));
        // Calls commit directly, past the read-only box. Greyed-out widgets are therefore not
        // enough: the edit itself has to be refused. The arrow, the Return key and the apply
        // button below are the other ways in.
        min->commit(1);
        QTest::mouseClick(min->upButton(), Qt::LeftButton);
        auto *sysex = findIn<kit::SysExField>(page, QStringLiteral("trackSysexField"));
        sysex->editor()->setPlainText(QStringLiteral("F0 F7"));
        QTest::keyClick(sysex->editor(), Qt::Key_Return);
        QTest::mouseClick(sysex->applyButton(), Qt::LeftButton);
        settle(20);
        QVERIFY(rig.writes().empty());
    }

    void modeSwitchWritesTheModeAndDropsARacedPoll()
    {
        Rig rig;
        Page *page = rig.open();
        // Slows the device's answers so that the poll is still open when the switch is made.
        rig.dev->faults.delayMs = 40;
        rig.dev->clearRequests();
        // A poll reads CC Mode while the user chooses DAW Mode.
        page->_poll();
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
        // Waits for the poll as well as the write, because the stale reply must have arrived
        // before the checks mean anything. If it were applied, the mode would fall back to 1.
        rig.waitUntil([page] { return !page->isBusy() && !page->isPolling(); });
        QCOMPARE(page->_mode(), 0);
        // Exactly one write, of byte 0 at address 0, so the refused second switch sent nothing.
        QCOMPARE(rig.writes(4), (std::vector<std::pair<std::uint32_t, Bytes>>{{0, {0}}}));
        QVERIFY(rig.memory(4, 0, 1) == Bytes{0});
        QVERIFY(actionsEnabled(page, true));
        QVERIFY(findIn<QLabel>(page, QStringLiteral("dawNote")) != nullptr);
        // No preset is read again.
        QCOMPARE(rig.reads(), (Sizes{{4, 1}}));

        // The next poll reads the mode it wrote: nothing changes.
        rig.dev->faults.delayMs = 0;
        rig.pollOnce(page);
        QCOMPARE(page->_mode(), 0);

        findIn<kit::Dropdown>(page, QStringLiteral("modeSwitch"))->pick(1);
        rig.waitUntil([page] { return !page->isBusy(); });
        QVERIFY(editorsEnabled(page, true));
        QVERIFY(rig.memory(4, 0, 1) == Bytes{1});
    }

    void failedModeWriteIsCorrectedByThePoll()
    {
        Rig rig;
        Page *page = rig.open();
        ToastLog toasts(page);
        rig.dev->failRequest(SysexCodec::kWrite, 4);
        findIn<kit::Dropdown>(page, QStringLiteral("modeSwitch"))->pick(0);
        rig.waitUntil([page] { return !page->isBusy(); });
        QCOMPARE(toasts, QStringList{QStringLiteral("Write failed")});
        // The page keeps the chosen mode after the failed write and does not roll back. The device
        // still holds 1, and the next poll brings that back.
        QCOMPARE(page->_mode(), 0);
        rig.pollOnce(page);
        QCOMPARE(page->_mode(), 1);
        QCOMPARE(findIn<kit::Dropdown>(page, QStringLiteral("modeSwitch"))->shownValue(), 1);
        QVERIFY(editorsEnabled(page, true));
    }

    void exportWritesTheShownModePreset()
    {
        QTemporaryDir dir;
        Rig rig;
        ScriptedChooser chooser(rig.env.messenger());
        Page *page = rig.open();
        ToastLog toasts(page);
        rig.dev->clearRequests();
        // The capital ending counts as the right one: the file is opened below under exactly this
        // name, with nothing appended.
        chooser.savePath = dir.filePath(QStringLiteral("mine.ZEMRA"));
        page->_export();
        toasts.waitForAny();
        QCOMPARE(toasts.last(), QStringLiteral("Exported CC Mode"));
        QCOMPARE(chooser.calls.last(), QStringLiteral("saveFile:zemra-mixer-cc.zemra"));
        QCOMPARE(chooser.titles.last(), QStringLiteral("Export CC Mode"));
        QCOMPARE(chooser.extensions.last(), QVariantList{QStringLiteral("zemra")});
        // The export reads the preset from the device again instead of encoding the model,
        // starting at 3141 for CC Mode.
        QCOMPARE(rig.requests(SysexCodec::kRead).front().address, kPreset);
        QFile file(dir.filePath(QStringLiteral("mine.ZEMRA")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(toBytes(file.readAll()) == rig.memory(5, kPreset, kPreset));

        // DAW Mode: its own preset, a path without the ending gets it.
        rig.dev->load(4, 0, {0});
        rig.pollOnce(page);
        chooser.savePath = dir.filePath(QStringLiteral("daw"));
        page->_export();
        // waitFor counts the toasts since the log began, so the number rises by one with each
        // further action.
        toasts.waitFor(2);
        QCOMPARE(toasts.last(), QStringLiteral("Exported DAW Mode"));
        QCOMPARE(chooser.calls.last(), QStringLiteral("saveFile:zemra-mixer-daw.zemra"));
        QFile daw(dir.filePath(QStringLiteral("daw.zemra")));
        QVERIFY(daw.open(QIODevice::ReadOnly));
        QVERIFY(toBytes(daw.readAll()) == rig.memory(5, 0, kPreset));

        // A failed read and a path that cannot be written are reported, never "Exported".
        rig.dev->failRequest(SysexCodec::kRead, 5);
        page->_export();
        toasts.waitFor(3);
        QCOMPARE(toasts.last(), QStringLiteral("Export failed: could not read config"));
        rig.dev->malformRead({SimDevice::MalformedRead::EchoOnly, 5}); // a malformed reply is a failed read too
        page->_export();
        toasts.waitFor(4);
        QCOMPARE(toasts.last(), QStringLiteral("Export failed: could not read config"));
        chooser.savePath = dir.filePath(QStringLiteral("no/such/folder/x.zemra"));
        page->_export();
        toasts.waitFor(5);
        // Only the start is fixed; the rest describes the file error and can vary by system.
        QVERIFY2(toasts.last().startsWith(QStringLiteral("Export failed: ")), qPrintable(toasts.last()));
    }

    void importWritesIntoTheShownMode_data()
    {
        QTest::addColumn<int>("modeByte");
        QTest::addColumn<int>("address");
        QTest::addColumn<QString>("message");
        QTest::newRow("daw") << 0 << 0 << QStringLiteral("Imported into DAW Mode");
        QTest::newRow("cc") << 1 << 3141 << QStringLiteral("Imported into CC Mode");
    }
    void importWritesIntoTheShownMode()
    {
        QFETCH(int, modeByte);
        QFETCH(int, address);
        QFETCH(QString, message);
        QTemporaryDir dir;
        Bytes usr = usrImage();
        // Makes track 0 a custom button so that the SysEx field exists to type into.
        usr[trackAt(modeByte, 0)] = 4;
        Rig rig(std::uint8_t(modeByte), usr);
        ScriptedChooser chooser(rig.env.messenger());
        Page *page = rig.open();
        ToastLog toasts(page);
        // Text typed and not applied gives way to the imported bytes.
        auto *field = findIn<kit::SysExField>(page, QStringLiteral("trackSysexField"));
        field->editor()->setPlainText(QStringLiteral("01 02"));

        // One byte too short and one too long: the size must be exactly 3141, and neither file may
        // cause a write.
        for (int size : {3140, 3142}) {
            chooser.openPath = writeFile(dir, QStringLiteral("wrong.zemra"), Bytes(std::size_t(size), 1));
            page->_import();
            toasts.waitForAny();
            // Takes the toast out of the log, so that the next waitForAny waits for a new one.
            QCOMPARE(toasts.takeLast(), QStringLiteral("File format error (%1 bytes, expected 3141)").arg(size));
        }
        QCOMPARE(chooser.extensions.last(), QVariantList{QStringLiteral("zemra")});
        QVERIFY(rig.writes().empty());

        // Another seed makes the file differ from the loaded image. Cut to 3141 bytes it is one
        // preset without any mode mark, so the mode shown at import decides where it goes.
        Bytes preset = usrImage(7);
        preset.resize(kPreset);
        // Track 0 of the file: kind 4, SysEx length 2 at byte 5, then F0 F7. The field must show
        // these in place of the typed 01 02.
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
        using Write = std::tuple<int, std::uint32_t, int>;
        // The four chunks of 1024, 1024, 1024 and 69 bytes join into one write, so the other
        // mode's preset is left alone.
        QCOMPARE(rig.blockWrites(), std::vector<Write>{Write(5, std::uint32_t(address), int(kPreset))});
        QVERIFY(rig.memory(5, std::uint32_t(address), kPreset) == preset);
        // Then both presets are read again.
        QCOMPARE(rig.reads().front(), (std::pair<int, int>{5, 1009}));
        QVERIFY(imagewalk::encode(page->usr()) == rig.memory(5, 0, kBlock));
        QCOMPARE(findIn<kit::SysExField>(page, QStringLiteral("trackSysexField"))->editor()->toPlainText(),
                 QStringLiteral("F0 F7 "));
        QVERIFY(!page->isBusy());
        // An import changes the device's working memory only; committing is left to Save.
        QCOMPARE(rig.dev->commits(5), 0);

        chooser.openPath = dir.filePath(QStringLiteral("missing.zemra"));
        page->_import();
        toasts.waitFor(2);
        QVERIFY2(toasts.last().startsWith(QStringLiteral("Import failed: ")), qPrintable(toasts.last()));

        // A read-back whose reply is malformed is a failed read, not a failed import.
        chooser.openPath = writeFile(dir, QStringLiteral("good.zemra"), preset);
        rig.dev->malformRead({SimDevice::MalformedRead::EchoOnly, 5});
        page->_import();
        toasts.waitFor(3);
        // The write succeeded, so the toast still says imported and adds that the values shown may
        // be old.
        QCOMPARE(toasts.last(), message + QStringLiteral(", but reading it back failed: the values shown may be stale."));
        QVERIFY(!page->isBusy());
    }

    void failedImportWriteReReadsTheDevice_data()
    {
        QTest::addColumn<bool>("failReadBack");
        QTest::addColumn<QString>("message");
        QTest::newRow("re-read") << false << QStringLiteral("Import failed");
        QTest::newRow("re-read fails too")
            << true << QStringLiteral("Import failed, and reading the device back failed too: the values shown may be stale.");
    }
    void failedImportWriteReReadsTheDevice()
    {
        QFETCH(bool, failReadBack);
        QFETCH(QString, message);
        QTemporaryDir dir;
        Rig rig;
        ScriptedChooser chooser(rig.env.messenger());
        Page *page = rig.open();
        ToastLog toasts(page);
        // The device took the first chunk only.
        rig.dev->failRequest(SysexCodec::kWrite, 5, 2);
        if (failReadBack)
            rig.dev->failRequest(SysexCodec::kRead, 5);
        chooser.openPath = writeFile(dir, QStringLiteral("good.zemra"), Bytes(kPreset, 9));
        rig.dev->clearRequests();
        page->_import();
        toasts.waitForAny();
        // Compares the whole log: one failure gives one toast, even when the read-back fails as
        // well.
        QCOMPARE(toasts, QStringList{message});
        QCOMPARE(rig.reads().front(), (std::pair<int, int>{5, 1009}));
        // The first 1024 bytes reached the device, so track 0 holds 9 there. The model shows it
        // after a good read-back and keeps the loaded 0 otherwise.
        QCOMPARE(page->usr().presets[1].tracks[0].mode.data, failReadBack ? 0 : 9);
        QCOMPARE(imagewalk::encode(page->usr()) == rig.memory(5, 0, kBlock), !failReadBack);
        QVERIFY(!page->isBusy());
    }

    void wholeBlockActionsDoNotOverlap()
    {
        TestAssetRoot assets;
        // The factory image is present and has the right size, so a reset that does nothing cannot
        // be blamed on a bad image.
        assets.put(kFactory, QByteArray(int(kBlock), 1));
        QTemporaryDir dir;
        Rig rig;
        ScriptedChooser chooser(rig.env.messenger());
        Page *page = rig.open();
        // An export waits in its file chooser: nothing else starts, and the buttons show it.
        chooser.hold = true;
        page->_export();
        rig.waitUntil([&] { return chooser.held.has_value(); });
        QVERIFY(page->isBusy());
        QVERIFY(actionsEnabled(page, false));
        QVERIFY(!findIn<kit::Dropdown>(page, QStringLiteral("modeSwitch"))->isEnabled());
        rig.dev->clearRequests();
        // The slots are called directly because the buttons are disabled; each must check for a
        // running action itself.
        page->_import();
        page->_factoryReset();
        page->_setMode(0);
        settle(30);
        // An import would have made a second chooser call, and a reset would have opened the
        // confirm dialog looked for next.
        QCOMPARE(chooser.calls.size(), 1);
        QVERIFY(rig.env.view().findChild<QPushButton *>(QStringLiteral("confirmButton")) == nullptr);
        QVERIFY(rig.dev->requests().empty());
        QCOMPARE(page->_mode(), 1);
        // Answers the held chooser with no path. The export must then end and free the page, or
        // the actions would stay locked.
        chooser.held->success(QCborValue(QCborValue::Null));
        rig.waitUntil([page] { return !page->isBusy(); });
        QVERIFY(actionsEnabled(page, true));
    }

    void factoryReset_data()
    {
        // The rows come from a shared helper; they must supply the five columns fetched below.
        factoryResetRows(kFactory, 6282, 6282, true);
    }
    void factoryReset()
    {
        QFETCH(int, imageSize);
        QFETCH(bool, refuseWrite);
        QFETCH(bool, failReadBack);
        QFETCH(QString, message);
        QFETCH(bool, written);
        TestAssetRoot assets;
        Bytes image = usrImage(5);
        image[trackAt(1, 0)] = 4;
        image[trackAt(1, 0) + 5] = 2;
        image[trackAt(1, 0) + 6] = 0xF0;
        image[trackAt(1, 0) + 7] = 0xF7;
        // A negative size stands for a missing image, so no file is placed. Other sizes cut the
        // image or pad it with 0x22, which gives files of the wrong length.
        if (imageSize >= 0) {
            Bytes sized = image;
            sized.resize(std::size_t(imageSize), 0x22);
            assets.put(kFactory, toByteArray(sized));
        }
        Bytes shown = usrImage();
        // The page must start with a custom button, otherwise there is no SysEx field to leave
        // unapplied text in.
        shown[trackAt(1, 0)] = 4;
        Rig rig(1, shown);
        Page *page = rig.open();
        findIn<kit::SysExField>(page, QStringLiteral("trackSysexField"))->editor()->setPlainText(QStringLiteral("F0 01"));
        ToastLog toasts(page);
        if (refuseWrite)
            rig.dev->failRequest(SysexCodec::kWrite, 5);
        if (failReadBack)
            rig.dev->failRequest(SysexCodec::kRead, 5);
        rig.dev->clearRequests();
        // Slows the device a little so that the busy state lasts long enough to be seen.
        rig.dev->faults.delayMs = 5;
        answerFactoryReset(rig, page, "confirmButton");
        // Only an image of exactly 6282 bytes gets as far as the device; the other sizes end in a
        // toast without a write.
        if (imageSize == 6282) {
            rig.waitUntil([page] { return page->isBusy(); }, 1000);
            QVERIFY(editorsEnabled(page, false));
            QVERIFY(actionsEnabled(page, false));
            QVERIFY(!findIn<kit::Dropdown>(page, QStringLiteral("modeSwitch"))->isEnabled());
            // A poll during the reset must not start, since its request would mix with the block
            // write.
            page->_poll();
            QVERIFY(!page->isPolling());
        }
        toasts.waitForAny();
        QCOMPARE(toasts.first(), message);
        QVERIFY(!page->isBusy());
        QVERIFY(editorsEnabled(page, true));
        using Write = std::tuple<int, std::uint32_t, int>;
        // The block goes out as six chunks of 1024 and one of 138, joined into a single entry of
        // 6282. A refused write is left out of the comparison, because its chunks may stop early.
        const std::vector<Write> expected = imageSize == 6282 ? std::vector<Write>{{5, 0, 6282}} : std::vector<Write>{};
        if (!refuseWrite)
            QCOMPARE(rig.blockWrites(), expected);
        if (written)
            QVERIFY(rig.memory(5, 0, kBlock) == image);
        // The mode is neither written nor read again, and nothing is committed.
        QVERIFY(rig.writes(4).empty());
        for (const auto &r : rig.requests(SysexCodec::kRead))
            QCOMPARE(int(r.region), 5);
        QCOMPARE(rig.dev->commits(5), 0);
        // After every write, taken or not, the page shows what the device holds; the SysEx text starts afresh
        // from it. A failed read-back leaves the model and the typed text as they were.
        const bool reread = imageSize == 6282 && !failReadBack;
        const Bytes device = rig.memory(5, 0, kBlock);
        QCOMPARE(imagewalk::encode(page->usr()) == device, !failReadBack);
        // The model equals the factory image only if the write was taken and then read back.
        QCOMPARE(imagewalk::encode(page->usr()) == image, reread && !refuseWrite);
        const std::size_t slot = trackAt(1, 0) + 5;
        // The slot starts at its length byte, 3141 + 5 = 3146, so the 64 data bytes are at +1 up
        // to, but not including, +65. The length is capped at 64, as a stored length may exceed
        // the slot.
        const QString deviceText = sysextext::toText(Bytes(device.begin() + std::ptrdiff_t(slot) + 1,
                                                           device.begin() + std::ptrdiff_t(slot) + 65),
                                                     std::min<std::size_t>(device[slot], 64));
        QCOMPARE(findIn<kit::SysExField>(page, QStringLiteral("trackSysexField"))->editor()->toPlainText(),
                 reread ? deviceText : QStringLiteral("F0 01"));
    }

    void resetCancelledSendsNothing()
    {
        TestAssetRoot assets;
        // With a usable image in place, the cancelled dialog is the only reason left for sending
        // nothing.
        assets.put(kFactory, QByteArray(int(kBlock), 1));
        Rig rig;
        Page *page = rig.open();
        rig.dev->clearRequests();
        answerFactoryReset(rig, page, "cancelButton");
        settle(50);
        QVERIFY(rig.dev->requests().empty());
        QVERIFY(!page->isBusy());
    }

    void closingDuringAnImportStopsQuietly()
    {
        QTemporaryDir dir;
        Rig rig;
        ScriptedChooser chooser(rig.env.messenger());
        Page *page = rig.open();
        bool toasted = false;
        connect(page, &kit::EditorPage::toastShown, [&] { toasted = true; });
        chooser.openPath = writeFile(dir, QStringLiteral("good.zemra"), Bytes(kPreset, 3));
        // The delay keeps the import's requests open while the page is closed.
        rig.dev->faults.delayMs = 30;
        page->_import();
        rig.waitUntil([page] { return page->isBusy(); });
        rig.close();
        // Gives late answers time to arrive. They must neither raise a toast nor use the closed
        // page.
        settle(100);
        QVERIFY(!toasted);
    }

    void saveCommitsTheUserBlockOnly()
    {
        Rig rig;
        Page *page = rig.open();
        ToastLog toasts(page);
        // This shared check leaves one toast in the log, so the failed write below is the second.
        checkSaveCommitsRegionFive(rig, page, toasts);

        rig.dev->failRequest(SysexCodec::kWrite, 5);
        typeInto(findIn<kit::NumberField>(editorOf(page, "knobEditor"), QStringLiteral("Min")), QStringLiteral("3"));
        toasts.waitFor(2);
        QCOMPARE(toasts.last(), QStringLiteral("Write failed"));
        // A failed write keeps the typed 3 in the model, so page and device differ until the value
        // is sent or read again.
        QCOMPARE(page->usr().presets[1].knobs[0].values[1].data, 3);
    }

    void monitorShowsWhatTheDeviceSends()
    {
        Rig rig;
        Page *page = rig.open();
        QCOMPARE(page->monitor()->clearButton()->width(), 140);
        // The shared check feeds messages from the device side and compares what the monitor
        // lists.
        checkMonitorFeed(rig, page, page->monitor(), QStringLiteral("zemra-mixer-monitor"));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included after
// it, or the test would not link.
QTEST_MAIN(TestZemraMixerPage)
#include "test_zemra_mixer_page.moc"
