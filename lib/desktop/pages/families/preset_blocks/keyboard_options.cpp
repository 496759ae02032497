/*
 * Supplies the choice lists for keyboard preset settings and the captions of a pad's three value
 * rows. The name lists are static, built on first use and returned by reference, so callers may
 * keep the reference. padValueRows() instead builds a fresh result from the pad type, choosing
 * captions and, for some types, a function that turns a value into a hint.
 */
#include "lib/desktop/pages/families/preset_blocks/keyboard_options.h"

#include "lib/core/midi/midi_names.h"
#include "lib/desktop/pages/kit/form_rows.h"

namespace preset_blocks::keyboard {

kit::Options channelOptions()
{
    return kit::numberOptions(0, 15, 1, QStringLiteral("Channel "));
}

const QStringList &scaleNames()
{
    // The twelve semitones upwards from C, so the index is the distance from C: "A" is 9.
    static const QStringList names{QStringLiteral("C"),  QStringLiteral("C#"), QStringLiteral("D"),
                                   QStringLiteral("D#"), QStringLiteral("E"),  QStringLiteral("F"),
                                   QStringLiteral("F#"), QStringLiteral("G"),  QStringLiteral("G#"),
                                   QStringLiteral("A"),  QStringLiteral("A#"), QStringLiteral("B")};
    return names;
}

const QStringList &chordNames()
{
    static const QStringList names{QStringLiteral("Triad"), QStringLiteral("7th"), QStringLiteral("9th"),
                                   QStringLiteral("Random")};
    return names;
}

const QStringList &arpModes()
{
    static const QStringList names{QStringLiteral("Up"),     QStringLiteral("Down"),  QStringLiteral("Incl"),
                                   QStringLiteral("Excl"),   QStringLiteral("Random"), QStringLiteral("Order"),
                                   QStringLiteral("Repeat")};
    return names;
}

const QStringList &arpTimes()
{
    // The same eight entries in the same order as pocket_pads::repeatTimes(), but a separate list:
    // a change to one does not reach the other.
    static const QStringList names{QStringLiteral("1/4"),  QStringLiteral("1/4T"),  QStringLiteral("1/8"),
                                   QStringLiteral("1/8T"), QStringLiteral("1/16"),  QStringLiteral("1/16T"),
                                   QStringLiteral("1/32"), QStringLiteral("1/32T")};
    return names;
}

const QStringList &knobTypes()
{
    static const QStringList names{QStringLiteral("CC"), QStringLiteral("Aftertouch"), QStringLiteral("Pitch"),
                                   QStringLiteral("CW")};
    return names;
}

const QStringList &knobSpeeds()
{
    static const QStringList names{QStringLiteral("Lowest"), QStringLiteral("Low"), QStringLiteral("Normal"),
                                   QStringLiteral("Fast"), QStringLiteral("Fastest")};
    return names;
}

const QStringList &pedalTypes()
{
    static const QStringList names{QStringLiteral("Switch"), QStringLiteral("Expression")};
    return names;
}

// Each caption is chosen on its own, so a new type must be checked against all three and the hint.
// Type 2 gives CC, Up and Down with a controller hint; an unknown type such as 7 falls through to
// CC, Value1 and Value2 with no hint assigned.
PadValueRows padValueRows(std::int64_t type)
{
    // Type 4 counts as a note for the first caption and the hint only; its other rows fall through
    // to Value1 and Value2, not the velocity captions of type 0. In pocket_pads::valueLabels() the
    // same number gives blank labels, so the two type lists are not interchangeable.
    const bool note = type == 0 || type == 4;
    PadValueRows rows;
    rows.first = note ? QStringLiteral("Note") : type == 3 ? QStringLiteral("LSB") : QStringLiteral("CC");
    rows.second = type == 0   ? QStringLiteral("MinVel")
                  : type == 2 ? QStringLiteral("Up")
                  : type == 3 ? QStringLiteral("MSB")
                              : QStringLiteral("Value1");
    rows.third = type == 0   ? QStringLiteral("MaxVel")
                 : type == 2 ? QStringLiteral("Down")
                 : type == 3 ? QStringLiteral("Program")
                             : QStringLiteral("Value2");
    // Type 3 matches neither branch, so its hint keeps the default of PadValueRows.
    if (note)
        rows.hint = [](std::int64_t value) { return midinames::noteName(value); };
    else if (type == 1 || type == 2)
        rows.hint = kit::controllerHint;
    return rows;
}

} // namespace preset_blocks::keyboard
