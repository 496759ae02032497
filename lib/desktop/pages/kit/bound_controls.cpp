/*
 * Builds labelled dropdowns, number fields and toggles that read the model through one callback
 * and report edits through another, and holds the option lists and byte conversions for the
 * keyboard values. Making a control does not show its value: it appends a refresher to the list
 * that is current at that moment, and the control follows the model whenever that list is run. The
 * row maker given to the constructor places each control beside its label.
 */
#include "lib/desktop/pages/kit/bound_controls.h"

#include "lib/core/midi/midi_names.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QSignalBlocker>

#include <algorithm>

namespace kit {

BoundControls::BoundControls(QObject *context, RowMaker row, Refreshers *refreshers)
    : m_context(context), m_row(std::move(row)), m_refreshers(refreshers)
{
}

QWidget *BoundControls::dropdown(const QString &label, Options options, std::function<int()> shown,
                                 std::function<void(int)> picked)
{
    auto *box = new Dropdown(std::move(options), true);
    box->setObjectName(label);
    box->setAccessibleName(label);
    QObject::connect(box, &Dropdown::picked, m_context, std::move(picked));
    // The refresher keeps a bare pointer to the control, so the list must no longer be run once
    // the control is deleted. The same holds for the number and toggle refreshers.
    m_refreshers->push_back([box, shown] { box->setShownValue(shown()); });
    return m_row(label, box);
}

QWidget *BoundControls::number(const QString &label, std::int64_t min, std::int64_t max,
                               std::function<std::int64_t()> value, std::function<void(std::int64_t)> changed,
                               std::function<QString()> key, Hint hint, NumberField::Options options)
{
    auto *field = new NumberField(label, options);
    field->setObjectName(label);
    QObject::connect(field, &NumberField::changed, m_context, std::move(changed));
    // The range is fixed when the field is made, while value, hint and key are asked again at each
    // refresh. The hint gets the value as the model holds it, even outside min and max.
    m_refreshers->push_back([field, min, max, value, key, hint] {
        const std::int64_t v = value();
        field->show(v, min, max, hint ? hint(v) : QString(), key ? key() : QString());
    });
    return m_row(label, field);
}

QWidget *BoundControls::toggle(const QString &label, std::function<bool()> on, std::function<void(bool)> changed)
{
    auto *holder = new QWidget;
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *toggle = new ToggleSwitch(holder);
    toggle->setObjectName(label);
    toggle->setAccessibleName(label);
    layout->addWidget(toggle);
    layout->addStretch(1);
    // Qt emits clicked when the user operates the button and not on setChecked, so a refresh is
    // not reported as an edit.
    QObject::connect(toggle, &QAbstractButton::clicked, m_context, std::move(changed));
    m_refreshers->push_back([toggle, on] {
        // setChecked would emit toggled when the state changes; blocking it keeps a refresh silent
        // to listeners.
        const QSignalBlocker blocker(toggle);
        toggle->setChecked(on());
    });
    return m_row(label, holder);
}

namespace keyboard {

// Clamps in 64 bits before narrowing: with a range of 0 to 3, 4294967297 gives 3, where a plain
// cast to int would have given 1. first must not exceed last.
int clampShown(std::int64_t value, int first, int last)
{
    return int(std::clamp<std::int64_t>(value, first, last));
}

QString controllerHint(std::int64_t value)
{
    return value < 0 || value > 127 ? QString() : midinames::controllerName(int(value));
}

QString noteHint(std::int64_t value)
{
    return midinames::noteName(value);
}

Options channelOptions()
{
    return numberOptions(0, 15, 1, QStringLiteral("Channel "));
}

Options offFirstOptions(const QStringList &labels)
{
    return listOptions(QStringList{QStringLiteral("OFF")} + labels);
}

// entries counts "OFF" too and must be at least 2, or the clamp's bounds would cross. With 13
// entries byte 255 gives 0, byte 0 gives 1 and byte 11 gives 12; an unknown byte such as 40 is
// shown as the last entry, 12.
int offFirstPosition(std::int64_t value, int entries)
{
    return value == 255 ? 0 : clampShown(value + 1, 1, entries - 1);
}

// The inverse for bytes that have an entry: position 12 gives byte 11. A byte that was clamped for
// display does not come back, as 40 is shown at 12, which stands for 11.
std::int64_t offFirstValue(int position)
{
    return position == 0 ? 255 : position - 1;
}

// The order carries meaning: behind "OFF", "C" is option 1 for byte 0 and "B" is option 12 for
// byte 11. The list is built on the first call, and the reference stays valid afterwards.
const QStringList &scaleNames()
{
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

} // namespace keyboard

} // namespace kit
