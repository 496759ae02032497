#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <array>

// The Tavex25's hot spots on its device picture (assets/images/tavex25_panel.svg), in picture units.
// The panel scales them by its width over kTavex25PictureSize.width().

inline constexpr QSizeF kTavex25PictureSize{962, 553};

enum class Tavex25SpotKind {
    Pad,              // index 0..7: top row 0..3, bottom row 4..7; numbered per pad bank
    Knob,             // index 0..7: top row 0..3, bottom row 4..7; numbered per knob bank
    Keybed,
    PitchStrip,
    ModulationStrip,
    Transport,        // index 0 PLAY, 1 STOP, 2 REC
    ArpButton,
    ScaleChordButton,
};

struct Tavex25PanelSpot {
    Tavex25SpotKind kind;
    int index;          // position among the spots of its kind
    QRectF rect;        // picture units
    double radius;      // corner radius in picture units; half the side for a knob (a circle)
    const char *label;  // the tooltip; for pads and knobs the prefix that the bank's number follows
};

namespace tavex25_spots_detail {
constexpr QRectF ltrb(double l, double t, double r, double b) { return QRectF(l, t, r - l, b - t); }
constexpr QRectF knob(double cx, double cy) { return QRectF(cx - 24.5, cy - 24.5, 49, 49); }
} // namespace tavex25_spots_detail

inline constexpr auto kTavex25PanelSpots = [] {
    using namespace tavex25_spots_detail;
    using K = Tavex25SpotKind;
    return std::array<Tavex25PanelSpot, 24>{{
        {K::Pad, 0, ltrb(525, 47, 612, 134), 8, "Pad "},
        {K::Pad, 1, ltrb(626, 47, 714, 134), 8, "Pad "},
        {K::Pad, 2, ltrb(727, 47, 815, 134), 8, "Pad "},
        {K::Pad, 3, ltrb(828, 47, 916, 134), 8, "Pad "},
        {K::Pad, 4, ltrb(525, 148, 612, 235), 8, "Pad "},
        {K::Pad, 5, ltrb(626, 148, 714, 235), 8, "Pad "},
        {K::Pad, 6, ltrb(727, 148, 815, 235), 8, "Pad "},
        {K::Pad, 7, ltrb(828, 148, 916, 235), 8, "Pad "},
        {K::Knob, 0, knob(216.5, 157.5), 24.5, "Knob "},
        {K::Knob, 1, knob(296.5, 157.5), 24.5, "Knob "},
        {K::Knob, 2, knob(377, 157.5), 24.5, "Knob "},
        {K::Knob, 3, knob(457, 157.5), 24.5, "Knob "},
        {K::Knob, 4, knob(216.5, 225), 24.5, "Knob "},
        {K::Knob, 5, knob(296.5, 225), 24.5, "Knob "},
        {K::Knob, 6, knob(377, 225), 24.5, "Knob "},
        {K::Knob, 7, knob(457, 225), 24.5, "Knob "},
        {K::Keybed, 0, ltrb(39, 291, 923, 542), 5, "Keybed"},
        {K::PitchStrip, 0, ltrb(38, 50, 88, 206), 10, "Pitch strip"},
        {K::ModulationStrip, 0, ltrb(100, 50, 151, 206), 10, "Modulation strip"},
        {K::Transport, 0, ltrb(281, 50, 327, 75), 5, "PLAY"},
        {K::Transport, 1, ltrb(337, 50, 384, 75), 5, "STOP"},
        {K::Transport, 2, ltrb(394, 50, 440, 75), 5, "REC"},
        {K::ArpButton, 0, ltrb(281, 86, 327, 111), 5, "Arpeggiator"},
        {K::ScaleChordButton, 0, ltrb(337, 86, 384, 111), 5, "Scale / Chord"},
    }};
}();

// A spot's tooltip and accessible name; pads and knobs are numbered 8 x bank + index + 1.
inline QString tavex25SpotLabel(const Tavex25PanelSpot &spot, int bank)
{
    const QString label = QString::fromLatin1(spot.label);
    if (spot.kind == Tavex25SpotKind::Pad || spot.kind == Tavex25SpotKind::Knob)
        return label + QString::number(8 * bank + spot.index + 1);
    return label;
}
