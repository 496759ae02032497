#include "lib/desktop/pages/zemra_mixer/zemra_mixer_device_panel.h"

#include <QColor>

#include <iterator>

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

// The printed names of the globe buttons, drawn by the spots over their tint so that a marked button stays
// readable. The track buttons are too narrow for a readable name: the picture prints theirs above them.
constexpr const char *kGlobeNames[] = {"<<", ">>", "STOP", "PLAY", "REC", "LOOP", "BANK-", "BANK+", "CH-", "CH+", "MODE"};

QString printedName(const ZemraMixerSpot &spot)
{
    if (spot.kind == ZemraMixerSpot::Globe && spot.index >= 0 && spot.index < int(std::size(kGlobeNames)))
        return QString::fromLatin1(kGlobeNames[spot.index]);
    return {};
}

} // namespace

ZemraMixerDevicePanel::ZemraMixerDevicePanel(QWidget *parent)
    : kit::PicturePanel(QStringLiteral("assets/images/zemra_mixer_panel.svg"), kZemraMixerPictureSize,
                        int(kZemraMixerPictureSize.width()), parent)
{
    setObjectName(QStringLiteral("zemraMixerDevicePanel"));
    for (const ZemraMixerSpot &spot : kZemraMixerSpots) {
        const bool knob = spot.kind == ZemraMixerSpot::Knob;
        kit::HotSpot *hot = addSpot(zemraMixerControlName(spot.kind, spot.index), spot.rect,
                                    knob ? kit::HotSpot::Shape::Circle : kit::HotSpot::Shape::Rect, knob ? 40 : 3);
        kit::HotSpot::Look look;
        look.tint = tintOf(spot.kind);
        hot->setLook(look);
        hot->setCaption(printedName(spot), 11);
        const int kind = spot.kind;
        const int index = spot.index;
        connect(hot, &kit::HotSpot::clicked, this, [this, kind, index] { emit chosen(kind, index); });
    }
}

void ZemraMixerDevicePanel::show(int knob, int slider, int track, int globe)
{
    const int selected[] = {knob, slider, track, globe};
    for (std::size_t i = 0; i < kZemraMixerSpots.size(); ++i)
        spots()[i]->setMarked(kZemraMixerSpots[i].index == selected[kZemraMixerSpots[i].kind]);
}
