/*
 * Lays one clickable hot spot over the keyboard picture for each entry of the spot table. A click
 * only emits tabChosen with the entry's tab; the marks change when show() is called.
 */
#include "lib/desktop/pages/tavex25mini/tavex25mini_device_panel.h"

#include "lib/core/devices/tavex25mini/tavex25mini_panel_spots.h"

Tavex25MiniDevicePanel::Tavex25MiniDevicePanel(int width, QWidget *parent)
    : kit::PicturePanel(QStringLiteral("assets/images/tavex25mini_panel.svg"), kTavex25MiniPictureSize, width, parent)
{
    setObjectName(QStringLiteral("tavex25MiniDevicePanel"));
    for (const Tavex25MiniPanelSpot &spot : kTavex25MiniPanelSpots) {
        kit::HotSpot *hot = addSpot(QString::fromLatin1(spot.label), spot.rect,
                                    spot.circle ? kit::HotSpot::Shape::Circle : kit::HotSpot::Shape::Rect,
                                    spot.circle ? 40 : 5);
        kit::HotSpot::Look look;
        look.markFace = 0.12;
        hot->setLook(look);
        const int tab = spot.tab;
        connect(hot, &kit::HotSpot::clicked, this, [this, tab] { emit tabChosen(tab); });
    }
}

void Tavex25MiniDevicePanel::show(int tab)
{
    // Entry i of the table is matched to spots()[i], so this relies on the constructor adding the
    // spots in table order.
    for (std::size_t i = 0; i < kTavex25MiniPanelSpots.size(); ++i) {
        const Tavex25MiniPanelSpot &spot = kTavex25MiniPanelSpots[i];
        spots()[i]->setMarked(spot.marks && spot.tab == tab);
    }
}
