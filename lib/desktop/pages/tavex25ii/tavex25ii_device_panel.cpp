/*
 * Lays clickable hot spots over the keyboard's picture and colours them after the state a caller
 * hands in. The constructor makes one spot per entry of kTavex25IIPanelSpots, in table order, and
 * turns each click into a signal. show() walks the same table, pairing entry i with spots()[i],
 * and keeps the bank that later clicks are counted from. The panel selects nothing itself: a click
 * changes no mark or bank here until the receiver calls show() with the new state.
 */
#include "lib/desktop/pages/tavex25ii/tavex25ii_device_panel.h"

#include "lib/core/devices/tavex25ii/tavex25ii_panel_spots.h"
#include "lib/desktop/pages/kit/kit_style.h"

Tavex25IIDevicePanel::Tavex25IIDevicePanel(int width, QWidget *parent)
    : kit::PicturePanel(QStringLiteral("assets/images/tavex25ii_panel.svg"), kTavex25IIPictureSize, width, parent)
{
    setObjectName(QStringLiteral("tavex25iiDevicePanel"));
    for (const Tavex25IIPanelSpot &spot : kTavex25IIPanelSpots) {
        const bool knob = spot.kind == Tavex25IISpotKind::Knob;
        kit::HotSpot *hot = addSpot(tavex25IISpotLabel(spot, 0), spot.rect,
                                    knob ? kit::HotSpot::Shape::Circle : kit::HotSpot::Shape::Rect, spot.radius);
        // The spot is copied into the handler, but m_bank is read at the click, so the number
        // follows the bank last shown: knob index 2 in bank 1 gives 8 * 1 + 2 = 10, pad index 5
        // gives 16 + 5 = 21.
        connect(hot, &kit::HotSpot::clicked, this, [this, spot] {
            switch (spot.kind) {
            case Tavex25IISpotKind::Knob:
                emit knobTapped(8 * m_bank + spot.index);
                break;
            case Tavex25IISpotKind::Pad:
                emit padTapped(16 * m_bank + spot.index);
                break;
            case Tavex25IISpotKind::PitchWheel:
                emit sectionTapped(PitchSection);
                break;
            case Tavex25IISpotKind::ModWheel:
                emit sectionTapped(ModSection);
                break;
            case Tavex25IISpotKind::Pedal:
                emit sectionTapped(PedalSection);
                break;
            case Tavex25IISpotKind::BankButton:
                emit bankTapped();
                break;
            case Tavex25IISpotKind::Key:
                emit keyTapped(spot.index);
                break;
            }
        });
    }
    // A white key's face stops where the black keys lie over it.
    for (std::size_t i = 0; i < kTavex25IIPanelSpots.size(); ++i) {
        const Tavex25IIPanelSpot &spot = kTavex25IIPanelSpots[i];
        if (spot.kind != Tavex25IISpotKind::Key || tavex25IIBlackKey(spot.index))
            continue;
        std::vector<QRectF> covered;
        for (const Tavex25IIPanelSpot &other : kTavex25IIPanelSpots) {
            if (other.kind == Tavex25IISpotKind::Key && tavex25IIBlackKey(other.index) && other.rect.intersects(spot.rect))
                covered.push_back(other.rect);
        }
        // Index i fits both lists because the loop above added one spot per table entry in the
        // same order.
        spots()[i]->setCutouts(std::move(covered));
    }
}

void Tavex25IIDevicePanel::show(const State &state)
{
    m_bank = state.bank;
    QColor accent = kit::accentColor();
    accent.setAlphaF(0.55f);
    for (std::size_t i = 0; i < kTavex25IIPanelSpots.size(); ++i) {
        const Tavex25IIPanelSpot &spot = kTavex25IIPanelSpots[i];
        kit::HotSpot *hot = spots()[i];
        hot->setLabel(tavex25IISpotLabel(spot, m_bank));
        const bool whiteKey = spot.kind == Tavex25IISpotKind::Key && !tavex25IIBlackKey(spot.index);
        // White keys carry their number below the black keys' ends; knobs below centre, clear of their pointer.
        const qreal captionY = whiteKey ? 0.72 : spot.kind == Tavex25IISpotKind::Knob ? 0.6 : 0.5;
        hot->setCaption(tavex25IISpotCaption(spot, m_bank), 18, captionY);
        bool marked = false;
        QColor fill = Qt::transparent;
        switch (spot.kind) {
        case Tavex25IISpotKind::Knob:
            marked = state.section == KnobSection && state.knob == 8 * m_bank + spot.index;
            break;
        case Tavex25IISpotKind::Pad:
            marked = state.section == PadSection && state.pad == 16 * m_bank + spot.index;
            // The 32 colours are two banks of 16, so the bank must be 0 or 1; bank 1 with index 15
            // reads the last one, 31.
            fill = state.padColors[std::size_t(16 * m_bank + spot.index)];
            fill.setAlphaF(0.5f);
            break;
        case Tavex25IISpotKind::PitchWheel:
            marked = state.section == PitchSection;
            break;
        case Tavex25IISpotKind::ModWheel:
            // The modulation wheel takes every section number the other cases do not claim, not
            // just ModSection.
            marked = state.section != PadSection && state.section != KnobSection && state.section != KeySection &&
                     state.section != PitchSection && state.section != PedalSection;
            break;
        case Tavex25IISpotKind::Pedal:
            marked = state.section == PedalSection;
            break;
        case Tavex25IISpotKind::BankButton:
            break;
        case Tavex25IISpotKind::Key:
            marked = state.section == KeySection && state.key == spot.index;
            if (!whiteKey)
                fill = QColor(64, 64, 64, 128);
            break;
        }
        // The accent replaces the spot's own fill, so a selected pad does not show its preset
        // colour while it is marked.
        hot->setFill(marked ? accent : fill);
        hot->setMarked(marked);
    }
}
