/*
 * Supplies the fixed label lists for keyboard settings. Each name list is a function-local static,
 * built on the first call and returned by reference, so callers may keep the reference. Order
 * matters: listOptions turns a label's position into its value, so inserting or reordering labels
 * changes what a pick means.
 */
#include "lib/desktop/pages/kit/keyboard_options.h"

namespace kit::keyboard {

Options channelOptions()
{
    // The offset changes only the label: the entry reading "Channel 10" has the value 9.
    return numberOptions(0, 15, 1, QStringLiteral("Channel "));
}

const QStringList &scaleNames()
{
    // Semitones upwards from C, so A sits at position 9.
    static const QStringList names{QStringLiteral("C"),  QStringLiteral("C#"), QStringLiteral("D"),
                                   QStringLiteral("D#"), QStringLiteral("E"),  QStringLiteral("F"),
                                   QStringLiteral("F#"), QStringLiteral("G"),  QStringLiteral("G#"),
                                   QStringLiteral("A"),  QStringLiteral("A#"), QStringLiteral("B")};
    return names;
}

const QStringList &chordNames()
{
    // Behind offOptions the entries move down one but keep their values: "Triad" would be entry 1,
    // still valued 0.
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
    // Plain and T forms alternate: 1/8 is at 2, 1/8T at 3.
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

} // namespace kit::keyboard
