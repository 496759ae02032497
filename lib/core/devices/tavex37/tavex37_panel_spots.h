#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <array>
#include <cstddef>

// The Tavex37's hot spots on its device picture, in drawing order (later ones lie on top). Rectangles are
// given in a frame 2048 units wide; the picture is 2297 x 911 units, so a spot lands on the picture after
// multiplying by kTavex37FrameScale.

inline constexpr QSizeF kTavex37PictureSize{2297, 911};
inline constexpr double kTavex37FrameScale = 2297.0 / 2048.0;

enum class Tavex37SpotKind {
    Knob,       // index: position 0..7 in the shown knob bank
    Pad,        // index: position 0..15 in the shown pad bank, row by row
    Fader,      // index: position 0..3 in the shown fader bank
    Wheel,      // index: 0 pitch bend, 1 modulation
    Button,     // index: 0 left, 1 right
    Section,    // index: the section it opens
    Shift,      // index: 0 scale, 1 chord
    KnobBank,   // the bank switches: a display (shows the bank) or a key (lit on bank 2)
    PadBank,
    FaderBank,
};

enum class Tavex37SpotFace {
    Plain,   // thin outline, nothing inside
    Screen,  // shows its label on the screen's tint
    Area,    // no outline
};

struct Tavex37PanelSpot {
    Tavex37SpotKind kind;
    int index;
    QRectF frameRect;    // in the 2048 frame
    const char *label;   // the tooltip; for knobs, pads, faders and bank displays the text the number follows
    Tavex37SpotFace face = Tavex37SpotFace::Plain;
    bool showsSelection = true;
};

namespace tavex37_spots_detail {

constexpr int kKnobs = 8;
constexpr int kPads = 16;
constexpr int kPadColumns = 8;
constexpr int kFaders = 4;

using K = Tavex37SpotKind;
using F = Tavex37SpotFace;

// Everything after the rows of knobs, pads and faders; wheels and buttons alternate.
constexpr std::array<Tavex37PanelSpot, 17> kFixedSpots{{
    {K::Wheel, 0, {62, 104, 60, 186}, "Pitch Bend"},
    {K::Button, 0, {297, 277, 60, 27}, "Left button"},
    {K::Wheel, 1, {162, 104, 60, 186}, "Modulation"},
    {K::Button, 1, {365, 277, 60, 27}, "Right button"},
    {K::Section, 5, {308, 1, 116, 40}, "Sustain", F::Screen},
    {K::PadBank, 0, {283, 98, 158, 30}, "PAD Bank ", F::Screen, false},
    {K::KnobBank, 0, {283, 132, 158, 30}, "KNOB Bank ", F::Screen, false},
    {K::FaderBank, 0, {283, 166, 158, 30}, "FADER Bank ", F::Screen, false},
    {K::KnobBank, 0, {296, 242, 63, 30}, "Knob Bank"},
    {K::FaderBank, 0, {365, 242, 62, 30}, "Fader Bank"},
    {K::Section, 7, {1543, 275, 63, 27}, "Arpeggiator"},
    {K::Section, 8, {1617, 275, 62, 27}, "Note Repeat"},
    {K::Shift, 0, {1691, 275, 62, 27}, "Scale"},
    {K::Shift, 1, {1764, 275, 62, 27}, "Chord"},
    {K::Section, 0, {1838, 275, 62, 27}, "Global"},
    {K::Section, 10, {1764, 310, 62, 27}, "Sequencer", F::Plain, false},
    {K::Section, 0, {58, 438, 1928, 368}, "Keyboard settings", F::Area, false},
}};

} // namespace tavex37_spots_detail

inline constexpr auto kTavex37PanelSpots = [] {
    using namespace tavex37_spots_detail;
    std::array<Tavex37PanelSpot, kKnobs + kPads + kFaders + kFixedSpots.size()> spots{};
    std::size_t n = 0;
    for (int c = 0; c < kKnobs; ++c)
        spots[n++] = {K::Knob, c, {526.0 + 123 * c, 53, 78, 78}, "Knob "};
    for (int e = 0; e < kPads; ++e)
        spots[n++] = {K::Pad, e, {518.0 + 123 * (e % kPadColumns), 156.0 + 92 * (e / kPadColumns), 94, 74}, "Pad "};
    for (int h = 0; h < kFaders; ++h)
        spots[n++] = {K::Fader, h, {1537.0 + 125 * h, 70, 70, 170}, "Fader "};
    for (const Tavex37PanelSpot &spot : kFixedSpots)
        spots[n++] = spot;
    return spots;
}();

// A spot's rectangle on the picture.
constexpr QRectF tavex37SpotRect(const Tavex37PanelSpot &spot)
{
    const QRectF &r = spot.frameRect;
    const double k = kTavex37FrameScale;
    return QRectF(r.x() * k, r.y() * k, r.width() * k, r.height() * k);
}

// The banks shown, each 0 or 1.
struct Tavex37PanelBanks {
    int knob = 0;
    int pad = 0;
    int fader = 0;
};

// The control number a knob, pad or fader spot stands for in the shown bank (knob 8 x bank + position, pad
// 16 x bank + position, fader 4 x bank + position); the spot's index for any other spot.
constexpr int tavex37SpotNumber(const Tavex37PanelSpot &spot, const Tavex37PanelBanks &banks)
{
    using namespace tavex37_spots_detail;
    switch (spot.kind) {
    case K::Knob:
        return kKnobs * banks.knob + spot.index;
    case K::Pad:
        return kPads * banks.pad + spot.index;
    case K::Fader:
        return kFaders * banks.fader + spot.index;
    default:
        return spot.index;
    }
}

// A spot's tooltip and accessible name: knobs, pads and faders carry their number, bank displays the bank's.
inline QString tavex37SpotLabel(const Tavex37PanelSpot &spot, const Tavex37PanelBanks &banks)
{
    const QString label = QString::fromLatin1(spot.label);
    switch (spot.kind) {
    case Tavex37SpotKind::Knob:
    case Tavex37SpotKind::Pad:
    case Tavex37SpotKind::Fader:
        return label + QString::number(tavex37SpotNumber(spot, banks) + 1);
    case Tavex37SpotKind::KnobBank:
    case Tavex37SpotKind::PadBank:
    case Tavex37SpotKind::FaderBank: {
        if (spot.face != Tavex37SpotFace::Screen)
            return label;
        const int bank = spot.kind == Tavex37SpotKind::KnobBank  ? banks.knob
                         : spot.kind == Tavex37SpotKind::PadBank ? banks.pad
                                                                 : banks.fader;
        return label + QString::number(bank + 1);
    }
    default:
        return label;
    }
}
