/*
 * Lays clickable, tinted hot spots over the mixer's picture from the shared kZemraMixerSpots table
 * and reports a click through chosen(). show() goes the other way and marks the selected controls,
 * relying on spots() keeping the order in which the constructor added the table's entries.
 */
#include "lib/desktop/pages/zemra_mixer/zemra_mixer_device_panel.h"

#include <QColor>

namespace {

QColor tintOf(ZemraMixerSpot::Kind kind)
{
    switch (kind) {
    case ZemraMixerSpot::Knob:
        return QColor::fromRgba(0xFF35CACA);
    case ZemraMixerSpot::Slider:
        return QColor::fromRgba(0xFF258EA8);
    case ZemraMixerSpot::Track:
        return QColor::fromRgba(0xFF9E86DF);
    case ZemraMixerSpot::Globe:
        break;
    }
    return QColor::fromRgba(0xFF216EF3);
}

} // namespace

ZemraMixerDevicePanel::ZemraMixerDevicePanel(QWidget *parent)
    : kit::PicturePanel(QStringLiteral("assets/images/zemra_mixer_panel.svg"), kZemraMixerPictureSize,
                        int(kZemraMixerPictureSize.width()), parent)
{
    setObjectName(QStringLiteral("zemraMixerDevicePanel"));
    // The picture prints every button's name above it, where no tint or mark covers it.
    for (const ZemraMixerSpot &spot : kZemraMixerSpots) {
        const bool knob = spot.kind == ZemraMixerSpot::Knob;
        kit::HotSpot *hot = addSpot(zemraMixerControlName(spot.kind, spot.index), spot.rect,
                                    knob ? kit::HotSpot::Shape::Circle : kit::HotSpot::Shape::Rect, knob ? 40 : 3);
        kit::HotSpot::Look look;
        look.tint = tintOf(spot.kind);
        hot->setLook(look);
        const int kind = spot.kind;
        const int index = spot.index;
        connect(hot, &kit::HotSpot::clicked, this, [this, kind, index] { emit chosen(kind, index); });
    }
}

void ZemraMixerDevicePanel::show(int knob, int slider, int track, int globe)
{
    // Indexed by the spot's kind, so the order here must match the values of ZemraMixerSpot::Kind:
    // knob, slider, track, globe. A slider spot with index 2 is marked when slider is 2, whatever
    // the knob is.
    const int selected[] = {knob, slider, track, globe};
    for (std::size_t i = 0; i < kZemraMixerSpots.size(); ++i)
        spots()[i]->setMarked(kZemraMixerSpots[i].index == selected[kZemraMixerSpots[i].kind]);
}
