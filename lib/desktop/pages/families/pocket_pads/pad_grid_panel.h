#pragma once

#include "lib/desktop/pages/kit/picture_panel.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

#include <array>

namespace pocket_pads {

// Where the 16 pad targets of a 4 x 4 pad controller lie on its picture, in reference units: square targets
// in rows and columns from the top-left target's corner.
struct PadGrid {
    QSizeF reference{1166, 1173};
    QPointF origin{84, 92};
    qreal side = 219;
    qreal columnPitch = 260;
    qreal rowPitch = 260;
    qreal radius = 16;

    // Display slot s: row s / 4 from the top, column s mod 4.
    QRectF target(int slot) const
    {
        return {origin.x() + columnPitch * (slot % 4), origin.y() + rowPitch * (slot / 4), side, side};
    }
};

// The picture of a 4 x 4 pad controller, scaled to fit and centred in its box, with one target per display
// slot: filled with its slot's colour at 45 %, the selected one bordered in the accent colour, lit under
// the pointer, changes faded over 200 ms. A tap selects the slot.
class PadGridPanel : public QWidget
{
    Q_OBJECT

public:
    // The asset drawn over the whole reference area; targets labelled "Pad " + the slot's pad number.
    PadGridPanel(const QString &asset, PadGrid grid, QSize box, QWidget *parent = nullptr);

    void show(const std::array<QColor, 16> &colours, int selected);
    kit::HotSpot *target(int slot) const { return m_targets[std::size_t(slot)]; }
    kit::PicturePanel *picture() const { return m_picture; }

signals:
    void tapped(int slot);

private:
    kit::PicturePanel *m_picture;
    std::array<kit::HotSpot *, 16> m_targets{};
};

} // namespace pocket_pads
