/*
 * Drives the real page against a simulated device and compares what the page shows with what it
 * reads and writes. A Rig loads the device memory with known images, opens the page and records
 * the requests; tests then operate widgets by object name or by picture target, wait for the
 * traffic to end and check region, address and bytes. Region 4 holds the 12-byte global block,
 * region 5 the eight presets and region 3 the calibration data. Expected addresses are computed by
 * small helpers from literal offsets. Checks on files, dialogs and factory reset run through
 * shared templates that take their device facts from one function.
 */
#include "lib/core/devices/zemra_pad/zemra_pad_data.h"
#include "lib/core/devices/zemra_pad/zemra_pad_panel_spots.h"
#include "lib/desktop/editor_registry.h"
#include "lib/desktop/model_table.h"
#include "lib/desktop/pages/kit/color_picker.h"
#include "lib/desktop/pages/kit/midi_monitor.h"
#include "lib/desktop/pages/kit/number_field.h"
#include "lib/desktop/pages/kit/picture_panel.h"
#include "lib/desktop/pages/kit/sysex_field.h"
#include "lib/desktop/pages/zemra_pad/zemra_pad_desktop_page.h"
#include "lib/desktop/pages/zemra_pad/zemra_pad_device_panel.h"
#include "lib/generated/l10n.h"
#include "tests/support/color_dialog.h"
#include "tests/support/monitor_check.h"
#include "tests/support/page_actions.h"
#include "tests/support/page_rig.h"
#include "tests/support/page_widgets.h"
#include "tests/support/preset_block_checks.h"
#include "tests/support/refused_edits.h"
#include "tests/support/row_labels.h"
#include "tests/support/run_task.h"
#include "tests/support/scripted_chooser.h"
#include "tests/support/test_asset_root.h"
#include "tests/support/test_files.h"
#include "tests/support/typed_text_checks.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

using Page = ZemraPadDesktopPage;

namespace {

const QString kPort = QStringLiteral("ZEMRA-PAD");
// Written as numbers, so the expected addresses below don't move along if a constant of the data
// class changes. The block is 8 * 3539 = 28312 bytes.
constexpr std::uint32_t kPreset = 3539;
constexpr std::uint32_t kSize = 28312;

// Absolute addresses of a record's first byte in region 5; all indices start at 0 and are not
// checked. Buttons take 23 bytes each, and button 2 of preset 1 is at 3539 + 46 = 3585.
std::uint32_t buttonAt(std::uint32_t preset, std::uint32_t b) { return preset * kPreset + 23 * b; }
// Encoders follow the five buttons, 5 * 23 = 115 bytes into the preset. Encoder 9 of preset 1 is
// at 3539 + 115 + 54 = 3708.
std::uint32_t encoderAt(std::uint32_t preset, std::uint32_t e) { return preset * kPreset + 115 + 6 * e; }
// Pads follow the sixteen encoders, at 115 + 16 * 6 = 211. Pad record 32 of preset 1, the one
// shown after opening with the default images, is at 3539 + 211 + 832 = 4582.
std::uint32_t padAt(std::uint32_t preset, std::uint32_t n) { return preset * kPreset + 211 + 26 * n; }

// Tempo 120, octave 2 (pads 33..48 in bank A), the given preset and pad bank.
Bytes globImage(std::uint8_t preset = 1, std::uint8_t padBank = 0, std::uint8_t octave = 2, std::uint8_t transpose = 0)
{
    // In device order: tempo (two bytes, low first), swing, time, sync, latch, octave, transpose,
    // pad curve, aftertouch, preset, pad bank. The preset counts from 0, so the default of 1 is
    // shown as preset 2.
    return {120, 0, 50, 4, 0, 0, octave, transpose, 1, 1, preset, padBank};
}

// Records with valid modes and types: buttons CC Single, encoders CC, pads notes; short SysEx strings.
Bytes usrImage(unsigned seed = 1)
{
    // Tests call this again to get their expected values, so equal seeds have to give equal
    // images. The loops then overwrite only the bytes that decide which rows an editor shows and
    // how long a SysEx string is.
    Bytes u = patternImage(kSize, seed);
    for (std::uint32_t p = 0; p < 8; ++p) {
        for (std::uint32_t b = 0; b < 5; ++b) {
            u[buttonAt(p, b)] = 0;
            // The SysEx length of a button is at offset 5; a pad has it at offset 9. It counts the
            // string bytes that follow, at most 16.
            u[buttonAt(p, b) + 5] = 2;
        }
        for (std::uint32_t e = 0; e < 16; ++e)
            u[encoderAt(p, e)] = 0;
        for (std::uint32_t n = 0; n < 128; ++n) {
            u[padAt(p, n)] = 0;
            u[padAt(p, n) + 9] = 3;
        }
    }
    return u;
}

// The simulated device with its three regions filled before the page opens. Region 3 gets 200 zero
// bytes so that a calibration read finds something to answer with. A test that needs special bytes
// changes an image first and passes it in.
struct Rig : PageRig {
    explicit Rig(Bytes usr = usrImage(), Bytes glob = globImage())
        : PageRig(kPort, QStringLiteral("ZEMRA-PAD_0"), {{4, 0, glob}, {5, 0, usr}, {3, 0, Bytes(200, 0)}})
    {
    }
    // Fixes the page type and icon for the base class; the name decides which edition the page
    // believes it is talking to.
    Page *open(const QString &name = QStringLiteral("ZEMRA-PAD"))
    {
        return PageRig::open<Page>(name, QStringLiteral("zemra_pad.svg"));
    }
};

using Toasts = QStringList;

// Collects the page's messages from this call on; earlier ones are missed, so call it before the
// action under test. The list belongs to the page and is deleted with it, so the pointer must not
// be used after the page is gone.
Toasts *listen(Page *page)
{
    auto *toasts = new Toasts;
    QObject::connect(page, &QObject::destroyed, [toasts] { delete toasts; });
    QObject::connect(page, &kit::EditorPage::toastShown, [toasts](const QString &t) { toasts->append(t); });
    return toasts;
}

// The editors are found by object name; renaming one in the page breaks the tests that look it up.
QWidget *editor(Page *page, const char *name)
{
    return findIn<QWidget>(page, QString::fromLatin1(name));
}

// The visible row labels of one editor, in order.
QStringList labels(Page *page, const char *name)
{
    return rowLabels(editor(page, name));
}

QString title(Page *page, const char *name)
{
    // Climbs three parents from the editor to the panel frame and searches for the title from
    // there. The count depends on how the page nests its panels: one more wrapper widget around an
    // editor means one more step.
    return editor(page, name)->parentWidget()->parentWidget()->parentWidget()->findChild<QLabel *>(
        QStringLiteral("panelTitle"))->text();
}

// Finds the widget of a picture target. It relies on the page creating its spots in the order of
// kZemraPadPanelSpots, since the position in that table is used as the index into spots(). Gives
// nullptr if no entry matches.
kit::HotSpot *spot(Page *page, ZemraPadSpotKind kind, int index)
{
    for (std::size_t i = 0; i < kZemraPadPanelSpots.size(); ++i)
        if (kZemraPadPanelSpots[i].kind == kind && kZemraPadPanelSpots[i].index == index)
            return page->devicePanel()->spots()[i];
    return nullptr;
}

template <typename T>
T *in(Page *page, const char *panel, const char *name)
{
    // Searches one panel only. Names such as "Type", "Channel", "Led" and "Max" occur in several
    // editors, so a search over the whole page could return the wrong field.
    return findIn<T>(editor(page, panel), QString::fromLatin1(name));
}

// Counts the read requests for one region since the list was last cleared. A full read of the
// presets adds 29 to region 5, a poll of the global block adds 1 to region 4.
std::uint32_t reads(Rig &rig, std::uint8_t region)
{
    std::uint32_t n = 0;
    for (const auto &r : rig.requests(SysexCodec::kRead))
        n += r.region == region ? 1 : 0;
    return n;
}

using Checks = PresetBlockChecks<Rig, Page>;

PresetBlockFacts<Page> facts()
{
    // Designated initialisers have to follow the order in which the members are declared, so new
    // facts can't be added at just any place. Type 5 is the pad's Custom type, and 9 is the offset
    // of its SysEx length within the record.
    return {.name = QStringLiteral("zemrapad"),
            .extension = QStringLiteral("bdx"),
            .factoryAsset = QStringLiteral("assets/bin/ZMPF.bin"),
            .presetSize = kPreset,
            .presetCount = 8,
            .goodFactorySize = int(kSize),
            .presetChoice = QStringLiteral("presetChoice"),
            .usrImage = usrImage,
            .globImage = [](std::uint8_t preset) { return globImage(preset); },
            .sysexControl = [](std::uint32_t p) { return padAt(p, 32); }, // slot 12 at octave 2
            .customType = 5,
            .stringAt = 9,
            .sysexField = [](Page *p) { return in<kit::SysExField>(p, "padEditor", "sysexField"); },
            .editable = [](Page *p, bool enabled) {
                // Looks at one control of the global panel and one of the pad editor, so the page
                // counts as enabled or disabled only if both panels agree.
                return in<kit::Dropdown>(p, "globalPanel", "presetChoice")->isEnabled() == enabled &&
                       in<kit::NumberField>(p, "padEditor", "Led")->upButton()->isEnabled() == enabled;
            },
            .calibrateButton = [](Page *p) -> QWidget * { return findIn<QPushButton>(p, QStringLiteral("calibrateButton")); },
            .swatch = [](Page *p) -> QWidget * { return in<QPushButton>(p, "padEditor", "padColor"); },
            // The factory global block names preset 1.
            .resetPreset = 0,
            .factoryGlobal = ZemraPadGlobData::factoryBlock(),
            .texts = PresetFileTexts::padPages(),
            .fileName = [](int p) { return QStringLiteral("zemra-pad-preset%1.bdx").arg(p + 1); }};
}

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus "_data". The tests written out below build their own Rig, so no device memory or request
// list carries over between them.
class TestZemraPadPage : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before the other tests.
    void initTestCase() { preparePageLook(QStringLiteral(VELORAN_SOURCE_DIR)); }

