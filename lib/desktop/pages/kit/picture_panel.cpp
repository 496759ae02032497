#include "lib/desktop/pages/kit/picture_panel.h"

#include "lib/core/platform/asset_loader.h"
#include "lib/desktop/pages/kit/kit_style.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace kit {

HotSpot::HotSpot(const QString &label, QRectF rect, Shape shape, qreal radius, qreal scale, QWidget *parent)
    : QAbstractButton(parent), m_rect(rect), m_shape(shape), m_radius(radius * scale), m_scale(scale)
{
    setObjectName(QStringLiteral("hotSpot"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setCheckable(false);
    // The border is drawn inside the control's rectangle.
    setGeometry(QRectF(rect.topLeft() * scale, rect.size() * scale).toAlignedRect());
    setLabel(label);
}

void HotSpot::setLabel(const QString &label)
{
    setToolTip(label);
    setAccessibleName(label);
    setText(label);
}

void HotSpot::setMarked(bool marked)
{
    if (marked == m_marked)
        return;
    m_marked = marked;
    setAccessibleDescription(marked ? QStringLiteral("selected") : QString());
    update();
}

void HotSpot::setFill(const QColor &fill)
{
    if (fill == m_fill)
        return;
    m_fill = fill;
    update();
}

void HotSpot::setTint(const QColor &tint)
{
    if (tint == m_tint)
        return;
    m_tint = tint;
    update();
}

void HotSpot::setCaption(const QString &caption, qreal height, qreal centreY)
{
    if (caption == m_caption && height == m_captionHeight && centreY == m_captionY)
        return;
    m_caption = caption;
    m_captionHeight = height;
    m_captionY = centreY;
    update();
}

void HotSpot::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal border = m_marked ? 3 : (m_tint.isValid() ? 1.5 : 1);
    const QRectF r = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    QPainterPath path;
    if (m_shape == Shape::Circle)
        path.addEllipse(r);
    else
        path.addRoundedRect(r, m_radius, m_radius);
    QColor fill = m_fill;
    QColor outline = m_marked ? accentColor() : QColor(Qt::transparent);
    if (m_tint.isValid()) {
        fill = m_tint;
        fill.setAlphaF(m_marked ? 0.65f : 0.32f);
        if (!m_marked) {
            outline = m_tint;
            outline.setAlphaF(0.6f);
        }
    } else if (fill.alpha() == 0 && m_marked) {
        fill = accentColor();
        fill.setAlphaF(0.15f);
    }
    p.fillPath(path, fill);
    p.setPen(QPen(outline, border));
    p.drawPath(path);
    if (m_caption.isEmpty())
        return;
    QFont font = p.font();
    font.setPixelSize(std::max(1, qRound(m_captionHeight * m_scale)));
    font.setBold(true);
    p.setFont(font);
    const qreal lineHeight = QFontMetricsF(font).height();
    QRectF text(0, height() * m_captionY - lineHeight / 2, width(), lineHeight);
    p.setPen(QColor(0, 0, 0, 170));
    p.drawText(text.translated(1, 1), Qt::AlignCenter, m_caption);
    p.setPen(Qt::white);
    p.drawText(text, Qt::AlignCenter, m_caption);
}

PicturePanel::PicturePanel(const QString &asset, QSizeF pictureSize, int width, QWidget *parent)
    : QWidget(parent), m_size(width, qRound(pictureSize.height() * width / pictureSize.width())),
      m_scale(width / pictureSize.width())
{
    setObjectName(QStringLiteral("picturePanel"));
    setFixedSize(m_size);
    if (auto picture = AssetLoader::picture(asset, width, devicePixelRatioF()))
        m_picture = *picture;
}

HotSpot *PicturePanel::addSpot(const QString &label, QRectF rect, HotSpot::Shape shape, qreal radius)
{
    auto *spot = new HotSpot(label, rect, shape, radius, m_scale, this);
    m_spots.push_back(spot);
    return spot;
}

void PicturePanel::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter p(this);
    p.drawPixmap(0, 0, m_picture);
}

} // namespace kit
