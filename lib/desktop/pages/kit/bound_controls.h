#pragma once

#include "lib/desktop/pages/kit/kit_widgets.h"
#include "lib/desktop/pages/kit/number_field.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

class QObject;
class QWidget;

namespace kit {

// Labelled controls whose values follow the model: each control registers how it shows the model in the
// refresher list that is current when it is made, and reports edits through the given action. The page
// gives its own row (label and control) and runs the refreshers at every rebuild.
class BoundControls
{
public:
    using Refreshers = std::vector<std::function<void()>>;
    using RowMaker = std::function<QWidget *(const QString &label, QWidget *control)>;
    using Hint = std::function<QString(std::int64_t)>;

    BoundControls(QObject *context, RowMaker row, Refreshers *refreshers);

    // Controls made from now on register in this list.
    void setRefreshers(Refreshers *refreshers) { m_refreshers = refreshers; }

    QWidget *dropdown(const QString &label, Options options, std::function<int()> shown,
                      std::function<void(int)> picked);
    // A number field; a key that differs from the last one shown in its place starts its text afresh.
    QWidget *number(const QString &label, std::int64_t min, std::int64_t max, std::function<std::int64_t()> value,
                    std::function<void(std::int64_t)> changed, std::function<QString()> key = {}, Hint hint = {},
                    NumberField::Options options = {});
    QWidget *toggle(const QString &label, std::function<bool()> on, std::function<void(bool)> changed);

private:
    QObject *m_context;
    RowMaker m_row;
    Refreshers *m_refreshers;
};

// What the keyboard pages show of their bytes.
namespace keyboard {

int clampShown(std::int64_t value, int first, int last);
// The controller's name as side hint (none outside 0..127).
QString controllerHint(std::int64_t value);
QString noteHint(std::int64_t value);
Options channelOptions();
// Scale and chord lists: "OFF" first for the byte 255, then option k for the byte k - 1.
Options offFirstOptions(const QStringList &labels);
int offFirstPosition(std::int64_t value, int entries);
std::int64_t offFirstValue(int position);

const QStringList &scaleNames();
const QStringList &chordNames();
const QStringList &arpModes();
const QStringList &arpTimes();
const QStringList &knobTypes();
const QStringList &knobSpeeds();
const QStringList &pedalTypes();

} // namespace keyboard

} // namespace kit
