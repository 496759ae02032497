#pragma once

#include "lib/core/bytes.h"

#include <QPixmap>
#include <QPointF>
#include <QSizeF>
#include <QWidget>

#include <optional>

class QPainter;
struct OskelEntry;
struct OskelEqSet;

// The equaliser canvas: the response picture with one knob per band over it. A quick tap on a knob selects
// its band; a tap elsewhere moves the selected band there; a drag moves it with the pointer and ends with
// `dragEnded`. It reports the gestures and never changes the entry itself.
class OskelEqCanvas : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 300;
    static constexpr double kKnobSize = 18;
    static constexpr QRgb kSelectedRing = 0xFFF2F2F5;

    explicit OskelEqCanvas(const OskelEntry &entry, QWidget *parent = nullptr);

    void setSelected(int band);
    int selected() const { return m_selected; }

    // Where a band's knob sits on a canvas of that size: its frequency and gain on the grid, the bands
    // without a gain on the 0-dB line.
    static QPointF knobCentre(const OskelEqSet &eq, int band, QSizeF size);
    // The topmost knob under the point, if any.
    static std::optional<int> knobAt(const OskelEqSet &eq, QPointF point, QSizeF size);

signals:
    void knobTapped(int band);
    void pointTapped(QPointF point);
    void dragMoved(QPointF point);
    void dragEnded();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // What the cached picture shows.
    struct PictureKey {
        QSize size;
        qreal dpr = 0;
        int selected = -1;
        Bytes eq;
        bool operator==(const PictureKey &) const = default;
    };

    void _paintPicture(QPainter &painter) const;

    const OskelEntry &m_entry;
    QPixmap m_picture;
    PictureKey m_pictureKey;
    int m_selected = 0;
    std::optional<QPointF> m_pressAt;
    bool m_dragging = false;
};
