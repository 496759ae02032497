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

void HotSpot::setLook(const Look &look)
{
    m_look = look;
    update();
}

qreal HotSpot::markWidth(bool marked) const
{
    if (!marked && m_look.tint.isValid())
        return m_look.markInPicture ? 1.5 * m_scale : 1.5;
    if (!marked)
        return m_look.markInPicture ? 0 : 1;
    return m_look.markInPicture ? m_look.markWidth * m_scale : m_look.markWidth;
}

QColor HotSpot::shownFill() const
{
    if (!m_fade || m_fade->state() != QAbstractAnimation::Running)
        return m_fill;
    const qreal t = m_fade->currentValue().toReal();
    const auto mix = [t](float a, float b) { return a + (b - a) * float(t); };
    QColor from = m_fromFill.alpha() == 0 ? QColor(m_fill.red(), m_fill.green(), m_fill.blue(), 0) : m_fromFill;
    return QColor::fromRgbF(mix(from.redF(), m_fill.redF()), mix(from.greenF(), m_fill.greenF()),
                            mix(from.blueF(), m_fill.blueF()), mix(from.alphaF(), m_fill.alphaF()));
}

qreal HotSpot::shownMark() const
{
    const qreal target = markWidth(m_marked);
    if (!m_fade || m_fade->state() != QAbstractAnimation::Running)
        return target;
    return m_fromMark + (target - m_fromMark) * m_fade->currentValue().toReal();
}

void HotSpot::startFade(const QColor &shownFill, qreal shownMark)
{
    if (m_look.fadeMs <= 0 || !isVisible())
        return;
    m_fromFill = shownFill;
    m_fromMark = shownMark;
    if (!m_fade) {
        m_fade = new QVariantAnimation(this);
        m_fade->setStartValue(0.0);
        m_fade->setEndValue(1.0);
        connect(m_fade, &QVariantAnimation::valueChanged, this, [this] { update(); });
    }
    m_fade->stop();
    m_fade->setDuration(m_look.fadeMs);
    m_fade->start();
}

void HotSpot::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    if (m_look.hoverLight)
        update();
}

void HotSpot::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    if (m_look.hoverLight)
        update();
}

void HotSpot::setMarked(bool marked)
{
    if (marked == m_marked)
        return;
    startFade(shownFill(), shownMark());
    m_marked = marked;
    setAccessibleDescription(marked ? QStringLiteral("selected") : QString());
    update();
}

void HotSpot::setFill(const QColor &fill)
{
    if (fill == m_fill)
        return;
    startFade(shownFill(), shownMark());
    m_fill = fill;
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
    const qreal border = shownMark();
    const QRectF r = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    QPainterPath path;
    if (m_shape == Shape::Circle)
        path.addEllipse(r);
    else
        path.addRoundedRect(r, m_radius, m_radius);
    QColor fill = shownFill();
    if (m_look.tint.isValid()) {
        fill = m_look.tint;
        fill.setAlphaF(m_marked ? 0.65f : 0.32f);
    } else if (fill.alpha() == 0 && m_marked && !m_look.markInPicture) {
        fill = accentColor();
        fill.setAlphaF(0.15f);
    }
    p.fillPath(path, fill);
    if (m_look.hoverLight && underMouse())
        p.fillPath(path, QColor(255, 255, 255, 38));
    const QColor mark = m_look.markColor.isValid() ? m_look.markColor : accentColor();
    if (border > 0) {
        QColor pen = m_marked || m_look.markInPicture ? mark : QColor(Qt::transparent);
        if (!m_marked && m_look.tint.isValid()) {
            pen = m_look.tint;
            pen.setAlphaF(0.6f);
        }
        p.setPen(QPen(pen, border));
        p.drawPath(path);
    }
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
