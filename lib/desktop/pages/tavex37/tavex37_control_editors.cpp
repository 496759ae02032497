// The editors of the shown preset's controls: keyboard, buttons, knobs, pads, faders and wheels. Knob, pad and
// fader edits go to every selected control.

#include "lib/core/midi/midi_names.h"
#include "lib/desktop/pages/families/preset_blocks/keyboard_options.h"
#include "lib/desktop/pages/kit/editor_page.h"
#include "lib/desktop/pages/tavex37/tavex37_editors_host.h"
#include "lib/desktop/pages/tavex37/tavex37_editors.h"

#include <algorithm>

namespace {

using UsrCell = Tavex37EditorRows::UsrCell;
using ControlCell = Tavex37EditorRows::ControlCell;
using FlagNote = imagewalk::FlagNote;

// The types of buttons and pads.
const QStringList &controlTypes()
{
    // A name's position is the value of the type byte, from 0 for Note to 6 for Comb MCP, so a
    // name inserted in the middle would shift the meaning of those after it.
    static const QStringList names{QStringLiteral("Note"),    QStringLiteral("CC Toggle"), QStringLiteral("Momentary"),
                                   QStringLiteral("Program"), QStringLiteral("MCP"),       QStringLiteral("Custom"),
                                   QStringLiteral("Comb MCP")};
    return names;
}

// Positions 0 to 2 match the fader types; only knobs add CW at 3.
const QStringList &knobTypes()
{
    static const QStringList names{QStringLiteral("CC"), QStringLiteral("Aftertouch"), QStringLiteral("Note"),
                                   QStringLiteral("CW")};
    return names;
}

const QStringList &faderTypes()
{
    static const QStringList names{QStringLiteral("CC"), QStringLiteral("After Touch"), QStringLiteral("Note")};
    return names;
}

// Type values the forms branch on: the first three are positions in controlTypes(), while kCw is
// one in knobTypes(). The lists are not interchangeable, as 3 is Program for a pad but CW for a
// knob.
constexpr std::int64_t kMcp = 4;
constexpr std::int64_t kCustom = 5;
constexpr std::int64_t kCombMcp = 6;
constexpr std::int64_t kCw = 3;

// True for the types edited as one message instead of three values. The button and pad bodies then
// leave out the value rows and build the SysEx field.
bool sendsSysex(std::int64_t type)
{
    return type == kCustom || type == kCombMcp;
}

// The labels of a button's or pad's three values, and the name beside the first.
preset_blocks::keyboard::PadValueRows dataLabels(std::int64_t type)
{
    // The first label and its hint come from the shared table for every type, and types 0 to 3
    // keep its other two labels as well. A type outside the list, such as 9, gets Min and Max, so
    // its rows still have names.
    preset_blocks::keyboard::PadValueRows rows = preset_blocks::keyboard::padValueRows(type);
    if (type == kMcp) {
        rows.second = QStringLiteral("MinVel");
        rows.third = QStringLiteral("MaxVel");
    } else if (type < 0 || type > kMcp) {
        rows.second = QStringLiteral("Min");
        rows.third = QStringLiteral("Max");
    }
    return rows;
}

QString noteHint(std::int64_t note)
{
    return midinames::noteName(note);
}

// Binds one array of the preset, such as its pads, and returns a maker of cells for it, so that
// each row below names only the field it edits. The captured member pointer belongs to no
// particular preset.
template <typename Record, std::size_t N>
std::function<ControlCell(std::function<AddrUnsigned8Data &(Record &)>)> cellsOf(std::array<Record, N> Tavex37Usr::*records)
{
    return [records](std::function<AddrUnsigned8Data &(Record &)> cellOf) {
        return Tavex37EditorRows::controlCell(records, std::move(cellOf));
    };
}

// Record cannot be deduced from the index, so callers must name it. The explicit reference return
// type matters, since without it the lambda would return a copy and not the record's own cell. The
// index is not checked here; callers pass 0 to 2.
template <typename Record>
std::function<AddrUnsigned8Data &(Record &)> valueOf(std::size_t i)
{
    return [i](Record &record) -> AddrUnsigned8Data & { return record.values[i]; };
}

} // namespace

