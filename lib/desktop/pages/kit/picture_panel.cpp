/*
 * Draws a product picture and lays clickable, animated spots over it. The panel keeps one scale
 * and one origin, worked out from its fixed width or, when fitted, from each resize, and hands
 * them to its spots, which turn their rectangles in picture units into widget geometry. A spot's
 * setters store a target and let fadeTo move a level between 0 and 1; a level's setter asks for a
 * repaint, and painting blends colours and widths from the levels. The picture is fetched lazily
 * at the next paint, so a resize moves the spots at once and leaves the pixmap for later.
 */
#include "lib/desktop/pages/kit/picture_panel.h"

#include "lib/core/platform/asset_loader.h"
#include "lib/desktop/pages/kit/kit_style.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

// From one colour to another; a transparent end takes the other's hue so that nothing passes through black.
QColor blend(QColor from, QColor to, qreal t)
{
    // Qt::transparent is black with alpha 0. Going from it to opaque red, the start becomes red at
    // alpha 0, so t = 0.5 gives pure red at half opacity rather than a dark red.
    if (from.alpha() == 0)
        from = QColor(to.red(), to.green(), to.blue(), 0);
    if (to.alpha() == 0)
        to = QColor(from.red(), from.green(), from.blue(), 0);
    const auto mix = [t](float a, float b) { return a + (b - a) * float(t); };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()),
                            mix(from.blueF(), to.blueF()), mix(from.alphaF(), to.alphaF()));
}

// A caption's plate: the picture's near-black, faintly showing the face under it.
constexpr QRgb kPlate = qRgba(16, 18, 20, 205);
// The narrowest a caption is set before it is set smaller, in percent of its width.
constexpr int kNarrowest = 70;

// The plate's margin around a caption's strokes: about a stroke's width of dark all round.
qreal plateMargin(qreal capHeight)
{
    // Shared by captionSetting, which reserves this room, and paintEvent, which draws it; a cap
    // height of 10 pixels gives 3.8 pixels on each side.
    return capHeight * 0.38;
}

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

// A hot spot as assistive tools see it: a button, selected while marked.
class HotSpotAccessible : public QAccessibleWidget
{
public:
    explicit HotSpotAccessible(HotSpot *spot) : QAccessibleWidget(spot, QAccessible::Button) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        state.selected = static_cast<const HotSpot *>(widget())->isMarked();
        return state;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &action) override
    {
        // click() involves no mouse release, so the resulting tapped signal carries no modifiers.
        if (action == pressAction())
            static_cast<HotSpot *>(widget())->click();
    }
};

// Qt offers the factory the class names from the object's meta-object chain, namespace included,
// so renaming HotSpot or moving it out of kit must be matched in this string. Null leaves the
// object to the other factories.
QAccessibleInterface *hotSpotAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("kit::HotSpot") && object->isWidgetType())
        return new HotSpotAccessible(static_cast<HotSpot *>(object));
    return nullptr;
}

} // namespace

