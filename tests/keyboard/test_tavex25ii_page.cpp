/*
 * Drives the desktop page against a device whose memory is given as byte images: region 4 holds
 * the global block, region 5 the eight preset records and region 3 the calibration data. A test
 * builds a Rig, opens the page, which loads from those regions, then acts through widgets or the
 * page's select methods and compares the resulting requests, writes and visible rows. The address
 * helpers turn a preset and control number into a position in region 5, and facts() hands the same
 * knowledge to the checks shared with other pages. Unless a test passes its own global image, the
 * page shows preset index 1, so most expected addresses start at 2504.
 */
#include "lib/core/devices/tavex25ii/tavex25ii_data.h"
#include "lib/core/devices/tavex25ii/tavex25ii_panel_spots.h"
#include "lib/desktop/editor_registry.h"
#include "lib/desktop/pages/kit/color_picker.h"
#include "lib/desktop/pages/kit/midi_monitor.h"
#include "lib/desktop/pages/kit/number_field.h"
#include "lib/desktop/pages/kit/picture_panel.h"
#include "lib/desktop/pages/kit/sysex_field.h"
#include "lib/desktop/pages/tavex25ii/tavex25ii_desktop_page.h"
#include "lib/desktop/pages/tavex25ii/tavex25ii_device_panel.h"
#include "lib/desktop/theme.h"
#include "lib/generated/l10n.h"
#include "tests/support/color_dialog.h"
#include "tests/support/monitor_check.h"
#include "tests/support/page_actions.h"
#include "tests/support/page_rig.h"
#include "tests/support/page_widgets.h"
#include "tests/support/preset_block_checks.h"
#include "tests/support/refused_edits.h"
#include "tests/support/row_labels.h"
#include "tests/support/typed_text_checks.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>


using Page = Tavex25IIDesktopPage;

namespace {

const QString kPort = QStringLiteral("TAVEX25II");
// Bytes in one preset record. Eight of them fill the 20032 bytes of region 5.
constexpr std::uint32_t kPreset = 2504;

// Address of a pad's type byte in region 5. Pads follow the 30 keybed bytes and the 16 six-byte
// knobs, hence 126, and take 74 bytes each: padAt(1, 17) is 2504 + 126 + 1258 = 3888. From there
// channel is at +1, three values at +2, colour at +5, LED level at +8 and the SysEx length at +9.
// Neither argument is range-checked.
std::uint32_t padAt(std::uint32_t preset, std::uint32_t pad)
{
    return preset * kPreset + 126 + 74 * pad;
}

// Address of a knob's type byte in region 5; speed is at +1 and the last value at +5. knobAt(1, 9)
// is 2504 + 30 + 54 = 2588.
std::uint32_t knobAt(std::uint32_t preset, std::uint32_t knob)
{
    return preset * kPreset + 30 + 6 * knob;
}

// The 19 bytes of region 4. The first is the preset index, which decides the record the page
// shows; bytes 16 and 17 are the tempo, low byte first, here 120. Tests that flip a switch rely on
// the stored state: pad aftertouch (byte 4) and latch (12) start off, sync (14) starts on.
Bytes globImage(std::uint8_t preset = 1)
{
    return {preset, 2, 3, 100, 0, 0, 0, 255, 2, 1, 50, 60, 0, 3, 1, 0, 120, 0, 1};
}

// Preset records with valid types: every pad a note, every knob CC, short SysEx strings.
Bytes usrImage(unsigned seed = 1)
{
    // The pattern gives neighbouring fields differing content, but it may also hold bytes that are
    // no valid type, octave or length, so those are overwritten below.
    Bytes u = patternImage(Tavex25IIUsrListData::kSize, seed);
    for (std::uint32_t p = 0; p < 8; ++p) {
        // Octave and transpose are signed and bounded, so a pattern byte could lie outside what
        // their fields accept.
        u[p * kPreset + 1] = 0;
        u[p * kPreset + 2] = 0;
        for (std::uint32_t k = 0; k < 16; ++k)
            u[knobAt(p, k)] = 0;
        for (std::uint32_t k = 0; k < 32; ++k) {
            u[padAt(p, k)] = 0;
            // The SysEx length sits nine bytes into the pad and may not exceed the 64 bytes stored
            // behind it.
            u[padAt(p, k) + 9] = 3;
        }
    }
    return u;
}

// The device and page for one test. Both images are loaded before the page opens, so a test that
// needs a special stored byte has to change the image first and pass it in.
struct Rig : PageRig {
    explicit Rig(Bytes usr = usrImage(), Bytes glob = globImage())
        : PageRig(kPort, QStringLiteral("TAVEX25II_0"), {{4, 0, glob}, {5, 0, usr}, {3, 0, Bytes(200, 0)}})
    {
    }
    Page *open(bool wait = true) { return PageRig::open<Page>(QStringLiteral("TAVEX25II"), QStringLiteral("tavex25ii.svg"), wait); }
};

// The lookup root for controls whose label also occurs in the lower panels. Searching from the
// page instead could find the wrong "Channel", "Type" or "MaxVel".
QWidget *detailBody(Page *page)
{
    return findIn<QWidget>(page, QStringLiteral("detailBody"));
}

// The visible row labels of the detail panel, in order.
QStringList detailLabels(Page *page)
{
    return rowLabels(detailBody(page));
}

QString detailTitle(Page *page)
{
    return findIn<QLabel>(page, QStringLiteral("detailTitle"))->text();
}

// The spot of a kind and index on the panel.
kit::HotSpot *spot(Page *page, Tavex25IISpotKind kind, int index)
{
    // The panel's widgets are taken to be in the same order as the table, so the position of the
    // matching entry also picks the widget. A kind and index that are not in the table give a null
    // pointer.
    for (std::size_t i = 0; i < kTavex25IIPanelSpots.size(); ++i)
        if (kTavex25IIPanelSpots[i].kind == kind && kTavex25IIPanelSpots[i].index == index)
            return page->devicePanel()->spots()[i];
    return nullptr;
}

using Checks = PresetBlockChecks<Rig, Page>;

PresetBlockFacts<Page> facts()
{
    // Describes this page to PresetBlockChecks, which runs the reset, export, import and dialog
    // tests. The offsets have to agree with padAt: a custom pad has type 5 and its SysEx string
    // begins at +9 with the length byte.
    return {.name = QStringLiteral("tavex25ii"),
            .extension = QStringLiteral("qzcII"),
            .factoryAsset = QStringLiteral("assets/bin/TVX2F.bin"),
            .presetSize = kPreset,
            .presetCount = 8,
            .goodFactorySize = 20100,
            .presetChoice = QStringLiteral("presetChoice"),
            .usrImage = usrImage,
            .globImage = globImage,
            .sysexControl = [](std::uint32_t p) { return padAt(p, 0); },
            .customType = 5,
            .stringAt = 9,
            .sysexField = [](Page *p) {
                // The SysEx field exists only while a pad of type 5 or 6 is shown in the detail
                // panel, so the pad has to be selected before the lookup.
                p->_selectPad(0);
                return findIn<kit::SysExField>(p, QStringLiteral("sysexField"));
            },
            .editable = [](Page *p, bool enabled) {
                return findIn<kit::Dropdown>(p, QStringLiteral("presetChoice"))->isEnabled() == enabled;
            },
            .calibrateButton = [](Page *p) -> QWidget * { return findIn<QPushButton>(p, QStringLiteral("calibrateButton")); },
            .swatch = [](Page *p) -> QWidget * {
                // The colour button belongs to the pad editor, and the page opens on a knob. Pad
                // index 18 also brings the second bank into play.
                p->_selectPad(18);
                return findIn<QPushButton>(p, QStringLiteral("padColor"));
            },
            .sideActionsWait = true};
}

} // namespace