    void loadReadsTheGlobalBlockThenTwentyNineChunks()
    {
        Rig rig;
        Page *page = rig.open();
        // Twelve bytes of the global block, then the 28312 bytes of the presets in 29 requests.
        // The global block is needed first to know which preset to show.
        rig.expectLoadReads(12, kSize, 29);
        QVERIFY(imagewalk::encode(page->usr()) == usrImage());
        QCOMPARE(page->glob().tempo.data, 120);
        // The page opens with slot 12, knob 0 and button 0 chosen. Slot 12 is the bottom-left pad,
        // hence PAD1.
        QCOMPARE(title(page, "padEditor"), QStringLiteral("PAD1"));
        QCOMPARE(title(page, "knobEditor"), QStringLiteral("Knob1"));
        QCOMPARE(title(page, "buttonEditor"), QStringLiteral("[ < ]"));
        QCOMPARE(title(page, "globalPanel"), QStringLiteral("Glob"));
        QVERIFY(spot(page, ZemraPadSpotKind::Pad, 12)->isMarked());
        // Slot 12 of bank A at octave 2 plays pad record 32.
        QCOMPARE(in<kit::NumberField>(page, "padEditor", "Led")->value(), std::int64_t(usrImage()[padAt(1, 32) + 8]));
        QCOMPARE(page->devicePanel()->size(), QSize(768, 499));
        // Filling the fields from the device must not count as an edit.
        QVERIFY(rig.writes().empty());
        maybeRender(page, QStringLiteral("zemrapad-load"));
        // The Glob panel shows its four rows whole, without scrolling, and every label in full.
        QCOMPARE(elidedRowLabels(editor(page, "globalPanel")), QStringList());
        QCOMPARE(scrollRange(editor(page, "globalPanel")), 0);
    }

    void handlesItsEditionsAndShowsTheirPictures()
    {
        // The name is compared without regard to case but as a whole: "ZEMRA-PAD POCKET" begins
        // with a known name and is still refused below.
        QVERIFY(Page::modelEntry().handles({QStringLiteral("zemra-pad"), {}}));
        QVERIFY(Page::modelEntry().handles({QStringLiteral("LumoPad Pro"), {}}));
        QVERIFY(!Page::modelEntry().handles({QStringLiteral("ZEMRA-PAD POCKET"), {}}));
        const ModelEntry *row = modelFor({QStringLiteral("ZEMRA-PAD"), {}});
        QVERIFY(row && row->make);
        QCOMPARE(row->page, QStringLiteral("ZemraPadDesktopPage"));
        // Compares addresses: the row found by name is the first row of the table itself, not an
        // equal one.
        QCOMPARE(modelTable().front(), row);
        QCOMPARE(Page::pictureOf({QStringLiteral("LUMOPAD PRO"), {}}), QStringLiteral("assets/images/lumopad_pro_panel.svg"));
        QCOMPARE(Page::pictureOf({QStringLiteral("ZEMRA-PAD"), {}}), QStringLiteral("assets/images/zemra_pad_panel.svg"));
        Rig rig;
        maybeRender(rig.open(QStringLiteral("LUMOPAD PRO")), QStringLiteral("zemrapad-lumopad-pro"));
    }

    void failedReadShowsThePageText()
    {
        // A refused read and a malformed reply end the same way.
        for (const bool malformed : {false, true}) {
            // A new device for each pass, so the fault set up for one pass can't affect the other.
            Rig rig;
            if (malformed)
                rig.dev->malformRead({SimDevice::MalformedRead::EchoOnly, 5, 3});
            else
                rig.dev->failRequest(SysexCodec::kRead, 5, 3);
            Page *page = rig.open();
            QCOMPARE(page->errorText().value_or(QString()), QStringLiteral("Failed to read device config"));
            // After a failed load there is no complete state to compare with, so polling must not
            // be running.
            QVERIFY(!page->isPollRunning());
        }
    }

