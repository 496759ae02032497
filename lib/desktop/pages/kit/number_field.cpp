#include "lib/desktop/pages/kit/number_field.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kit {

NumberField::NumberField(const QString &label, Options options, QWidget *parent)
    : QWidget(parent), m_options(options), m_label(label)
{
    setObjectName(QStringLiteral("numberField"));
    auto *frame = new QHBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    auto *box = new QFrame(this);
    box->setObjectName(QStringLiteral("numberBox"));
    box->setFixedHeight(30);
    frame->addWidget(box);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(6, 0, 2, 0);
    row->setSpacing(4);

    m_box = new QLineEdit(box);
    m_box->setObjectName(QStringLiteral("numberText"));
    m_box->setPlaceholderText(label);
    m_box->setAccessibleName(label);
    m_box->setFrame(false);
    m_box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^-?\\d*$")), m_box));
    m_box->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    row->addWidget(m_box, m_options.sideHint ? m_options.boxShares : 1);
    if (m_options.sideHint) {
        m_hint = new QLabel(box);
        m_hint->setObjectName(QStringLiteral("numberHint"));
        m_hint->setMinimumWidth(0);
        m_hint->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        row->addWidget(m_hint, m_options.hintShares);
    }
    auto *steps = new QVBoxLayout;
    steps->setContentsMargins(0, 0, 0, 0);
    steps->setSpacing(0);
    const auto makeStep = [&](Qt::ArrowType arrow, const QString &verb, int delta) {
        auto *step = new QToolButton(box);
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
    row->addLayout(steps);

    connect(m_box, &QLineEdit::returnPressed, this, [this] { commit(0); });
    m_box->installEventFilter(this);
}

void NumberField::show(std::int64_t value, std::int64_t min, std::int64_t max, const QString &hint, const QString &key,
                       bool enabled)
{
    const bool keyChanged = !m_shownKey || *m_shownKey != key;
    m_min = m_options.zeroFloor ? 0 : min;
    m_max = std::max(m_min, max);
    const std::int64_t shown = std::clamp(value, m_min, m_max);
    const bool fresh = keyChanged || value != m_stored || shown != m_value ||
                       (m_options.honoursEnabled && enabled != m_enabled);
    m_stored = value;
    m_value = shown;
    m_enabled = enabled;
    m_shownKey = key;
    // Typing in a focused box survives a new value; another key starts afresh.
    if (fresh && (keyChanged || !m_box->hasFocus()))
        m_box->setText(QString::number(shown));
    if (m_hint) {
        m_hint->setText(hint);
        m_hint->setToolTip(hint);
    }
    if (m_options.honoursEnabled) {
        m_box->setReadOnly(!enabled);
        m_up->setEnabled(enabled);
        m_down->setEnabled(enabled);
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

std::int64_t NumberField::commitValue(const QString &text, std::int64_t value, std::int64_t min, std::int64_t max,
                                      int delta)
{
    bool ok = false;
    const qlonglong typed = text.toLongLong(&ok);
    // Clamped before the step, so the sum cannot overflow.
    const std::int64_t base = std::clamp<std::int64_t>(ok ? typed : value, min, max);
    return std::clamp<std::int64_t>(base + delta, min, max);
}

void NumberField::commit(int delta)
{
    if (!active())
        return;
    const std::int64_t next = commitValue(m_box->text(), m_value, m_min, m_max, delta);
    m_box->setText(QString::number(next));
    if (next != m_value) {
        m_value = next;
        emit changed(next);
    }
}

bool NumberField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_box) {
        if (event->type() == QEvent::FocusIn && !m_filtering) {
            qApp->installEventFilter(this);
            m_filtering = true;
        } else if (event->type() == QEvent::FocusOut) {
            if (m_filtering) {
                qApp->removeEventFilter(this);
                m_filtering = false;
            }
            commit(0);
        }
        return QWidget::eventFilter(watched, event);
    }
    // A tap anywhere outside the focused box takes the focus away, which commits it.
    if (event->type() == QEvent::MouseButtonPress && m_box->hasFocus()) {
        auto *target = qobject_cast<QWidget *>(watched);
        if (target && target != m_box && !isAncestorOf(target))
            m_box->clearFocus();
    }
    return false;
}

} // namespace kit
