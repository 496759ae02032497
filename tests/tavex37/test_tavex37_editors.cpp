/*
 * Drives the Tavex37 page through its own controls and checks the bytes an edit sends, their order
 * and what the page shows afterwards. A table-driven case patches two memory images, opens the
 * page on a rig loaded with them, selects a section or control, plays a list of steps and compares
 * the logged write requests with an expected list. Region 4 holds the global bytes, region 5 the
 * preset records laid end to end. The request log is cleared just before the part under test, so
 * the compared list starts empty there. Further tests cover refused writes, polling, import, the
 * colour dialog and the layout at rest.
 */
#include "lib/desktop/pages/kit/color_picker.h"
#include "lib/desktop/pages/kit/kit_widgets.h"
#include "lib/desktop/pages/kit/number_field.h"
#include "lib/desktop/pages/kit/sysex_field.h"
#include "lib/desktop/pages/tavex37/tavex37_editor_rows.h"
#include "lib/desktop/pages/tavex37/tavex37_editors.h"
#include "lib/desktop/theme.h"
#include "lib/generated/l10n.h"
#include "tests/support/page_actions.h"
#include "tests/support/page_widgets.h"
#include "tests/support/scripted_chooser.h"
#include "tests/tavex37/tavex37_look.h"
#include "tests/tavex37/tavex37_page_fixture.h"

#include <QFile>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QApplication>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>

using Page = Tavex37DesktopPage;

namespace {

// Record index 2, counted from 0. The address helpers below add this base, so they fit only while
// the page edits that record. A test on another preset has to spell out its address, such as 5 *
// kRecord for the channel byte of index 5.
constexpr std::uint32_t kBase = 2 * kRecord; // the shown preset of globImage()

// The keyboard block opens a record: 0 channel, 1 octave, 2 transpose, 3 and 4 the lowest and
// highest note, then from 5 on one byte per key. key(5 + 4) is therefore the byte of key 4.
std::uint32_t key(int offset) { return kBase + std::uint32_t(offset); }
// A button takes 70 bytes: 0 type, 1 channel, 2 CC or LSB, 3 up, 4 down, 5 the SysEx length, then
// the message. The length cell of button 1 lies 42 + 70 + 5 = 117 bytes into its record.
std::uint32_t button(int b, int offset) { return kBase + 42 + 70 * std::uint32_t(b) + std::uint32_t(offset); }
// A knob takes 6 bytes, among them 0 type, 1 speed, 2 channel and 3 CC. The block starts where two
// buttons end: 42 + 2 * 70 = 182.
std::uint32_t knob(int k, int offset) { return kBase + 182 + 6 * std::uint32_t(k) + std::uint32_t(offset); }
// A pad takes 74 bytes, among them 0 type, 2 note, 5 to 7 red, green and blue, 8 LED, 9 the SysEx
// length and then the message. The faders follow after 32 pads: 278 + 32 * 74 = 2646.
std::uint32_t pad(int i, int offset) { return kBase + 278 + 74 * std::uint32_t(i) + std::uint32_t(offset); }
// A fader takes 5 bytes, with the type at 0 and the minimum at 3. Eight of them end at 2646 + 40 =
// 2686, the address the pitch wheel's channel is expected at.
std::uint32_t fader(int f, int offset) { return kBase + 2646 + 5 * std::uint32_t(f) + std::uint32_t(offset); }

// One thing a user does or sees, in a slot ("glob:" or "editor:" before the control's name).
struct Step {
    // The first four kinds act on a control, the last two only compare. The value is read by kind:
    // a decimal number for Pick and Items, plain text for Type, Sysex and Shows, and nothing for
    // Switch.
    enum Kind {
        Pick,   // a drop-down's entry by value
        Type,   // a number typed and entered
        Switch, // a switch flipped
        Sysex,  // hex text applied
        Shows,  // the control shows this text
        Items,  // the drop-down offers this many entries
    };
    Kind kind;
    QString control;
    QString value;
};

// One request as the rig logged it. The comparison covers region, start address and the whole byte
// run, so how bytes are grouped counts: a tempo sent as two one-byte writes would not equal the
// expected single write of two bytes at address 14.
struct Write {
    int region;
    std::uint32_t address;
    Bytes bytes;
    bool operator==(const Write &) const = default;
};
using Writes = std::vector<Write>;

// The prepare member must hold a callable, because the test invokes it without a check and an
// empty std::function throws; rows that change no byte pass noPrepare. An empty select leaves the
// page as it opens, and an empty then adds no further check.
struct Case {
    std::function<void(Bytes &glob, Bytes &usr)> prepare;
    std::function<void(Page *)> select;
    std::vector<Step> steps;
    Writes writes;
    std::function<void(Page *, Rig &)> then = {}; // what else holds afterwards
};

} // namespace

// QFETCH and addColumn need these types known to Qt's meta-type system, and the macro has to stand
// at global scope. That is why the unnamed namespace closes above and opens again below.
Q_DECLARE_METATYPE(Case)
Q_DECLARE_METATYPE(std::function<void(Tavex37DesktopPage *)>)