// The animations address the levels by name, so these strings must match the Q_PROPERTY
// declarations; fadeTo takes the name back from the animation. They are children of the spot and
// go with it.
HotSpot::HotSpot(const QString &label, QRectF rect, Shape shape, qreal radius, qreal scale, QWidget *parent)
    : QAbstractButton(parent), m_rect(rect), m_shape(shape), m_radius(radius), m_scale(scale),
      m_markFade(new QPropertyAnimation(this, "markLevel", this)),
      m_hoverFade(new QPropertyAnimation(this, "hoverLevel", this)),
      m_fillFade(new QPropertyAnimation(this, "fillLevel", this))
{
    setObjectName(QStringLiteral("hotSpot"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    // The static's initialiser runs once, with the first spot made, however many follow.
    static const bool accessible = (QAccessible::installFactory(&hotSpotAccessible), true);
    Q_UNUSED(accessible);
    place(scale);
    setLabel(label);
    // The base class emits clicked from inside mouseReleaseEvent, while m_releaseModifiers still
    // holds that event's modifiers.
    connect(this, &QAbstractButton::clicked, this, [this] { emit tapped(m_releaseModifiers); });
}

// The rectangle is rounded outwards to whole pixels: (10, 20) sized 30 x 15 at scale 1.5 and
// origin (5, 0) covers 45 x 22.5 from (20, 30), and becomes 45 x 23.
void HotSpot::place(qreal scale, QPointF origin)
{
    m_scale = scale;
    // The border is drawn inside the control's rectangle.
    setGeometry(QRectF(origin + m_rect.topLeft() * scale, m_rect.size() * scale).toAlignedRect());
    update();
}

void HotSpot::setLook(const Look &look)
{
    m_look = look;
    // Qt refuses a negative animation duration, hence the clamp; fadeTo takes zero or less to mean
    // no animation.
    for (QPropertyAnimation *fade : {m_markFade, m_hoverFade, m_fillFade})
        fade->setDuration(std::max(0, look.fadeMs));
    update();
}

// The text is set for the button itself; paintEvent draws only the caption, so the label shows
// just as the tool tip.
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
    if (QAccessible::isActive()) {
        // The bits set in this event say which states changed, not their new values. A tool then
        // asks HotSpotAccessible::state(), so m_marked has to be updated first.
        QAccessible::State changed;
        changed.selected = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
    fadeTo(m_markFade, marked ? 1.0 : 0.0);
}

void HotSpot::setFill(const QColor &fill)
{
    if (fill == m_fill)
        return;
    // Takes the colour now on screen, not the last target, so a change in mid-fade goes on without
    // a jump. shownFill() reads m_fill, so this must come before the new fill is stored.
    m_fromFill = shownFill();
    m_fill = fill;
    // Level 0 shows m_fromFill, and fadeTo uses the present level as its starting value.
    m_fillLevel = 0;
    fadeTo(m_fillFade, 1.0);
}

void HotSpot::setCutouts(std::vector<QRectF> cutouts)
{
    m_cutouts = std::move(cutouts);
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

// Worked out afresh from the spot's present size and scale, so nothing needs resetting after
// place(). A spot of 60 x 30 with no plain outline and a cap height of 10 leaves 60 - 3 - 7.6 =
// 49.4 pixels of room.
HotSpot::CaptionSetting HotSpot::captionSetting() const
{
    QFont font = this->font();
    font.setPixelSize(std::max(1, qRound(m_captionHeight * m_scale)));
    font.setBold(true);
    // A caption wider than its spot is narrowed, then set smaller, rather than cut: narrowing keeps its height.
    // The room is measured inside the plain outline, so that marking a spot does not change its caption's size,
    // and leaves the plate its margins.
    const qreal room = width() - 2 * plainWidth() * unit() - std::min(width(), height()) * 0.1
                       - 2 * plateMargin(QFontMetricsF(font).capHeight());
    qreal advance = QFontMetricsF(font).horizontalAdvance(m_caption);
    // The font narrows in steps of its own (a condensed face, then a squeezed one): a few tries find the width.
    for (int tries = 0; tries < 3 && advance > room && room > 0 && font.stretch() != kNarrowest; ++tries) {
        // AnyStretch is 0 and would spoil the product, so it counts as 100. With room 80 and
        // advance 100 the first try asks for 80; if the text still measures 90, the next asks for
        // int(80 * 80 / 90) = 71.
        const int stretch = font.stretch() == QFont::AnyStretch ? 100 : font.stretch();
        font.setStretch(std::max(kNarrowest, int(stretch * room / advance)));
        advance = QFontMetricsF(font).horizontalAdvance(m_caption);
    }
    // Shrinks in proportion what narrowing could not fit: 20 pixels with room 60 and advance 80
    // become 15. With no room at all the size is left as it is.
    if (advance > room && room > 0)
        font.setPixelSize(std::max(1, int(font.pixelSize() * room / advance)));
    const qreal lineHeight = QFontMetricsF(font).height();
    return {font, QRectF(0, height() * m_captionY - lineHeight / 2, width(), lineHeight)};
}

void HotSpot::fadeTo(QPropertyAnimation *animation, qreal to)
{
    // Stopped first, so that a fade already running cannot overwrite a value set directly below.
    animation->stop();
    if (m_look.fadeMs <= 0 || !isVisible()) {
        // Goes through the property's WRITE method, which also asks for the repaint.
        setProperty(animation->propertyName().constData(), to);
        return;
    }
    // Starting from the present level lets a fade reversed half way run back from there.
    animation->setStartValue(property(animation->propertyName().constData()));
    animation->setEndValue(to);
    animation->start();
}

void HotSpot::setMarkLevel(qreal level)
{
    m_markLevel = level;
    update();
}

void HotSpot::setHoverLevel(qreal level)
{
    m_hoverLevel = level;
    update();
}

void HotSpot::setFillLevel(qreal level)
{
    m_fillLevel = level;
    update();
}

QColor HotSpot::shownFill() const
{
    return blend(m_fromFill, m_fill, m_fillLevel);
}

void HotSpot::mouseReleaseEvent(QMouseEvent *event)
{
    m_releaseModifiers = event->modifiers();
    QAbstractButton::mouseReleaseEvent(event);
    // Cleared so that a later click made from code does not report the modifiers of this release.
    m_releaseModifiers = {};
}

void HotSpot::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    if (m_look.hoverLight)
        fadeTo(m_hoverFade, 1.0);
}

void HotSpot::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    if (m_look.hoverLight)
        fadeTo(m_hoverFade, 0.0);
}

void HotSpot::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool tinted = m_look.tint.isValid();
    // The width moves with the mark: a tinted spot with markWidth 3 goes from 1.5 to 3 and is 2.25
    // wide at level 0.5, before unit() scales it.
    const qreal border = (plainWidth() + (m_look.markWidth - plainWidth()) * m_markLevel) * unit();
    // A pen is centred on its path, so half the border is taken off each side to keep the stroke
    // inside the widget, which clips it.
    const QRectF r = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    QPainterPath path;
    if (m_shape == Shape::Circle)
        path.addEllipse(r);
    else
        path.addRoundedRect(r, m_radius * m_scale, m_radius * m_scale);
    for (const QRectF &cut : m_cutouts) {
        QPainterPath hole;
        // Moves the cut into the spot's own pixels: at scale 2, a cut at (50, 40) in a spot at
        // (30, 30) lands at (40, 20). It is grown by half the border plus 2 because the hole's
        // edge is stroked too; the stroke then stays 2 pixels clear of the cut.
        hole.addRect(QRectF((cut.topLeft() - m_rect.topLeft()) * m_scale, cut.size() * m_scale)
                         .adjusted(-border / 2 - 2, -border / 2 - 2, border / 2 + 2, border / 2 + 2));
        path = path.subtracted(hole);
    }
    QColor face = shownFill();
    // A tint replaces the fill altogether. The faint accent face appears only where no fill is
    // set; a filled spot keeps its colour and shows the mark by its border alone.
    if (tinted) {
        face = blend(withAlpha(m_look.tint, 0.32), withAlpha(m_look.tint, 0.65), m_markLevel);
    } else if (!m_look.markInPicture && m_fill.alpha() == 0) {
        QColor accent = accentColor();
        accent.setAlphaF(float(m_look.markFace));
        face = blend(face, accent, m_markLevel);
    }
    p.fillPath(path, face);
    if (m_hoverLevel > 0)
        p.fillPath(path, QColor(255, 255, 255, qRound(m_look.hoverAlpha * 255 * m_hoverLevel)));
    // A Qt pen of width 0 still draws a one-pixel line, so a zero border has to be skipped.
    if (border > 0) {
        const QColor mark = m_look.markColor.isValid() ? m_look.markColor : accentColor();
        const QColor plain = tinted ? withAlpha(m_look.tint, 0.6) : m_look.plainColor;
        p.setPen(QPen(blend(plain, mark, m_markLevel), border));
        p.drawPath(path);
    }
    if (m_caption.isEmpty())
        return;
    const auto [font, line] = captionSetting();
    // White on a dark plate reads over any face: a light key, a lit pad, a marked spot.
    const QFontMetricsF metrics(font);
    const qreal margin = plateMargin(metrics.capHeight());
    const QPointF baseline(line.left() + (line.width() - metrics.horizontalAdvance(m_caption)) / 2,
                           line.top() + metrics.ascent());
    // The tight rectangle hugs the ink and is relative to the text's origin on the baseline, so it
    // is shifted to where the centred text will be drawn.
    QRectF plate = metrics.tightBoundingRect(m_caption).translated(baseline).adjusted(-margin, -margin, margin, margin);
    // No narrower than high, so that one digit or two sit on badges of one size.
    if (plate.width() < plate.height())
        plate.adjust((plate.width() - plate.height()) / 2, 0, (plate.height() - plate.width()) / 2, 0);
    p.setPen(Qt::NoPen);
    // Set only after the outline is drawn, since drawPath would otherwise fill the spot with it.
    p.setBrush(QColor::fromRgba(kPlate));
    p.drawRoundedRect(plate, margin * 1.25, margin * 1.25);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(line, Qt::AlignCenter, m_caption);
}

