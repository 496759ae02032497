/*
 * Draws a faint full ring with a brighter 100-degree arc on it. A timer moves the arc's angle on
 * and asks for a repaint, and paintEvent draws from that angle. The show and hide handlers start
 * and stop the timer.
 */
#include "lib/desktop/widgets/spinner.h"

#include "lib/desktop/theme.h"

#include <QPainter>

Spinner::Spinner(int size, QWidget *parent) : QWidget(parent), m_size(size)
{
    setFixedSize(size, size);
    m_timer.setInterval(16);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // 8 degrees every 16 ms is 45 ticks, or about 720 ms, a turn.
        m_angle = (m_angle + 8) % 360;
        update();
    });
}

void Spinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal pen = qMax(2.0, m_size / 9.0);
    // Inset by half the pen width, since the stroke is centred on the outline and would be clipped
    // at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
    QColor track = theme::accent();
    track.setAlpha(40);
    painter.setPen(QPen(track, pen));
    painter.drawEllipse(box);
    painter.setPen(QPen(theme::accent(), pen, Qt::SolidLine, Qt::RoundCap));
    // Qt counts sixteenths of a degree anticlockwise from three o'clock, so 90 − m_angle starts at
    // the top and the negative span runs clockwise.
    painter.drawArc(box, (90 - m_angle) * 16, -100 * 16);
}

void Spinner::showEvent(QShowEvent *event)
{
    m_timer.start();
    QWidget::showEvent(event);
}

void Spinner::hideEvent(QHideEvent *event)
{
    m_timer.stop();
    QWidget::hideEvent(event);
}