namespace {

// Splits a step's control at the colon. "glob:Channel" has it at 4, so the name becomes "Channel"
// and the root is the panel's slot. The prefix matters because names such as Channel, Octave and
// Type occur more than once on the page.
QWidget *slotOf(Page *page, const QString &control, QString *name)
{
    const qsizetype colon = control.indexOf(QLatin1Char(':'));
    *name = control.mid(colon + 1);
    return control.startsWith(QLatin1String("glob:")) ? page->dashboard()->globSlot() : page->dashboard()->editorSlot();
}

// Tries the control classes in turn and returns the text of the first one found under the name.
// Number fields and drop-downs give the text they display, switches give "on" or "off".
QString shownText(QWidget *root, const QString &name)
{
    if (auto *field = findIn<kit::NumberField>(root, name))
        return field->box()->text();
    if (auto *list = findIn<kit::Dropdown>(root, name))
        return list->currentText();
    if (auto *toggle = findIn<kit::ToggleSwitch>(root, name))
        return toggle->isChecked() ? QStringLiteral("on") : QStringLiteral("off");
    // An elided label is asked for its full text, so a narrow column that shortens the display
    // does not change the comparison.
    if (auto *label = findIn<kit::ElidedLabel>(root, name))
        return label->fullText();
    if (auto *label = findIn<QLabel>(root, name))
        return label->text();
    if (auto *sysex = findIn<kit::SysExField>(root, name))
        return sysex->editor()->toPlainText();
    // A text instead of a failure lets a Shows step keep retrying while an editor is being
    // rebuilt, and a control that stays absent appears readably in the failure message.
    return QStringLiteral("<none>");
}

// Performs one step. The QtTest macros leave only this function when they fail, so a caller that
// goes on to further steps has to ask QTest::currentTestFailed() itself. The root slot is resolved
// once, while the control is looked up by name for the step, since an earlier step may have
// replaced the widget.
void run(Page *page, const Step &step)
{
    QString name;
    QWidget *root = slotOf(page, step.control, &name);
    switch (step.kind) {
    case Step::Pick: {
        // Waits until the control exists, then finds it again for use. An earlier pick may have
        // changed which rows the editor has, as a new button type brings in the LSB field.
        QTRY_VERIFY2(findIn<kit::Dropdown>(root, name), qPrintable(step.control));
        auto *list = findIn<kit::Dropdown>(root, name);
        list->pick(step.value.toInt());
        break;
    }
    case Step::Type:
        QTRY_VERIFY2(findIn<kit::NumberField>(root, name), qPrintable(step.control));
        typeInto(findIn<kit::NumberField>(root, name), step.value);
        break;
    case Step::Switch: {
        QTRY_VERIFY2(findIn<kit::ToggleSwitch>(root, name), qPrintable(step.control));
        auto *toggle = findIn<kit::ToggleSwitch>(root, name);
        QTest::mouseClick(toggle, Qt::LeftButton);
        break;
    }
    case Step::Sysex: {
        QTRY_VERIFY2(findIn<kit::SysExField>(root, name), qPrintable(step.control));
        auto *field = findIn<kit::SysExField>(root, name);
        // Setting the text alone sends nothing in the expected lists; the click on the apply
        // button is what turns it into a write.
        field->editor()->setPlainText(step.value);
        QTest::mouseClick(field->applyButton(), Qt::LeftButton);
        break;
    }
    case Step::Shows:
        // Retries until the text matches, because the display may follow an edit with a delay. The
        // Items check below compares once, after waiting only for the drop-down to exist.
        QTRY_COMPARE(shownText(root, name), step.value);
        break;
    case Step::Items: {
        QTRY_VERIFY2(findIn<kit::Dropdown>(root, name), qPrintable(step.control));
        auto *list = findIn<kit::Dropdown>(root, name);
        QCOMPARE(int(list->options().size()), step.value.toInt());
        break;
    }
    }
}

// Reduces the rig's logged write requests to region, address and data, keeping their order, so
// that a test can compare them with a literal list. Read requests are left out by the code passed
// in.
Writes writesOf(const PageRig &rig)
{
    Writes out;
    for (const auto &r : rig.requests(SysexCodec::kWrite))
        out.push_back({r.region, r.address, r.data});
    return out;
}

// Formats writes for a failure message, address in decimal and bytes in hex: the arp tempo of 300
// reads "4@14:2c 01".
QString describe(const Writes &writes)
{
    QStringList parts;
    for (const Write &w : writes)
        parts << QStringLiteral("%1@%2:%3").arg(w.region).arg(w.address).arg(QString::fromLatin1(toByteArray(w.bytes).toHex(' ')));
    return parts.join(QStringLiteral(", "));
}

// These short builders keep the table rows readable. Numbers are turned into text here and back
// again in run(), so that a step has one value type.
Step pick(const char *control, int value) { return {Step::Pick, QString::fromLatin1(control), QString::number(value)}; }
Step type(const char *control, const char *text) { return {Step::Type, QString::fromLatin1(control), QString::fromUtf8(text)}; }
Step flip(const char *control) { return {Step::Switch, QString::fromLatin1(control), {}}; }
Step sysex(const char *control, const char *text) { return {Step::Sysex, QString::fromLatin1(control), QString::fromLatin1(text)}; }
// UTF-8 rather than Latin-1, because an expected text may hold characters beyond Latin-1, such as
// the dash in the line for several selected pads.
Step shows(const char *control, const char *text) { return {Step::Shows, QString::fromLatin1(control), QString::fromUtf8(text)}; }
Step items(const char *control, int count) { return {Step::Items, QString::fromLatin1(control), QString::number(count)}; }

// Captures the section by value: the returned function is stored in a table row and called long
// after this one has returned.
std::function<void(Page *)> section(int s)
{
    return [s](Page *page) { page->_selectSection(s); };
}

// The names of the editor's visible controls, top to bottom and left to right.
QStringList shownControls(Page *page)
{
    // The editor's rows take their places.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Collects position and name of the controls of five kinds, then sorts them by place. Widgets
    // outside these kinds, labels for instance, do not appear, so a new kind of control must be
    // added here before a row can expect it.
    QWidget *root = page->dashboard()->editorSlot();
    std::vector<std::pair<QPoint, QString>> found;
    // Visibility is asked relative to the slot, so a row hidden by its type drops out whether or
    // not the window itself is on screen. Positions are mapped to the slot too, which makes
    // controls from different nested layouts comparable.
    const auto add = [&](QWidget *w) {
        if (w->isVisibleTo(root))
            found.emplace_back(w->mapTo(root, QPoint(0, 0)), w->objectName());
    };
    for (auto *w : root->findChildren<kit::NumberField *>())
        add(w);
    for (auto *w : root->findChildren<kit::Dropdown *>())
        add(w);
    for (auto *w : root->findChildren<kit::ToggleSwitch *>())
        add(w);
    for (auto *w : root->findChildren<kit::SysExField *>())
        add(w);
    for (auto *w : root->findChildren<QPushButton *>(QStringLiteral("padColor")))
        add(w);
    // Top edge first, left edge second, compared exactly. Two controls of one row keep their
    // left-to-right order only if their top edges are equal; one pixel of difference would order
    // them by height instead.
    std::sort(found.begin(), found.end(), [](const auto &a, const auto &b) {
        return a.first.y() != b.first.y() ? a.first.y() < b.first.y() : a.first.x() < b.first.x();
    });
    QStringList names;
    for (const auto &[at, name] : found)
        names << name;
    return names;
}

// Searches the whole view instead of the page's editor slot and takes the first visible picker.
// One that is hidden but not yet deleted does not count as open, so the result is null once the
// dialog has gone.
kit::ColorPicker *openPicker(PageRig &rig)
{
    for (auto *picker : rig.env.view().findChildren<kit::ColorPicker *>()) {
        if (picker->isVisible())
            return picker;
    }
    return nullptr;
}

// Clicks a button found through the picker's parent, since the buttons are not inside the picker
// itself, and returns once no picker is visible. A failed check inside ends only this helper, not
// the calling test.
void answerPicker(PageRig &rig, const char *button)
{
    kit::ColorPicker *picker = openPicker(rig);
    QVERIFY(picker);
    QTest::mouseClick(picker->parentWidget()->findChild<QPushButton *>(QString::fromLatin1(button)), Qt::LeftButton);
    QTRY_VERIFY(!openPicker(rig));
}

void noPrepare(Bytes &, Bytes &) {}

} // namespace

