#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <vector>

class QPropertyAnimation;

namespace kit {

// One tappable place on a product picture, in picture units: a rounded rectangle or a circle that shows its
// label as a tool tip, is announced as a button that is selected while marked, and draws its fill and mark.
class HotSpot : public QAbstractButton
{
    Q_OBJECT
    Q_PROPERTY(qreal markLevel READ markLevel WRITE setMarkLevel)
    Q_PROPERTY(qreal hoverLevel READ hoverLevel WRITE setHoverLevel)
    Q_PROPERTY(qreal fillLevel READ fillLevel WRITE setFillLevel)

public:
    enum class Shape { Rect, Circle };
    // How the spot draws its mark and outline and answers the pointer.
    struct Look {
        qreal markWidth = 3;         // pixels; with markInPicture, picture units
        bool markInPicture = false;  // widths in picture units, and no faint face under an untinted mark
        qreal markFace = 0.15;       // the opacity of that faint accent face
        QColor markColor;            // invalid: the accent colour
        qreal plainWidth = 0;        // the outline while not marked, in the mark's units
        QColor plainColor = Qt::transparent;
        bool hoverLight = false;     // a white veil over the spot under the pointer
        qreal hoverAlpha = 0.15;
        int fadeMs = 0;              // fill, mark and hover changes move over this time
        // A tinted target (invalid: none): filled with the tint, stronger when marked, and outlined 1.5 wide in
        // it when not marked.
        QColor tint;
    };

    // The rectangle and radius in picture units, drawn at the given scale.
    HotSpot(const QString &label, QRectF rect, Shape shape, qreal radius, qreal scale, QWidget *parent = nullptr);
    const QRectF &pictureRect() const { return m_rect; }
    // Places the spot for a picture drawn at `scale` with its top-left corner at `origin`.
    void place(qreal scale, QPointF origin = {});
    void setLabel(const QString &label);
    void setMarked(bool marked);
    bool isMarked() const { return m_marked; }
    // Drawn inside the shape (transparent: none).
    void setFill(const QColor &fill);
    QColor fill() const { return m_fill; }
    // Text drawn in white on a dark plate, `height` picture units high, centred at `centreY` of the spot's
    // height (empty: none); narrowed, then set smaller, when it would not fit across.
    void setCaption(const QString &caption, qreal height = 16, qreal centreY = 0.5);
    const QString &caption() const { return m_caption; }
    // How the caption is set where the spot now lies: its font, after fitting across the spot, and the line
    // it is centred in, in the spot's pixels.
    struct CaptionSetting {
        QFont font;
        QRectF line;
    };
    CaptionSetting captionSetting() const;
    void setLook(const Look &look);
    // Places of the picture (picture units) that other spots lie over: this spot's face and mark leave them out.
    void setCutouts(std::vector<QRectF> cutouts);

signals:
    // A tap, with the keyboard modifiers held when it was made.
    void tapped(Qt::KeyboardModifiers modifiers);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    // Moves the animated value to `to`: over the look's fade time while shown, else at once.
    void fadeTo(QPropertyAnimation *animation, qreal to);
    qreal unit() const { return m_look.markInPicture ? m_scale : 1.0; }
    // The outline's width while not marked, in the mark's units.
    qreal plainWidth() const { return m_look.tint.isValid() ? 1.5 : m_look.plainWidth; }
    QColor shownFill() const;
    qreal markLevel() const { return m_markLevel; }
    void setMarkLevel(qreal level);
    qreal hoverLevel() const { return m_hoverLevel; }
    void setHoverLevel(qreal level);
    qreal fillLevel() const { return m_fillLevel; }
    void setFillLevel(qreal level);

    QRectF m_rect;
    Shape m_shape;
    qreal m_radius;
    qreal m_scale;
    Look m_look;
    bool m_marked = false;
    QColor m_fill = Qt::transparent;
    std::vector<QRectF> m_cutouts;
    QString m_caption;
    qreal m_captionHeight = 16;
    qreal m_captionY = 0.5;
    Qt::KeyboardModifiers m_releaseModifiers;
    // What is drawn: 0..1 from plain to marked, 0..1 of the hover veil, 0..1 from the last fill to the fill.
    qreal m_markLevel = 0;
    qreal m_hoverLevel = 0;
    qreal m_fillLevel = 1;
    QColor m_fromFill = Qt::transparent;
    QPropertyAnimation *m_markFade;
    QPropertyAnimation *m_hoverFade;
    QPropertyAnimation *m_fillFade;
};

// A product picture with hot spots given in picture units placed on its drawn controls. Either drawn at a
// fixed width (its height after its proportions), or fitted into whatever box it is given: scaled as a whole,
// kept in proportion and centred.
class PicturePanel : public QWidget
{
    Q_OBJECT

public:
    // The picture asset of the given size in picture units, drawn `width` wide; a missing asset leaves the
    // panel blank.
    PicturePanel(const QString &asset, QSizeF pictureSize, int width, QWidget *parent = nullptr);
    // The same, fitted into the panel's size.
    PicturePanel(const QString &asset, QSizeF pictureSize, QWidget *parent = nullptr);
    qreal scale() const { return m_scale; }
    // Where the picture is drawn, in the panel's pixels.
    QRectF pictureArea() const { return {m_origin, m_pictureSize * m_scale}; }
    HotSpot *addSpot(const QString &label, QRectF rect, HotSpot::Shape shape = HotSpot::Shape::Rect, qreal radius = 5);
    const std::vector<HotSpot *> &spots() const { return m_spots; }
    QSize sizeHint() const override { return m_size; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void drawPicture();

    QString m_asset;
    QSizeF m_pictureSize;
    QSize m_size;
    bool m_fitted;
    qreal m_scale;
    QPointF m_origin;
    QPixmap m_picture;
    bool m_pictureDrawn = false;
    std::vector<HotSpot *> m_spots;
};

} // namespace kit
