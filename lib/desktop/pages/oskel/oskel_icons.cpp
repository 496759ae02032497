/*
 * Draws the page's line icons in code, so that each takes the colour the caller asks for. An icon
 * function passes its strokes as a closure to one shared helper, which runs them for both pixel
 * ratios and collects the results in one QIcon.
 */
#include "lib/desktop/pages/oskel/oskel_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace {

QIcon drawn(const QColor &color, const std::function<void(QPainter &)> &draw)
{
    QIcon icon;
    // The same strokes are drawn at 18 and at 36 pixels. The pixmap's ratio keeps the painter in
    // 18 by 18 units both times, so the closures need no scaling.
    for (const qreal ratio : {1.0, 2.0}) {
        QPixmap pixmap(QSize(18, 18) * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        draw(p);
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

namespace oskelicons {

QIcon save(const QColor &color)
{
    return drawn(color, [](QPainter &p) {
        QPainterPath body;
        body.moveTo(3, 3);
        body.lineTo(12.5, 3);
        body.lineTo(15, 5.5);
        body.lineTo(15, 15);
        body.lineTo(3, 15);
        body.closeSubpath();
        p.drawPath(body);
        p.drawRect(QRectF(6, 3, 5, 3.5));
        p.drawRect(QRectF(5.5, 10, 7, 5));
    });
}

QIcon audioFile(const QColor &color)
{
    return drawn(color, [color](QPainter &p) {
        QPainterPath page;
        page.moveTo(4, 2);
        page.lineTo(11, 2);
        page.lineTo(14.5, 5.5);
        page.lineTo(14.5, 16);
        page.lineTo(4, 16);
        page.closeSubpath();
        p.drawPath(page);
        // A note on the page.
        p.drawLine(QPointF(10, 7), QPointF(10, 12.5));
        p.drawLine(QPointF(10, 7), QPointF(12, 8));
        // Set only now, so the page outline stays hollow and the note head is filled.
        p.setBrush(color);
        p.drawEllipse(QPointF(8.6, 12.8), 1.5, 1.2);
    });
}

} // namespace oskelicons
