/*
 * Paints the equaliser picture and turns mouse events into gesture signals. Painting goes through
 * a cached pixmap, redrawn when its key differs from the current state. The hit test places knobs
 * with the same knobCentre as the painting, so a tap finds the knob where it is seen. Press, move
 * and release share m_pressAt and m_dragging, which decide whether a release ends a drag, taps a
 * knob or taps a point.
 */
#include "lib/desktop/pages/oskel/oskel_eq_canvas.h"

#include "lib/desktop/pages/oskel/oskel_eq_bands.h"
#include "lib/desktop/pages/oskel/oskel_eq_painter.h"
#include "lib/desktop/theme.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <array>

namespace {

using namespace oskeleq;

// Later knobs lie over earlier ones.
constexpr std::array<Band, OskelEqSet::kBands> kKnobOrder{LC, LS, HS, LP, P1, P2, P3, P4, P5};
constexpr double kRadius = 10;
constexpr int kKnobAlpha = 217; // 85 %

} // namespace

OskelEqCanvas::OskelEqCanvas(const OskelEntry &entry, QWidget *parent) : QWidget(parent), m_entry(entry)
{
    setObjectName(QStringLiteral("eqCanvas"));
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumWidth(1);
    setCursor(Qt::CrossCursor);
}

void OskelEqCanvas::setSelected(int band)
{
    m_selected = band;
    update();
}

QPointF OskelEqCanvas::knobCentre(const OskelEqSet &eq, int band, QSizeF size)
{
    return {size.width() * EQGeom::xFracForHz(double(hzCell(eq, band).data)),
            size.height() * EQGeom::yFracForDb(gainDb(eq, band))};
}

std::optional<int> OskelEqCanvas::knobAt(const OskelEqSet &eq, QPointF point, QSizeF size)
{
    // Walks the paint order backwards, so where knobs overlap the last one painted wins: P5 is
    // tried before P4. The squared distance is held against 9 * 9 = 81.
    for (auto band = kKnobOrder.rbegin(); band != kKnobOrder.rend(); ++band) {
        const QPointF d = point - knobCentre(eq, *band, size);
        if (QPointF::dotProduct(d, d) <= (kKnobSize / 2) * (kKnobSize / 2))
            return *band;
    }
    return std::nullopt;
}

void OskelEqCanvas::paintEvent(QPaintEvent *)
{
    // The picture is drawn again only when what it shows changed: under the rounded clip every line is
    // rasterised span by span, far too slow for the repaints that the busy overlay's spinner causes.
    const qreal dpr = devicePixelRatioF();
    PictureKey key{size(), dpr, m_selected, m_entry.eqSet.bytes()};
    if (m_picture.isNull() || key != m_pictureKey) {
        // The pixmap is sized in device pixels: a 600 by 300 canvas at ratio 2 needs 1200 by 600.
        // Setting the ratio lets _paintPicture keep to widget coordinates.
        m_picture = QPixmap((QSizeF(size()) * dpr).toSize());
        m_picture.setDevicePixelRatio(dpr);
        m_picture.fill(Qt::transparent);
        QPainter painter(&m_picture);
        _paintPicture(painter);
        m_pictureKey = std::move(key);
    }
    QPainter p(this);
    p.drawPixmap(0, 0, m_picture);
}

void OskelEqCanvas::_paintPicture(QPainter &p) const
{
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in, so that at ratio 1 the one-pixel outline fills one row of pixels instead of
    // straddling two.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath rounded;
    rounded.addRoundedRect(frame, kRadius, kRadius);
    p.setClipPath(rounded);
    EQResponsePainter(m_entry).paint(p, size());

    const OskelEqSet &eq = m_entry.eqSet;
    for (const Band band : kKnobOrder) {
        const QPointF centre = knobCentre(eq, band, size());
        p.setBrush(theme::withAlpha(bandColor(band, isOn(eq, band)), kKnobAlpha));
        if (band == m_selected)
            p.setPen(QPen(QColor::fromRgba(kSelectedRing), 2));
        else
            p.setPen(Qt::NoPen);
        p.drawEllipse(centre, kKnobSize / 2 - 1, kKnobSize / 2 - 1);
    }

    // The outline runs along the clip path itself; with the clip on, its outer half would be cut
    // away.
    p.setClipping(false);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(theme::outline(), 1));
    p.drawPath(rounded);
}

void OskelEqCanvas::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressAt = event->position();
    m_dragging = false;
}

void OskelEqCanvas::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressAt)
        return;
    if (!m_dragging) {
        // Short of the drag distance a shaky click still counts as a tap; once past it, every move
        // is reported, even back near the start.
        if ((event->position() - *m_pressAt).manhattanLength() < QApplication::startDragDistance())
            return;
        m_dragging = true;
    }
    emit dragMoved(event->position());
}

void OskelEqCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressAt)
        return;
    // Copied and cleared before any signal goes out, so a slot finds the press already over.
    const QPointF pressAt = *m_pressAt;
    m_pressAt.reset();
    if (m_dragging) {
        m_dragging = false;
        emit dragEnded();
    } else if (const std::optional<int> knob = knobAt(m_entry.eqSet, pressAt, size())) {
        emit knobTapped(*knob);
    } else {
        emit pointTapped(pressAt);
    }
}
