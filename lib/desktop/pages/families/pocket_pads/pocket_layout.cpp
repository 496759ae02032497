/*
 * Supplies the texts of the pocket pad pages: fixed choice lists, and labels, hints and titles
 * worked out from a pad's type, value or slot. The page uses a list index as the stored value, so
 * reordering a list changes the meaning of existing presets.
 */
#include "lib/desktop/pages/families/pocket_pads/pocket_layout.h"

#include "lib/core/data/pocket_pads.h"
#include "lib/core/midi/midi_names.h"

namespace pocket_pads {

const QStringList &repeatTimes()
{
    static const QStringList times{QStringLiteral("1/4"),  QStringLiteral("1/4T"),  QStringLiteral("1/8"),
                                   QStringLiteral("1/8T"), QStringLiteral("1/16"),  QStringLiteral("1/16T"),
                                   QStringLiteral("1/32"), QStringLiteral("1/32T")};
    return times;
}

const QStringList &padTypes()
{
    // The order must match the cases of valueLabels() and the type tests in valueHint(): "Program"
    // is 3 here and gets the LSB, MSB and Program labels there.
    static const QStringList types{QStringLiteral("Note"), QStringLiteral("CC Toggle"), QStringLiteral("Momentary"),
                                   QStringLiteral("Program"), QStringLiteral("Custom")};
    return types;
}

const QStringList &controlFunctions()
{
    // The page stores the index plus 1 in the pad's mode cell, because 0 there means an ordinary
    // pad: "Latch", index 7, is stored as 8.
    static const QStringList functions{QStringLiteral("Note Repeat"), QStringLiteral("Rate +"),
                                       QStringLiteral("Rate -"),      QStringLiteral("Swing +"),
                                       QStringLiteral("Swing -"),     QStringLiteral("Pad Bank +"),
                                       QStringLiteral("Pad Bank -"),  QStringLiteral("Latch")};
    return functions;
}

std::array<QString, 3> valueLabels(std::int64_t type)
{
    switch (type) {
    case 0:
        return {QStringLiteral("Note"), QStringLiteral("MinVel"), QStringLiteral("MaxVel")};
    case 1:
        return {QStringLiteral("CC"), QStringLiteral("Value1"), QStringLiteral("Value2")};
    case 2:
        return {QStringLiteral("CC"), QStringLiteral("Up"), QStringLiteral("Down")};
    case 3:
        return {QStringLiteral("LSB"), QStringLiteral("MSB"), QStringLiteral("Program")};
    // "Custom", type 4, also lands here.
    default:
        return {};
    }
}

QString valueHint(std::int64_t type, std::int64_t value1)
{
    if (type == 0)
        return midinames::noteName(value1);
    // The range test comes before the cast to int, so a value outside 0 to 127 gives an empty hint
    // and never reaches the controller lookup.
    if ((type == 1 || type == 2) && value1 >= 0 && value1 <= 127)
        return midinames::controllerName(int(value1));
    return {};
}

QString padTitle(int slot)
{
    return QStringLiteral("PAD%1").arg(pocket_pads::positionOf(slot) + 1);
}

} // namespace pocket_pads
