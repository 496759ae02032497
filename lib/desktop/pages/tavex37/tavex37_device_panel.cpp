/*
 * Lays a hot spot over each entry of kTavex37PanelSpots and keeps its label, mark, fill and
 * caption in step with one stored view. The constructor creates the spots in table order, and
 * refresh walks the same table and finds each widget by its position, so the two orders must stay
 * equal. A tap changes nothing here: it only emits a signal, and the picture changes when setView
 * stores a new view and refreshes. Control numbers come from the banks in m_view both for showing
 * and for tapping, so a spot reports the number it displays.
 */
#include "lib/desktop/pages/tavex37/tavex37_device_panel.h"

#include "lib/core/devices/tavex37/tavex37_panel_spots.h"
#include "lib/desktop/pages/kit/kit_style.h"

#include <algorithm>
#include <cmath>

namespace {

using Kind = Tavex37SpotKind;

constexpr qreal kCornerRadius = 6;
constexpr qreal kCaptionHeight = 28;
constexpr int kPanelHeight = 490;

bool holds(const std::vector<int> &set, int value)
{
    return std::find(set.begin(), set.end(), value) != set.end();
}

kit::HotSpot::Look spotLook(const Tavex37PanelSpot &spot)
{
    kit::HotSpot::Look look;
    look.markWidth = 8;
    look.markInPicture = true;
    look.hoverLight = true;
    look.hoverAlpha = 0.16;
    look.fadeMs = 200;
    // Spots with a drawn face get a faint outline even at rest; an alpha of 0.45 * 255 = 114.75
    // rounds to 115. Area spots keep the default.
    if (spot.face != Tavex37SpotFace::Area) {
        look.plainWidth = 1.5;
        look.plainColor = QColor(0, 0, 0, qRound(0.45 * 255));
    }
    return look;
}

bool isSelected(const Tavex37PanelSpot &spot, int number, const Tavex37PanelView &view)
{
    if (!spot.showsSelection)
        return false;
    switch (spot.kind) {
    case Kind::Knob:
        // Selections count only while their own section is open, so a list left filled for another
        // section marks nothing.
        return view.section == 1 && holds(view.knobSel, number);
    case Kind::Pad:
        return view.section == 2 && holds(view.padSel, number);
    case Kind::Fader:
        return view.section == 3 && holds(view.faderSel, number);
    case Kind::Wheel:
        return view.section == 4 && view.wheel == spot.index;
    case Kind::Button:
        return view.section == 6 && view.buttonSide == spot.index;
    case Kind::Section:
        return view.section == spot.index;
    case Kind::Shift:
        // Index 1 stands for the chord view: with chordView true it is marked, and with chordView
        // false the spot with index 0 is.
        return view.section == 9 && view.chordView == (spot.index == 1);
    case Kind::KnobBank:
        return view.knobBank == 1;
    case Kind::PadBank:
        return view.padBank == 1;
    case Kind::FaderBank:
        return view.faderBank == 1;
    }
    return false;
}

} // namespace

Tavex37DevicePanel::Tavex37DevicePanel(const QString &asset, QWidget *parent)
    : kit::PicturePanel(asset, kTavex37PictureSize, parent)
{
    setObjectName(QStringLiteral("tavex37DevicePanel"));
    for (const Tavex37PanelSpot &spot : kTavex37PanelSpots) {
        const bool knob = spot.kind == Kind::Knob;
        // The label stays empty here because it depends on the banks; the refresh at the end of
        // the constructor fills it in.
        kit::HotSpot *hot = addSpot(QString(), tavex37SpotRect(spot),
                                    knob ? kit::HotSpot::Shape::Circle : kit::HotSpot::Shape::Rect, kCornerRadius);
        hot->setLook(spotLook(spot));
        connect(hot, &kit::HotSpot::tapped, this, [this, spot](Qt::KeyboardModifiers modifiers) {
            // The banks are read at the time of the tap, not when the signal is connected, so one
            // spot reports another number after a bank change.
            const int number = tavex37SpotNumber(spot, {m_view.knobBank, m_view.padBank, m_view.faderBank});
            switch (spot.kind) {
            case Kind::Knob:
                emit knobTapped(number, modifiers);
                break;
            case Kind::Pad:
                emit padTapped(number, modifiers);
                break;
            case Kind::Fader:
                emit faderTapped(number, modifiers);
                break;
            case Kind::Wheel:
                emit wheelTapped(spot.index);
                break;
            case Kind::Button:
                emit buttonTapped(spot.index);
                break;
            case Kind::Section:
                emit sectionTapped(spot.index);
                break;
            case Kind::Shift:
                emit shiftTapped(spot.index == 1);
                break;
            case Kind::KnobBank:
                emit knobBankTapped();
                break;
            case Kind::PadBank:
                emit padBankTapped();
                break;
            case Kind::FaderBank:
                emit faderBankTapped();
                break;
            }
        });
    }
    refresh();
}

QSize Tavex37DevicePanel::sizeHint() const
{
    return {int(std::ceil(kPanelHeight * kTavex37PictureSize.width() / kTavex37PictureSize.height())), kPanelHeight};
}

void Tavex37DevicePanel::setView(const Tavex37PanelView &view)
{
    // Clamping works on the panel's own copy, so view() returns the corrected banks: 5 becomes 1
    // and -1 becomes 0.
    m_view = view;
    // A bank outside 0..1 shows as the nearer bank, so every number stays a control's.
    m_view.knobBank = std::clamp(m_view.knobBank, 0, 1);
    m_view.padBank = std::clamp(m_view.padBank, 0, 1);
    m_view.faderBank = std::clamp(m_view.faderBank, 0, 1);
    refresh();
}

void Tavex37DevicePanel::refresh()
{
    const Tavex37PanelBanks banks{m_view.knobBank, m_view.padBank, m_view.faderBank};
    for (std::size_t i = 0; i < kTavex37PanelSpots.size(); ++i) {
        const Tavex37PanelSpot &spot = kTavex37PanelSpots[i];
        kit::HotSpot *hot = spots()[i];
        const int number = tavex37SpotNumber(spot, banks);
        const QString label = tavex37SpotLabel(spot, banks);
        hot->setLabel(label);
        hot->setMarked(isSelected(spot, number, m_view));
        switch (spot.kind) {
        case Kind::Knob:
        case Kind::Fader:
            hot->setCaption(QString::number(number + 1), kCaptionHeight);
            break;
        case Kind::Pad: {
            // Colours are indexed by the place within the shown bank, not by the absolute number,
            // so the caller must refill padColors when the bank changes. The index has to stay
            // below 16.
            QColor tint = m_view.padColors[std::size_t(spot.index)];
            // An unset colour becomes transparent rather than being skipped, which wipes the tint
            // an earlier view left on the pad.
            if (tint.isValid())
                tint.setAlphaF(0.45f);
            else
                tint = Qt::transparent;
            hot->setFill(tint);
            hot->setCaption(QString::number(number + 1), kCaptionHeight);
            break;
        }
        default:
            // Screen spots carry their text as a visible caption on an accent tint; the other
            // faces that land here get only the label and mark set above.
            if (spot.face == Tavex37SpotFace::Screen) {
                QColor tint = kit::accentColor();
                tint.setAlphaF(0.22f);
                hot->setFill(tint);
                hot->setCaption(label, kCaptionHeight);
            }
            break;
        }
    }
}