    void pollReReadsThePresetsOnlyWhenTheDeviceChangedPreset()
    {
        Rig rig;
        Page *page = rig.open();
        // Drops the requests of the load; from here on the counts cover the polls alone.
        rig.dev->clearRequests();
        // The same bytes: nothing read beyond the block.
        runTask(page->_poll());
        QCOMPARE(reads(rig, 4), 1u);
        QCOMPARE(reads(rig, 5), 0u);
        // A tempo changed on the device shows without the presets.
        rig.dev->load(4, 0, {0x2C, 0x01});
        // Only the two tempo bytes changed, 0x2C + 256 = 300. The preset byte is the same, so the
        // presets need no second read.
        runTask(page->_poll());
        QCOMPARE(page->glob().tempo.data, 300);
        QCOMPARE(findIn<kit::NumberField>(page, QStringLiteral("Tempo"))->value(), 300);
        QCOMPARE(reads(rig, 5), 0u);
        // A preset changed on the device re-reads all eight once, and the editors follow it.
        Bytes changed = usrImage(5);
        // Both the presets and the preset byte change before the poll. The changed byte at address
        // 10 is what triggers the full read; the new pattern proves that fresh data arrived.
        rig.dev->load(5, 0, changed);
        rig.dev->load(4, 10, {4});
        runTask(page->_poll());
        QCOMPARE(reads(rig, 5), 29u);
        QVERIFY(imagewalk::encode(page->usr()) == changed);
        QCOMPARE(in<kit::NumberField>(page, "padEditor", "Led")->value(), std::int64_t(changed[padAt(4, 32) + 8]));
        runTask(page->_poll());
        // The count adds up since the last clearing, so 29 again means this poll read no presets.
        QCOMPARE(reads(rig, 5), 29u);
        // The page's own choice of preset writes byte 10 alone; the next poll reads no presets.
        rig.dev->clearRequests();
        findIn<kit::Dropdown>(page, QStringLiteral("presetChoice"))->pick(2);
        rig.drain(page);
        QCOMPARE(rig.writes().size(), std::size_t(1));
        QCOMPARE(rig.writes()[0].first, 10u);
        QVERIFY(rig.writes(4)[0].second == Bytes{2});
        // The page has already taken over preset 2 when it wrote the byte, so the poll finds its
        // own value and sees no change by the device.
        runTask(page->_poll());
        QCOMPARE(reads(rig, 5), 0u);
        QCOMPARE(page->glob().presetIndex(), 2);

        // An edit keeps the last global bytes: a poll that reads them again redraws nothing.
        const Bytes kept = page->cachedImage(0).value_or(Bytes{});
        // The kept image has to match the device's 12 bytes, including the preset written above;
        // otherwise the next poll would see a difference that isn't there.
        QVERIFY(rig.memory(4, 0, 12) == kept);
        // An edit in region 5 must leave the kept global bytes alone. If it dropped them, the next
        // poll would treat the same bytes as new.
        in<kit::Dropdown>(page, "padEditor", "Channel")->pick(9);
        rig.drain(page);
        QVERIFY(page->cachedImage(0) == std::optional<Bytes>(kept));
    }

