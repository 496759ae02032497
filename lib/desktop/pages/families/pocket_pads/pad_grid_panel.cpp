/*
 * Lays 16 clickable targets over a controller's picture and paints their state. The constructor
 * places the targets by the grid and stores them by display slot, the same index show() uses for
 * colours and selection. A click only emits tapped(); the mark moves when show() is called with
 * the new selection.
 */
#include "lib/desktop/pages/families/pocket_pads/pad_grid_panel.h"

#include "lib/core/data/pocket_pads.h"
#include "lib/desktop/pages/kit/bare_layout.h"

#include <QVBoxLayout>

#include <algorithm>

namespace pocket_pads {

PadGridPanel::PadGridPanel(const QString &asset, PadGrid grid, QSize box, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("devicePanel"));
    setFixedSize(box);
    // The largest picture of the reference's proportions that fits the box.
    const qreal scale = std::min(box.width() / grid.reference.width(), box.height() / grid.reference.height());
    // A 450 x 450 box with the default 1166 x 1173 reference gives a scale of 450 / 1173, about
    // 0.384, and a width cut down to 447.
    const int width = int(grid.reference.width() * scale);
    m_picture = new kit::PicturePanel(asset, grid.reference, width, this);
    auto *layout = kit::bare<QVBoxLayout>(this);
    layout->addWidget(m_picture, 0, Qt::AlignCenter);
    kit::HotSpot::Look look;
    look.markWidth = 12;
    look.markInPicture = true;
    look.hoverLight = true;
    look.fadeMs = 200;
    for (int s = 0; s < 16; ++s) {
        // The label carries the pad number counted from 1, while the object name, the signal and
        // m_targets keep the display slot.
        kit::HotSpot *spot = m_picture->addSpot(QStringLiteral("Pad %1").arg(pocket_pads::positionOf(s) + 1),
                                               grid.target(s), kit::HotSpot::Shape::Rect, grid.radius);
        spot->setObjectName(QStringLiteral("padTarget%1").arg(s));
        spot->setLook(look);
        connect(spot, &QAbstractButton::clicked, this, [this, s] { emit tapped(s); });
        m_targets[std::size_t(s)] = spot;
    }
}

void PadGridPanel::show(const std::array<QColor, 16> &colours, int selected)
{
    for (int s = 0; s < 16; ++s) {
        QColor fill = colours[std::size_t(s)];
        fill.setAlphaF(0.45f);
        m_targets[std::size_t(s)]->setFill(fill);
        // A selection outside 0 to 15 leaves every target unmarked.
        m_targets[std::size_t(s)]->setMarked(s == selected);
    }
}

} // namespace pocket_pads
