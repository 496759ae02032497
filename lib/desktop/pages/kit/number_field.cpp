#include "lib/desktop/pages/kit/number_field.h"

#include "lib/desktop/pages/kit/bare_layout.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kit {

namespace {

// A step arrow painted with the application's palette. The style keeps each arrow it draws under a key made
// from the palette it was given, and every widget's palette is a new one: painted with its own, each button of
// each page added a picture and a key that nothing would ask for again. The arrow keeps the text colour in every
// state, as the style sheet gave it; a disabled field fades as a whole.
class StepButton : public QToolButton
{
public:
    using QToolButton::QToolButton;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        option.palette = QApplication::palette(this);
        option.palette.setCurrentColorGroup(QPalette::Active);
        painter.drawPrimitive(arrowType() == Qt::UpArrow ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown,
                              option);
    }
};

// A side hint too long for its room ends in an ellipsis instead of being cut; its text stays whole.
class HintLabel : public QLabel
{
public:
    explicit HintLabel(QWidget *parent) : QLabel(parent) {}
    QString shown() const { return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width()); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(), shown(),
                              foregroundRole());
    }
};

} // namespace

NumberField::NumberField(const QString &label, Options options, QWidget *parent)
    : QWidget(parent), m_options(options), m_label(label)
{
    setObjectName(QStringLiteral("numberField"));
    auto *frame = kit::bare<QHBoxLayout>(this);
    auto *box = new QFrame(this);
    box->setObjectName(QStringLiteral("numberBox"));
    box->setFixedHeight(30);
    frame->addWidget(box);
    m_frame = box;
    // A click anywhere in the box (its margins, an empty hint) goes to the text.
    box->installEventFilter(this);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(6, 0, 2, 0);
    row->setSpacing(4);

    m_box = new QLineEdit(box);
    m_box->setObjectName(QStringLiteral("numberText"));
    m_box->setPlaceholderText(label);
    m_box->setAccessibleName(label);
    m_box->setFrame(false);
    const QString pattern = m_options.decimals > 0 ? QStringLiteral("^-?\\d*\\.?\\d*$") : QStringLiteral("^-?\\d*$");
    m_box->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), m_box));
    m_box->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    row->addWidget(m_box);
    connect(m_box, &QLineEdit::returnPressed, this, [this] {
        if (m_options.enterLeaves && m_box->hasFocus())
            m_box->clearFocus();
        else
            commit(0);
    });
    m_box->installEventFilter(this);
    connect(m_box, &QLineEdit::textEdited, this, [this] { m_edited = true; });
    if (m_options.sideHint) {
        m_hint = new HintLabel(box);
        m_hint->installEventFilter(this);
        m_hint->setObjectName(QStringLiteral("numberHint"));
        m_hint->setMinimumWidth(0);
        m_hint->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        row->addWidget(m_hint, 1);
    }
    if (!m_options.steps)
        return;
    auto *steps = kit::bare<QVBoxLayout>(nullptr, 0);
    row->addLayout(steps);
    const auto makeStep = [&](Qt::ArrowType arrow, const QString &verb, int delta) {
        auto *step = new StepButton(box);
        step->setObjectName(QStringLiteral("numberStep"));
        step->setArrowType(arrow);
        step->setFixedSize(18, 14);
        step->setFocusPolicy(Qt::NoFocus);
        step->setAccessibleName(verb + QLatin1Char(' ') + label);
        connect(step, &QToolButton::clicked, this, [this, delta] {
            // A typed number is committed first (through the focus loss), then stepped from.
            if (m_box->hasFocus())
                m_box->clearFocus();
            commit(delta);
        });
        steps->addWidget(step);
        return step;
    };
    m_up = makeStep(Qt::UpArrow, QStringLiteral("Increase"), 1);
    m_down = makeStep(Qt::DownArrow, QStringLiteral("Decrease"), -1);
}

QString NumberField::shownHint() const
{
    return m_hint ? static_cast<const HintLabel *>(m_hint)->shown() : QString();
}

void NumberField::show(std::int64_t value, std::int64_t min, std::int64_t max, const QString &hint, const QString &key,
                       bool enabled)
{
    const bool keyChanged = !m_shownKey || *m_shownKey != key;
    m_min = m_options.zeroFloor ? 0 : min;
    m_max = std::max(m_min, max);
    const std::int64_t shown = m_options.showsStored ? value : std::clamp(value, m_min, m_max);
    const bool fresh = keyChanged || value != m_stored || shown != m_value ||
                       (m_options.honoursEnabled && enabled != m_enabled);
    m_stored = value;
    m_value = shown;
    m_enabled = enabled;
    m_shownKey = key;
    // A new value replaces what is being typed (so a focus loss cannot write the typed number over the
    // device's); a redraw with the same value leaves typing alone.
    if (fresh && (keyChanged || !m_options.keepsFocusedText || !m_box->hasFocus()))
        setText(format(shown, m_options.decimals));
    if (m_hint) {
        m_hint->setText(hint);
        m_hint->setToolTip(hint);
        // Without a hint the text takes the whole width; beside one it keeps room for its digits (the field's
        // bounds, a sign and a decimal point at most) and leaves the rest to the hint, so that names show whole.
        m_hint->setVisible(!hint.isEmpty());
        const QString widest = QStringLiteral("-%1.").arg(std::max(std::abs(m_min), std::abs(m_max)));
        m_box->setMaximumWidth(hint.isEmpty() ? QWIDGETSIZE_MAX
                                              : m_box->fontMetrics().horizontalAdvance(widest) + 10);
    }
    if (m_options.honoursEnabled) {
        m_box->setReadOnly(!enabled);
        m_box->setFocusPolicy(enabled ? Qt::StrongFocus : Qt::NoFocus);
        if (!enabled && m_box->hasFocus())
            m_box->clearFocus();
        for (QToolButton *step : {m_up, m_down}) {
            if (step)
                step->setEnabled(enabled);
        }
        auto *effect = qobject_cast<QGraphicsOpacityEffect *>(graphicsEffect());
        if (!enabled && !effect) {
            effect = new QGraphicsOpacityEffect(this);
            effect->setOpacity(0.4);
            setGraphicsEffect(effect);
        } else if (enabled && effect) {
            setGraphicsEffect(nullptr);
        }
    }
}

