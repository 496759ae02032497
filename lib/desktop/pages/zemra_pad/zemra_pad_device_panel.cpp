/*
 * Lays one clickable hot spot over the device picture for each entry of kZemraPadPanelSpots and
 * turns the clicks into the panel's signals. A click changes no mark by itself: labels, tints and
 * marks are set in show(), from the state it is given. Both sides share m_knobBank, which show()
 * stores and the knob clicks read.
 */
#include "lib/desktop/pages/zemra_pad/zemra_pad_device_panel.h"

#include "lib/core/devices/zemra_pad/zemra_pad_panel_spots.h"

ZemraPadDevicePanel::ZemraPadDevicePanel(const QString &asset, int width, QWidget *parent)
    : kit::PicturePanel(asset, kZemraPadPictureSize, width, parent)
{
    setObjectName(QStringLiteral("zemraPadDevicePanel"));
    kit::HotSpot::Look look;
    look.markWidth = 2;
    look.markInPicture = true;
    // show() pairs spots()[i] with entry i of this table, so each entry must add exactly one spot,
    // in table order.
    for (const ZemraPadPanelSpot &spot : kZemraPadPanelSpots) {
        const bool knob = spot.kind == ZemraPadSpotKind::Knob;
        kit::HotSpot *hot = addSpot(zemraPadSpotLabel(spot, false, 0), spot.rect,
                                    knob ? kit::HotSpot::Shape::Circle : kit::HotSpot::Shape::Rect, 3);
        hot->setLook(look);
        // The lambda copies the spot but reaches m_knobBank through this, so a knob click uses the
        // bank shown at that moment: bank 1, index 3 emits 11.
        connect(hot, &kit::HotSpot::clicked, this, [this, spot] {
            switch (spot.kind) {
            case ZemraPadSpotKind::Pad:
                emit padTapped(spot.index);
                break;
            case ZemraPadSpotKind::Knob:
                emit knobTapped(8 * m_knobBank + spot.index);
                break;
            case ZemraPadSpotKind::PadBank:
                emit padBankTapped();
                break;
            case ZemraPadSpotKind::KnobBank:
                emit knobBankTapped();
                break;
            case ZemraPadSpotKind::Button:
                emit buttonTapped(spot.index);
                break;
            }
        });
    }
}

void ZemraPadDevicePanel::show(const State &state)
{
    // Stored before the loop, because the labels and knob marks below depend on it.
    m_knobBank = state.knobBank;
    for (std::size_t i = 0; i < kZemraPadPanelSpots.size(); ++i) {
        const ZemraPadPanelSpot &spot = kZemraPadPanelSpots[i];
        kit::HotSpot *hot = spots()[i];
        hot->setLabel(zemraPadSpotLabel(spot, state.padBankB, m_knobBank));
        bool marked = false;
        QColor fill = Qt::transparent;
        switch (spot.kind) {
        case ZemraPadSpotKind::Pad:
            marked = spot.index == state.slot;
            fill = state.padTints[std::size_t(spot.index)];
            // The tint arrives opaque; a quarter of the opacity lets the picture show through.
            fill.setAlphaF(0.25f);
            break;
        case ZemraPadSpotKind::Knob:
            // Knobs are numbered across the banks: knob 11 marks index 3 in bank 1 and nothing in
            // bank 0.
            marked = 8 * m_knobBank + spot.index == state.knob;
            break;
        case ZemraPadSpotKind::PadBank:
            marked = state.padBankB;
            break;
        case ZemraPadSpotKind::KnobBank:
            marked = m_knobBank != 0;
            break;
        case ZemraPadSpotKind::Button:
            marked = spot.index == state.button;
            break;
        }
        hot->setFill(fill);
        hot->setMarked(marked);
    }
}