    void editsWriteExactBytes_data()
    {
        // Each row holds an edit, the region and address of the write it should cause, and the
        // exact bytes. The region is 4 for the global panel and bank, 5 for the three editors.
        PageEdits<Page>::columns();
        using Edit = PageEdits<Page>::Edit;
        // Captures by value, since the returned edit runs long after the arguments of this call
        // are gone. The names are string literals, so copying the pointers is enough. The picked
        // value is the byte to be written, not the text shown.
        const auto drop = [](const char *panel, const char *name, int value) {
            return Edit([=](Page *p) { in<kit::Dropdown>(p, panel, name)->pick(value); });
        };
        const auto type = [](const char *panel, const char *name, const char *text) {
            return Edit([=](Page *p) { typeInto(in<kit::NumberField>(p, panel, name), QString::fromUtf8(text)); });
        };
        const auto flip = [](const char *name) {
            return Edit([=](Page *p) { QTest::mouseClick(in<kit::ToggleSwitch>(p, "globalPanel", name), Qt::LeftButton); });
        };
        // Setting the text alone writes nothing; submit() applies it, as a string with its length
        // in front.
        const auto sysex = [](const char *panel, const char *text) {
            return Edit([=](Page *p) {
                auto *field = in<kit::SysExField>(p, panel, "sysexField");
                field->editor()->setPlainText(QString::fromLatin1(text));
                field->submit();
            });
        };
        // Joins two edits into one; nested calls give longer sequences. The first often selects a
        // record or a type that makes the second one's field appear.
        const auto then = [](Edit first, Edit second) {
            return Edit([=](Page *p) {
                first(p);
                second(p);
            });
        };
        const auto slot = [](int s) { return Edit([=](Page *p) { p->_selectPad(s); }); };
        const auto knob = [](int k) { return Edit([=](Page *p) { p->_selectKnob(k); }); };
        const auto button = [](int b) { return Edit([=](Page *p) { p->_selectButton(b); }); };
        const Edit bankB = [](Page *p) { p->_togglePadBank(); };
        // 4582, the first byte of the pad record; the rows below add the offset of the field
        // within it.
        const int pad32 = int(padAt(1, 32)); // slot 12 at octave 2, preset 2
        // The global panel
        QTest::newRow("preset 3") << drop("globalPanel", "presetChoice", 2) << 4 << 10 << Bytes{2};
        // 300 is 0x012C, written low byte first and as one write of two bytes, so the device never
        // holds half a tempo.
        QTest::newRow("tempo 300") << type("globalPanel", "Tempo", "300") << 4 << 0 << Bytes{0x2C, 0x01};
        // Typed numbers are brought into the field's range before they are written: 7 becomes 30
        // here, and a swing of 80 becomes 75 below.
        QTest::newRow("tempo clamped to 30") << type("globalPanel", "Tempo", "7") << 4 << 0 << Bytes{30, 0};
        // A signed value goes out as two's complement: 256 - 3 = 253 = 0xFD.
        QTest::newRow("transpose -3") << type("globalPanel", "Transpose", "-3") << 4 << 7 << Bytes{0xFD};
        QTest::newRow("time 1/32T") << drop("globalPanel", "Time", 7) << 4 << 3 << Bytes{7};
        QTest::newRow("pad curve 4") << drop("globalPanel", "PadCurve", 3) << 4 << 8 << Bytes{3};
        QTest::newRow("sync on") << flip("Sync") << 4 << 4 << Bytes{1};
        QTest::newRow("swing 75") << type("globalPanel", "Swing", "80") << 4 << 2 << Bytes{75};
        QTest::newRow("aftertouch off") << flip("Aftertouch") << 4 << 9 << Bytes{0};
        QTest::newRow("latch on") << flip("Latch") << 4 << 5 << Bytes{1};
        // An octave in the middle of the list causes one write only; the two ends also reset the
        // transpose, which has its own test below.
        QTest::newRow("octave 4, transpose kept") << drop("globalPanel", "Octave", 3) << 4 << 6 << Bytes{3};
        QTest::newRow("pad bank B") << bankB << 4 << 11 << Bytes{1};
        // The pad editor
        QTest::newRow("pad channel 10, record 5") << then(slot(9), then(drop("globalPanel", "Octave", 0), drop("padEditor", "Channel", 9)))
                                                  << 5 << 3881 << Bytes{9};
        QTest::newRow("pad type momentary") << drop("padEditor", "Type", 2) << 5 << pad32 << Bytes{2};
        QTest::newRow("pad note stops at 127") << type("padEditor", "Note", "200") << 5 << pad32 + 2 << Bytes{127};
        QTest::newRow("pad max") << type("padEditor", "Max", "99") << 5 << pad32 + 4 << Bytes{99};
        // An LED value may use the whole byte, unlike a note, which stops at 127.
        QTest::newRow("pad led 255") << type("padEditor", "Led", "255") << 5 << pad32 + 8 << Bytes{255};
        QTest::newRow("pad bank B, top right: record 127 led")
            << then(bankB, then(slot(3), type("padEditor", "Led", "9"))) << 5 << int(padAt(1, 127)) + 8 << Bytes{9};
        // Type 5 has to be picked first, because other types have no SysEx field. The write starts
        // at the length byte, offset 9, and carries the length and the string together.
        QTest::newRow("pad sysex") << then(drop("padEditor", "Type", 5), sysex("padEditor", "F0 7F 7F 04 01 00 7F F7"))
                                   << 5 << pad32 + 9 << Bytes{8, 0xF0, 0x7F, 0x7F, 0x04, 0x01, 0x00, 0x7F, 0xF7};
        // The text is 36 hex digits without spaces, 18 bytes; the last two are dropped and the
        // length byte says 16.
        QTest::newRow("pad sysex cut to 16")
            << then(drop("padEditor", "Type", 6), sysex("padEditor", "000102030405060708090A0B0C0D0E0F1011"))
            << 5 << pad32 + 9 << Bytes{16, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
        // The knob editor
        QTest::newRow("knob 10 type CW") << then(knob(9), drop("knobEditor", "Type", 3)) << 5 << int(encoderAt(1, 9))
                                         << Bytes{3};
        QTest::newRow("knob speed") << drop("knobEditor", "Speed", 4) << 5 << int(encoderAt(1, 0)) + 1 << Bytes{4};
        QTest::newRow("knob channel") << drop("knobEditor", "Channel", 15) << 5 << int(encoderAt(1, 0)) + 2 << Bytes{15};
        // Encoder 15 of preset 1 starts at 3539 + 115 + 90 = 3744, and its maximum is the sixth
        // byte, 3749.
        QTest::newRow("knob 16 max") << then(knob(15), type("knobEditor", "Max", "64")) << 5 << int(encoderAt(1, 15)) + 5
                                     << Bytes{64};
        // The button editor
        QTest::newRow("play led 255") << then(button(2), type("buttonEditor", "Led", "255")) << 5 << int(buttonAt(1, 2)) + 22
                                      << Bytes{255};
        QTest::newRow("record mode note") << then(button(4), drop("buttonEditor", "Mode", 5)) << 5 << int(buttonAt(1, 4))
                                          << Bytes{5};
        QTest::newRow("left channel 3") << drop("buttonEditor", "Channel", 2) << 5 << int(buttonAt(1, 0)) + 1 << Bytes{2};
        QTest::newRow("left value2") << type("buttonEditor", "Value2", "64") << 5 << int(buttonAt(1, 0)) + 4 << Bytes{64};
        // Mode 4 brings up the SysEx field of the button. Its length is at offset 5: 3539 + 69 + 5
        // = 3613.
        QTest::newRow("stop sysex") << then(button(3), then(drop("buttonEditor", "Mode", 4), sysex("buttonEditor", "F0 F7")))
                                    << 5 << int(buttonAt(1, 3)) + 5 << Bytes{2, 0xF0, 0xF7};
    }
    void editsWriteExactBytes() { PageEdits<Page>::check<Rig>(); }

    void refusedEditsShowTheDeviceAgain_data()
    {
        using Refused = RefusedEdits<Page>;
        // A row gives the edit, a function that reads the value shown on the page and one that
        // reads the value in device memory; after the refusal the two have to agree.
        Refused::columns();
        QTest::newRow("latch") << Refused::Edit([](Page *p) {
            QTest::mouseClick(in<kit::ToggleSwitch>(p, "globalPanel", "Latch"), Qt::LeftButton);
        }) << Refused::Shown([](Page *p) { return std::int64_t(in<kit::ToggleSwitch>(p, "globalPanel", "Latch")->isChecked()); })
           << Refused::Held([](const PageRig &rig) { return std::int64_t(rig.memory(4, 5, 1).front() != 0); });
        // The maximum is at offset 4 of the pad record, address 4586.
        QTest::newRow("pad max") << Refused::Edit([](Page *p) {
            typeInto(in<kit::NumberField>(p, "padEditor", "Max"), QStringLiteral("3"));
        }) << Refused::Shown([](Page *p) { return in<kit::NumberField>(p, "padEditor", "Max")->value(); })
           << Refused::byteAt(5, std::uint32_t(padAt(1, 32)) + 4);
    }
    void refusedEditsShowTheDeviceAgain()
    {
        Rig rig;
        RefusedEdits<Page>::check(rig, rig.open());
    }

    // The device changes its preset under a pad field holding typed text: nothing is written, the field shows
    // the new preset's value and keeps the focus.
    void presetChangedOnTheDeviceDropsTyping()
    {
        Rig rig;
        Page *page = rig.open();
        // The window has to be active, or the field can't take the keyboard focus this test is
        // about.
        QVERIFY(rig.activate());
        // Looks the field up on each call instead of keeping a pointer, so the check sees the
        // field that stands in the editor after the preset has changed.
        const auto max = [page] { return in<kit::NumberField>(page, "padEditor", "Max"); };
        checkDeviceChangeDropsTyping(rig, page, max(), [&rig] { rig.dev->load(4, 10, {4}); }, max);
        // Preset 4, pad record 32, offset 4: 14156 + 211 + 832 + 4 = 15203.
        QCOMPARE(max()->value(), std::int64_t(rig.memory(5, padAt(4, 32) + 4, 1)[0]));
    }

    // A refused write is read again at the next poll: the other fields keep what is being typed in them, and
    // Enter writes it.
    void reReadAfterARefusedWriteKeepsTyping()
    {
        Rig rig;
        Page *page = rig.open();
        QVERIFY(rig.activate());
        // The address passed at the end is that of "Max", built from the preset the page shows at
        // this moment; "Min" is the other field of the pair.
        checkReReadKeepsTyping(rig, page, in<kit::NumberField>(page, "padEditor", "Min"),
                               in<kit::NumberField>(page, "padEditor", "Max"), 5,
                               padAt(std::uint32_t(page->glob().presetIndex()), 32) + 4);
    }

    void octaveAtEitherEndWritesTransposeZeroAfterIt()
    {
        // Octave byte 2 lies in the middle, so a transpose of 5 is allowed. Starting from a value
        // other than 0 makes the reset visible.
        Rig rig(usrImage(), globImage(1, 0, 2, 5));
        Page *page = rig.open();
        auto *transpose = findIn<kit::NumberField>(page, QStringLiteral("Transpose"));
        QVERIFY(!transpose->box()->isReadOnly());
        rig.dev->clearRequests();
        findIn<kit::Dropdown>(page, QStringLiteral("Octave"))->pick(6);
        rig.drain(page);
        const auto writes = rig.writes(4);
        // Order matters: first the octave at address 6, then the zero at address 7. At the last
        // octave the transpose field is locked as well, so a value left over could not be changed
        // by hand.
        QCOMPARE(writes.size(), std::size_t(2));
        QCOMPARE(writes[0].first, 6u);
        QVERIFY(writes[0].second == Bytes{6});
        QCOMPARE(writes[1].first, 7u);
        QVERIFY(writes[1].second == Bytes{0});
        QCOMPARE(page->glob().transpose.data, 0);
        QVERIFY(transpose->box()->isReadOnly());
        // Octave 1 likewise; a middle octave leaves the transpose alone.
        rig.dev->clearRequests();
        findIn<kit::Dropdown>(page, QStringLiteral("Octave"))->pick(3);
        rig.drain(page);
        // Back at a middle octave only the octave byte goes out, and the transpose can be edited
        // again.
        QCOMPARE(rig.writes(4).size(), std::size_t(1));
        QVERIFY(!transpose->box()->isReadOnly());
    }

    void targetTapsChooseRecords()
    {
        Rig rig;
        Page *page = rig.open();
        const Bytes usr = usrImage();
        // Pad slot 0 (top left) is pad 13, record 32 + 12 at octave 2.
        QTest::mouseClick(spot(page, ZemraPadSpotKind::Pad, 0), Qt::LeftButton);
        QCOMPARE(title(page, "padEditor"), QStringLiteral("PAD13"));
        QVERIFY(spot(page, ZemraPadSpotKind::Pad, 0)->isMarked());
        // Slot 0 is offset 12 from the bottom left: 2 * 16 + 12 = 44.
        QCOMPARE(in<kit::NumberField>(page, "padEditor", "Led")->value(), std::int64_t(usr[padAt(1, 44) + 8]));
        // Pad bank B: the same slot plays record 124; the tint follows its colour.
        QTest::mouseClick(spot(page, ZemraPadSpotKind::PadBank, 0), Qt::LeftButton);
        QCOMPARE(spot(page, ZemraPadSpotKind::PadBank, 0)->toolTip(), QStringLiteral("Pad Bank B"));
        // Bank B plays records 112 to 127 whatever the octave, so slot 0 is 112 + 12 = 124. The
        // slot stays selected, and the editor has to change to the new record by itself.
        QCOMPARE(in<kit::NumberField>(page, "padEditor", "Led")->value(), std::int64_t(usr[padAt(1, 124) + 8]));
        const QColor tint = spot(page, ZemraPadSpotKind::Pad, 0)->fill();
        // The red byte is at offset 5 of the pad record. The tint keeps the colour and uses an
        // alpha of 64 out of 255, so the drawn pad stays visible beneath it.
        QCOMPARE(tint.red(), int(usr[padAt(1, 124) + 5]));
        QCOMPARE(tint.alpha(), 64); // a quarter
        // Knob 4, then the knob bank: knob 12, and back.
        QTest::mouseClick(spot(page, ZemraPadSpotKind::Knob, 3), Qt::LeftButton);
        QCOMPARE(page->selectedKnob(), 3);
        QCOMPARE(title(page, "knobEditor"), QStringLiteral("Knob4"));
        QTest::mouseClick(spot(page, ZemraPadSpotKind::KnobBank, 0), Qt::LeftButton);
        // Switching the knob bank keeps the position and moves the selection by eight, 3 to 11.
        // Targets 0 to 7 then stand for knobs 9 to 16, so target 7 below selects index 15, and
        // switching back gives 7.
        QCOMPARE(page->selectedKnob(), 11);
        QCOMPARE(title(page, "knobEditor"), QStringLiteral("Knob12"));
        QCOMPARE(spot(page, ZemraPadSpotKind::Knob, 0)->toolTip(), QStringLiteral("Knob 9"));
        QCOMPARE(in<kit::NumberField>(page, "knobEditor", "Max")->value(), std::int64_t(usr[encoderAt(1, 11) + 5]));
        QTest::mouseClick(spot(page, ZemraPadSpotKind::Knob, 7), Qt::LeftButton);
        QCOMPARE(page->selectedKnob(), 15);
        QTest::mouseClick(spot(page, ZemraPadSpotKind::KnobBank, 0), Qt::LeftButton);
        QCOMPARE(page->selectedKnob(), 7);
        // The transport buttons.
        QTest::mouseClick(spot(page, ZemraPadSpotKind::Button, 2), Qt::LeftButton);
        QCOMPARE(title(page, "buttonEditor"), QStringLiteral("[ ▶ ]"));
        QCOMPARE(in<kit::NumberField>(page, "buttonEditor", "Led")->value(), std::int64_t(usr[buttonAt(1, 2) + 22]));
        QTest::mouseClick(spot(page, ZemraPadSpotKind::Button, 3), Qt::LeftButton);
        QCOMPARE(title(page, "buttonEditor"), QStringLiteral("[ Ⅱ ]"));
        maybeRender(page, QStringLiteral("zemrapad-bank-b"));
        // Only the pad bank reached the device.
        rig.drain(page);
        // The pad bank is byte 11 of the global block and therefore device state. The knob bank
        // and the selections exist only on the page, so none of those clicks may cause a write.
        QCOMPARE(rig.writes().size(), std::size_t(1));
        QVERIFY(rig.writes(4)[0].second == Bytes{1});
    }

    void rowsFollowTheModeOrType_data()
    {
        QTest::addColumn<QByteArray>("panel");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("rows");
        const QString ch = QStringLiteral("Channel"), led = QStringLiteral("Led"), color = QStringLiteral("Color");
        const QString m = QStringLiteral("Mode"), t = QStringLiteral("Type"), sp = QStringLiteral("Speed");
        // A row names the panel, the value of the record's first byte, the text the chooser shows
        // for it and the labels expected from top to bottom.
        QTest::newRow("button CC Toggle") << QByteArray("buttonEditor") << 1 << "CC Toggle" << QStringList{m, ch, "CC", "Value1", "Value2", led};
        QTest::newRow("button program") << QByteArray("buttonEditor") << 3 << "Program" << QStringList{m, ch, "LSB", "MSB", "Program", led};
        QTest::newRow("button custom") << QByteArray("buttonEditor") << 4 << "Custom" << QStringList{m, led};
        QTest::newRow("button note") << QByteArray("buttonEditor") << 5 << "Note" << QStringList{m, ch, "Note", led};
        // A value past the end of the list: the chooser shows its last entry, but the editor
        // leaves out the rows that depend on the mode. Compare the row for mode 5, which has
        // "Note".
        QTest::newRow("button mode 9") << QByteArray("buttonEditor") << 9 << "Note" << QStringList{m, ch, led};
        QTest::newRow("pad note") << QByteArray("padEditor") << 0 << "Note" << QStringList{t, ch, "Note", "Min", "Max", color, led};
        QTest::newRow("pad momentary") << QByteArray("padEditor") << 2 << "Momentary" << QStringList{t, ch, "CC", "Up", "Down", color, led};
        QTest::newRow("pad program") << QByteArray("padEditor") << 3 << "Program" << QStringList{t, ch, "LSB", "MSB", "Program", color, led};
        // MCP is the one pad type in this table without a channel row.
        QTest::newRow("pad MCP") << QByteArray("padEditor") << 4 << "MCP" << QStringList{t, "Note", color, led};
        QTest::newRow("pad custom") << QByteArray("padEditor") << 5 << "Custom" << QStringList{t, ch, color, led};
        QTest::newRow("pad Comb-MCP") << QByteArray("padEditor") << 6 << "Comb-MCP" << QStringList{t, ch, color, led};
        // Type 9 is shown as the last entry, Comb-MCP, yet gets two plain value rows where the
        // real type 6 has its SysEx field.
        QTest::newRow("pad type 9") << QByteArray("padEditor") << 9 << "Comb-MCP" << QStringList{t, ch, "Value1", "Value2", color, led};
        QTest::newRow("knob aftertouch") << QByteArray("knobEditor") << 1 << "Aftertouch" << QStringList{t, ch, sp, "Min", "Max"};
        QTest::newRow("knob CW") << QByteArray("knobEditor") << 3 << "CW" << QStringList{t, ch, sp, "CC", "Left", "Right"};
        QTest::newRow("knob CC") << QByteArray("knobEditor") << 0 << "CC" << QStringList{t, ch, sp, "CC", "Min", "Max"};
    }
    void rowsFollowTheModeOrType()
    {
        QFETCH(QByteArray, panel);
        QFETCH(int, value);
        QFETCH(QString, shown);
        QFETCH(QStringList, rows);
        Bytes usr = usrImage();
        // The records the page selects when it opens: button 0, pad record 32 and encoder 0 of
        // preset 1. Mode or type is the first byte of each.
        const std::uint32_t at = panel == "buttonEditor" ? buttonAt(1, 0) : panel == "padEditor" ? padAt(1, 32) : encoderAt(1, 0);
        usr[at] = std::uint8_t(value);
        Rig rig(usr);
        Page *page = rig.open();
        QCOMPARE(labels(page, panel.constData()), rows);
        const char *chooser = panel == "buttonEditor" ? "Mode" : "Type";
        QCOMPARE(in<kit::Dropdown>(page, panel.constData(), chooser)->currentText(), shown);
        // Strings belong to button mode 4 and pad types 5 and 6; knobs have none. For the other
        // values the field must be absent.
        const bool sysex = (panel == "buttonEditor" && value == 4) || (panel == "padEditor" && (value == 5 || value == 6));
        QCOMPARE(in<kit::SysExField>(page, panel.constData(), "sysexField") != nullptr, sysex);
        if (value == 4 || value == 6 || value == 3)
            maybeRender(page, QStringLiteral("zemrapad-%1-%2").arg(QString::fromLatin1(panel)).arg(value));
        settle(20);
        // Rows without a SysEx field show whole at rest, the last one included, and every label in full; the
        // pad panel shows its SysEx field whole too.
        if (!sysex || panel == "padEditor")
            QCOMPARE(scrollRange(editor(page, panel.constData())), 0);
        if (sysex && panel == "padEditor")
            QVERIFY(showsWhole(in<kit::SysExField>(page, panel.constData(), "sysexField")));
        QCOMPARE(elidedRowLabels(editor(page, panel.constData())), QStringList());
        // Showing an unknown type under the name of the last entry must not write that entry back.
        QVERIFY(rig.writes().empty());
    }

    // A floating message, a long one wrapped, covers no label or control.
    void toastCoversNothing()
    {
        Rig rig(usrImage());
        Page *page = rig.open();
        settle(20);
        for (const QString &text : toastSamples()) {
            page->_toast(text, kit::Toast::Kind::Failure);
            QCOMPARE(toastCovers(page), QStringList());
        }
        maybeRender(page, QStringLiteral("zemrapad-toast"));
    }

    void hintsNameTheNumbers()
    {
        Bytes usr = usrImage();
        // 61 is 5 * 12 + 1, one semitone above 60, and 60 counts as C of octave 4 here; so the
        // hint reads C# (4). The two controller numbers that follow, 12 and 7, get the names MIDI
        // gives them.
        usr[padAt(1, 32) + 2] = 61;
        usr[encoderAt(1, 0) + 3] = 12;
        usr[buttonAt(1, 0) + 2] = 7;
        usr[padAt(1, 32) + 1] = 20; // a channel byte out of the list shows channel 16
        Rig rig(usr);
        Page *page = rig.open();
        // A panel may hold several hints, some hidden. isVisibleTo asks about visibility within
        // the panel, so the answer doesn't depend on the window being on screen.
        const auto hint = [page](const char *panel) {
            for (QLabel *l : editor(page, panel)->findChildren<QLabel *>(QStringLiteral("numberHint")))
                if (l->isVisibleTo(editor(page, panel)))
                    return l->toolTip();
            return QString();
        };
        QCOMPARE(hint("padEditor"), QStringLiteral("C# (4)"));
        QCOMPARE(hint("knobEditor"), QStringLiteral("Effect Control 1MSB"));
        QCOMPARE(hint("buttonEditor"), QStringLiteral("Channel Volume MSB"));
        QCOMPARE(in<kit::Dropdown>(page, "padEditor", "Channel")->currentText(), QStringLiteral("Channel 16"));
        settle(20);
        // The channel byte of 20 is only displayed as Channel 16; the device keeps 20 until the
        // user chooses a channel.
        QVERIFY(rig.writes().empty());
    }

    void sysexTextFollowsThePreset()
    {
        Bytes usr = usrImage();
        // Presets 1 and 3 get strings that differ in the second byte, so the text tells which
        // preset it came from.
        for (std::uint32_t p : {1u, 3u}) {
            usr[padAt(p, 32)] = 5;
            usr[padAt(p, 32) + 9] = 2;
            usr[padAt(p, 32) + 10] = 0xF0;
            usr[padAt(p, 32) + 11] = std::uint8_t(p);
        }
        Rig rig(usr);
        Page *page = rig.open();
        auto *field = in<kit::SysExField>(page, "padEditor", "sysexField");
        QCOMPARE(field->editor()->toPlainText(), QStringLiteral("F0 01 "));
        findIn<kit::Dropdown>(page, QStringLiteral("presetChoice"))->pick(3);
        // The field is looked up again after the change of preset, because the pointer taken
        // before may belong to an editor that was rebuilt.
        QCOMPARE(in<kit::SysExField>(page, "padEditor", "sysexField")->editor()->toPlainText(), QStringLiteral("F0 03 "));
        rig.drain(page);
    }

    // The mended fault: a current-preset byte of 9 from the device shows, edits, exports and imports preset 8,
    // never past the list or the block.
    void presetByteNineStaysInsideTheBlock()
    {
        QTemporaryDir dir;
        Rig rig(usrImage(), globImage(9));
        // The chooser answers the file dialogs with savePath and openPath and records the calls.
        // It uses the rig's messenger, so it is declared after the rig and destroyed before it.
        ScriptedChooser chooser(rig.env.messenger());
        Page *page = rig.open();
        Toasts *toasts = listen(page);
        QVERIFY(!page->errorText());
        QCOMPARE(findIn<kit::Dropdown>(page, QStringLiteral("presetChoice"))->shownValue(), 7);
        QCOMPARE(in<kit::NumberField>(page, "padEditor", "Led")->value(), std::int64_t(usrImage()[padAt(7, 32) + 8]));
        settle(20);
        // Limiting the index to 7 is a matter of display and addressing; the preset byte must not
        // be corrected on the device.
        QVERIFY(rig.writes().empty());
        typeInto(in<kit::NumberField>(page, "padEditor", "Led"), QStringLiteral("7"));
        rig.drain(page);
        // 7 * 3539 + 211 + 832 + 8 = 25824, still inside the 28312 bytes. An index of 9 would
        // start at 31851, past the end.
        QCOMPARE(rig.writes(5).back().first, padAt(7, 32) + 8);

        chooser.savePath = dir.filePath(QStringLiteral("eight.bdx"));
        rig.dev->clearRequests();
        page->_export();
        rig.waitUntil([&] { return !toasts->isEmpty(); });
        QCOMPARE(toasts->last(), QStringLiteral("Exported preset 8"));
        // The export reads the preset from the device first, starting at 7 * 3539 = 24773. File
        // name and message count from 1, so index 7 becomes 8.
        QCOMPARE(rig.requests(SysexCodec::kRead).front().address, 7 * kPreset);
        QCOMPARE(chooser.calls.last(), QStringLiteral("saveFile:zemra-pad-preset8.bdx"));

        QFile file(dir.filePath(QStringLiteral("in.bdx")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(toByteArray(Bytes(kPreset, 0x22)));
        // Closing flushes the file, so the import finds all 3539 bytes.
        file.close();
        chooser.openPath = file.fileName();
        rig.dev->clearRequests();
        page->_import();
        rig.waitUntil([&] { return toasts->size() == 2; });
        QCOMPARE(toasts->last(), QStringLiteral("Imported into preset 8"));
        // One preset of 3539 bytes goes out in four writes, the first at the start of preset 7.
        QCOMPARE(rig.writes(5).size(), std::size_t(4));
        QCOMPARE(rig.writes(5).front().first, 7 * kPreset);
        QVERIFY(rig.memory(5, 7 * kPreset, kPreset) == Bytes(kPreset, 0x22));
        QCOMPARE(page->glob().preset.data, 9); // the byte itself stays as the device holds it
    }

    void padColourIsOneThreeByteWrite()
    {
        Bytes usr = usrImage();
        usr[padAt(1, 32) + 5] = 255;
        usr[padAt(1, 32) + 6] = 0;
        usr[padAt(1, 32) + 7] = 0;
        Rig rig(usr);
        Page *page = rig.open();
        rig.dev->clearRequests();
        QPushButton *swatch = in<QPushButton>(page, "padEditor", "padColor");
        QCOMPARE(swatch->accessibleName(), QStringLiteral("Pad color"));
        // Asks for the dialog on each use. Each click on the swatch opens the picker afresh, so a
        // stored pointer could refer to a closed one.
        const auto picker = [&] { return shownColorPicker(&rig.env.view()); };
        const auto press = [&](const char *name) {
            pressColorDialogButton(picker(), QString::fromLatin1(name));
            settle(20);
        };
        // Cancelled after a pick: nothing.
        QTest::mouseClick(swatch, Qt::LeftButton);
        // The dialog may appear only after the event loop has run, so this waits for it.
        QTRY_VERIFY(picker());
        QCOMPARE(picker()->color(), QColor(255, 0, 0));
        picker()->setColor(QColor(0, 0, 255));
        press("cancelButton");
        // The pick of blue was shown in the dialog only; cancelling has to leave device and page
        // alone.
        QVERIFY(rig.writes().empty());
        // OK unchanged writes the colour again, in one write at the red cell.
        QTest::mouseClick(swatch, Qt::LeftButton);
        QTRY_VERIFY(picker());
        maybeRender(page, QStringLiteral("zemrapad-colour"));
        press("confirmButton");
        rig.drain(page);
        QCOMPARE(rig.writes(5).size(), std::size_t(1));
        // Red, green and blue lie at offsets 5 to 7, so one write at 4582 + 5 = 4587 covers them.
        // Three writes would let the device show mixed colours in between.
        QCOMPARE(rig.writes(5)[0].first, padAt(1, 32) + 5);
        QVERIFY((rig.writes(5)[0].second == Bytes{0xFF, 0x00, 0x00}));
        QTest::mouseClick(swatch, Qt::LeftButton);
        QTRY_VERIFY(picker());
        picker()->setColor(QColor(255, 128, 0));
        press("confirmButton");
        rig.drain(page);
        QVERIFY((rig.writes(5).back().second == Bytes{0xFF, 0x80, 0x00}));
        // Slot 12 plays the edited record, so its tint on the picture has to follow the new
        // colour.
        QCOMPARE(spot(page, ZemraPadSpotKind::Pad, 12)->fill().green(), 128);
    }

    // The checks live in a shared template, but Qt Test finds tests and their "_data" partners by
    // name in this class, so each needs its own slot here.
    void factoryReset_data() { Checks::factoryResetData(facts()); }
    void factoryReset() { Checks::factoryReset(facts()); }
    void clickedDialogsGiveTheFocusBack_data() { Checks::clickedDialogsGiveTheFocusBackData(facts()); }
    void clickedDialogsGiveTheFocusBack() { Checks::clickedDialogsGiveTheFocusBack(facts()); }
    void spaceAfterClickedDialogsStaysOnThePage() { Checks::spaceAfterClickedDialogsStaysOnThePage(facts()); }

    void exportSavesThePresetAsTheDeviceHoldsIt_data()
    {
        QTest::addColumn<int>("presetByte");
        QTest::addColumn<int>("shown"); // the preset named, 1..8
        QTest::newRow("preset 1") << 0 << 1;
        // Byte 9 is limited to index 7 and named preset 8.
        QTest::newRow("byte above seven") << 9 << 8;
    }
    void exportSavesThePresetAsTheDeviceHoldsIt() { Checks::exportWritesTheShownRecord(facts()); }

    void importWritesTheCurrentPresetAndReReads()
    {
        QTemporaryDir dir;
        const auto put = [&](const QString &name, const Bytes &bytes) { return writeFile(dir, name, bytes); };
        Bytes usr = usrImage();
        // With type Custom the shown pad has a SysEx field, which the typed text below needs.
        usr[padAt(2, 32)] = 5; // the shown pad: Custom
        Rig rig(usr, globImage(2));
        ScriptedChooser chooser(rig.env.messenger());
        Page *page = rig.open();
        Toasts *toasts = listen(page);
        // Typed but not applied: the imported bytes replace it.
        in<kit::SysExField>(page, "padEditor", "sysexField")->editor()->setPlainText(QStringLiteral("01 02"));

        // A single byte too many is enough to refuse the file. The message names both sizes, and
        // nothing may reach the device.
        chooser.openPath = put(QStringLiteral("long.bdx"), Bytes(kPreset + 1, 1));
        page->_import();
        rig.waitUntil([&] { return toasts->size() == 1; });
        QCOMPARE(toasts->last(), QStringLiteral("File format error (3540 bytes, expected 3539)"));
        QCOMPARE(chooser.extensions.last(), QVariantList{QStringLiteral("bdx")});
        QVERIFY(rig.writes().empty());

        Bytes record = usrImage(9);
        // Cuts the image down to its first preset. Within that record the shown pad starts at 211
        // + 26 * 32 = 1043; the lines below make it Custom with the string F0 F7.
        record.resize(kPreset);
        record[211 + 26 * 32] = 5;
        record[211 + 26 * 32 + 9] = 2;
        record[211 + 26 * 32 + 10] = 0xF0;
        record[211 + 26 * 32 + 11] = 0xF7;
        chooser.openPath = put(QStringLiteral("good.bdx"), record);
        rig.dev->clearRequests();
        page->_import();
        rig.waitUntil([&] { return toasts->size() == 2; });
        QCOMPARE(toasts->last(), QStringLiteral("Imported into preset 3"));
        QCOMPARE(chooser.titles.last(), QString()); // the open dialog has no title
        // 2 * 3539 = 7078, the start of the preset the global block names.
        QCOMPARE(rig.writes(5).front().first, 7078u);
        QVERIFY(rig.memory(5, 7078, kPreset) == record);
        QCOMPARE(rig.writes(4).size(), std::size_t(0));
        // An import changes the device's working memory only. Making it permanent takes the save
        // button, which is tested below.
        QCOMPARE(rig.dev->commits(5), 0);
        // The text typed before the import was never submitted; the imported string takes its
        // place.
        QCOMPARE(in<kit::SysExField>(page, "padEditor", "sysexField")->editor()->toPlainText(), QStringLiteral("F0 F7 "));
        QVERIFY(!page->isBusy());

        // A refused write: said, and the presets read again to show what the device holds.
        rig.dev->clearRequests();
        rig.dev->failRequest(SysexCodec::kWrite, 5, 1);
        page->_import();
        rig.waitUntil([&] { return toasts->size() == 3; });
        QCOMPARE(toasts->last(), QStringLiteral("Import failed"));
        // A refused write can leave the preset partly replaced, so the page reads the whole block
        // again instead of trusting its own copy.
        QCOMPARE(reads(rig, 5), 29u);

        // A read-back whose reply is malformed is a failed read, not a failed import.
        rig.dev->malformRead({SimDevice::MalformedRead::EchoOnly, 5});
        page->_import();
        rig.waitUntil([&] { return toasts->size() == 4; });
        // All writes succeeded, so the import did take place; the message only warns that the page
        // may show old values.
        QCOMPARE(toasts->last(),
                 QStringLiteral("Imported into preset 3, but reading it back failed: the values shown may be stale."));
        // The busy state has to end on the failing path too.
        QVERIFY(!page->isBusy());
    }

    void saveCommitsRegionFive()
    {
        Rig rig;
        Page *page = rig.open();
        Toasts *toasts = listen(page);
        QTest::mouseClick(findIn<QPushButton>(page, QStringLiteral("saveButton")), Qt::LeftButton);
        rig.waitUntil([&] { return !toasts->isEmpty(); });
        QCOMPARE(toasts->last(), QStringLiteral("Saved to device"));
        // Save makes the device commit region 5 once, unlike the import above, which leaves this
        // count at 0.
        QCOMPARE(rig.dev->commits(5), 1);
        // The save request counts as a write to region 5 for the simulated device, so refusing the
        // next write there makes the save fail.
        rig.dev->failRequest(SysexCodec::kWrite, 5, 1);
        QTest::mouseClick(findIn<QPushButton>(page, QStringLiteral("saveButton")), Qt::LeftButton);
        rig.waitUntil([&] { return toasts->size() == 2; });
        QCOMPARE(toasts->last(), QStringLiteral("Save failed"));
    }

    void failedWriteKeepsTheValueAndSaysSo()
    {
        Rig rig;
        Page *page = rig.open();
        Toasts *toasts = listen(page);
        rig.dev->failRequest(SysexCodec::kWrite, 5, 1);
        typeInto(in<kit::NumberField>(page, "padEditor", "Led"), QStringLiteral("77"));
        rig.waitUntil([&] { return !toasts->isEmpty(); });
        QCOMPARE(toasts->last(), QStringLiteral("Write failed"));
        // The page keeps 77 in its own data although the device refused it; the later re-read,
        // tested above, is what brings the device's value back.
        QCOMPARE(page->_pad().led.data, 77);
    }

    // A stored value outside a field's range shows clamped and is written only when the user enters one.
    void outOfRangeValueIsNotWrittenBack()
    {
        Bytes glob = globImage();
        glob[2] = 200; // swing
        Rig rig(usrImage(), glob);
        Page *page = rig.open();
        auto *swing = findIn<kit::NumberField>(page, QStringLiteral("Swing"));
        // The stored 200 is beyond the upper limit of 75, so the field shows the limit.
        QCOMPARE(swing->box()->text(), QStringLiteral("75"));
        swing->box()->setFocus();
        // Moving the focus away is the moment a field applies its text. The text is "75" while the
        // data is 200, so a plain comparison of the two would cause a write nobody asked for.
        findIn<kit::NumberField>(page, QStringLiteral("Tempo"))->box()->setFocus();
        settle(20);
        QVERIFY(rig.writes().empty());
        QCOMPARE(page->glob().swing.data, 200);
    }

    void calibrationReadsRegionThree()
    {
        Rig rig;
        Page *page = rig.open();
        // Clicks the button and returns the first read request that follows, which shows where
        // calibration starts reading.
        const auto read = rig.firstReadAfter(
            [page] { QTest::mouseClick(findIn<QPushButton>(page, QStringLiteral("calibrateButton")), Qt::LeftButton); });
        QCOMPARE(int(read.region), 3);
        QCOMPARE(read.address, 0u);
        settle(50);
        maybeRender(page, QStringLiteral("zemrapad-calibration"));
    }

    void monitorShowsLinesAndClears()
    {
        Rig rig;
        Page *page = rig.open();
        checkMonitorFeed(rig, page, page->monitor(), QStringLiteral("zemrapad-monitor"));
    }
};

// As in the data tests, the moc output is included after the class because Q_OBJECT is used in a
// source file.
QTEST_MAIN(TestZemraPadPage)
#include "test_zemra_pad_page.moc"