// The low and high note cells are each used twice, once for the value field and once for the note
// name beside it, so both read the same byte. The names are functions that look up the page's
// preset when called, not text fixed at build time.
QWidget *Tavex37Editors::keyboardBody()
{
    // This refers to the member and not to a local, so the setters that capture r by reference can
    // still use it after this method has returned.
    const Tavex37EditorRows &r = m_rows;
    const UsrCell low = [](Tavex37Usr &p) -> AddrBaseData & { return p.key.rangeLow; };
    const UsrCell high = [](Tavex37Usr &p) -> AddrBaseData & { return p.key.rangeHigh; };
    // The key is looked up each time the cell is used, so one cell follows _mcpKey as it changes.
    // The clamp keeps the array index inside 0 to kKeys - 1 whatever _mcpKey holds.
    const UsrCell mcp = [this](Tavex37Usr &p) -> AddrBaseData & {
        return p.key.mcp[std::size_t(std::clamp(_mcpKey, 0, Tavex37Key::kKeys - 1))];
    };
    const auto mcpByte = [this, mcp] { return mcp(m_page->_preset()).data; };
    // The panel's title names the keyboard: its settings on the left, the per-key MCP bytes on the right, each
    // column's fields at one place and the note names beside them, so that all of it shows at rest.
    QWidget *keyboard = Tavex37EditorRows::aligned({
        r.usrChannel([](Tavex37Usr &p) -> AddrBaseData & { return p.key.channel; }),
        r.usrSigned(QStringLiteral("Octave"), [](Tavex37Usr &p) -> AddrBaseData & { return p.key.octave; }, -3, 3),
        r.usrSigned(QStringLiteral("Transpose"), [](Tavex37Usr &p) -> AddrBaseData & { return p.key.transpose; }, -12, 12),
        r.withName(r.usrValue(QStringLiteral("Min Note"), low), QStringLiteral("minNoteName"),
                   [this, low] { return noteHint(low(m_page->_preset()).data); }),
        r.withName(r.usrValue(QStringLiteral("Max Note"), high), QStringLiteral("maxNoteName"),
                   [this, high] { return noteHint(high(m_page->_preset()).data); }),
    });
    // One byte per key holds both the enabled flag and the note. Each setter therefore reads the
    // current byte again and hands it to FlagNote with the one part that changes; a byte made from
    // the control's value alone would lose the other part.
    QWidget *perKey = Tavex37EditorRows::aligned({
        Tavex37EditorRows::heading(QStringLiteral("MCP PER-KEY")),
        // Choosing the key shows its byte and writes nothing.
        r.form().dropdown(QStringLiteral("Key"), kit::numberOptions(0, Tavex37Key::kKeys - 1, 1, QStringLiteral("Key ")),
                          [this] { return _mcpKey; },
                          [this](int key) {
                              _mcpKey = key;
                              m_page->rebuild();
                          }),
        r.form().toggle(QStringLiteral("Enabled"), [mcpByte] { return FlagNote::flag(mcpByte()); },
                        [&r, mcp, mcpByte](bool on) { r.setUsr(mcp, FlagNote::withFlag(mcpByte(), on)); }),
        r.withName(r.form().dropdown(QStringLiteral("Note"), kit::numberOptions(0, 127),
                                     [mcpByte] { return FlagNote::note(mcpByte()); },
                                     [&r, mcp, mcpByte](int note) { r.setUsr(mcp, FlagNote::withNote(mcpByte(), note)); }),
                   QStringLiteral("mcpNoteName"), [mcpByte] { return noteHint(FlagNote::note(mcpByte())); }),
    });
    return Tavex37EditorRows::column({Tavex37EditorRows::columns({keyboard, perKey})});
}

// The type decides the rows: 0 to 3 show all three values, MCP only the first, Custom and Comb MCP
// only the SysEx field. The choice is made once, while building, so another type needs the body
// built again to get its own rows.
QWidget *Tavex37Editors::buttonsBody()
{
    const Tavex37EditorRows &r = m_rows;
    // Any side other than 0 counts as the second button, so b is a valid index whatever the page
    // returns.
    const std::size_t b = m_page->buttonSide() != 0 ? 1 : 0;
    const std::int64_t type = m_page->_preset().buttons[b].type.data;
    const preset_blocks::keyboard::PadValueRows labels = dataLabels(type);
    // Both indices are captured by value because the cells are used by the rows after this method
    // has returned.
    const auto cell = [b](std::size_t i) -> UsrCell {
        return [b, i](Tavex37Usr &p) -> AddrBaseData & { return p.buttons[b].values[i]; };
    };
    QWidget *first = nullptr;
    if (!sendsSysex(type)) {
        // The shared table may give no hint for a type. The test returns an empty text then, where
        // calling an empty function would fail.
        first = r.dataWithHint(r.usrValue(labels.first, cell(0), type != kMcp), [this, b, hint = labels.hint] {
            return hint ? hint(m_page->_preset().buttons[b].values[0].data) : QString();
        });
    }
    QWidget *pair = nullptr;
    if (type != kMcp && !sendsSysex(type))
        pair = r.row({r.usrValue(labels.second, cell(1)), r.usrValue(labels.third, cell(2))});
    QWidget *sysex = nullptr;
    if (sendsSysex(type)) {
        // The field gets a reader, an identity and a writer. The identity joins the preset byte,
        // the button and the preset's generation: preset 2, button 1 and generation 3 give
        // "button-2-1#3", so a change in any of them gives a different text.
        sysex = r.sysexField([this, b]() -> Tavex37SysData & { return m_page->_preset().buttons[b].sys; },
                             [this, b] {
                                 return QStringLiteral("button-%1-%2#%3").arg(m_page->glob().preset.data).arg(b).arg(
                                     m_page->presetGeneration(m_page->glob().presetIndex()));
                             },
                             [this, &r, b](const Bytes &message) { r.writeSys({&m_page->_preset().buttons[b].sys}, message); });
    }
    return Tavex37EditorRows::column({
        r.row({r.usrDropdown(QStringLiteral("Type"), [b](Tavex37Usr &p) -> AddrBaseData & { return p.buttons[b].type; },
                             controlTypes()),
               r.usrChannel([b](Tavex37Usr &p) -> AddrBaseData & { return p.buttons[b].channel; })}),
        first,
        pair,
        sysex,
    });
}