// The height follows the proportions: a 400 x 300 picture at width 200 is 150 high at scale 0.5.
// The picture's width must not be zero.
PicturePanel::PicturePanel(const QString &asset, QSizeF pictureSize, int width, QWidget *parent)
    : QWidget(parent), m_asset(asset), m_pictureSize(pictureSize),
      m_size(width, qRound(pictureSize.height() * width / pictureSize.width())), m_fitted(false),
      m_scale(width / pictureSize.width())
{
    setObjectName(QStringLiteral("picturePanel"));
    setFixedSize(m_size);
}

// Scale 1 and the picture's own size as the hint hold only until the first resize event fits it.
PicturePanel::PicturePanel(const QString &asset, QSizeF pictureSize, QWidget *parent)
    : QWidget(parent), m_asset(asset), m_pictureSize(pictureSize), m_size(pictureSize.toSize()), m_fitted(true),
      m_scale(1)
{
    setObjectName(QStringLiteral("picturePanel"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// The panel owns the spot as its parent, while m_spots keeps a plain pointer that resizeEvent
// uses, so a spot must live as long as its panel. Later spots lie above earlier ones.
HotSpot *PicturePanel::addSpot(const QString &label, QRectF rect, HotSpot::Shape shape, qreal radius)
{
    auto *spot = new HotSpot(label, rect, shape, radius, m_scale, this);
    // The constructor placed it at origin (0, 0); this adds the offset of a centred picture.
    spot->place(m_scale, m_origin);
    m_spots.push_back(spot);
    return spot;
}

void PicturePanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_fitted)
        return;
    // The smaller ratio makes the whole picture fit: 400 x 200 in a 600 x 400 panel takes min(1.5,
    // 2) = 1.5, is drawn 600 x 300 and starts at (0, 50).
    m_scale = std::min(width() / m_pictureSize.width(), height() / m_pictureSize.height());
    const QSizeF drawn = m_pictureSize * m_scale;
    m_origin = QPointF((width() - drawn.width()) / 2, (height() - drawn.height()) / 2);
    for (HotSpot *spot : m_spots)
        spot->place(m_scale, m_origin);
    m_pictureDrawn = false;
}

void PicturePanel::drawPicture()
{
    const int width = qRound(m_pictureSize.width() * m_scale);
    const auto picture = AssetLoader::picture(m_asset, width, devicePixelRatioF());
    m_picture = picture ? *picture : QPixmap();
    // Set even when there is no picture, so a missing asset is not asked for again on every paint.
    m_pictureDrawn = true;
}

void PicturePanel::paintEvent(QPaintEvent *)
{
    // Drawn when first painted at a size, not on every step of a layout.
    if (!m_pictureDrawn)
        drawPicture();
    if (m_picture.isNull())
        return;
    QPainter p(this);
    const QRectF area = pictureArea();
    const QSizeF drawn = m_picture.deviceIndependentSize();
    // Rounding to whole pixels can put the sizes slightly apart; within one pixel the pixmap is
    // drawn unscaled, which keeps it sharp.
    if (std::abs(drawn.width() - area.width()) <= 1 && std::abs(drawn.height() - area.height()) <= 1)
        p.drawPixmap(area.topLeft().toPoint(), m_picture);
    else // stretched over the picture's area, whatever the asset's own proportions
        p.drawPixmap(area, m_picture, QRectF(QPointF(), m_picture.size()));
}

} // namespace kit
