/*
 * Drives the TAVEX25 editor page against a simulated device and checks that each edit sends the
 * expected bytes and that the page follows what the device holds. A Rig loads the device with a
 * global block (region 4), eight preset records (region 5) and calibration data (region 3), then
 * opens the page. Tests choose a tab, act on a widget, drain the traffic, and compare the writes,
 * the device memory, the page's model and the shown text. Checks that need only a few facts about
 * this device run through shared templates fed by facts(). Expected addresses are worked out by
 * hand from the record layout, so a layout change must be carried through here too.
 */
#include "lib/core/devices/tavex25/tavex25_data.h"
#include "lib/desktop/editor_registry.h"
#include "lib/desktop/pages/kit/color_picker.h"
#include "lib/desktop/pages/kit/midi_monitor.h"
#include "lib/desktop/pages/kit/number_field.h"
#include "lib/desktop/pages/kit/picture_panel.h"
#include "lib/desktop/pages/kit/sysex_field.h"
#include "lib/desktop/pages/tavex25/tavex25_desktop_page.h"
#include "lib/desktop/pages/tavex25/tavex25_device_panel.h"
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
#include "tests/support/scripted_chooser.h"
#include "tests/support/test_files.h"
#include "tests/support/typed_text_checks.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>


using Page = Tavex25DesktopPage;

namespace {

const QString kPort = QStringLiteral("TAVEX25");
// Bytes in one preset record. Record p starts at p * 474, so preset index 1, which globImage()
// selects by default, starts at 474, and eight records take 3792 bytes.
constexpr std::uint32_t kPreset = 474;

// Builds the 19-byte global block. Offset 0 is the zero-based preset index, so the default 1 is
// the entry shown as preset 2.
Bytes globImage(std::uint8_t preset = 1)
{
    // Offsets used by the tests: 4 aftertouch, 6 scale, 7 chord, 10 gate, 12 latch, and 16 with 17
    // the tempo, low byte first, so 120, 0 reads as 120.
    Bytes g{preset, 2, 3, 100, 0, 0, 0, 255, 2, 1, 50, 60, 0, 3, 1, 0, 120, 0, 1};
    return g;
}

// Preset records with valid types: every pad a note, knobs CC, buttons CC Single.
Bytes usrImage(unsigned seed = 1)
{
    // The pattern fills every byte, which lets a misplaced read or write show up. The loop below
    // then overwrites just the bytes that must hold a valid value.
    Bytes u = patternImage(Tavex25UsrListData::kSize, seed);
    for (std::uint32_t p = 0; p < 8; ++p) {
        const std::uint32_t base = p * kPreset;
        // Octave and transpose, both signed bytes. Zero lies inside their bounds of -3..3 and
        // -12..12, so a test that wants a value out of bounds has to set it itself.
        u[base + 1] = 0;
        u[base + 2] = 0;
        for (int b = 0; b < 3; ++b) {
            // Three button records of 70 bytes start at 30, 100 and 170: PLAY, STOP and REC. Their
            // first byte is the type.
            u[base + 30 + 70 * b] = 0;
            // Offset 5 of a button record is the length byte of its SysEx string, so each string
            // starts out 3 bytes long whatever the pattern would have put there.
            u[base + 35 + 70 * b] = 3;
        }
        for (int k = 0; k < 16; ++k) {
            // Sixteen knob records of 6 bytes start at 240 and end where the pads begin: 240 + 16
            // * 6 = 336.
            u[base + 240 + 6 * k] = 0;
            // Sixteen pad records of 8 bytes: type, channel, three values, then red, green and
            // blue from offset 5.
            u[base + 336 + 8 * k] = 0;
        }
    }
    return u;
}

// Device memory and page for one test. A test that needs special stored bytes changes an image
// before it builds the Rig, so that the page's first load already sees them.
struct Rig : PageRig {
    explicit Rig(Bytes usr = usrImage(), Bytes glob = globImage())
        : PageRig(kPort, QStringLiteral("TAVEX25_0"), {{4, 0, glob}, {5, 0, usr}, {3, 0, Bytes(200, 0)}})
    {
    }
    Page *open(bool wait = true) { return PageRig::open<Page>(QStringLiteral("TAVEX25"), QStringLiteral("tavex25.svg"), wait); }
};

// Finds the editor box by its title label and returns the label's parent, which holds that
// editor's rows. Several editors on a tab have rows with equal names, such as Channel or Type, so
// a search has to start from this box. The right tab must be chosen first, otherwise the result is
// null.
QWidget *editorTitled(Page *page, const QString &title)
{
    for (QLabel *l : page->findChildren<QLabel *>(QStringLiteral("editorTitle"))) {
        // Only a visible label counts, so an editor that is hidden at the moment is never
        // returned.
        if (l->isVisible() && l->text() == title)
            return l->parentWidget();
    }
    return nullptr;
}

// Leaves a field as a tap elsewhere does, and lets what it writes arrive.
void leave(PageRig &rig, kit::EditorPage *page, kit::NumberField *field)
{
    // Losing the focus is what ends an edit in the box. The drain afterwards gives a write the
    // time to reach the device, so a following check that nothing was written means something.
    field->box()->clearFocus();
    rig.drain(page);
}

using Checks = PresetBlockChecks<Rig, Page>;

// Describes this device to the shared preset block checks. The initializers must keep the order in
// which PresetBlockFacts declares its members, as C++ demands of designated initializers.
PresetBlockFacts<Page> facts()
{
    // The addresses fit together: the PLAY record sits at 30 and its string at 30 + 5 = 35, and
    // type 4 is the one that shows the SysEx field.
    return {.name = QStringLiteral("tavex25"),
            .extension = QStringLiteral("qzc"),
            .factoryAsset = QStringLiteral("assets/bin/TVXF.bin"),
            .presetSize = kPreset,
            .presetCount = 8,
            .goodFactorySize = 4000,
            .presetChoice = QStringLiteral("Preset"),
            .usrImage = usrImage,
            .globImage = globImage,
            .sysexControl = [](std::uint32_t p) { return p * kPreset + 30; }, // PLAY
            .customType = 4,
            .stringAt = 5,
            .sysexField = [](Page *p) {
                // The transport tab has to be chosen before the search, because the field belongs
                // to its PLAY editor.
                p->_selectDetail(10);
                return findIn<kit::SysExField>(p, QStringLiteral("sysexField-0"));
            },
            .editable = [](Page *p, bool enabled) {
                // Compares with the wanted state instead of returning the state, so one function
                // can test for a locked page as well as for an unlocked one.
                return findIn<kit::Dropdown>(p, QStringLiteral("Preset"))->isEnabled() == enabled;
            },
            .showActions = [](Page *p) { p->_selectLeft(3); },
            .calibrateButton = [](Page *p) -> QWidget * {
                p->_selectLeft(3);
                return findIn<QPushButton>(p, QStringLiteral("calibrateButton"));
            },
            .swatch = [](Page *p) -> QWidget * {
                p->_selectDetail(0);
                return findIn<QPushButton>(p, QStringLiteral("padColor"));
            },
            .sideActionsWait = true};
}

} // namespace