class TestTavex25IIPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        preparePageLook(QStringLiteral(VELORAN_SOURCE_DIR));
    }

    void loadReadsTheGlobalBlockThenTwentyPresetChunks()
    {
        Rig rig;
        Page *page = rig.open();
        const auto reads = rig.requests(SysexCodec::kRead);
        // One read for the global block and twenty for the preset list.
        QCOMPARE(reads.size(), std::size_t(21));
        QCOMPARE(reads[0].region, 4);
        QCOMPARE(reads[0].count, 19u);
        // Only the sum of the chunks is checked, not the size of each: together they have to cover
        // 8 * 2504 = 20032 bytes.
        std::uint32_t total = 0;
        for (std::size_t i = 1; i < reads.size(); ++i) {
            QCOMPARE(reads[i].region, 5);
            total += reads[i].count;
        }
        QCOMPARE(total, 20032u);
        // Encoding the page's model again and comparing it with the device image shows that the
        // chunks were joined in the right order with nothing lost.
        QVERIFY(imagewalk::encode(page->usr()) == usrImage());
        QCOMPARE(page->glob().arp.tempo.data, 120);
        // Ready: knob 1 of bank 1.
        QCOMPARE(detailTitle(page), QStringLiteral("Knob[1]"));
        QCOMPARE(spot(page, Tavex25IISpotKind::BankButton, 0)->caption(), QStringLiteral("1"));
        QVERIFY(spot(page, Tavex25IISpotKind::Knob, 0)->isMarked());
        QCOMPARE(modelFor(DesktopFilterDevice{QStringLiteral("tavex25ii"), {}})->page,
                 QStringLiteral("Tavex25IIDesktopPage"));
        // The registry has to know the page by name and also hold something that can build it.
        QVERIFY(modelFor(DesktopFilterDevice{QStringLiteral("tavex25ii"), {}})->make);
        maybeRender(page, QStringLiteral("tavex25ii-knob"));
        // Every label of the page shows in full (the lower panels' switches once lost theirs).
        QCOMPARE(elidedRowLabels(page), QStringList());
    }

    void failedReadShowsThePageText() { checkFailedLoad<Rig>(5, 2); }

    void refusedEditsShowTheDeviceAgain_data()
    {
        using Refused = RefusedEdits<Page>;
        Refused::columns();
        // Gives the switch position as 0 or 1 so that it can be compared with the number read from
        // the device. The inner lambda copies name, because it runs after this function has
        // returned.
        const auto toggle = [](const char *name) {
            return [=](Page *p) { return std::int64_t(findIn<kit::ToggleSwitch>(p, QString::fromLatin1(name))->isChecked()); };
        };
        // Reduces the device byte to 0 or 1, the same scale as the switch.
        const auto flag = [](std::uint32_t address) {
            return [=](const PageRig &rig) { return std::int64_t(rig.memory(4, address, 1).front() != 0); };
        };
        QTest::newRow("pad aftertouch") << Refused::Edit([](Page *p) {
            QTest::mouseClick(findIn<kit::ToggleSwitch>(p, QStringLiteral("PadAftertouch")), Qt::LeftButton);
        }) << Refused::Shown(toggle("PadAftertouch")) << Refused::Held(flag(4));
        // Byte 4 of the shown record is the keybed's maximum velocity, here at 2504 + 4 = 2508 in
        // region 5.
        QTest::newRow("keybed max velocity") << Refused::Edit([](Page *p) {
            typeInto(findIn<kit::NumberField>(p, QStringLiteral("MaxVel")), QStringLiteral("3"));
        }) << Refused::Shown([](Page *p) { return findIn<kit::NumberField>(p, QStringLiteral("MaxVel"))->value(); })
           << Refused::byteAt(5, kPreset + 4);
    }
    void refusedEditsShowTheDeviceAgain()
    {
        Rig rig;
        RefusedEdits<Page>::check(rig, rig.open());
    }

    // Each row gives an edit, then the region, address and exact bytes of the write it has to
    // cause. The edits are stored as functions and run later on a fresh page, so they look their
    // widgets up at that time instead of holding pointers.
    void editsWriteExactBytes_data()
    {
        PageEdits<Page>::columns();
        using Edit = PageEdits<Page>::Edit;
        const auto drop = PageEdits<Page>::pick;
        const auto type = PageEdits<Page>::type;
        // A click inverts the stored state, so the byte expected in a row depends on what
        // globImage or the chosen key byte holds.
        const auto flip = [](const char *name) {
            return Edit([=](Page *p) { QTest::mouseClick(findIn<kit::ToggleSwitch>(p, QString::fromLatin1(name)), Qt::LeftButton); });
        };
        // Controls of the detail panel, whose labels the lower panels share.
        const auto ddrop = [](const char *name, int value) {
            return Edit([=](Page *p) { findIn<kit::Dropdown>(detailBody(p), QString::fromLatin1(name))->pick(value); });
        };
        const auto dtype = [](const char *name, const char *text) {
            return Edit([=](Page *p) {
                typeInto(findIn<kit::NumberField>(detailBody(p), QString::fromLatin1(name)), QString::fromUtf8(text));
            });
        };
        // Runs two edits in order on the same page. The first usually selects the control whose
        // editor the second one needs.
        const auto then = [](Edit first, Edit second) {
            return Edit([=](Page *p) {
                first(p);
                second(p);
            });
        };
        const auto pad = [](int k) { return Edit([=](Page *p) { p->_selectPad(k); }); };
        const auto knob = [](int k) { return Edit([=](Page *p) { p->_selectKnob(k); }); };
        // Puts the byte into the page's own model before the key is selected, so the editor is
        // built from a known flag and note instead of the pattern. The device's memory is not
        // changed by this.
        const auto key = [](int k, std::uint8_t byte) {
            return Edit([=](Page *p) {
                p->_preset().key.mcpKeys[std::size_t(k)].data = byte;
                p->_selectKey(k);
            });
        };
        // The sections used here are 6 for pitch bend, 7 for the pedal and 8 for modulation.
        const auto section = [](int s) { return Edit([=](Page *p) { p->_selectSection(s); }); };
        const int p1 = int(kPreset); // the global block shows preset 2
        // The lower panels
        QTest::newRow("preset 3") << drop("presetChoice", 2) << 4 << 0 << Bytes{2};
        // Negative numbers go out as a signed byte: 256 - 3 = 253.
        QTest::newRow("keybed octave -3") << type("Octave", "-3") << 5 << p1 + 1 << Bytes{253};
        // -20 is below the lower bound, so -12 is written: 256 - 12 = 244.
        QTest::newRow("keybed transpose clamped") << type("Transpose", "-20") << 5 << p1 + 2 << Bytes{244};
        // The page opens on a knob, whose rows have no MaxVel, so this name finds the keybed's
        // field.
        QTest::newRow("keybed max velocity") << type("MaxVel", "90") << 5 << p1 + 4 << Bytes{90};
        QTest::newRow("pad curve 4") << drop("PadCurve", 4) << 4 << 1 << Bytes{4};
        QTest::newRow("pitch step 255") << type("PitchStep", "255") << 4 << 3 << Bytes{255};
        QTest::newRow("pad aftertouch on") << flip("PadAftertouch") << 4 << 4 << Bytes{1};
        QTest::newRow("port midi out") << drop("Port", 1) << 4 << 18 << Bytes{1};
        // Choice 0 stands for off and is stored as 255; the others are stored one lower than their
        // choice, so C is 0 and chord choice 3 becomes 2.
        QTest::newRow("scale off") << drop("Scale", 0) << 4 << 6 << Bytes{255};
        QTest::newRow("scale C") << drop("Scale", 1) << 4 << 6 << Bytes{0};
        QTest::newRow("chord 9th") << drop("Chord", 3) << 4 << 7 << Bytes{2};
        // Arp in its controls' order: mode, gate, octave, swing, latch, sync, time, tempo.
        QTest::newRow("arp mode") << drop("Mode", 6) << 4 << 8 << Bytes{6};
        QTest::newRow("arp gate clamped") << type("Gate", "5") << 4 << 10 << Bytes{20};
        // The label is the same as the keybed's octave, but this is the arpeggiator's choice list:
        // byte 9 of region 4 instead of byte 1 of the preset.
        QTest::newRow("arp octave") << drop("Octave", 3) << 4 << 9 << Bytes{3};
        QTest::newRow("arp swing") << type("Swing", "75") << 4 << 11 << Bytes{75};
        QTest::newRow("arp latch") << flip("Latch") << 4 << 12 << Bytes{1};
        QTest::newRow("arp sync off") << flip("Sync") << 4 << 14 << Bytes{0};
        QTest::newRow("arp time") << drop("Time", 7) << 4 << 13 << Bytes{7};
        // Both bytes have to go out in one write, low byte first: 300 = 0x012C. Two separate
        // writes could leave a mixed tempo in between.
        QTest::newRow("arp tempo 300") << type("Tempo", "300") << 4 << 16 << Bytes{0x2C, 0x01};
        // The detail panel
        QTest::newRow("pad 18 channel") << then(pad(17), ddrop("Channel", 9)) << 5 << int(padAt(1, 17)) + 1 << Bytes{9};
        QTest::newRow("pad 3 max velocity") << then(pad(2), dtype("MaxVel", "99")) << 5 << int(padAt(1, 2)) + 4 << Bytes{99};
        // The LED level uses the full byte, unlike the pad's values, which stop at 127 as the next
        // row shows.
        QTest::newRow("pad led 255") << then(pad(2), dtype("Led", "255")) << 5 << int(padAt(1, 2)) + 8 << Bytes{255};
        QTest::newRow("pad value stops at 127") << then(pad(2), dtype("Note", "200")) << 5 << int(padAt(1, 2)) + 2 << Bytes{127};
        // Type 5 has to be picked first, because that brings up the SysEx field. The write
        // expected is the one for the string: it starts at the length byte, here 5, followed by
        // the five typed bytes, and not by the rest of the 64-byte storage.
        QTest::newRow("pad sysex") << then(pad(31), then(ddrop("Type", 5), Edit([](Page *p) {
            auto *field = findIn<kit::SysExField>(p, QStringLiteral("sysexField"));
            field->editor()->setPlainText(QStringLiteral("F0 00 20 7F F7"));
            field->submit();
        }))) << 5 << int(padAt(1, 31)) + 9 << Bytes{5, 0xF0, 0x00, 0x20, 0x7F, 0xF7};
        QTest::newRow("knob 10 type CW") << then(knob(9), ddrop("Type", 3)) << 5 << int(knobAt(1, 9)) << Bytes{3};
        QTest::newRow("knob 2 speed") << then(knob(1), ddrop("Speed", 4)) << 5 << int(knobAt(1, 1)) + 1 << Bytes{4};
        QTest::newRow("knob 16 max") << then(knob(15), dtype("Max", "64")) << 5 << int(knobAt(1, 15)) + 5 << Bytes{64};
        // Enabling sets the top bit and keeps the note: 0x3C | 0x80 = 0xBC.
        QTest::newRow("mcp 1 enable") << then(key(0, 0x3C), flip("Enabled")) << 5 << p1 + 5 << Bytes{0xBC};
        // Note 0 with the flag set is still a valid key byte; switching it off has to leave 0x00.
        QTest::newRow("mcp 1 disable") << then(key(0, 0x80), flip("Enabled")) << 5 << p1 + 5 << Bytes{0x00};
        // Changing the note has to keep the flag: 61 is 0x3D, and with 0x80 it gives 0xBD. The 25
        // key bytes start at offset 5, so the last is at 29.
        QTest::newRow("mcp 25 note") << then(key(24, 0xBC), dtype("Note", "61")) << 5 << p1 + 29 << Bytes{0xBD};
        QTest::newRow("pitch channel") << then(section(6), ddrop("Channel", 4)) << 5 << p1 + 2494 << Bytes{4};
        QTest::newRow("pedal type") << then(section(7), ddrop("Type", 1)) << 5 << p1 + 2499 << Bytes{1};
        // The pedal takes the last five bytes of the record, so its Down value at 2503 is the
        // final one.
        QTest::newRow("pedal down") << then(section(7), dtype("Down", "7")) << 5 << p1 + 2503 << Bytes{7};
        QTest::newRow("modulation cc") << then(section(8), dtype("CC", "11")) << 5 << p1 + 2496 << Bytes{11};
    }
    void editsWriteExactBytes() { PageEdits<Page>::check<Rig>(); }

    // A stored tempo above its bounds shows as stored; Enter over it writes nothing, a step clamps it.
    void storedTempoOutsideTheBoundsShowsUnchanged()
    {
        Bytes glob = globImage();
        // Both bytes 0xFF make 65535, far above the upper bound of 300.
        glob[16] = 0xFF;
        glob[17] = 0xFF;
        Rig rig(usrImage(), glob);
        Page *page = rig.open();
        QVERIFY(rig.activate());
        auto *tempo = findIn<kit::NumberField>(page, QStringLiteral("Tempo"));
        QCOMPARE(tempo->box()->text(), QStringLiteral("65535"));
        // From here on, writes() holds nothing from loading or activation, so the empty check
        // below speaks for the key press alone.
        rig.dev->clearRequests();
        tempo->box()->setFocus();
        QTest::keyClick(tempo->box(), Qt::Key_Return);
        // Leaving the field is a second occasion on which an edit could be committed, so it has to
        // stay silent as well.
        tempo->box()->clearFocus();
        rig.drain(page);
        QVERIFY(rig.writes().empty());
        // One plain step down would give 65534; the result is brought into the bounds instead and
        // goes out as 300, or 0x2C 0x01.
        QTest::mouseClick(tempo->downButton(), Qt::LeftButton);
        rig.drain(page);
        rig.expectLastWrite(4, 16, Bytes{0x2C, 0x01});
    }

    // A refused write is read again at the next poll: the knob's editor is not rebuilt for it, so the field
    // being typed in keeps its text and focus, and Enter writes it.
    void reReadAfterARefusedWriteKeepsTyping()
    {
        Rig rig;
        Page *page = rig.open();
        QVERIFY(rig.activate());
        page->_selectKnob(0);
        // The address passed is that of the Max value of the first knob, 2504 + 30 + 5 = 2539.
        // Taking it from the model's addr keeps it right for whichever preset is shown.
        checkReReadKeepsTyping(rig, page, findIn<kit::NumberField>(page, QStringLiteral("Min")),
                               findIn<kit::NumberField>(page, QStringLiteral("Max")), 5,
                               std::uint32_t(page->_preset().knobs[0].values[2].addr));
    }

    void padColourIsOneThreeByteWrite()
    {
        // Preset index 3 is shown here, so an address worked out for the default preset would not
        // match.
        Rig rig(usrImage(), globImage(3));
        Page *page = rig.open();
        page->_selectPad(18);
        rig.dev->clearRequests();
        QPushButton *swatch = findIn<QPushButton>(page, QStringLiteral("padColor"));
        QVERIFY(swatch);
        QCOMPARE(swatch->accessibleName(), QStringLiteral("Pad 19 color"));
        // Cancelled: nothing.
        rig.openDialog(swatch);
        auto *picker = shownColorPicker(&rig.env.view());
        QVERIFY(picker);
        pressColorDialogButton(picker, QStringLiteral("cancelButton"));
        // Gives a wrongly sent write time to turn up before the list is checked.
        settle(20);
        QVERIFY(rig.writes().empty());

        rig.openDialog(swatch);
        // The dialog has been opened anew, so the picker is looked up again instead of reusing the
        // pointer to the cancelled one.
        picker = shownColorPicker(&rig.env.view());
        QVERIFY(picker);
        maybeRender(page, QStringLiteral("tavex25ii-colour"));
        picker->setColor(QColor(255, 128, 0));
        pressColorDialogButton(picker, QStringLiteral("confirmButton"));
        rig.drain(page);
        const auto writes = rig.writes(5);
        QCOMPARE(writes.size(), std::size_t(1));
        // The colour starts five bytes into the pad: 7512 + 126 + 18 * 74 + 5 = 8975. One write
        // for all three parts means the device never holds half of a new colour.
        QCOMPARE(writes[0].first, padAt(3, 18) + 5);
        // The extra parentheses are needed: without them the macro would split its argument at the
        // commas inside the braces.
        QVERIFY((writes[0].second == Bytes{0xFF, 0x80, 0x00}));
        QCOMPARE(page->_preset().pads[18].color[1].data, 0x80);
    }

    void bankSwitchKeepsThePlaceOfTheSelection()
    {
        Rig rig;
        Page *page = rig.open();
        kit::HotSpot *bank = spot(page, Tavex25IISpotKind::BankButton, 0);
        // Knob 11 chosen earlier, a pad now.
        page->_selectKnob(10);
        page->_selectPad(2);
        QCOMPARE(detailTitle(page), QStringLiteral("Pad[3]"));
        // A bank holds 16 pads and 8 knobs. Switching keeps the place within the bank, so pad
        // index 2 becomes 2 + 16 = 18, while knob index 10 already lies in the second bank and
        // stays.
        QTest::mouseClick(bank, Qt::LeftButton);
        QCOMPARE(page->bank(), 1);
        QCOMPARE(page->selectedPad(), 18);
        QCOMPARE(page->selectedKnob(), 10);
        QCOMPARE(detailTitle(page), QStringLiteral("Pad[19]"));
        QCOMPARE(bank->caption(), QStringLiteral("2"));
        QCOMPARE(spot(page, Tavex25IISpotKind::Pad, 0)->toolTip(), QStringLiteral("Pad 17"));
        // The captions follow the bank too: the last of the eight knob spots now stands for 7 + 8
        // + 1 = 16.
        QCOMPARE(spot(page, Tavex25IISpotKind::Knob, 7)->caption(), QStringLiteral("16"));
        QVERIFY(spot(page, Tavex25IISpotKind::Pad, 2)->isMarked());
        // The fifth pad spot of bank 2 is pad index 20.
        QTest::mouseClick(spot(page, Tavex25IISpotKind::Pad, 4), Qt::LeftButton);
        QCOMPARE(page->selectedPad(), 20);
        QCOMPARE(detailTitle(page), QStringLiteral("Pad[21]"));
        QVERIFY(spot(page, Tavex25IISpotKind::Pad, 4)->isMarked());
        maybeRender(page, QStringLiteral("tavex25ii-pad-bank2"));
        QTest::mouseClick(bank, Qt::LeftButton);
        // Back in the first bank, pad 20 becomes 20 - 16 = 4 and knob 10 becomes 10 - 8 = 2,
        // although the knob is not the control being shown.
        QCOMPARE(page->selectedPad(), 4);
        QCOMPARE(page->selectedKnob(), 2);
        QCOMPARE(page->section(), int(Page::PadSection));
        QTest::mouseClick(spot(page, Tavex25IISpotKind::Knob, 1), Qt::LeftButton);
        QCOMPARE(detailTitle(page), QStringLiteral("Knob[2]"));
    }

    void tapsOnThePictureChooseTheirControl_data()
    {
        QTest::addColumn<QPointF>("at"); // picture units
        QTest::addColumn<QString>("title");
        // The 25 keys are numbered in semitones from the low C, so C# is 2, D is 3 and the A# of
        // the second octave is 12 + 11 = 23.
        QTest::newRow("black key C#") << QPointF(97, 400) << "MCP[2]";
        QTest::newRow("white key C below the black") << QPointF(60, 500) << "MCP[1]";
        // This height is also within the reach of the black keys, so here it is the horizontal
        // position that has to pick the white one.
        QTest::newRow("white key D between blacks") << QPointF(130, 350) << "MCP[3]";
        QTest::newRow("black key A# top right") << QPointF(820, 300) << "MCP[23]";
        QTest::newRow("last white key") << QPointF(900, 480) << "MCP[25]";
        QTest::newRow("pitch wheel") << QPointF(62, 120) << "Pitch Bend";
        QTest::newRow("modulation wheel") << QPointF(125, 120) << "Modulation";
        QTest::newRow("pedal socket") << QPointF(181, 14) << "Pedal";
        QTest::newRow("knob 8") << QPointF(885, 65) << "Knob[8]";
        QTest::newRow("pad 16") << QPointF(885, 190) << "Pad[16]";
    }
    void tapsOnThePictureChooseTheirControl()
    {
        QFETCH(QPointF, at);
        QFETCH(QString, title);
        Rig rig;
        Page *page = rig.open();
        Tavex25IIDevicePanel *panel = page->devicePanel();
        // The points are given in picture units and have to be scaled to the size at which the
        // panel is drawn.
        const QPoint where = (at * panel->scale()).toPoint();
        // The widget is found by position, as for a real press, instead of by its table entry.
        // That way a key covered by its neighbour or set in the wrong place shows up as the wrong
        // title.
        QWidget *hit = panel->childAt(where);
        QVERIFY(hit);
        // mouseClick expects a position relative to the clicked widget, so the panel's point is
        // converted first.
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(panel, where));
        QCOMPARE(detailTitle(page), title);
        if (title.startsWith(QStringLiteral("MCP")))
            QVERIFY(static_cast<kit::HotSpot *>(hit)->isMarked());
    }

    void rowsFollowTheType_data()
    {
        QTest::addColumn<int>("kind"); // 0 pad, 1 knob
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("typeShown");
        QTest::addColumn<QStringList>("labels");
        const QString t = QStringLiteral("Type"), ch = QStringLiteral("Channel"), color = QStringLiteral("Color"),
                      led = QStringLiteral("Led");
        QTest::newRow("note") << 0 << 0 << "Note" << QStringList{t, ch, "Note", "MinVel", "MaxVel", color, led};
        QTest::newRow("cc toggle") << 0 << 1 << "CC Toggle" << QStringList{t, ch, "CC", "Value1", "Value2", color, led};
        QTest::newRow("momentary") << 0 << 2 << "Momentary" << QStringList{t, ch, "CC", "Up", "Down", color, led};
        QTest::newRow("program") << 0 << 3 << "Program Change" << QStringList{t, ch, "LSB", "MSB", "Program", color, led};
        QTest::newRow("mcp") << 0 << 4 << "MCP" << QStringList{t, ch, "Note", color, led};
        // Custom is the one pad type without a channel row; Comp MCP has both the channel and the
        // string.
        QTest::newRow("custom") << 0 << 5 << "Custom" << QStringList{t, "SysEx (HEX)", color, led};
        QTest::newRow("comp mcp") << 0 << 6 << "Comp MCP" << QStringList{t, ch, "SysEx (HEX)", color, led};
        // Above the list: the last item shown, the rows of the byte itself.
        QTest::newRow("pad type 9") << 0 << 9 << "Comp MCP" << QStringList{t, ch, "CC", "Value1", "Value2", color, led};
        QTest::newRow("knob cc") << 1 << 0 << "CC" << QStringList{t, ch, "Speed", "CC", "Min", "Max"};
        QTest::newRow("knob aftertouch") << 1 << 1 << "Aftertouch" << QStringList{t, ch, "Speed", "Min", "Max"};
        QTest::newRow("knob pitch") << 1 << 2 << "Pitch" << QStringList{t, ch, "Speed", "Min", "Max"};
        QTest::newRow("knob cw") << 1 << 3 << "CW" << QStringList{t, ch, "Speed", "CC", "Left", "Right"};
        // The name falls back to the last one in the list, but the CC, Left and Right rows belong
        // to type 3 alone, so type 7 gets the plain Min and Max.
        QTest::newRow("knob type 7") << 1 << 7 << "CW" << QStringList{t, ch, "Speed", "Min", "Max"};
    }
    void rowsFollowTheType()
    {
        QFETCH(int, kind);
        QFETCH(int, type);
        QFETCH(QString, typeShown);
        QFETCH(QStringList, labels);
        Bytes usr = usrImage();
        // The byte is changed before the Rig is built so that the page reads it from the device
        // like any stored type. Index 5 of the shown preset is address 3000 for a pad and 2564 for
        // a knob.
        usr[kind == 0 ? padAt(1, 5) : knobAt(1, 5)] = std::uint8_t(type);
        Rig rig(usr);
        Page *page = rig.open();
        if (kind == 0)
            page->_selectPad(5);
        else
            page->_selectKnob(5);
        QCOMPARE(detailLabels(page), labels);
        QCOMPARE(findIn<kit::Dropdown>(detailBody(page), QStringLiteral("Type"))->currentText(), typeShown);
        // The field must be gone, not merely hidden, for the other types, and a knob of any type
        // never has one.
        QCOMPARE(findIn<kit::SysExField>(page, QStringLiteral("sysexField")) != nullptr, kind == 0 && (type == 5 || type == 6));
        if (type == 5 || type == 6 || type == 3)
            maybeRender(page, QStringLiteral("tavex25ii-%1-type%2").arg(kind == 0 ? "pad" : "knob").arg(type));
        // Showing a record must not correct it: a type outside the list stays in the device as it
        // was until the user picks another.
        QVERIFY(rig.writes().empty());
    }

    void otherSectionsAndTheirRows()
    {
        Bytes usr = usrImage();
        // The flag is set and the note is 0, so the switch has to be on while the number still
        // reads 0.
        usr[kPreset + 5] = 0x80;
        Rig rig(usr);
        Page *page = rig.open();
        page->_selectKey(0);
        QCOMPARE(detailLabels(page), (QStringList{QStringLiteral("Enabled"), QStringLiteral("Note")}));
        QVERIFY(findIn<kit::ToggleSwitch>(page, QStringLiteral("Enabled"))->isChecked());
        QCOMPARE(findIn<kit::NumberField>(detailBody(page), QStringLiteral("Note"))->box()->text(), QStringLiteral("0"));
        maybeRender(page, QStringLiteral("tavex25ii-mcp"));
        page->_selectSection(6);
        QCOMPARE(detailTitle(page), QStringLiteral("Pitch Bend"));
        QCOMPARE(detailLabels(page), QStringList{QStringLiteral("Channel")});
        page->_selectSection(7);
        QCOMPARE(detailTitle(page), QStringLiteral("Pedal"));
        QCOMPARE(detailLabels(page), (QStringList{QStringLiteral("Type"), QStringLiteral("Channel"), QStringLiteral("CC"),
                                                  QStringLiteral("Up"), QStringLiteral("Down")}));
        maybeRender(page, QStringLiteral("tavex25ii-pedal"));
        page->_selectSection(8);
        QCOMPARE(detailTitle(page), QStringLiteral("Modulation"));
        QCOMPARE(detailLabels(page), (QStringList{QStringLiteral("Channel"), QStringLiteral("CC"), QStringLiteral("Min"),
                                                  QStringLiteral("Max")}));
        maybeRender(page, QStringLiteral("tavex25ii-modulation"));
        // Another preset keeps the section and shows its record.
        page->_selectPad(3);
        // The choice counts from 0, so this shows the sixth record, and the expected LED level
        // comes from padAt(5, 3) + 8 = 12876.
        findIn<kit::Dropdown>(page, QStringLiteral("presetChoice"))->pick(5);
        QCOMPARE(page->section(), int(Page::PadSection));
        QCOMPARE(page->selectedPad(), 3);
        QCOMPARE(findIn<kit::NumberField>(detailBody(page), QStringLiteral("Led"))->value(),
                 std::int64_t(usr[padAt(5, 3) + 8]));
        // Pitch bend has just a channel row, so once the pad editor is gone the name MaxVel can be
        // looked up from the page itself.
        page->_selectSection(6); // the keybed's MaxVel alone on screen
        QCOMPARE(findIn<kit::NumberField>(page, QStringLiteral("MaxVel"))->value(), std::int64_t(usr[5 * kPreset + 4]));
        // Choosing the preset sends a write of its own, which is let through before the Rig goes
        // away.
        rig.drain(page);
    }

    void presetByteAboveSevenShowsPresetEightAndWritesNothing()
    {
        Rig rig(usrImage(), globImage(9));
        Page *page = rig.open();
        QCOMPARE(findIn<kit::Dropdown>(page, QStringLiteral("presetChoice"))->shownValue(), 7);
        // The eighth record is the one displayed: its minimum velocity is at 7 * 2504 + 3 = 17531.
        QCOMPARE(findIn<kit::NumberField>(page, QStringLiteral("MinVel"))->value(), std::int64_t(usrImage()[7 * kPreset + 3]));
        // The wait lets a late write appear, because the page must not replace the stored 9 with
        // the 7 it shows.
        settle(50);
        QVERIFY(rig.writes().empty());
    }

    // Qt Test pairs a slot with the one of the same name ending in _data, so both names have to
    // change together. The bodies live in the shared checks and learn about this page through
    // facts().
    void factoryReset_data() { Checks::factoryResetData(facts()); }
    void factoryReset() { Checks::factoryReset(facts()); }
    void clickedDialogsGiveTheFocusBack_data() { Checks::clickedDialogsGiveTheFocusBackData(facts()); }
    void clickedDialogsGiveTheFocusBack() { Checks::clickedDialogsGiveTheFocusBack(facts()); }
    void spaceAfterClickedDialogsStaysOnThePage() { Checks::spaceAfterClickedDialogsStaysOnThePage(facts()); }
    void resetCancelledSendsNothing() { Checks::resetCancelledSendsNothing(facts()); }
    void exportWritesTheShownRecord_data() { Checks::exportData(); }
    void exportWritesTheShownRecord() { Checks::exportWritesTheShownRecord(facts()); }
    void importWritesTheShownPresetAndReReads() { Checks::importWritesTheShownPresetAndReReads(facts()); }
    void importIntoTheShownPreset_data() { Checks::importData(facts()); }
    void importIntoTheShownPreset() { Checks::importIntoTheShownPreset(facts()); }
    void fileDialogsLeaveThePageIdle() { Checks::fileDialogsLeaveThePageIdle(facts()); }

    void calibrationReadsTheSixteenPadsOfRegionThree()
    {
        // The Rig fills region 3 with 200 zero bytes, so the calibration read has data to return.
        Rig rig;
        Page *page = rig.open();
        checkCalibrationRead(rig, page);
        maybeRender(page, QStringLiteral("tavex25ii-calibration"));
    }

    void saveCommitsRegionFive()
    {
        Rig rig;
        Page *page = rig.open();
        // The log is attached before the save starts so that its messages are caught.
        ToastLog toasts(page);
        checkSaveCommitsRegionFive(rig, page, toasts);
    }

    void monitorShowsWhatTheDeviceSends()
    {
        Rig rig;
        Page *page = rig.open();
        // The monitor comes from the page itself, so the check covers the path from the device
        // through the page and not a separate widget.
        checkMonitorFeed(rig, page, page->monitor(), QStringLiteral("tavex25ii-monitor"));
    }
};

// Supplies main() and the application object the widgets need. The .moc file is included after it
// because the class with Q_OBJECT is declared in a source file, not in a header.
QTEST_MAIN(TestTavex25IIPage)
#include "test_tavex25ii_page.moc"
