#pragma once

#include "lib/desktop/pages/kit/kit_widgets.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace kit {

// The entry a drop-down shows for a device byte: clamped into first..last (the cell keeps its value).
int clampShown(std::int64_t value, int first, int last);
// Drop-downs whose first entry "OFF" stands for 255 and entry k for k - 1.
Options offOptions(const QStringList &labels);
int offPosition(std::int64_t value, int entries);
std::int64_t offValue(int position);
// The side hint of a controller number: its name for 0..127, none otherwise.
QString controllerHint(std::int64_t value);

// Pushes the model into one control.
using Refreshers = std::vector<std::function<void()>>;

// Rows of labelled controls (label column on the left, the control filling the rest) whose values follow the
// model: each control adds what shows its value to the current refresher list, which the page runs on every
// rebuild. A row may be enabled only while a condition holds.
class FormRows
{
public:
    using Enabled = std::function<bool()>;

    explicit FormRows(Refreshers *target, int labelWidth = 85, int rowHeight = 30)
        : m_target(target), m_labelWidth(labelWidth), m_rowHeight(rowHeight)
    {
    }

    // Labels as wide as their text, cut with an ellipsis so the control keeps `reserve` pixels of the row (and
    // the label takes at most `maxShare` of it), and `gap` pixels before the control (instead of the fixed label
    // column).
    void setElidedLabels(int reserve, int gap, double maxShare = 1.0)
    {
        m_labelReserve = reserve;
        m_labelGap = gap;
        m_labelMaxShare = maxShare;
    }
    // Number fields keep room for a side hint only where a hint is given.
    void setHintOnlyWhenGiven(bool only) { m_hintOnlyWhenGiven = only; }
    // Number fields show a stored value outside their bounds as it is, until an edit clamps it.
    void setShowsStored(bool stored) { m_showsStored = stored; }

    // Where the controls built from now on register (a body that is rebuilt keeps its own list).
    void setTarget(Refreshers *target) { m_target = target; }
    Refreshers *target() const { return m_target; }

    // A row of the form's height (`height` 0: as high as the control); an empty label has no label part.
    QWidget *row(const QString &label, QWidget *control, int height = -1) const;
    // A drop-down named after its label; `picked` runs on every pick by the user.
    QWidget *dropdown(const QString &label, Options options, std::function<int()> shown,
                      std::function<void(int)> picked, Enabled enabled = {}) const;
    // A number field named after its label, its text kept while the key stays (no key: the value decides).
    QWidget *number(const QString &label, std::int64_t min, std::int64_t max, std::function<std::int64_t()> value,
                    std::function<void(std::int64_t)> changed, std::function<QString()> key = {},
                    std::function<QString(std::int64_t)> hint = {}, Enabled enabled = {}) const;
    // A switch named after its label.
    QWidget *toggle(const QString &label, std::function<bool()> on, std::function<void(bool)> changed) const;

    // A titled column whose rows scroll; the title large and centred.
    static QWidget *editor(const QString &title, const std::function<void(QVBoxLayout *)> &fill);
    // The body in a frameless area that scrolls up and down.
    static QScrollArea *scrolling(QWidget *body);

private:
    Refreshers *m_target;
    int m_labelWidth;
    int m_rowHeight;
    int m_labelReserve = -1; // below 0: the fixed label column
    int m_labelGap = 0;
    double m_labelMaxShare = 1.0;
    bool m_hintOnlyWhenGiven = false;
    bool m_showsStored = false;
};

} // namespace kit