class TestTavex37Editors : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this once before the first test function, so the look is prepared before a page
    // is built.
    void initTestCase() { preparePageLook(QStringLiteral(VELORAN_SOURCE_DIR)); }

    // Each edit stores the value and writes exactly these cells, in this order.
    void editsWriteTheirCells_data()
    {
        QTest::addColumn<Case>("edit");
        // Builds a prepare function from two lists of address and value. The lists are captured by
        // copy, because the arguments are gone when the row runs. Preset addresses are absolute:
        // one written without kBase patches another record than the one at index 2.
        const auto set = [](std::vector<std::pair<int, std::uint8_t>> globBytes,
                            std::vector<std::pair<std::uint32_t, std::uint8_t>> usrBytes) {
            return [=](Bytes &glob, Bytes &usr) {
                for (const auto &[at, v] : globBytes)
                    glob[std::size_t(at)] = v;
                for (const auto &[at, v] : usrBytes)
                    usr[at] = v;
            };
        };
        // A row lists the patched bytes, the selection, the steps and the writes they must cause.
        // A step that should send nothing has no entry in the last list, so an additional write
        // fails the row as surely as a missing one.
        const int keyboard = Page::kKeyboard;

        // The "Glob" panel: global bytes, then the shown preset's keyboard bytes.
        QTest::newRow("glob curves, out-of-range byte shows the last item")
            << Case{set({{1, 7}}, {}), {}, {shows("glob:PadCurve", "4"), pick("glob:PadCurve", 1), pick("glob:KeyCurve", 3)},
                    {{4, 1, {1}}, {4, 2, {3}}}};
        // Typing 1 while the field already shows 1 sends nothing, although the stored byte is 0.
        // Only the 2 reaches address 4.
        QTest::newRow("glob pitch step 0 shows 1; 1 writes nothing")
            << Case{set({{4, 0}}, {}), {}, {shows("glob:PitchStep", "1"), type("glob:PitchStep", "1"), type("glob:PitchStep", "2")},
                    {{4, 4, {2}}}};
        QTest::newRow("glob pad aftertouch")
            << Case{set({{3, 0}}, {}), {}, {flip("glob:PadAftertouch"), flip("glob:PadAftertouch")}, {{4, 3, {1}}, {4, 3, {0}}}};
        QTest::newRow("glob keyboard channel and velocities")
            << Case{noPrepare, {}, {pick("glob:Channel", 9), type("glob:MinVel", "10"), type("glob:MaxVel", "120")},
                    {{5, key(0), {9}}, {5, key(3), {10}}, {5, key(4), {120}}}};
        // The byte 0xFD read as signed is 253 - 256 = -3. Typing -4 adds no write, whereas 2 does.
        // The transpose of -3 goes out as the same low byte, 0xFD.
        QTest::newRow("glob signed octave and transpose as their low byte")
            << Case{set({}, {{key(1), 0xFD}}),
                    {},
                    {shows("glob:Octave", "-3"), type("glob:Octave", "-4"), type("glob:Octave", "2"), type("glob:Transpose", "-3")},
                    {{5, key(1), {2}}, {5, key(2), {0xFD}}}};

        QTest::newRow("arp")
            << Case{set({{8, 0}, {16, 0}}, {}),
                    section(Page::kArp),
                    {pick("editor:Mode", 4), pick("editor:Octave", 2), type("editor:Gate", "50"), type("editor:Swing", "60"),
                     flip("editor:Latch"), flip("editor:Sync"), pick("editor:Time", 5)},
                    {{4, 9, {4}}, {4, 10, {2}}, {4, 11, {50}}, {4, 12, {60}}, {4, 16, {1}}, {4, 8, {1}}, {4, 13, {5}}}};
        // The tempo is stored low byte first. Typing 500 ends at 300 = 0x012C and is sent as 2C
        // 01; typing 29 ends at 30 = 0x001E and is sent as 1E 00. The write starts at the low
        // byte's address, 14.
        QTest::newRow("arp tempo clamped, written as two bytes")
            << Case{set({{14, 120}, {15, 0}}, {}),
                    section(Page::kArp),
                    {shows("editor:Tempo", "120"), type("editor:Tempo", "500"), shows("editor:Tempo", "300"),
                     type("editor:Tempo", "29")},
                    {{4, 14, {0x2C, 0x01}}, {4, 14, {0x1E, 0x00}}}};
        QTest::newRow("note repeat")
            << Case{set({{20, 120}, {21, 0}, {23, 0}}, {}),
                    section(Page::kRepeat),
                    {type("editor:Gate", "20"), type("editor:Swing", "75"), pick("editor:Time", 7), type("editor:Tempo", "300"),
                     flip("editor:Latch")},
                    {{4, 18, {20}}, {4, 19, {75}}, {4, 22, {7}}, {4, 20, {0x2C, 0x01}}, {4, 23, {1}}}};
        QTest::newRow("scale")
            << Case{noPrepare, [](Page *p) { p->_tapScale(false); }, {pick("editor:Type", 9), pick("editor:Root", 11)},
                    {{4, 24, {9}}, {4, 25, {11}}}};
        // The stored type 2 reads "9th" among four entries. Chord 3 offers two types, so its pick
        // writes the chord at 26 and then type 0 at 27. Picking chord 3 again repeats both writes,
        // unlike a number field that is given the value it already shows.
        QTest::newRow("chord pick resets the type after its own write")
            << Case{set({{26, 0}, {27, 2}}, {}),
                    [](Page *p) { p->_tapScale(true); },
                    {items("editor:Type", 4), shows("editor:Type", "9th"), pick("editor:Chord", 3), items("editor:Type", 2),
                     shows("editor:Type", "TRIAD"), pick("editor:Chord", 3), pick("editor:Type", 1)},
                    {{4, 26, {3}}, {4, 27, {0}}, {4, 26, {3}}, {4, 27, {0}}, {4, 27, {1}}}};
        // Only the display is adapted: the expected list is empty, so opening the editor must not
        // correct the stored type 2 on the keyboard.
        QTest::newRow("dim chord shows a stored 9th as 7th")
            << Case{set({{26, 2}, {27, 2}}, {}), [](Page *p) { p->_tapScale(true); }, {shows("editor:Type", "7th")}, {}};
        QTest::newRow("pedal")
            << Case{set({{86, 5}}, {}),
                    section(Page::kPedal),
                    {shows("editor:Port", "Expression"), pick("editor:Port", 0), pick("editor:Channel", 3),
                     type("editor:CC", "64"), shows("editor:dataHint", "Sustain Pedal On/Off"), type("editor:CC", "3"),
                     shows("editor:dataHint", "Undefined"), type("editor:Up", "1"), type("editor:Down", "2")},
                    {{4, 86, {0}}, {4, 87, {3}}, {4, 88, {64}}, {4, 88, {3}}, {4, 89, {1}}, {4, 90, {2}}}};

        // Note names count octaves from -1: 61 is 5 * 12 + 1, hence "C# (4)", and 11 is the last
        // note of the lowest octave, "B (-1)". The octave of -1 travels as 0xFF.
        QTest::newRow("keyboard")
            << Case{set({}, {{key(2), 0}, {key(3), 61}}),
                    section(keyboard),
                    {shows("editor:minNoteName", "C# (4)"), pick("editor:Channel", 15), type("editor:Octave", "-1"),
                     type("editor:Transpose", "12"), type("editor:Min Note", "11"), shows("editor:minNoteName", "B (-1)"),
                     type("editor:Max Note", "100")},
                    {{5, key(0), {15}}, {5, key(1), {0xFF}}, {5, key(2), {12}}, {5, key(3), {11}}, {5, key(4), {100}}}};
        // One byte holds both values, the flag in bit 7 and the note below it. 0x85 is on with
        // note 5; picking 60 = 0x3C keeps the bit and gives 0xBC; switching off clears the bit and
        // leaves 0x3C.
        QTest::newRow("MCP per key: note keeps the flag, the switch keeps the note")
            << Case{set({}, {{key(5 + 4), 0x85}}),
                    section(keyboard),
                    {pick("editor:Key", 4), shows("editor:Note", "5"), shows("editor:mcpNoteName", "F (-1)"),
                     shows("editor:Enabled", "on"), pick("editor:Note", 60), shows("editor:mcpNoteName", "C (4)"),
                     flip("editor:Enabled")},
                    {{5, key(5 + 4), {0xBC}}, {5, key(5 + 4), {0x3C}}}};
        // The field changes with the type while the cell stays: CC 7 and, after type 3 is picked,
        // LSB 4 both go to offset 2 of the button.
        QTest::newRow("button values follow the type")
            << Case{set({}, {{button(1, 0), 2}}),
                    [](Page *p) { p->_tapButton(1); },
                    {type("editor:CC", "7"), type("editor:Up", "1"), type("editor:Down", "2"), pick("editor:Type", 3),
                     type("editor:LSB", "4"), pick("editor:Channel", 5)},
                    {{5, button(1, 2), {7}}, {5, button(1, 3), {1}}, {5, button(1, 4), {2}}, {5, button(1, 0), {3}},
                     {5, button(1, 2), {4}}, {5, button(1, 1), {5}}}};
        // Global byte 0 selects preset 0 here, so addresses are plain record offsets. The write
        // starts at the length cell 117 and carries 3 and the three message bytes. The typed
        // lower-case hex comes back in capitals with a space after each byte.
        QTest::newRow("button SysEx run at the length cell")
            << Case{set({{0, 0}}, {{42 + 70, 5}}),
                    [](Page *p) { p->_tapButton(1); },
                    {sysex("editor:sysexField", "f0 01 f7"), shows("editor:sysexField", "F0 01 F7 ")},
                    {{5, 117, {3, 0xF0, 0x01, 0xF7}}},
                    [](Page *p, Rig &rig) {
                        // The model's bytes after the message are 0; the device's stay as they were.
                        const Tavex37SysData &sys = p->usr().presets[0].buttons[1].sys;
                        QCOMPARE(sys.length.data, 3);
                        QVERIFY(std::all_of(sys.bytes.begin() + 3, sys.bytes.end(), [](std::uint8_t b) { return b == 0; }));
                        // The written run ends at 120. The button ends before 182, so the 61 bytes
                        // from 121 on must still equal the untouched image on the device.
                        const Bytes before = usrImage();
                        QVERIFY(rig.memory(5, 121, 61) == Bytes(before.begin() + 121, before.begin() + 182));
                    }};
        QTest::newRow("knob 9 alone in bank 1")
            << Case{set({{7, 1}}, {}), [](Page *p) { p->_tapKnob(9, Qt::NoModifier); }, {type("editor:Max", "100")},
                    {{5, 38071, {100}}}};
        // Knob 2 is tapped last, and its type byte is set to 0 to settle which rows the editor
        // shows. An edit goes out knob by knob in the order 3, 1, 2 before the next edit's writes
        // begin.
        QTest::newRow("knobs: every selected one, in the order chosen")
            << Case{set({}, {{knob(2, 0), 0}}),
                    [](Page *p) {
                        p->_tapKnob(3, Qt::NoModifier);
                        p->_tapKnob(1, Qt::ControlModifier);
                        p->_tapKnob(2, Qt::ControlModifier);
                    },
                    {pick("editor:Speed", 4), pick("editor:Channel", 1), type("editor:CC", "74"),
                     shows("editor:dataHint", "Brightness")},
                    {{5, knob(3, 1), {4}}, {5, knob(1, 1), {4}}, {5, knob(2, 1), {4}}, {5, knob(3, 2), {1}},
                     {5, knob(1, 2), {1}}, {5, knob(2, 2), {1}}, {5, knob(3, 3), {74}}, {5, knob(1, 3), {74}},
                     {5, knob(2, 3), {74}}}};
        QTest::newRow("pads 0, 5, 3")
            << Case{noPrepare,
                    [](Page *p) {
                        p->_tapPad(0, Qt::NoModifier);
                        p->_tapPad(5, Qt::ControlModifier);
                        p->_tapPad(3, Qt::ControlModifier);
                    },
                    {pick("editor:Type", 1), shows("editor:multiHint", "3 selected \u2014 edits apply to all"),
                     type("editor:LED", "200")},
                    {{5, pad(0, 0), {1}}, {5, pad(5, 0), {1}}, {5, pad(3, 0), {1}}, {5, pad(0, 8), {200}},
                     {5, pad(5, 8), {200}}, {5, pad(3, 8), {200}}}};
        // Type 6 is set for pad 2, the one tapped last, which brings up the SysEx field. The
        // message then goes to pad 4 as well, first because it was tapped first. Two bytes without
        // a closing F7 are sent as typed, with length 2.
        QTest::newRow("pad SysEx to every selected pad")
            << Case{set({}, {{pad(2, 0), 6}}),
                    [](Page *p) {
                        p->_tapPad(4, Qt::NoModifier);
                        p->_tapPad(2, Qt::ControlModifier);
                    },
                    {sysex("editor:sysexField", "F0 7F")},
                    {{5, pad(4, 9), {2, 0xF0, 0x7F}}, {5, pad(2, 9), {2, 0xF0, 0x7F}}}};
        QTest::newRow("faders 1 and 2")
            << Case{noPrepare,
                    [](Page *p) {
                        p->_tapFader(1, Qt::NoModifier);
                        p->_tapFader(2, Qt::ShiftModifier);
                    },
                    {type("editor:Min", "7"), pick("editor:Type", 2)},
                    {{5, fader(1, 2 + 1), {7}}, {5, fader(2, 2 + 1), {7}}, {5, fader(1, 0), {2}}, {5, fader(2, 0), {2}}}};
        // The stored 20 lies past the end of the list. Showing it must not write a corrected
        // value; the first write comes from the pick.
        QTest::newRow("pitch wheel channel 20 shows the last channel and stays")
            << Case{set({}, {{kBase + 2686, 20}}),
                    [](Page *p) { p->_tapWheel(0); },
                    {shows("editor:Channel", "Channel 16"), pick("editor:Channel", 2)},
                    {{5, kBase + 2686, {2}}}};
        QTest::newRow("modulation wheel")
            << Case{noPrepare,
                    [](Page *p) { p->_tapWheel(1); },
                    {pick("editor:Channel", 0), type("editor:CC", "1"), type("editor:Min", "2"), type("editor:Max", "3")},
                    {{5, kBase + 2687, {0}}, {5, kBase + 2688, {1}}, {5, kBase + 2689, {2}}, {5, kBase + 2690, {3}}}};
    }
    // An edit the keyboard refuses: "Write failed" once, and the next poll shows what the keyboard holds.
    void refusedEditsShowTheDeviceAgain_data()
    {
        QTest::addColumn<Case>("edit");
        QTest::newRow("glob pad aftertouch") << Case{noPrepare, {}, {flip("glob:PadAftertouch")}, {}};
        QTest::newRow("glob keyboard channel") << Case{noPrepare, {}, {pick("glob:Channel", 9)}, {}};
        QTest::newRow("glob min velocity") << Case{noPrepare, {}, {type("glob:MinVel", "10")}, {}};
        QTest::newRow("arp latch") << Case{noPrepare, section(Page::kArp), {flip("editor:Latch")}, {}};
    }
    // Shows that an edit is displayed before its outcome is known: after the refusal the control
    // still differs from the start, and the poll brings the old text back. Only the first step of
    // a case is played.
    void refusedEditsShowTheDeviceAgain()
    {
        QFETCH(Case, edit);
        Rig rig;
        Page *page = rig.open();
        if (edit.select)
            edit.select(page);
        const ToastLog toasts(page);
        const Step &step = edit.steps.front();
        QString name;
        // Looks the control up afresh for each call, so the comparison does not depend on the
        // widget surviving the refused write or the poll.
        const auto shown = [&] { return shownText(slotOf(page, step.control, &name), name); };
        const QString before = shown();
        // Set after the page has opened and the section is chosen, so that loading is not affected
        // and the refused request is the edit's own.
        rig.dev->faults.failStatus = true;
        run(page, step);
        rig.drain(page);
        QCOMPARE(toasts, QStringList{QString::fromLatin1(Page::kWriteFailed)});
        QVERIFY(shown() != before);
        rig.pollOnce(page);
        QCOMPARE(shown(), before);
    }

    // The keyboard changes its preset under an editor field holding typed text: nothing is written, and the
    // focus goes to the rebuilt editor instead of the back arrow.
    void presetChangedOnTheDeviceDropsTyping()
    {
        Rig rig;
        Page *page = rig.open();
        // Keyboard focus needs an active window; without this the focus checks below could not
        // hold.
        QVERIFY(rig.activate());
        page->_selectKnob(0);
        kit::NumberField *field = nullptr;
        for (auto *f : page->dashboard()->editorSlot()->findChildren<kit::NumberField *>()) {
            if (!field && f->isVisible())
                field = f;
        }
        QVERIFY(field);
        field->box()->setFocus();
        QTRY_VERIFY(field->box()->hasFocus());
        field->box()->selectAll();
        // The digit is typed without Enter, so the field holds an edit that was not entered when
        // the poll replaces the editor. Were it entered on losing focus, a write would show up
        // below.
        QTest::keyClicks(field->box(), QStringLiteral("5"));
        rig.dev->clearRequests();
        // Changes the device's memory directly: byte 0 of region 4 is the preset index. The page
        // learns of it only through the poll that follows.
        rig.dev->load(4, 0, {5});
        rig.pollOnce(page);
        rig.drain(page);
        QCOMPARE(page->glob().presetIndex(), 5);
        QVERIFY(rig.writes().empty());
        QWidget *focus = QApplication::focusWidget();
        QWidget *body = findIn<QWidget>(page, QStringLiteral("sectionBody"));
        QVERIFY(focus && body);
        QVERIFY(focus == body || body->isAncestorOf(focus));
        // Space presses a focused button. Had the focus gone to the back arrow, the page would
        // close here, which the visibility check would catch.
        QTest::keyClick(focus, Qt::Key_Space);
        rig.drain(page);
        QVERIFY(page->isVisible());
        QVERIFY(rig.writes().empty());
    }

    // QtTest pairs this with its data function by name, so the two must be renamed together. The
    // images are patched before the rig is built from them, and the log is cleared after the
    // selection and before the first step.
    void editsWriteTheirCells()
    {
        QFETCH(Case, edit);
        Bytes glob = globImage();
        Bytes usr = usrImage();
        edit.prepare(glob, usr);
        Rig rig(glob, usr);
        Page *page = rig.open();
        if (edit.select)
            edit.select(page);
        rig.dev->clearRequests();
        for (const Step &step : edit.steps) {
            run(page, step);
            // A failed macro in run() returns only from there. Without this check the remaining
            // steps would go on against a page in an unexpected state and bury the first failure.
            if (QTest::currentTestFailed())
                return;
        }
        // Lets the page finish its outstanding work first; otherwise the comparison could run
        // before the last write was logged.
        rig.drain(page);
        const Writes writes = writesOf(rig);
        QVERIFY2(writes == edit.writes, qPrintable(describe(writes)));
        if (edit.then)
            edit.then(page, rig);
    }

    // The rows follow the shown control's type: labels, hidden rows, a dimmed note and the SysEx field.
    void rowsFollowTheType_data()
    {
        QTest::addColumn<std::function<void(Page *)>>("select");
        QTest::addColumn<int>("typeAt"); // the type byte of the shown control
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("controls");
        const QString t = QStringLiteral("Type"), ch = QStringLiteral("Channel"), color = QStringLiteral("padColor");
        const QString led = QStringLiteral("LED"), sys = QStringLiteral("sysexField");
        const auto tapPad = [](Page *p) { p->_tapPad(3, Qt::NoModifier); };
        const auto tapKnob = [](Page *p) { p->_tapKnob(3, Qt::NoModifier); };
        const auto tapButton = [](Page *p) { p->_tapButton(0); };
        // The column types are a std::function and an int, and a row's values must have exactly
        // those types. A bare lambda or an unsigned address would not match, hence the explicit
        // conversions.
        QTest::newRow("pad note") << std::function<void(Page *)>(tapPad) << int(pad(3, 0)) << 0
                                  << QStringList{t, ch, "Note", "MinVel", "MaxVel", color, led};
        QTest::newRow("pad program") << std::function<void(Page *)>(tapPad) << int(pad(3, 0)) << 3
                                     << QStringList{t, ch, "LSB", "MSB", "Program", color, led};
        QTest::newRow("pad MCP") << std::function<void(Page *)>(tapPad) << int(pad(3, 0)) << 4
                                 << QStringList{t, ch, "Note", color, led};
        QTest::newRow("pad comb MCP") << std::function<void(Page *)>(tapPad) << int(pad(3, 0)) << 6
                                      << QStringList{t, ch, color, led, sys};
        QTest::newRow("pad type 9") << std::function<void(Page *)>(tapPad) << int(pad(3, 0)) << 9
                                    << QStringList{t, ch, "CC", "Min", "Max", color, led};
        QTest::newRow("knob CW") << std::function<void(Page *)>(tapKnob) << int(knob(3, 0)) << 3
                                 << QStringList{t, ch, "Speed", "CC", "Left", "Right"};
        QTest::newRow("knob note") << std::function<void(Page *)>(tapKnob) << int(knob(3, 0)) << 2
                                   << QStringList{t, ch, "Speed", "Min", "Max"};
        QTest::newRow("button momentary") << std::function<void(Page *)>(tapButton) << int(button(0, 0)) << 2
                                          << QStringList{t, ch, "CC", "Up", "Down"};
        QTest::newRow("button custom") << std::function<void(Page *)>(tapButton) << int(button(0, 0)) << 5
                                       << QStringList{t, ch, sys};
        QTest::newRow("fader") << std::function<void(Page *)>([](Page *p) { p->_tapFader(2, Qt::NoModifier); })
                               << int(fader(2, 0)) << 2 << QStringList{t, ch, "CC", "Min", "Max"};
        // A typeAt of -1 leaves the image as it is, for controls where the rows do not hang on a
        // type byte; the type given next to it is then unused.
        QTest::newRow("pitch bend") << std::function<void(Page *)>([](Page *p) { p->_tapWheel(0); }) << -1 << 0
                                    << QStringList{ch};
        QTest::newRow("modulation") << std::function<void(Page *)>([](Page *p) { p->_tapWheel(1); }) << -1 << 0
                                    << QStringList{ch, "CC", "Min", "Max"};
        QTest::newRow("keyboard") << std::function<void(Page *)>([](Page *p) { p->_selectSection(Page::kKeyboard); })
                                  << -1 << 0
                                  // Two columns whose rows line up: the keyboard's, the per-key MCP's.
                                  << QStringList{ch, "Octave", "Key", "Transpose", "Enabled", "Min Note", "Note", "Max Note"};
    }
    void rowsFollowTheType()
    {
        QFETCH(std::function<void(Page *)>, select);
        QFETCH(int, typeAt);
        QFETCH(int, type);
        QFETCH(QStringList, controls);
        Bytes usr = usrImage();
        if (typeAt >= 0)
            usr[std::size_t(typeAt)] = std::uint8_t(type);
        Rig rig(globImage(), usr);
        Page *page = rig.open();
        select(page);
        QCOMPARE(shownControls(page), controls);
    }

    // The "MCP" type's note is shown dimmed and takes nothing; switching to "Custom" puts the SysEx field in
    // place of the value rows. A value edit keeps the editor, a type change builds it afresh.
    void mcpNoteIsDimmedAndCustomShowsTheSysexField()
    {
        Bytes usr = usrImage();
        usr[pad(3, 0)] = 4;
        usr[pad(3, 2)] = 61;
        Rig rig(globImage(), usr);
        Page *page = rig.open();
        page->_tapPad(3, Qt::NoModifier);
        QWidget *editor = page->dashboard()->editorSlot();
        auto *note = findIn<kit::NumberField>(editor, QStringLiteral("Note"));
        QVERIFY(note);
        QVERIFY(note->graphicsEffect());
        QCOMPARE(findIn<kit::ElidedLabel>(editor, QStringLiteral("dataHint"))->fullText(), QStringLiteral("C# (4)"));
        rig.dev->clearRequests();
        // Tries both ways into the dimmed field, the step button and the keyboard. Neither appears
        // in the expected writes at the end, which hold the LED edit and the type change only.
        QTest::mouseClick(note->upButton(), Qt::LeftButton);
        typeInto(note, QStringLiteral("7"));
        QWidget *body = editor->findChild<QWidget *>(QStringLiteral("sectionBody"));
        typeInto(findIn<kit::NumberField>(editor, QStringLiteral("LED")), QStringLiteral("9"));
        // The same pointer means the editor was kept. After the type pick the pointer has to
        // differ, and that check retries because the rebuild need not happen within the call.
        QCOMPARE(editor->findChild<QWidget *>(QStringLiteral("sectionBody")), body);
        findIn<kit::Dropdown>(editor, QStringLiteral("Type"))->pick(5);
        QTRY_VERIFY(editor->findChild<QWidget *>(QStringLiteral("sectionBody")) != body);
        QVERIFY(findIn<kit::SysExField>(editor, QStringLiteral("sysexField")));
        QVERIFY(!findIn<kit::NumberField>(editor, QStringLiteral("Note")));
        rig.drain(page);
        QVERIFY2((writesOf(rig) == Writes{{5, pad(3, 8), {9}}, {5, pad(3, 0), {5}}}), qPrintable(describe(writesOf(rig))));
    }

    // While the shown preset was never read its cells have no addresses: its editors are disabled and write
    // nothing, even when a control reports a pick; the global rows go on.
    void unreadPresetEditsNothing()
    {
        Rig rig;
        Page *page = rig.open();
        page->_tapPad(1, Qt::NoModifier);
        rig.dev->load(4, 0, {5});
        // Makes the read of the newly chosen preset fail, so the page knows index 5 is shown but
        // has no bytes for it. The poll further down succeeds and ends this state.
        rig.dev->failRequest(SysexCodec::kRead, 5, 1);
        rig.pollOnce(page);
        QVERIFY(!page->usr().presets[5].loaded);
        QWidget *editor = page->dashboard()->editorSlot();
        QWidget *glob = page->dashboard()->globSlot();
        QVERIFY(!editor->isEnabled());
        QVERIFY(!glob->findChild<QWidget *>(QStringLiteral("globPresetRows"))->isEnabled());
        QVERIFY(findIn<kit::Dropdown>(glob, QStringLiteral("PadCurve"))->isEnabled());
        QCOMPARE(findIn<QLabel>(page, QString::fromLatin1(theme::kErrorText))->text(),
                 QStringLiteral("Preset 6 could not be read. Trying again…"));
        maybeRender(page, QStringLiteral("tavex37-editors-unread"));

        rig.dev->clearRequests();
        // Calls the controls directly, since a mouse click would not get through to a disabled
        // widget. The edits to preset values must be dropped by the page itself; only the pad
        // curve, a global byte, is written. The model of preset 5 must also stay unchanged.
        findIn<kit::Dropdown>(editor, QStringLiteral("Type"))->pick(2);
        findIn<kit::Dropdown>(glob, QStringLiteral("Channel"))->pick(3);
        findIn<kit::NumberField>(glob, QStringLiteral("MinVel"))->commit(1);
        findIn<kit::Dropdown>(glob, QStringLiteral("PadCurve"))->pick(2);
        rig.drain(page);
        QVERIFY2((writesOf(rig) == Writes{{4, 1, {2}}}), qPrintable(describe(writesOf(rig))));
        QCOMPARE(page->usr().presets[5].pads[1].type.data, 0);
        QCOMPARE(page->usr().presets[5].key.channel.data, 0);

        // Read at last: the same controls write the preset's own cells.
        rig.pollOnce(page);
        QVERIFY(page->usr().presets[5].loaded);
        QVERIFY(editor->isEnabled());
        QVERIFY(glob->findChild<QWidget *>(QStringLiteral("globPresetRows"))->isEnabled());
        rig.dev->clearRequests();
        findIn<kit::Dropdown>(glob, QStringLiteral("Channel"))->pick(3);
        rig.drain(page);
        // The channel is the first byte of its record, so for index 5 it lies at 5 * kRecord
        // exactly. An edit dropped earlier must not turn up now.
        QVERIFY2((writesOf(rig) == Writes{{5, 5 * kRecord, {3}}}), qPrintable(describe(writesOf(rig))));
    }

    // A read of the shown preset (here after an import) starts its SysEx text afresh from the new bytes, also
    // over text typed and not applied.
    void sysexFieldShowsImportedBytes()
    {
        Bytes usr = usrImage();
        usr[button(1, 0)] = 5;
        usr[button(1, 5)] = 2;
        usr[button(1, 6)] = 0xF0;
        usr[button(1, 7)] = 0xF7;
        QTemporaryDir dir;
        Rig rig(globImage(), usr);
        ScriptedChooser chooser(rig.env.messenger());
        Page *page = rig.open();
        ToastLog toasts(page);
        page->_tapButton(1);
        QWidget *editor = page->dashboard()->editorSlot();
        auto *field = findIn<kit::SysExField>(editor, QStringLiteral("sysexField"));
        QCOMPARE(field->editor()->toPlainText(), QStringLiteral("F0 F7 "));
        // Typed but not applied. This text must give way to the imported bytes, so the final
        // comparison would fail if the field kept it.
        field->editor()->setPlainText(QStringLiteral("F0 11"));

        Bytes record = recordOf(usr, 2);
        // An offset within a single record, so no kBase is added: 42 + 70 + 5 = 117 is the length
        // cell of button 1. The bytes behind it make up a message of three.
        const std::size_t slot = 42 + 70 + 5;
        record[slot] = 3;
        record[slot + 1] = 0xF0;
        record[slot + 2] = 0x42;
        record[slot + 3] = 0xF7;
        QFile file(dir.filePath(QStringLiteral("in.tavex37")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(toByteArray(record));
        // Closing flushes the data, so the import reads the complete record. The chooser's path
        // has to be set before the import asks for it.
        file.close();
        chooser.openPath = file.fileName();
        page->_import();
        toasts.waitFor(1);
        QTRY_COMPARE(findIn<kit::SysExField>(editor, QStringLiteral("sysexField"))->editor()->toPlainText(),
                     QStringLiteral("F0 42 F7 "));
    }

    // The colour of the primary pad seeds the dialog; on OK every selected pad takes the red byte, then the
    // green, then the blue. Cancel, or a page closed meanwhile, changes and writes nothing.
    void padColourWritesRedThenGreenThenBlue()
    {
        Bytes usr = usrImage();
        // Gives pad 1 the colour 00, 40, 80. It is tapped second, and the dialog must open with
        // its colour rather than that of pad 0.
        for (int c = 0; c < 3; ++c)
            usr[pad(1, 5 + c)] = std::uint8_t(0x40 * c);
        Rig rig(globImage(), usr);
        Page *page = rig.open();
        page->_tapPad(0, Qt::NoModifier);
        page->_tapPad(1, Qt::ControlModifier);
        auto *swatch = findIn<QPushButton>(page->dashboard()->editorSlot(), QStringLiteral("padColor"));
        QCOMPARE(swatch->accessibleName(), QStringLiteral("Pad color"));
        rig.dev->clearRequests();

        QTest::mouseClick(swatch, Qt::LeftButton);
        QTRY_VERIFY(openPicker(rig));
        QCOMPARE(openPicker(rig)->color(), QColor(0x00, 0x40, 0x80));
        QVERIFY(!openPicker(rig)->findChild<QLabel *>(QStringLiteral("colorReadOut")));
        // A square area 300 wide with the hue lying under it, 0 to 359 from left to right.
        const auto *field = openPicker(rig)->findChild<QWidget *>(QStringLiteral("colorField"));
        auto *hue = openPicker(rig)->findChild<QWidget *>(QStringLiteral("hueSlider"));
        QCOMPARE(field->size(), QSize(300, 300));
        QCOMPARE(hue->width(), 300);
        QVERIFY(hue->geometry().top() > field->geometry().bottom());
        // Halfway along the 300 pixels means hue 180. Saturation and brightness stay those of the
        // seed: 00 40 80 has a smallest part of 0, hence saturation 255, and a largest part of
        // 0x80.
        QTest::mouseClick(hue, Qt::LeftButton, {}, QPoint(150, hue->height() / 2));
        QCOMPARE(openPicker(rig)->color(), QColor::fromHsv(180, 255, 0x80));
        openPicker(rig)->setColor(QColor(0x12, 0x34, 0x56));
        answerPicker(rig, "cancelButton");
        // Allows a little time for a stray write to show up before the log is checked for being
        // empty.
        settle(20);
        QVERIFY(writesOf(rig).empty());
        QCOMPARE(page->usr().presets[2].pads[0].rgb[0].data, usr[pad(0, 5)]);

        QTest::mouseClick(swatch, Qt::LeftButton);
        QTRY_VERIFY(openPicker(rig));
        openPicker(rig)->setColor(QColor(0x12, 0x34, 0x56));
        maybeRender(page, QStringLiteral("tavex37-editors-colour"));
        answerPicker(rig, "confirmButton");
        // Both pads receive one colour part before the next part follows, so the order is red,
        // red, green, green, blue, blue, and not three bytes per pad.
        const Writes expected{{5, pad(0, 5), {0x12}}, {5, pad(1, 5), {0x12}}, {5, pad(0, 6), {0x34}},
                              {5, pad(1, 6), {0x34}}, {5, pad(0, 7), {0x56}}, {5, pad(1, 7), {0x56}}};
        rig.waitUntil([&] { return writesOf(rig).size() >= expected.size(); });
        rig.drain(page);
        QVERIFY2(writesOf(rig) == expected, qPrintable(describe(writesOf(rig))));
        QCOMPARE(page->_shownPadColors()[0], QColor(0x12, 0x34, 0x56));

        rig.dev->clearRequests();
        QTest::mouseClick(swatch, Qt::LeftButton);
        QTRY_VERIFY(openPicker(rig));
        // Closes the page while the dialog is open. The dialog's end must neither write nor reach
        // into a page that has gone.
        rig.close();
        settle(20);
        QVERIFY(writesOf(rig).empty());
    }

    // The colour lands in the pads and the preset of the tap, whatever the device shows when the dialog closes.
    void padColourLandsInThePresetTapped()
    {
        Rig rig(globImage(2));
        Page *page = rig.open();
        page->_tapPad(0, Qt::NoModifier);
        QTest::mouseClick(findIn<QPushButton>(page->dashboard()->editorSlot(), QStringLiteral("padColor")),
                          Qt::LeftButton);
        QTRY_VERIFY(openPicker(rig));
        rig.dev->load(4, 0, {5});
        rig.pollOnce(page);
        QCOMPARE(page->glob().presetIndex(), 5);
        page->_tapPad(3, Qt::NoModifier);
        // Snapshot of preset 5 as the device holds it. Page and selection have moved to it by now,
        // so a colour sent to the current target would change these bytes.
        const Bytes otherPreset = rig.memory(5, 5 * kRecord, kRecord);
        rig.dev->clearRequests();
        openPicker(rig)->setColor(QColor(0x12, 0x34, 0x56));
        answerPicker(rig, "confirmButton");
        const Writes expected{{5, pad(0, 5), {0x12}}, {5, pad(0, 6), {0x34}}, {5, pad(0, 7), {0x56}}};
        rig.waitUntil([&] { return writesOf(rig).size() >= expected.size(); });
        rig.drain(page);
        QVERIFY2(writesOf(rig) == expected, qPrintable(describe(writesOf(rig))));
        QCOMPARE(page->usr().presets[2].pads[0].rgb[1].data, 0x34);
        QVERIFY(rig.memory(5, 5 * kRecord, kRecord) == otherPreset);
    }

    // A poll that changes global bytes shows them in the editor it keeps; a preset change builds the editor
    // afresh and the "Glob" panel shows the new preset's keyboard bytes.
    void editorsFollowThePollAndThePreset()
    {
        Bytes usr = usrImage();
        usr[4 * kRecord] = 6; // preset 5's keyboard channel
        Rig rig(globImage(), usr);
        Page *page = rig.open();
        page->_selectSection(Page::kArp);
        QWidget *editor = page->dashboard()->editorSlot();
        QWidget *glob = page->dashboard()->globSlot();
        QWidget *body = editor->findChild<QWidget *>(QStringLiteral("sectionBody"));
        // Changes one byte shown in the editor and one shown in the panel, to cover both with a
        // single poll. The unchanged body pointer shows that new values are filled into the
        // existing widgets.
        rig.dev->load(4, 11, {55});
        rig.dev->load(4, 1, {2});
        rig.pollOnce(page);
        QCOMPARE(shownText(editor, QStringLiteral("Gate")), QStringLiteral("55"));
        QCOMPARE(shownText(glob, QStringLiteral("PadCurve")), QStringLiteral("3"));
        QCOMPARE(editor->findChild<QWidget *>(QStringLiteral("sectionBody")), body);

        page->_changePreset(4);
        rig.waitUntil([page] { return !page->isLoading(); });
        // The channel byte 6 is displayed counting from 1, as "Channel 7". It comes from record 4,
        // so the text also proves that the panel left the old preset's bytes.
        QTRY_COMPARE(shownText(glob, QStringLiteral("Channel")), QStringLiteral("Channel 7"));
        QVERIFY(editor->findChild<QWidget *>(QStringLiteral("sectionBody")) != body);
    }

    // The "Glob" panel's rows of three fit its column: a label gives way to its control and is cut only where
    // it does not fit.
    void globPanelFitsItsColumn()
    {
        Rig rig;
        Page *page = rig.open();
        auto *scroll = page->dashboard()->globSlot()->findChild<QScrollArea *>(QStringLiteral("globEditor"));
        QTRY_VERIFY(scroll->widget()->width() <= scroll->viewport()->width());
        for (auto *control : scroll->widget()->findChildren<kit::Dropdown *>()) {
            const QRect box(control->mapTo(scroll->viewport(), QPoint(0, 0)), control->size());
            // The whole rectangle must lie inside the viewport, in height as well as width, so a
            // drop-down reachable only by scrolling fails too.
            QVERIFY2(scroll->viewport()->rect().contains(box), qPrintable(control->objectName()));
        }
        for (auto *label : scroll->widget()->findChildren<QLabel *>(QStringLiteral("rowLabel"))) {
            // The tool tip carries the full wording. A label given at least the width it asks for
            // must show that wording; narrower ones may be cut and are passed over.
            if (label->width() >= label->sizeHint().width())
                QCOMPARE(label->text(), label->toolTip());
        }
        QCOMPARE(scroll->widget()->findChildren<QLabel *>(QStringLiteral("rowLabel")).first()->text(), QStringLiteral("PadCurve"));
    }

    // The keyboard editor (the "Global" key's) shows whole at rest: one heading, the panel's title; every row
    // without scrolling; the fields of each column start at one place.
    void keyboardEditorShowsWholeAtRest_data()
    {
        addLanguages();
        QTest::addColumn<QSize>("screen"); // the room the window gets
        for (const char *language : {"en", "zh"}) {
            QTest::addRow("%s, page size", language) << QString::fromLatin1(language) << QSize();
            // Less a panel and the window's title bar.
            QTest::addRow("%s, 1366 x 768", language) << QString::fromLatin1(language) << QSize(1366, 705);
        }
    }
    void keyboardEditorShowsWholeAtRest()
    {
        QFETCH(QString, language);
        QFETCH(QSize, screen);
        const ShownIn shown(language);
        Bytes usr = usrImage();
        usr[key(3)] = 61;
        usr[key(4)] = 100;
        Rig rig(globImage(), usr);
        // Caps the size the page asks for, as a small screen would. The invalid size in the "page
        // size" rows leaves the request as it is. The hook has to be in place before the page
        // opens.
        if (screen.isValid())
            rig.platform.onSetSize = [&rig, screen](QSize size) { rig.env.view().resize(size.boundedTo(screen)); };
        Page *page = rig.open();
        page->_selectSection(Page::kKeyboard);
        QWidget *editor = page->dashboard()->editorSlot();
        QWidget *body = editor->findChild<QWidget *>(QStringLiteral("sectionBody"));
        QTRY_VERIFY(body && body->isVisible());
        // A small window shows the lower band once the page is scrolled down.
        auto *pageScroll = page->findChild<QScrollArea *>(QStringLiteral("pageScroll"));
        pageScroll->verticalScrollBar()->setValue(pageScroll->verticalScrollBar()->maximum());
        maybeRender(page, QStringLiteral("tavex37-look-keyboard-%1-%2").arg(language).arg(screen.isValid() ? screen.height() : 900));
        QCOMPARE(editorTitle(page), QStringLiteral("Keyboard"));
        for (QLabel *label : body->findChildren<QLabel *>()) {
            if (label->isVisible())
                QVERIFY2(label->text().compare(editorTitle(page), Qt::CaseInsensitive) != 0, "a second heading");
        }
        // Retries because the layout settles over several events. On failure the message names
        // what is cut.
        QTRY_VERIFY2(cutAtRest(scrollOf(body)).isEmpty(), qPrintable(cutAtRest(scrollOf(body)).join(QStringLiteral("; "))));
        // Each column's fields start at one place: as many places as columns.
        QSet<int> starts;
        for (QWidget *field : body->findChildren<QWidget *>()) {
            const bool isField = qobject_cast<kit::NumberField *>(field) || qobject_cast<kit::Dropdown *>(field)
                                 || qobject_cast<kit::ToggleSwitch *>(field);
            if (isField && field->isVisible())
                starts.insert(field->mapTo(body, QPoint(0, 0)).x());
        }
        // Counts distinct left edges: two columns give two. A field shifted by one pixel against
        // its column makes a third and fails the test.
        QVERIFY2(starts.size() == 2, qPrintable(QStringLiteral("%1 places").arg(starts.size())));
    }

    // The pad editor of two selected pads shows its rows and the "selected" line whole at rest, for every
    // type that has value rows.
    void padEditorShowsItsSelectionLineAtRest_data()
    {
        addLanguages();
        QTest::addColumn<int>("type");
        for (const QString &language : {QStringLiteral("en"), QStringLiteral("zh")}) {
            for (int type : {0, 1, 2, 3, 4})
                QTest::addRow("%s, type %d", qPrintable(language), type) << language << type;
        }
    }
    void padEditorShowsItsSelectionLineAtRest()
    {
        QFETCH(QString, language);
        QFETCH(int, type);
        const ShownIn shown(language);
        Bytes usr = usrImage();
        // Both selected pads get the type, so the rows are the same whichever of the two the
        // editor follows.
        usr[pad(1, 0)] = usr[pad(3, 0)] = std::uint8_t(type);
        Rig rig(globImage(), usr);
        Page *page = rig.open();
        page->_tapPad(1, Qt::NoModifier);
        page->_tapPad(3, Qt::ControlModifier);
        QWidget *editor = page->dashboard()->editorSlot();
        auto *line = findIn<QLabel>(editor, QStringLiteral("multiHint"));
        QVERIFY(line);
        QCOMPARE(line->text(), QStringLiteral("2 selected \u2014 edits apply to all"));
        // The picture's name holds the language but not the type, so rendering more types would
        // overwrite the same picture.
        if (type == 0)
            maybeRender(page, QStringLiteral("tavex37-look-pads-") + language);
        QTRY_VERIFY2(cutAtRest(scrollOf(line)).isEmpty(), qPrintable(cutAtRest(scrollOf(line)).join(QStringLiteral("; "))));
    }

    // Pictures of every editor, a multi-selection and the colour dialog (with VELORAN_RENDER_DIR).
    void renderEverySection()
    {
        if (qEnvironmentVariableIsEmpty("VELORAN_RENDER_DIR"))
            QSKIP("pictures only when asked for");
        Bytes usr = usrImage();
        usr[pad(3, 0)] = 5;
        usr[button(1, 0)] = 6;
        Rig rig(globImage(), usr);
        Page *page = rig.open();
        // The views are shown one after another on the same page, and each function must replace
        // the selection left by the one before it.
        const std::vector<std::pair<QString, std::function<void()>>> shots{
            {QStringLiteral("keyboard"), [page] { page->_selectSection(Page::kKeyboard); }},
            {QStringLiteral("knobs"), [page] { page->_tapKnob(2, Qt::NoModifier); page->_tapKnob(5, Qt::ShiftModifier); }},
            {QStringLiteral("pads"), [page] { page->_tapPad(1, Qt::NoModifier); page->_tapPad(3, Qt::ControlModifier); }},
            {QStringLiteral("faders"), [page] { page->_tapFader(0, Qt::NoModifier); }},
            {QStringLiteral("pitch"), [page] { page->_tapWheel(0); }},
            {QStringLiteral("modulation"), [page] { page->_tapWheel(1); }},
            {QStringLiteral("pedal"), [page] { page->_selectSection(Page::kPedal); }},
            {QStringLiteral("button"), [page] { page->_tapButton(1); }},
            {QStringLiteral("arp"), [page] { page->_selectSection(Page::kArp); }},
            {QStringLiteral("repeat"), [page] { page->_selectSection(Page::kRepeat); }},
            {QStringLiteral("scale"), [page] { page->_tapScale(false); }},
            {QStringLiteral("chord"), [page] { page->_tapScale(true); }},
        };
        for (const auto &[name, show] : shots) {
            show();
            maybeRender(page, QStringLiteral("tavex37-editors-") + name);
        }
    }
};

// The class with Q_OBJECT is defined in this source file, not in a header, so the generated moc
// code has to be included after it.
QTEST_MAIN(TestTavex37Editors)
#include "test_tavex37_editors.moc"
