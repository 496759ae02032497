/*
 * Builds the labelled rows of a form and keeps their controls in step with a model through
 * closures rather than direct links. Building a control wires its edits outwards and appends a
 * closure to the refresher list that is current at that moment; the control shows model values
 * only once that closure runs. The closures hold plain pointers to their controls, so a list must
 * not be run after its controls are destroyed. Rows are returned without a parent, and the caller
 * places them. The helpers at the top map device bytes to drop-down entries.
 */
#include "lib/desktop/pages/kit/form_rows.h"

#include "lib/core/midi/midi_names.h"
#include "lib/desktop/pages/kit/bare_layout.h"
#include "lib/desktop/pages/kit/kit_choosers.h"
#include "lib/desktop/pages/kit/kit_switches.h"
#include "lib/desktop/pages/kit/number_field.h"
#include "lib/desktop/widgets/focus_return.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace kit {

int clampShown(std::int64_t value, int first, int last)
{
    // Clamped in 64 bits before narrowing, so a huge value ends at last instead of wrapping. first
    // must not exceed last.
    return int(std::clamp<std::int64_t>(value, first, last));
}

Options offOptions(const QStringList &labels)
{
    return listOptions(QStringList{QStringLiteral("OFF")} + labels);
}

int offPosition(std::int64_t value, int entries)
{
    // entries counts OFF too and must be at least 2, or the clamp bounds cross. With 5 entries, 0
    // gives 1, 3 gives 4, and 200 also gives 4.
    return value == 255 ? 0 : clampShown(value + 1, 1, entries - 1);
}

std::int64_t offValue(int position)
{
    // Undoes offPosition only for values that were not clamped: a stored 200 shown at position 4
    // comes back as 3 once that entry is picked.
    return position == 0 ? 255 : position - 1;
}

QString controllerHint(std::int64_t value)
{
    // The range is tested on the 64-bit value, before the cast could fold a large number into
    // 0..127.
    return value < 0 || value > 127 ? QString() : midinames::controllerName(int(value));
}

namespace {

// A row's label on one line, cut with an ellipsis to leave the control `reserve` pixels of the row, and at
// most `maxShare` of the row wide.
class ElidedRowLabel : public QLabel
{
public:
    ElidedRowLabel(const QString &text, int reserve, double maxShare, QWidget *row)
        : QLabel(text, row), m_text(text), m_reserve(reserve), m_maxShare(maxShare)
    {
        setObjectName(QStringLiteral("rowLabel"));
        setToolTip(text);
        setAccessibleName(text);
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
        // The room depends on the row's width, not the label's own, so the label watches its row
        // for resizes.
        row->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && event->type() == QEvent::Resize) {
            const int width = parentWidget()->width();
            // A 300 pixel row with reserve 180 and share 0.5 leaves min(120, 150) = 120; a row
            // narrower than the reserve leaves 0, not a negative width.
            const int room = std::clamp(width - m_reserve, 0, int(m_maxShare * width));
            setMaximumWidth(room);
            // Cut from m_text each time, since text() may already be shortened and could not grow
            // back.
            setText(fontMetrics().elidedText(m_text, Qt::ElideRight, room));
        }
        return QLabel::eventFilter(watched, event);
    }

private:
    QString m_text;
    int m_reserve;
    double m_maxShare;
};

} // namespace

QWidget *FormRows::row(const QString &label, QWidget *control, int height) const
{
    auto *row = new QWidget;
    // Negative takes the form's height and positive is used as given; 0 sets no fixed height.
    if (height < 0)
        row->setFixedHeight(m_rowHeight);
    else if (height > 0)
        row->setFixedHeight(height);
    auto *layout = kit::bare<QHBoxLayout>(row, 0);
    if (m_labelReserve >= 0) {
        if (!label.isEmpty()) {
            layout->addWidget(new ElidedRowLabel(label, m_labelReserve, m_labelMaxShare, row));
            layout->addSpacing(m_labelGap);
        }
    } else {
        // The fixed column keeps its width even for an empty label, so controls stay aligned.
        auto *text = new QLabel(label, row);
        text->setObjectName(QStringLiteral("rowLabel"));
        text->setFixedWidth(m_labelWidth);
        text->setToolTip(label);
        layout->addWidget(text);
    }
    control->setParent(row);
    layout->addWidget(control, 1);
    return row;
}