// The form follows the type shown for the selection, while each row works on the selection itself.
// Speed and the last two values appear for every type.
QWidget *Tavex37Editors::knobsBody()
{
    const Tavex37EditorRows &r = m_rows;
    // The hint function keeps this reference, so the page's selection object must outlive the
    // widgets built here.
    const Tavex37Selection &knobs = m_page->knobSel();
    const auto knob = cellsOf(&Tavex37Usr::encoders);
    const ControlCell type = knob([](Tavex37Encoder &k) -> AddrUnsigned8Data & { return k.type; });
    const ControlCell cc = knob(valueOf<Tavex37Encoder>(0));
    const std::int64_t shownType = r.shown(knobs, type);
    // CW uses the same two cells as the other types, values 1 and 2, but calls them Left and
    // Right. Going from CC to CW changes the labels, not the bytes behind them.
    const bool cw = shownType == kCw;
    // Stays null for types 1 and 2, Aftertouch and Note, which leaves the row out; types 0 and 3
    // both need a controller number.
    QWidget *ccRow = nullptr;
    if (shownType == 0 || cw)
        ccRow = r.dataWithHint(r.selVal(QStringLiteral("CC"), knobs, cc),
                               [&r, &knobs, cc] { return kit::controllerHint(r.shown(knobs, cc)); });
    return Tavex37EditorRows::column({
        r.row({r.selDrop(QStringLiteral("Type"), knobTypes(), knobs, type),
               r.selChan(knobs, knob([](Tavex37Encoder &k) -> AddrUnsigned8Data & { return k.channel; }))}),
        r.row({r.selDrop(QStringLiteral("Speed"), preset_blocks::keyboard::knobSpeeds(), knobs,
                         knob([](Tavex37Encoder &k) -> AddrUnsigned8Data & { return k.speed; })),
               nullptr}),
        ccRow,
        r.row({r.selVal(cw ? QStringLiteral("Left") : QStringLiteral("Min"), knobs, knob(valueOf<Tavex37Encoder>(1))),
               r.selVal(cw ? QStringLiteral("Right") : QStringLiteral("Max"), knobs, knob(valueOf<Tavex37Encoder>(2)))}),
        r.multiHint(knobs),
    });
}