// The tests written out here each build their own Rig and the class has no fields, so no test
// depends on what another left behind. A slot whose name ends in _data fills the table for the
// slot of the same name, which Qt Test then runs once per row.
class TestTavex25Page : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this slot once before the other tests, so the look is ready when the first
    // page is built.
    void initTestCase() { preparePageLook(QStringLiteral(VELORAN_SOURCE_DIR)); }

    void loadReadsTheGlobalBlockThenFourPresetChunks()
    {
        // Loading takes five reads: one for the whole global block, 19 bytes, and four that
        // together cover region 5.
        Rig rig;
        Page *page = rig.open();
        const auto reads = rig.requests(SysexCodec::kRead);
        QCOMPARE(reads.size(), std::size_t(5));
        QCOMPARE(reads[0].region, 4);
        QCOMPARE(reads[0].count, 19u);
        for (std::size_t i = 1; i < 5; ++i)
            QCOMPARE(reads[i].region, 5);
        // Encoding the parsed presets must give back the very image the device was loaded with,
        // which proves that the chunks were joined in order and that no byte was lost in parsing.
        QVERIFY(imagewalk::encode(page->usr()) == usrImage());
        QCOMPARE(page->glob().arp.tempo.data, 120);
        // The model is looked up once in lower case and once in upper case, since the lookup must
        // not depend on the case of the name.
        QVERIFY(modelFor(DesktopFilterDevice{QStringLiteral("tavex25"), {}}) != nullptr);
        QCOMPARE(modelFor(DesktopFilterDevice{QStringLiteral("TAVEX25"), {}})->page, QStringLiteral("Tavex25DesktopPage"));
        maybeRender(page, QStringLiteral("tavex25-arp"));
    }

    void failedReadShowsThePageText() { checkFailedLoad<Rig>(5, 2); }

    void editsWriteExactBytes_data()
    {
        // Each row holds an edit, the region, the address inside it, and the exact bytes the edit
        // must write there.
        PageEdits<Page>::columns();
        using Edit = PageEdits<Page>::Edit;
        const auto drop = PageEdits<Page>::pick;
        const auto type = PageEdits<Page>::type;
        // Wraps an edit so that a left tab is chosen first. The inner lambda captures by value
        // because it runs long after this call has returned.
        const auto left = [](int tab, Edit then) {
            return Edit([=](Page *p) {
                p->_selectLeft(tab);
                then(p);
            });
        };
        const auto detail = [](int tab, Edit then) {
            return Edit([=](Page *p) {
                p->_selectDetail(tab);
                then(p);
            });
        };
        // The list starts with an off entry that is stored as 255, so list index i is stored as i
        // - 1: index 1 gives 0, and for the chord index 3 gives 2.
        QTest::newRow("scale off") << left(1, drop("Scale", 0)) << 4 << 6 << Bytes{255};
        QTest::newRow("scale C") << left(1, drop("Scale", 1)) << 4 << 6 << Bytes{0};
        QTest::newRow("chord 9th") << left(1, drop("Chord", 3)) << 4 << 7 << Bytes{2};
        QTest::newRow("aftertouch on") << left(2, Edit([](Page *p) {
            QTest::mouseClick(findIn<kit::ToggleSwitch>(p, QStringLiteral("Aftertouch")), Qt::LeftButton);
        })) << 4 << 4 << Bytes{1};
        // 300 is 0x012C and goes out low byte first. Tempo and Gate name no tab, so these rows
        // rely on the left tab that is shown when the page opens.
        QTest::newRow("tempo 300") << type("Tempo", "300") << 4 << 16 << Bytes{0x2C, 0x01};
        // 5 lies below the lowest gate the field accepts, so 20 is written.
        QTest::newRow("gate clamped") << type("Gate", "5") << 4 << 10 << Bytes{20};
        QTest::newRow("preset 3") << left(3, drop("Preset", 2)) << 4 << 0 << Bytes{2};
        // Negative numbers are stored as signed bytes: -3 becomes 256 - 3 = 253.
        QTest::newRow("octave -3") << detail(4, type("Octave", "-3")) << 5 << int(kPreset + 1) << Bytes{253};
        // The typed -20 is first limited to -12, then stored as 256 - 12 = 244.
        QTest::newRow("transpose -12") << detail(4, type("Transpose", "-20")) << 5 << int(kPreset + 2) << Bytes{244};
        QTest::newRow("mcp toggle on") << detail(4, Edit([](Page *p) {
            // The pattern byte is replaced in the page's model by a known one, and the rebuild
            // makes the widgets show it. The toggle is bit 7 and the note is the lower seven bits,
            // so switching on turns 0x3C into 0xBC.
            p->_preset().key.mcpKeys[0].data = 0x3C;
            p->rebuild();
            QTest::mouseClick(findIn<QPushButton>(p, QStringLiteral("mcpToggle")), Qt::LeftButton);
        })) << 5 << int(kPreset + 5) << Bytes{0xBC};
        QTest::newRow("mcp note 61") << detail(4, Edit([](Page *p) {
            // Starts with the toggle on. Typing note 61, or 0x3D, must keep bit 7, which gives
            // 0xBD and not 0x3D.
            p->_preset().key.mcpKeys[0].data = 0xBC;
            p->rebuild();
            typeInto(findIn<kit::NumberField>(p, QStringLiteral("MCP Note 1")), QStringLiteral("61"));
        })) << 5 << int(kPreset + 5) << Bytes{0xBD};
        // Pads are 8 bytes apart, so the channel of pad 2 lies at 474 + 336 + 8 + 1 = 819.
        QTest::newRow("pad 2 channel") << detail(0, Edit([](Page *p) {
            editorTitled(p, QStringLiteral("Pad 2"))->findChild<kit::Dropdown *>(QStringLiteral("Channel"))->pick(9);
        })) << 5 << int(kPreset + 336 + 8 + 1) << Bytes{9};
        // Knob 6 is the sixth record, so five records of 6 bytes come before it, and Max is its
        // last byte: 474 + 240 + 30 + 5 = 749.
        QTest::newRow("knob 6 max") << detail(6, Edit([](Page *p) {
            typeInto(editorTitled(p, QStringLiteral("Knob 6"))->findChild<kit::NumberField *>(QStringLiteral("Max")),
                     QStringLiteral("99"));
        })) << 5 << int(kPreset + 240 + 6 * 5 + 5) << Bytes{99};
        // Offset 473 is the last byte of the 474-byte record, so a write one byte too far would
        // land in the next preset.
        QTest::newRow("pedal down") << detail(9, type("Down", "7")) << 5 << int(kPreset + 473) << Bytes{7};
        QTest::newRow("sysex run") << detail(10, Edit([](Page *p) {
            // The SysEx field exists only for type 4, so the type has to be picked before the
            // field is looked up.
            editorTitled(p, QStringLiteral("PLAY"))->findChild<kit::Dropdown *>(QStringLiteral("Type"))->pick(4);
            auto *field = findIn<kit::SysExField>(p, QStringLiteral("sysexField-0"));
            field->editor()->setPlainText(QStringLiteral("F0 00 20 7F F7"));
            field->submit();
        })) << 5 << int(kPreset + 35) << Bytes{5, 0xF0, 0x00, 0x20, 0x7F, 0xF7};
    }
    void editsWriteExactBytes() { PageEdits<Page>::check<Rig>(); }

    void refusedEditsShowTheDeviceAgain_data()
    {
        using Refused = RefusedEdits<Page>;
        // A row has three parts: the edit, a function that reads the value from the widget, and
        // one that reads the same value from the device memory. Both readings are turned into
        // 64-bit integers so that they can be compared for every kind of control.
        Refused::columns();
        const std::uint32_t latch = 12;
        QTest::newRow("arp latch") << Refused::Edit([](Page *p) {
            // The edit and the reading both choose the tab themselves, so neither depends on which
            // tab an earlier step left open.
            p->_selectLeft(0);
            QTest::mouseClick(findIn<kit::ToggleSwitch>(p, QStringLiteral("Latch")), Qt::LeftButton);
        }) << Refused::Shown([](Page *p) {
            p->_selectLeft(0);
            return std::int64_t(findIn<kit::ToggleSwitch>(p, QStringLiteral("Latch"))->isChecked());
        })
           << Refused::Held([=](const PageRig &rig) { return std::int64_t(rig.memory(4, latch, 1).front() != 0); });
        QTest::newRow("keybed octave") << Refused::Edit([](Page *p) {
            p->_selectDetail(4);
            typeInto(findIn<kit::NumberField>(p, QStringLiteral("Octave")), QStringLiteral("2"));
        }) << Refused::Shown([](Page *p) {
            p->_selectDetail(4);
            return findIn<kit::NumberField>(p, QStringLiteral("Octave"))->value();
        })
           << Refused::Held([](const PageRig &rig) {
                  // The byte is read as signed, as the field shows it; without this a stored -1
                  // would compare as 255.
                  return std::int64_t(AddrSigned8Data::fromByte(rig.memory(5, kPreset + 1, 1).front()));
              });
        QTest::newRow("pad 2 channel") << Refused::Edit([](Page *p) {
            p->_selectDetail(0);
            editorTitled(p, QStringLiteral("Pad 2"))->findChild<kit::Dropdown *>(QStringLiteral("Channel"))->pick(9);
        }) << Refused::Shown([](Page *p) {
            p->_selectDetail(0);
            return std::int64_t(editorTitled(p, QStringLiteral("Pad 2"))->findChild<kit::Dropdown *>(QStringLiteral("Channel"))->shownValue());
        }) << Refused::Held([](const PageRig &rig) {
            // The channel byte comes from the pattern and may exceed 15. It is limited here
            // because the drop-down can show nothing beyond its last entry.
            return std::int64_t(std::min<int>(rig.memory(5, kPreset + 336 + 8 + 1, 1).front(), 15));
        });
    }
    void refusedEditsShowTheDeviceAgain()
    {
        Rig rig;
        RefusedEdits<Page>::check(rig, rig.open());
    }

    void padColourIsOneThreeByteWrite()
    {
        Rig rig(usrImage(), globImage(1));
        Page *page = rig.open();
        page->_selectDetail(0);
        // Forgets the reads of the load, so that what is recorded from here on belongs to the
        // colour edit.
        rig.dev->clearRequests();
        QPushButton *swatch = nullptr;
        for (QPushButton *b : page->findChildren<QPushButton *>(QStringLiteral("padColor"))) {
            if (b->accessibleName() == QStringLiteral("Pad 3 color"))
                swatch = b;
        }
        QVERIFY(swatch);
        rig.openDialog(swatch);
        auto *picker = shownColorPicker(&rig.env.view());
        QVERIFY(picker);
        maybeRender(page, QStringLiteral("tavex25-colour"));
        picker->setColor(QColor(255, 128, 0));
        pressColorDialogButton(picker, QStringLiteral("confirmButton"));
        rig.drain(page);
        const auto writes = rig.writes(5);
        // One write for all three components: the device never holds a colour that is half old and
        // half new between two writes.
        QCOMPARE(writes.size(), std::size_t(1));
        // Pad 3 has two pads before it and its colour starts at offset 5: 474 + 336 + 2 * 8 + 5 =
        // 831.
        QCOMPARE(writes[0].first, 831u);
        QVERIFY((writes[0].second == Bytes{0xFF, 0x80, 0x00}));
    }

    // The colour goes to the pad of the preset whose swatch was tapped, also when the device shows another
    // preset by the time the dialog closes.
    void padColourLandsInThePresetTapped()
    {
        Rig rig(usrImage(), globImage(1));
        Page *page = rig.open();
        page->_selectDetail(0);
        QPushButton *swatch = nullptr;
        for (QPushButton *b : page->findChildren<QPushButton *>(QStringLiteral("padColor"))) {
            if (b->accessibleName() == QStringLiteral("Pad 3 color"))
                swatch = b;
        }
        QVERIFY(swatch);
        rig.openDialog(swatch);
        auto *picker = shownColorPicker(&rig.env.view());
        QVERIFY(picker);
        // Changes the preset index in the device memory while the dialog is still open. The page
        // learns of it only through the poll started next.
        rig.dev->load(4, 0, {5});
        page->_poll();
        // Waits for the end of the poll as well as for the new index, so that the page really
        // shows preset index 5 before the colour is confirmed.
        rig.waitUntil([page] { return !page->isPolling() && page->glob().presetIndex() == 5; });
        // The colour of pad 3 in the preset now shown: 5 * 474 + 341 + 16 = 2727. It is kept to
        // prove that this preset stays untouched.
        const Bytes shownBefore = rig.memory(5, 5 * kPreset + 341 + 16, 3);
        rig.dev->clearRequests();
        picker->setColor(QColor(255, 128, 0));
        pressColorDialogButton(picker, QStringLiteral("confirmButton"));
        rig.drain(page);
        // 831 lies in record 1, where the swatch was tapped. With the preset shown at confirmation
        // the address would have been 2727.
        rig.expectLastWrite(5, 831, Bytes{0xFF, 0x80, 0x00});
        QCOMPARE(page->usr().presets[1].pads[2].color[1].data, 0x80);
        QVERIFY(rig.memory(5, 5 * kPreset + 341 + 16, 3) == shownBefore);
        // The page's model is checked as well as the device, since a colour put into the wrong
        // record of the model would show on the page without any write to reveal it.
        QCOMPARE(page->usr().presets[5].pads[2].color[1].data, std::int64_t(shownBefore[1]));
    }

    void pollAppliesTheDeviceBlockAndDropsRacedResults()
    {
        Rig rig;
        Page *page = rig.open();
        // The device changes its preset: the next poll shows it.
        rig.dev->load(4, 0, {5});
        rig.pollOnce(page);
        QCOMPARE(page->glob().presetIndex(), 5);

        // The poll's read waits at the device while the test edits.
        const auto pollWithItsReadHeld = [&](const std::function<void()> &edit) {
            // The hold is set before the poll starts, as the reply could otherwise arrive before
            // the edit is made.
            rig.dev->holdReply(SysexCodec::kRead, 4, SimDevice::Hold::UntilReleased);
            page->_poll();
            // Goes on only when the reply is really held, so the edit is sure to fall between the
            // request and its answer.
            rig.waitUntil([&] { return rig.env.midi().held(rig.dev) == 1; });
            edit();
            rig.env.midi().release(rig.dev);
            rig.waitUntil([page] { return !page->isPolling(); });
        };

        // A global edit while the poll's read is in flight drops that result.
        rig.dev->load(4, 0, {6});
        pollWithItsReadHeld([&] {
            // Pitch Step belongs to the global block, the same block the held reply carries.
            // Applying that reply could put the old step back over the new one.
            page->_selectLeft(2);
            typeInto(findIn<kit::NumberField>(page, QStringLiteral("Pitch Step")), QStringLiteral("33"));
        });
        rig.drain(page);
        // The preset index stays 5 although the device holds 6, which shows that the whole result
        // was dropped and not just the edited value.
        QCOMPARE(page->glob().presetIndex(), 5);
        QCOMPARE(page->glob().pitchStep.data, 33);

        // A preset edit does not.
        pollWithItsReadHeld([&] {
            page->_selectDetail(9);
            typeInto(findIn<kit::NumberField>(page, QStringLiteral("Up")), QStringLiteral("11"));
        });
        // The device still holds the 6 loaded above. The edit touched only region 5, so the poll's
        // global block is applied and the page moves on to index 6.
        QCOMPARE(page->glob().presetIndex(), 6);
        rig.drain(page);
    }

    // A poll that brings a new value replaces what is being typed, so leaving the field cannot write the typed
    // number over the device's.
    void newDeviceValueReplacesTyping()
    {
        Rig rig;
        Page *page = rig.open();
        // The window must be active, because Qt reports the keyboard focus only inside the active
        // window.
        QVERIFY(rig.activate());
        auto *tempo = findIn<kit::NumberField>(page, QStringLiteral("Tempo"));
        tempo->box()->setFocus();
        tempo->box()->selectAll();
        // The typed 70 is not confirmed with Enter, so it exists only as text in the box when the
        // poll arrives.
        QTest::keyClicks(tempo->box(), QStringLiteral("70"));
        rig.dev->load(4, 16, {90, 0});
        rig.pollOnce(page);
        QCOMPARE(tempo->box()->text(), QStringLiteral("90"));
        QVERIFY(tempo->box()->hasFocus());
        rig.dev->clearRequests();
        leave(rig, page, tempo);
        // Leaving the field finds the text equal to the device's value, so there is nothing to
        // send.
        QVERIFY(rig.writes().empty());
        QCOMPARE(rig.memory(4, 16, 2), (Bytes{90, 0}));
    }

    // The device changes its preset under a field holding typed text: nothing is written, and the focus goes
    // to the same field of the rebuilt body, so keys stay on the page instead of reaching the back arrow.
    void presetChangedOnTheDeviceDropsTyping()
    {
        Rig rig;
        Page *page = rig.open();
        QVERIFY(rig.activate());
        page->_selectDetail(4);
        // Looks the field up anew at each call, because the rebuild replaces the one found first.
        const auto octave = [page] { return findIn<kit::NumberField>(page, QStringLiteral("Octave")); };
        QPointer<kit::NumberField> typed = octave();
        checkDeviceChangeDropsTyping(rig, page, typed, [&rig] { rig.dev->load(4, 0, {5}); }, octave);
        QCOMPARE(page->glob().presetIndex(), 5);
        // The guarded pointer has become null, so the body was really rebuilt and the focus cannot
        // still be on the old field.
        QVERIFY(!typed);
        maybeRender(page, QStringLiteral("tavex25-rebuilt-focus"));
    }

    // A refused write is read again at the next poll: the refused field shows the device's value, the field
    // being typed in keeps its text and focus, and Enter writes it.
    void reReadAfterARefusedWriteKeepsTyping()
    {
        Rig rig;
        Page *page = rig.open();
        QVERIFY(rig.activate());
        page->_selectDetail(4);
        // MinVel and MaxVel share the keybed tab, so both are visible at once. The address is
        // taken from the field's own record, so it follows the layout without a number written
        // here.
        checkReReadKeepsTyping(rig, page, findIn<kit::NumberField>(page, QStringLiteral("MinVel")),
                               findIn<kit::NumberField>(page, QStringLiteral("MaxVel")), 5,
                               std::uint32_t(page->_preset().key.maxVelocity.addr));
    }

    // Closing a dialog gives the focus back to the control that opened it, not to the back arrow (which Space
    // would press, leaving the page).
    void closingADialogGivesTheFocusBack_data()
    {
        using Close = std::function<void(Rig &, Page *)>;
        // -1 means that no left tab needs choosing; the reset, calibration and import buttons need
        // tab 3.
        QTest::addColumn<int>("left");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<Close>("close");
        // Waits until the dialog is up, since Escape sent too early would go to the page instead.
        const auto escape = Close([](Rig &rig, Page *) {
            QTRY_VERIFY(rig.dialogShown());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        QTest::newRow("colour, Escape") << -1 << QStringLiteral("padColor") << escape;
        QTest::newRow("colour, OK") << -1 << QStringLiteral("padColor") << Close([](Rig &rig, Page *) {
            QTRY_VERIFY(shownColorPicker(&rig.env.view()));
            pressColorDialogButton(shownColorPicker(&rig.env.view()), QStringLiteral("confirmButton"));
        });
        QTest::newRow("factory reset, Cancel") << 3 << QStringLiteral("factoryResetButton") << Close([](Rig &rig, Page *) {
            QPushButton *cancel = nullptr;
            // The assignment inside the check is repeated until the button appears, so the pointer
            // is set once the check passes.
            QTRY_VERIFY((cancel = rig.visible<QPushButton>(QStringLiteral("cancelButton"))));
            QTest::mouseClick(cancel, Qt::LeftButton);
        });
        QTest::newRow("calibration, Escape") << 3 << QStringLiteral("calibrateButton") << escape;
        QTest::newRow("import, a file") << 3 << QStringLiteral("importButton") << Close([](Rig &rig, Page *page) {
            // The chooser answers by itself with the prepared file, so there is no dialog to
            // close. The step waits until a write has gone out and the page is idle again.
            rig.waitUntil([&rig, page] { return !page->isBusy() && !rig.writes().empty(); });
        });
    }
    void closingADialogGivesTheFocusBack()
    {
        using Close = std::function<void(Rig &, Page *)>;
        QFETCH(int, left);
        QFETCH(QString, opener);
        QFETCH(Close, close);
        QTemporaryDir dir;
        Rig rig;
        ScriptedChooser chooser(rig.env.messenger());
        // The file has exactly the length of one preset record, as an import replaces a single
        // preset.
        chooser.openPath = writeFile(dir, QStringLiteral("preset.qzc"), Bytes(kPreset, 1));
        Page *page = rig.open();
        QVERIFY(rig.activate());
        if (left >= 0)
            page->_selectLeft(left);
        page->_selectDetail(0);
        auto *button = findIn<QPushButton>(page, opener);
        QVERIFY(button);
        button->setFocus();
        QTRY_VERIFY(button->hasFocus());
        rig.dev->clearRequests();
        // Opens the dialog by keyboard, so the button has the focus beforehand and it is clear
        // where the focus has to return.
        QTest::keyClick(button, Qt::Key_Space);
        close(rig, page);
        rig.drain(page);
        // Compares with the same button object, so the opener must also survive what the dialog
        // did, including an import that changes the shown preset. The check retries because the
        // focus may return a little later.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(button));
        QVERIFY(page->isVisible());
    }

    // Stored values outside a field's bounds show as they are; focus or Enter passing over them writes nothing,
    // and an edit clamps.
    void storedValuesOutsideTheBoundsShowUnchanged()
    {
        Bytes glob = globImage();
        // 0xFFFF in the two tempo bytes reads as 65535, far above the upper bound of 300.
        glob[16] = 0xFF;
        glob[17] = 0xFF;
        Bytes usr = usrImage();
        usr[kPreset + 1] = 10;   // octave, -3..3
        usr[kPreset + 2] = 0x80; // transpose -128, -12..12
        Rig rig(usr, glob);
        Page *page = rig.open();
        QVERIFY(rig.activate());
        page->_selectDetail(4);
        auto *tempo = findIn<kit::NumberField>(page, QStringLiteral("Tempo"));
        auto *octave = findIn<kit::NumberField>(page, QStringLiteral("Octave"));
        auto *transpose = findIn<kit::NumberField>(page, QStringLiteral("Transpose"));
        QCOMPARE(tempo->box()->text(), QStringLiteral("65535"));
        QCOMPARE(octave->box()->text(), QStringLiteral("10"));
        QCOMPARE(transpose->box()->text(), QStringLiteral("-128"));

        rig.dev->clearRequests();
        // Each field gets the focus, an Enter and the loss of focus, the two moments at which a
        // box could write its text.
        for (kit::NumberField *field : {tempo, octave, transpose}) {
            field->box()->setFocus();
            QTest::keyClick(field->box(), Qt::Key_Return);
            leave(rig, page, field);
        }
        QVERIFY(rig.writes().empty());
        QCOMPARE(octave->box()->text(), QStringLiteral("10"));
        QCOMPARE(tempo->box()->text(), QStringLiteral("65535"));

        // One step down from 10 is 9, still above the bound, so 3 is written.
        QTest::mouseClick(octave->downButton(), Qt::LeftButton);
        rig.drain(page);
        rig.expectLastWrite(5, kPreset + 1, Bytes{3});
        QCOMPARE(octave->box()->text(), QStringLiteral("3"));
        // One step up from -128 is -127, still below the bound, so -12 is written, stored as 0xF4.
        QTest::mouseClick(transpose->upButton(), Qt::LeftButton);
        rig.drain(page);
        rig.expectLastWrite(5, kPreset + 2, Bytes{0xF4});
        // The typed text equals the text already shown, yet typing counts as an edit, so it is
        // limited to 300 and written.
        typeInto(tempo, QStringLiteral("65535"));
        rig.drain(page);
        rig.expectLastWrite(4, 16, Bytes{0x2C, 0x01});
        QCOMPARE(tempo->box()->text(), QStringLiteral("300"));
    }

    // A pick that rebuilds the rows leaves the focus on the drop-down in its place, not on the back arrow.
    void pickThatRebuildsTheRowsKeepsTheFocus_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("editor");
        QTest::newRow("PLAY type") << 10 << QStringLiteral("PLAY");
        QTest::newRow("pad type") << 0 << QStringLiteral("Pad 2");
    }
    void pickThatRebuildsTheRowsKeepsTheFocus()
    {
        QFETCH(int, tab);
        QFETCH(QString, editor);
        Rig rig;
        Page *page = rig.open();
        QVERIFY(rig.activate());
        page->_selectDetail(tab);
        // A guarded pointer, because the pick may delete this drop-down along with its row.
        QPointer<kit::Dropdown> type = editorTitled(page, editor)->findChild<kit::Dropdown *>(QStringLiteral("Type"));
        type->setFocus();
        QTRY_VERIFY(type->hasFocus());
        // Both records start with type 0 in usrImage(), so one step down gives type 1, which is
        // checked below.
        QTest::keyClick(type, Qt::Key_Down); // the next type: other rows
        rig.drain(page);
        // The old drop-down may be deleted already or only hidden, depending on when the deletion
        // is carried out.
        QVERIFY(!type || !type->isVisible());
        auto *now = qobject_cast<kit::Dropdown *>(QApplication::focusWidget());
        QVERIFY(now);
        QCOMPARE(now->objectName(), QStringLiteral("Type"));
        // Every editor on the tab has a drop-down named Type, so the name alone would not show
        // that the focus stayed in the same editor.
        QVERIFY(editorTitled(page, editor)->isAncestorOf(now));
        QCOMPARE(now->shownValue(), 1);
        // The keys go on to the drop-down: the page stays open.
        QTest::keyClick(now, Qt::Key_Up);
        rig.drain(page);
        QVERIFY(page->isVisible());
        now = qobject_cast<kit::Dropdown *>(QApplication::focusWidget());
        QVERIFY(now);
        QCOMPARE(now->shownValue(), 0);
    }

    // A field without a side hint takes a click anywhere in its box, not only on its left part.
    void wholeNumberBoxTakesTheClick()
    {
        Rig rig;
        Page *page = rig.open();
        QVERIFY(rig.activate());
        page->_selectDetail(4);
        // Gives the layout time to settle, since the click position below is worked out from the
        // position of the buttons.
        settle(20);
        auto *octave = findIn<kit::NumberField>(page, QStringLiteral("Octave"));
        const QPoint at = octave->upButton()->mapTo(octave, QPoint(-12, 7)); // just left of the arrows
        // Clicks the child that lies under the point, as a real click would. Clicking the box
        // directly would pass even if something else covered that place.
        QWidget *under = octave->childAt(at);
        QVERIFY(under);
        QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(octave, at));
        QTRY_VERIFY(octave->box()->hasFocus());
        // The keys go to whatever widget has the focus, so the write of -2, stored as 0xFE, also
        // proves that the click put it in the box.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("-2"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        rig.drain(page);
        rig.expectLastWrite(5, kPreset + 1, Bytes{0xFE});
    }

    void hotSpotsChooseTabsAndFollowTheBanks()
    {
        Rig rig;
        Page *page = rig.open();
        page->_selectDetail(3);
        // The list is fetched once and used after every tab change, so the hot spots must stay the
        // same objects and change only their tip and mark. Spots 0 to 7 stand for pads, 8 to 15
        // for knobs.
        auto spots = page->devicePanel()->spots();
        // Tab 3 shows pads 13 to 16, which lie in the second bank. Spot 0 therefore stands for pad
        // 9, and spot 4 for pad 13, which is being edited.
        QCOMPARE(spots[0]->toolTip(), QStringLiteral("Pad 9"));
        QVERIFY(!spots[0]->isMarked());
        QVERIFY(spots[4]->isMarked());
        QVERIFY(editorTitled(page, QStringLiteral("Pad 13")));
        QTest::mouseClick(spots[0], Qt::LeftButton);
        // Spot 0 still stands for pad 9, so the click leads to tab 2 of the second bank and not to
        // tab 0 with pads 1 to 4.
        QCOMPARE(page->detailTab(), 2);

        page->_selectDetail(6);
        QCOMPARE(spots[8]->toolTip(), QStringLiteral("Knob 1"));
        // Tab 6 holds knobs 5 to 8, so spot 12, knob 5, is marked while spot 8, knob 1, is not.
        QVERIFY(spots[12]->isMarked() && !spots[8]->isMarked());
        page->_selectDetail(7);
        QCOMPARE(spots[8]->toolTip(), QStringLiteral("Knob 9"));
        QVERIFY(spots[8]->isMarked());
        QTest::mouseClick(spots[16], Qt::LeftButton); // keybed
        QCOMPARE(page->detailTab(), 4);
        QTest::mouseClick(spots[23], Qt::LeftButton); // scale and chord button
        QCOMPARE(page->leftTab(), 1);
        // Choosing the keybed and a left tab leaves the groups alone: the knobs stay on the third
        // group from tab 7 and the pads on the third from tab 2, so the panel keeps showing both
        // second banks.
        QCOMPARE(page->knobGroup(), 2);
        QCOMPARE(page->padGroup(), 2);
        maybeRender(page, QStringLiteral("tavex25-keybed-scale"));
    }

    void rowsFollowTheRecordType()
    {
        Bytes usr = usrImage();
        // Only the type bytes are changed, each to a type with a different set of rows. STOP keeps
        // type 0 from usrImage() for comparison.
        usr[kPreset + 336] = 4;            // pad 1 MCP
        usr[kPreset + 336 + 8] = 3;        // pad 2 program change
        usr[kPreset + 30] = 4;             // PLAY custom
        usr[kPreset + 30 + 140] = 9;       // REC outside the list
        Rig rig(usr);
        Page *page = rig.open();
        page->_selectDetail(0);
        QCOMPARE(rowLabels(editorTitled(page, QStringLiteral("Pad 1"))),
                 (QStringList{QStringLiteral("Type"), QStringLiteral("Note"), QStringLiteral("Color")}));
        QCOMPARE(rowLabels(editorTitled(page, QStringLiteral("Pad 2"))),
                 (QStringList{QStringLiteral("Type"), QStringLiteral("Channel"), QStringLiteral("LSB"), QStringLiteral("MSB"),
                              QStringLiteral("Program"), QStringLiteral("Color")}));
        maybeRender(page, QStringLiteral("tavex25-pads"));
        page->_selectDetail(10);
        QCOMPARE(rowLabels(editorTitled(page, QStringLiteral("PLAY"))), (QStringList{QStringLiteral("Type")}));
        QVERIFY(findIn<kit::SysExField>(page, QStringLiteral("sysexField-0")));
        QCOMPARE(rowLabels(editorTitled(page, QStringLiteral("STOP"))),
                 (QStringList{QStringLiteral("Type"), QStringLiteral("Channel"), QStringLiteral("CC"), QStringLiteral("Value1")}));
        // Type 9 is not in the list, yet the editor still shows rows, here the full set with both
        // values.
        QCOMPARE(rowLabels(editorTitled(page, QStringLiteral("REC"))),
                 (QStringList{QStringLiteral("Type"), QStringLiteral("Channel"), QStringLiteral("CC"), QStringLiteral("Value1"),
                              QStringLiteral("Value2")}));
        maybeRender(page, QStringLiteral("tavex25-transport"));
        // Changing pad 2's type relabels its values and keeps them.
        page->_selectDetail(0);
        // The three value bytes are shared by all pad types. What was LSB, MSB and Program becomes
        // Note, MinVel and MaxVel, so a change of type must not reset them.
        const auto before = page->_preset().pads[1].values[0].data;
        editorTitled(page, QStringLiteral("Pad 2"))->findChild<kit::Dropdown *>(QStringLiteral("Type"))->pick(0);
        // Skips Type and Channel and takes the three value rows.
        QCOMPARE(rowLabels(editorTitled(page, QStringLiteral("Pad 2"))).mid(2, 3),
                 (QStringList{QStringLiteral("Note"), QStringLiteral("MinVel"), QStringLiteral("MaxVel")}));
        QCOMPARE(page->_preset().pads[1].values[0].data, before);
        rig.drain(page);
    }

    void presetByteAboveSevenShowsPresetEight()
    {
        Rig rig(usrImage(), globImage(9));
        Page *page = rig.open();
        page->_selectLeft(3);
        // Index 9 is shown as the last entry, index 7. The check below makes sure that this limit
        // applies to the display only and is not written back to the device.
        QCOMPARE(findIn<kit::Dropdown>(page, QStringLiteral("Preset"))->shownValue(), 7);
        QVERIFY(rig.writes().empty());
        maybeRender(page, QStringLiteral("tavex25-presets"));
    }

    void monitorShowsWhatTheDeviceSends()
    {
        Rig rig;
        Page *page = rig.open();
        checkMonitorFeed(rig, page, page->monitor(), QStringLiteral("tavex25-monitor"));
    }

    // The shared checks get a freshly built facts() at each call, so these slots hold no logic of
    // their own; what differs for this device belongs in facts().
    void factoryReset_data() { Checks::factoryResetData(facts()); }
    void factoryReset() { Checks::factoryReset(facts()); }
    void clickedDialogsGiveTheFocusBack_data() { Checks::clickedDialogsGiveTheFocusBackData(facts()); }
    void clickedDialogsGiveTheFocusBack() { Checks::clickedDialogsGiveTheFocusBack(facts()); }
    void spaceAfterClickedDialogsStaysOnThePage() { Checks::spaceAfterClickedDialogsStaysOnThePage(facts()); }
    void resetCancelledSendsNothing() { Checks::resetCancelledSendsNothing(facts()); }
    void exportWritesTheShownRecord_data() { Checks::exportData(); }
    void exportWritesTheShownRecord() { Checks::exportWritesTheShownRecord(facts()); }
    void importWritesTheShownPresetAndReReads() { Checks::importWritesTheShownPresetAndReReads(facts()); }
    void fileDialogsLeaveThePageIdle() { Checks::fileDialogsLeaveThePageIdle(facts()); }

    void calibrationReadsTheEightPadsOfRegionThree()
    {
        Rig rig;
        Page *page = rig.open();
        // Relies on the 200 zero bytes that the Rig loads into region 3.
        checkCalibrationRead(rig, page);
        maybeRender(page, QStringLiteral("tavex25-calibration"));
    }

    void saveCommitsRegionFive()
    {
        Rig rig;
        Page *page = rig.open();
        // The log is created before the save, so that it is already listening when the page
        // reports the result.
        ToastLog toasts(page);
        // The save action sits on left tab 3, next to the preset choice, so the tab is shown
        // before the check looks for it.
        page->_selectLeft(3);
        checkSaveCommitsRegionFive(rig, page, toasts);
    }
};

QTEST_MAIN(TestTavex25Page)
#include "test_tavex25_page.moc"
