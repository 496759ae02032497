/*
 * Ties the hot spots of a device picture to the editor's tabs, in both directions. The constructor
 * makes one hot spot for each table entry, and a click turns the spot's kind and index into a tab
 * number sent out by signal. show() goes the other way: it takes the current tab and groups,
 * relabels and colours the spots and marks those being edited. The two share the pad and knob
 * bank, which show() stores and later clicks read.
 */
#include "lib/desktop/pages/tavex25/tavex25_device_panel.h"

#include "lib/core/devices/tavex25/tavex25_panel_spots.h"

namespace {

// The detail tabs: 0..3 pads, 4 keybed, 5..8 knobs, 9 strips and pedal, 10 transport.
constexpr int kKeybedTab = 4;
constexpr int kFirstKnobTab = 5;
constexpr int kStripsTab = 9;
constexpr int kTransportTab = 10;

} // namespace

Tavex25DevicePanel::Tavex25DevicePanel(int width, QWidget *parent)
    : kit::PicturePanel(QStringLiteral("assets/images/tavex25_panel.svg"), kTavex25PictureSize, width, parent)
{
    setObjectName(QStringLiteral("tavex25DevicePanel"));
    for (const Tavex25PanelSpot &spot : kTavex25PanelSpots) {
        const bool knob = spot.kind == Tavex25SpotKind::Knob;
        kit::HotSpot *hot = addSpot(tavex25SpotLabel(spot, 0), spot.rect,
                                    knob ? kit::HotSpot::Shape::Circle : kit::HotSpot::Shape::Rect, spot.radius);
        // The spot is copied into the handler, but the banks are read through this at the moment
        // of the click, so a click follows the latest show().
        connect(hot, &kit::HotSpot::clicked, this, [this, spot] {
            switch (spot.kind) {
            case Tavex25SpotKind::Pad:
                // Eight pads to a bank, four to a tab: bank 1, index 5 gives (8 + 5) / 4 = tab 3.
                emit detailChosen((8 * m_padBank + spot.index) / 4);
                break;
            case Tavex25SpotKind::Knob:
                // Same sum, moved past the keybed tab: bank 1, index 2 gives 5 + 10 / 4 = tab 7.
                emit detailChosen(kFirstKnobTab + (8 * m_knobBank + spot.index) / 4);
                break;
            case Tavex25SpotKind::Keybed:
                emit detailChosen(kKeybedTab);
                break;
            case Tavex25SpotKind::PitchStrip:
            case Tavex25SpotKind::ModulationStrip:
                emit detailChosen(kStripsTab);
                break;
            case Tavex25SpotKind::Transport:
                emit detailChosen(kTransportTab);
                break;
            case Tavex25SpotKind::ArpButton:
                emit leftTabChosen(0);
                break;
            case Tavex25SpotKind::ScaleChordButton:
                emit leftTabChosen(1);
                break;
            }
        });
    }
}

void Tavex25DevicePanel::show(int detailTab, int padGroup, int knobGroup, const std::array<QColor, 16> &padColors)
{
    // Two groups make a bank, so groups 0 and 1 are bank 0, and 2 and 3 are bank 1. Groups must
    // stay within 0..3 to keep the colour index below 16.
    m_padBank = padGroup / 2;
    m_knobBank = knobGroup / 2;
    const int padBank = m_padBank;
    const int knobBank = m_knobBank;
    for (std::size_t i = 0; i < kTavex25PanelSpots.size(); ++i) {
        const Tavex25PanelSpot &spot = kTavex25PanelSpots[i];
        // Entry i and hot spot i belong together only because the constructor adds the spots in
        // table order.
        kit::HotSpot *hot = spots()[i];
        bool marked = false;
        switch (spot.kind) {
        case Tavex25SpotKind::Pad: {
            hot->setLabel(tavex25SpotLabel(spot, padBank));
            QColor fill = padColors[std::size_t(8 * padBank + spot.index)];
            fill.setAlphaF(0.5f);
            hot->setFill(fill);
            // The remainder picks the half of the bank: group 3 marks indexes 4..7 of bank 1.
            marked = detailTab < 4 && spot.index / 4 == padGroup % 2;
            break;
        }
        case Tavex25SpotKind::Knob:
            hot->setLabel(tavex25SpotLabel(spot, knobBank));
            marked = detailTab >= kFirstKnobTab && detailTab <= 8 && spot.index / 4 == knobGroup % 2;
            break;
        case Tavex25SpotKind::Keybed:
            marked = detailTab == kKeybedTab;
            break;
        case Tavex25SpotKind::PitchStrip:
        case Tavex25SpotKind::ModulationStrip:
            marked = detailTab == kStripsTab;
            break;
        case Tavex25SpotKind::Transport:
            marked = detailTab == kTransportTab;
            break;
        // These open left tabs, not detail tabs, so they are never marked.
        case Tavex25SpotKind::ArpButton:
        case Tavex25SpotKind::ScaleChordButton:
            break;
        }
        hot->setMarked(marked);
    }
}
