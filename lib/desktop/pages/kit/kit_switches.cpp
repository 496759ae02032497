/*
 * Draws an on/off switch from theme colours and sets it in a boxed row beside a label. The checked
 * state lives in the button base class alone: painting and isOn read it, a click flips it and is
 * reported, and setOn changes it silently.
 */
#include "lib/desktop/pages/kit/kit_switches.h"

#include "lib/desktop/pages/kit/kit_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace kit {

// ---- ToggleSwitch

ToggleSwitch::ToggleSwitch(QWidget *parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

QSize ToggleSwitch::sizeHint() const
{
    return {44, 24};
}

void ToggleSwitch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(1, 3, -1, -3);
    p.setPen(Qt::NoPen);
    p.setBrush(isChecked() ? accentColor() : theme::outline());
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    // At the hinted 44 by 24 the track is 42 by 18, d is 22 and the knob is 18 wide: it spans x 1
    // to 19 when off and 25 to 43 when on, flush with the track's ends.
    const qreal d = track.height() + 4;
    const qreal x = isChecked() ? track.right() - d + 2 : track.left() - 2;
    p.setBrush(isChecked() ? theme::handle() : dimColor());
    p.drawEllipse(QRectF(x + 2, track.center().y() - d / 2 + 2, d - 4, d - 4));
    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(theme::focusRing(), 1.5));
        const QRectF ring = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
        p.drawRoundedRect(ring, ring.height() / 2, ring.height() / 2);
    }
}

// ---- SwitchRow

SwitchRow::SwitchRow(const QString &label, QWidget *parent) : QFrame(parent), m_switch(new ToggleSwitch(this))
{
    setObjectName(QStringLiteral("boxedRow"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 6, 12, 6);
    layout->addWidget(new QLabel(label, this), 1);
    layout->addWidget(m_switch);
    connect(m_switch, &QAbstractButton::clicked, this, &SwitchRow::toggledByUser);
}

void SwitchRow::setOn(bool on)
{
    // setChecked never emits clicked, so toggledByUser stays quiet anyway; the blocker also
    // silences toggled for those connected to the switch itself.
    const QSignalBlocker blocker(m_switch);
    m_switch->setChecked(on);
}

bool SwitchRow::isOn() const
{
    return m_switch->isChecked();
}

} // namespace kit