QWidget *FormRows::dropdown(const QString &label, Options options, std::function<int()> shown,
                            std::function<void(int)> picked, Enabled enabled) const
{
    auto *box = new Dropdown(std::move(options), true);
    box->setObjectName(label);
    box->setAccessibleName(label);
    // A refresh does not come back through here, because setShownValue blocks the box's signals
    // while it moves the selection.
    QObject::connect(box, &Dropdown::picked, box, std::move(picked));
    // Disabled while the user is on it (a busy phase after a pick), its row keeps the focus meanwhile.
    m_target->push_back([box, shown = std::move(shown), enabled = std::move(enabled),
                         hold = std::make_shared<FocusHold>()] {
        // shown() gives an option's value, not its row; a value that is not in the list leaves the
        // box with no selection.
        box->setShownValue(shown());
        if (enabled)
            hold->setEnabled(box, enabled());
    });
    return row(label, box);
}

QWidget *FormRows::number(const QString &label, std::int64_t min, std::int64_t max,
                          std::function<std::int64_t()> value, std::function<void(std::int64_t)> changed,
                          std::function<QString()> key, std::function<QString(std::int64_t)> hint,
                          Enabled enabled) const
{
    NumberField::Options options;
    // Records only whether a condition was given; the condition itself is evaluated on each
    // refresh.
    options.honoursEnabled = bool(enabled);
    options.showsStored = m_showsStored;
    if (m_hintOnlyWhenGiven)
        options.sideHint = bool(hint);
    auto *field = new NumberField(label, options);
    field->setObjectName(label);
    QObject::connect(field, &NumberField::changed, field, std::move(changed));
    m_target->push_back([field, min, max, value = std::move(value), key = std::move(key), hint = std::move(hint),
                         enabled = std::move(enabled)] {
        // Read once, so the number and its hint come from the same value.
        const std::int64_t v = value();
        field->show(v, min, max, hint ? hint(v) : QString(), key ? key() : QString(), enabled ? enabled() : true);
    });
    return row(label, field);
}

QWidget *FormRows::toggle(const QString &label, std::function<bool()> on, std::function<void(bool)> changed) const
{
    auto *holder = new QWidget;
    auto *layout = kit::bare<QHBoxLayout>(holder);
    auto *toggle = new ToggleSwitch(holder);
    toggle->setObjectName(label);
    toggle->setAccessibleName(label);
    layout->addWidget(toggle);
    // The stretch takes the spare width, leaving the switch at the left of its holder.
    layout->addStretch(1);
    // clicked carries the new state and, unlike toggled, is not emitted by setChecked, so
    // refreshing never calls changed.
    QObject::connect(toggle, &QAbstractButton::clicked, toggle, std::move(changed));
    m_target->push_back([toggle, on = std::move(on)] {
        const QSignalBlocker blocker(toggle);
        toggle->setChecked(on());
    });
    return row(label, holder);
}

QWidget *FormRows::editor(const QString &title, const std::function<void(QVBoxLayout *)> &fill)
{
    auto *editor = new QWidget;
    auto *layout = kit::bare<QVBoxLayout>(editor, 10);
    auto *heading = new QLabel(title, editor);
    heading->setObjectName(QStringLiteral("editorTitle"));
    QFont font = heading->font();
    font.setPointSize(20);
    heading->setFont(font);
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);
    auto *body = new QWidget;
    auto *rows = kit::bare<QVBoxLayout>(body, 10);
    // Runs before this function returns, so fill may capture locals by reference. The stretch
    // added after it keeps short forms at the top.
    fill(rows);
    rows->addStretch(1);
    // Only the body scrolls; the heading stays in place above it.
    layout->addWidget(scrolling(body), 1);
    return editor;
}

QScrollArea *FormRows::scrolling(QWidget *body)
{
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("panelScroll"));
    // Not a tab stop of its own: it follows the focused control into view.
    scroll->setFocusPolicy(Qt::NoFocus);
    // The body follows the viewport's width. With the horizontal bar off, content whose minimum is
    // wider gets cut off.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area takes ownership of the body.
    scroll->setWidget(body);
    return scroll;
}

} // namespace kit