// Chooses rows by type as the buttons do, but from the type shown for the selection, and reads and
// edits its values through the selection. Colour and LED do not depend on the type, so they stay
// beside the SysEx field too.
QWidget *Tavex37Editors::padsBody()
{
    const Tavex37EditorRows &r = m_rows;
    const Tavex37Selection &pads = m_page->padSel();
    const auto pad = cellsOf(&Tavex37Usr::pads);
    const ControlCell type = pad([](Tavex37Pad &p) -> AddrUnsigned8Data & { return p.type; });
    const ControlCell first = pad(valueOf<Tavex37Pad>(0));
    const std::int64_t shownType = r.shown(pads, type);
    const preset_blocks::keyboard::PadValueRows labels = dataLabels(shownType);
    QWidget *firstRow = nullptr;
    if (!sendsSysex(shownType)) {
        firstRow = r.dataWithHint(r.selVal(labels.first, pads, first, shownType != kMcp),
                                  [&r, &pads, first, hint = labels.hint] { return hint ? hint(r.shown(pads, first)) : QString(); });
    }
    QWidget *pair = nullptr;
    if (shownType != kMcp && !sendsSysex(shownType)) {
        pair = r.row({r.selVal(labels.second, pads, pad(valueOf<Tavex37Pad>(1))),
                      r.selVal(labels.third, pads, pad(valueOf<Tavex37Pad>(2)))});
    }
    QWidget *sysex = nullptr;
    if (sendsSysex(shownType)) {
        // The SysEx field shows one pad's message even when several are selected. The primary is
        // asked for at each call, so the reader and the identity below agree on the pad, and the
        // clamp keeps the index valid.
        const auto primary = [&pads] { return std::size_t(std::clamp(pads.primary(), 0, Tavex37Usr::kPads - 1)); };
        sysex = r.sysexField([this, primary]() -> Tavex37SysData & { return m_page->_preset().pads[primary()].sys; },
                             [this, primary] {
                                 // With preset 2, primary pad 5 and generation 1 this is
                                 // "pad-2-5#1". Choosing another primary pad changes the text even
                                 // within the same preset.
                                 return QStringLiteral("pad-%1-%2#%3").arg(m_page->glob().preset.data).arg(primary()).arg(
                                     m_page->presetGeneration(m_page->glob().presetIndex()));
                             },
                             [this, &r, &pads](const Bytes &message) {
                                 // Every selected pad takes the message, in the selection's order.
                                 std::vector<Tavex37SysData *> targets;
                                 // Members outside the pad array are skipped rather than clamped,
                                 // because clamping would write the message to a pad that was not
                                 // selected.
                                 for (int i : pads.members()) {
                                     if (i >= 0 && i < Tavex37Usr::kPads)
                                         targets.push_back(&m_page->_preset().pads[std::size_t(i)].sys);
                                 }
                                 // The pointers lead into the page's preset and are collected
                                 // afresh for each message, so none is kept from one edit to the
                                 // next. All targets go in a single call.
                                 r.writeSys(targets, message);
                             });
    }
    return Tavex37EditorRows::column({
        r.row({r.selDrop(QStringLiteral("Type"), controlTypes(), pads, type),
               r.selChan(pads, pad([](Tavex37Pad &p) -> AddrUnsigned8Data & { return p.channel; }))}),
        firstRow,
        pair,
        r.row({r.colorSwatch(pads),
               r.selVal(QStringLiteral("LED"), pads, pad([](Tavex37Pad &p) -> AddrUnsigned8Data & { return p.led; }), true, 255)}),
        sysex,
        r.multiHint(pads),
    });
}

// The same rows serve every fader type, so unlike the knobs no shown type is read first and a
// change of type alters no labels.
QWidget *Tavex37Editors::fadersBody()
{
    const Tavex37EditorRows &r = m_rows;
    const Tavex37Selection &faders = m_page->faderSel();
    const auto fader = cellsOf(&Tavex37Usr::faders);
    // Shared by the number field and its hint, so the controller name beside the field describes
    // the value the field edits.
    const ControlCell cc = fader(valueOf<Tavex37Mp>(0));
    return Tavex37EditorRows::column({
        r.row({r.selDrop(QStringLiteral("Type"), faderTypes(), faders,
                         fader([](Tavex37Mp &f) -> AddrUnsigned8Data & { return f.type; })),
               r.selChan(faders, fader([](Tavex37Mp &f) -> AddrUnsigned8Data & { return f.channel; }))}),
        r.dataWithHint(r.selVal(QStringLiteral("CC"), faders, cc),
                       [&r, &faders, cc] { return kit::controllerHint(r.shown(faders, cc)); }),
        r.row({r.selVal(QStringLiteral("Min"), faders, fader(valueOf<Tavex37Mp>(1))),
               r.selVal(QStringLiteral("Max"), faders, fader(valueOf<Tavex37Mp>(2)))}),
        r.multiHint(faders),
    });
}

QWidget *Tavex37Editors::wheelsBody()
{
    const Tavex37EditorRows &r = m_rows;
    // Wheel 0 is the pitch wheel, which has only a channel to edit. Any other number falls through
    // to the modulation wheel.
    if (m_page->wheel() == 0)
        return Tavex37EditorRows::column({r.usrChannel([](Tavex37Usr &p) -> AddrBaseData & { return p.pitch.channel; })});
    // Value 0 is the controller number, 1 the minimum and 2 the maximum, the same order as in the
    // faders. The index is captured by value since the cell is used after this method ends.
    const auto value = [](std::size_t i) -> UsrCell {
        return [i](Tavex37Usr &p) -> AddrBaseData & { return p.mod.values[i]; };
    };
    return Tavex37EditorRows::column({
        r.row({r.usrChannel([](Tavex37Usr &p) -> AddrBaseData & { return p.mod.channel; }), nullptr}),
        r.dataWithHint(r.usrValue(QStringLiteral("CC"), value(0)),
                       [this] { return kit::controllerHint(m_page->_preset().mod.values[0].data); }),
        r.row({r.usrValue(QStringLiteral("Min"), value(1)), r.usrValue(QStringLiteral("Max"), value(2))}),
    });
}