std::optional<std::int64_t> NumberField::parse(const QString &text, int decimals)
{
    bool ok = false;
    if (decimals <= 0) {
        const qlonglong typed = text.toLongLong(&ok);
        return ok ? std::optional<std::int64_t>(typed) : std::nullopt;
    }
    // Plain decimals only: no exponent, and no "nan" or "inf", which a float parser would take.
    static const QRegularExpression plain(QStringLiteral("^\\s*-?(\\d+\\.?\\d*|\\.\\d+)\\s*$"));
    if (!plain.match(text).hasMatch())
        return std::nullopt;
    const double scaled = text.trimmed().toDouble(&ok) * std::pow(10.0, decimals);
    // 2^63: beyond it the rounding to 64 bits is undefined.
    constexpr double kLimit = 9223372036854775808.0;
    if (!ok || !std::isfinite(scaled) || std::abs(scaled) >= kLimit)
        return std::nullopt;
    return std::int64_t(std::llround(scaled));
}

QString NumberField::format(std::int64_t value, int decimals)
{
    if (decimals <= 0)
        return QString::number(value);
    std::uint64_t scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    // Unsigned, so the smallest 64-bit value keeps its magnitude.
    const std::uint64_t magnitude = value < 0 ? 0 - std::uint64_t(value) : std::uint64_t(value);
    return QStringLiteral("%1%2.%3")
        .arg(value < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / scale)
        .arg(magnitude % scale, decimals, 10, QLatin1Char('0'));
}

std::int64_t NumberField::commitValue(const QString &text, std::int64_t value, std::int64_t min, std::int64_t max,
                                      int delta, int decimals)
{
    // Stepped, then clamped (a step down from a stored value above the bounds ends at the upper bound); the
    // sum saturates instead of overflowing.
    const std::int64_t base = parse(text, decimals).value_or(value);
    std::int64_t sum = 0;
    if (__builtin_add_overflow(base, std::int64_t(delta), &sum))
        sum = delta > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return std::clamp<std::int64_t>(sum, min, max);
}

void NumberField::setText(const QString &text)
{
    m_box->setText(text);
    m_edited = false;
}

void NumberField::commit(int delta)
{
    if (!active() || m_retired)
        return;
    const QString text = m_box->text();
    const bool untouched = !m_edited && text == format(m_value, m_options.decimals);
    const std::int64_t next = delta == 0 && (untouched || !parse(text, m_options.decimals))
                                  ? m_value
                                  : commitValue(text, m_value, m_min, m_max, delta, m_options.decimals);
    setText(format(next, m_options.decimals));
    if (next != m_value) {
        m_value = next;
        emit changed(next);
    }
    emit committed(next);
}

namespace {

// Watches the whole application while the box has the focus: a tap anywhere outside the field takes the focus
// away, which commits it. Kept apart from the field's own filter on the box, which would otherwise see the
// box's focus loss twice (once through the application) and commit twice.
class OutsideTap : public QObject
{
public:
    OutsideTap(QWidget *field, QLineEdit *box) : QObject(field), m_field(field), m_box(box) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress && m_box->hasFocus()) {
            auto *target = qobject_cast<QWidget *>(watched);
            if (target && target != m_field && !m_field->isAncestorOf(target))
                m_box->clearFocus();
        }
        return false;
    }

private:
    QWidget *m_field;
    QLineEdit *m_box;
};

} // namespace

void NumberField::showFocus(bool focused)
{
    // The text has no frame of its own: the box around it takes the focus ring, restyled through a property.
    if (m_frame->property("focused").toBool() == focused)
        return;
    m_frame->setProperty("focused", focused);
    m_frame->style()->unpolish(m_frame);
    m_frame->style()->polish(m_frame);
    m_frame->update();
}

bool NumberField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_box) {
        if (event->type() == QEvent::MouseButtonPress && m_box->focusPolicy() != Qt::NoFocus &&
            (watched == m_frame || watched == m_hint)) {
            m_box->setFocus(Qt::MouseFocusReason);
            return true; // taken here: the field's parents would treat it as a tap outside
        }
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        showFocus(event->type() == QEvent::FocusIn);
    if (event->type() == QEvent::FocusIn && !m_outsideTap) {
        m_outsideTap = new OutsideTap(this, m_box);
        qApp->installEventFilter(m_outsideTap);
    } else if (event->type() == QEvent::FocusOut) {
        if (m_outsideTap) {
            // Later: the focus loss may come from inside the watcher's own filter.
            qApp->removeEventFilter(m_outsideTap);
            m_outsideTap->deleteLater();
            m_outsideTap = nullptr;
        }
        commit(0);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kit
