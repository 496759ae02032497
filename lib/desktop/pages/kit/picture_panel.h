#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QVariantAnimation>
#include <QPixmap>
#include <QRectF>
#include <QWidget>

#include <vector>

namespace kit {

// One tappable place on a product picture, in picture units: a rounded rectangle or a circle that shows its
// label as a tool tip, is announced as a button with its marked state, and draws its fill and mark.
class HotSpot : public QAbstractButton
{
    Q_OBJECT

public:
    enum class Shape { Rect, Circle };
    // How the spot draws its mark and answers the pointer.
    struct Look {
        qreal markWidth = 3;  // pixels; with markInPicture, picture units
        bool markInPicture = false;
        QColor markColor;     // invalid: the accent colour
        bool hoverLight = false; // white at 15 % over the spot under the pointer
        int fadeMs = 0;          // fill and mark changes move over this time
        // A tinted target (invalid: none): filled with the tint, stronger when marked, and outlined 1.5 wide in
        // it when not marked.
        QColor tint;
    };

    // The rectangle and radius in picture units, drawn at the given scale.
    HotSpot(const QString &label, QRectF rect, Shape shape, qreal radius, qreal scale, QWidget *parent = nullptr);
    const QRectF &pictureRect() const { return m_rect; }
    void setLabel(const QString &label);
    void setMarked(bool marked);
    bool isMarked() const { return m_marked; }
    // Drawn inside the shape (transparent: none).
    void setFill(const QColor &fill);
    QColor fill() const { return m_fill; }
    // Text drawn in white with a dark shadow, `height` picture units high, centred at `centreY` of the
    // spot's height (empty: none).
    void setCaption(const QString &caption, qreal height = 16, qreal centreY = 0.5);
    const QString &caption() const { return m_caption; }
    void setLook(const Look &look);
    const Look &look() const { return m_look; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QRectF m_rect;
    Shape m_shape;
    qreal m_radius;
    bool m_marked = false;
    QColor m_fill = Qt::transparent;
    qreal m_scale;
    QString m_caption;
    qreal m_captionHeight = 16;
    qreal m_captionY = 0.5;
    Look m_look;
    // The fade: from the fill and mark width shown when a change began to the current ones.
    QVariantAnimation *m_fade = nullptr;
    QColor m_fromFill = Qt::transparent;
    qreal m_fromMark = 0;
    void startFade(const QColor &shownFill, qreal shownMark);
    qreal markWidth(bool marked) const;
    QColor shownFill() const;
    qreal shownMark() const;
};

// A product picture drawn at its width, its height after its proportions, with hot spots given in picture
// units placed on its drawn controls.
class PicturePanel : public QWidget
{
    Q_OBJECT

public:
    // The picture asset of the given size in picture units, drawn `width` wide; a missing asset leaves the
    // panel blank.
    PicturePanel(const QString &asset, QSizeF pictureSize, int width, QWidget *parent = nullptr);
    qreal scale() const { return m_scale; }
    HotSpot *addSpot(const QString &label, QRectF rect, HotSpot::Shape shape = HotSpot::Shape::Rect, qreal radius = 5);
    const std::vector<HotSpot *> &spots() const { return m_spots; }
    QSize sizeHint() const override { return m_size; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSize m_size;
    qreal m_scale;
    QPixmap m_picture;
    std::vector<HotSpot *> m_spots;
};

} // namespace kit
