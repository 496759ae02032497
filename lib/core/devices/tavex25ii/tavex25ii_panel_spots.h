#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <array>

// The Tavex25II's hot spots on its device picture (assets/images/tavex25ii_panel.svg), in picture units,
// stacked in this order: where two overlap (the black keys over the white keys) the later one takes the tap.

inline constexpr QSizeF kTavex25IIPictureSize{962, 542};

enum class Tavex25IISpotKind {
    Knob,       // index 0..7 of the shown bank
    Pad,        // index 0..15 of the shown bank: top row 0..7, bottom row 8..15
    PitchWheel,
    ModWheel,
    Pedal,
    BankButton,
    Key,        // index: the key in semitones from the lowest C, 0..24
};

struct Tavex25IIPanelSpot {
    Tavex25IISpotKind kind;
    int index;
    QRectF rect;    // picture units
    double radius;  // corner radius in picture units; half the side for a knob (a circle)
};

inline constexpr int kTavex25IIWhiteKeys[] = {0, 2, 4, 5, 7, 9, 11, 12, 14, 16, 17, 19, 21, 23, 24};
inline constexpr int kTavex25IIBlackKeys[] = {1, 3, 6, 8, 10, 13, 15, 18, 20, 22};
inline constexpr double kTavex25IIBlackKeyX[] = {79, 147, 252, 317, 382, 487, 555, 660, 725, 790};

inline constexpr auto kTavex25IIPanelSpots = [] {
    using K = Tavex25IISpotKind;
    const auto ltrb = [](double l, double t, double r, double b) { return QRectF(l, t, r - l, b - t); };
    std::array<Tavex25IIPanelSpot, 8 + 16 + 4 + 15 + 10> spots{};
    std::size_t n = 0;
    for (int c = 0; c < 8; ++c)
        spots[n++] = {K::Knob, c, QRectF(311 + 82 * c - 24.5, 65.5 - 24.5, 49, 49), 24.5};
    for (int c = 0; c < 16; ++c)
        spots[n++] = {K::Pad, c, QRectF(279 + 82 * (c % 8), 107 + 61 * (c / 8), 65, 51), 5};
    spots[n++] = {K::PitchWheel, 0, ltrb(37, 43, 87, 198), 5};
    spots[n++] = {K::ModWheel, 0, ltrb(99, 43, 150, 198), 5};
    spots[n++] = {K::Pedal, 0, ltrb(155, 0, 207, 27), 5};
    spots[n++] = {K::BankButton, 0, ltrb(210, 137, 256, 159), 5};
    for (int e = 0; e < 15; ++e)
        spots[n++] = {K::Key, kTavex25IIWhiteKeys[e], ltrb(42 + 58.6 * e, 286, 42 + 58.6 * (e + 1), 533), 5};
    for (int b = 0; b < 10; ++b)
        spots[n++] = {K::Key, kTavex25IIBlackKeys[b], ltrb(kTavex25IIBlackKeyX[b], 286, kTavex25IIBlackKeyX[b] + 36, 441), 5};
    return spots;
}();

inline bool tavex25IIBlackKey(int key)
{
    for (int k : kTavex25IIBlackKeys)
        if (k == key)
            return true;
    return false;
}

// A spot's tooltip and accessible name: pads and knobs numbered over both banks, keys from 1.
inline QString tavex25IISpotLabel(const Tavex25IIPanelSpot &spot, int bank)
{
    switch (spot.kind) {
    case Tavex25IISpotKind::Knob:
        return QStringLiteral("Knob %1").arg(8 * bank + spot.index + 1);
    case Tavex25IISpotKind::Pad:
        return QStringLiteral("Pad %1").arg(16 * bank + spot.index + 1);
    case Tavex25IISpotKind::PitchWheel:
        return QStringLiteral("Pitch Bend");
    case Tavex25IISpotKind::ModWheel:
        return QStringLiteral("Modulation");
    case Tavex25IISpotKind::Pedal:
        return QStringLiteral("Pedal");
    case Tavex25IISpotKind::BankButton:
        return QStringLiteral("Switch Bank");
    case Tavex25IISpotKind::Key:
        return QStringLiteral("MCP %1").arg(spot.index + 1);
    }
    return {};
}

// The text drawn on a spot (none on the wheels).
inline QString tavex25IISpotCaption(const Tavex25IIPanelSpot &spot, int bank)
{
    switch (spot.kind) {
    case Tavex25IISpotKind::Knob:
        return QString::number(8 * bank + spot.index + 1);
    case Tavex25IISpotKind::Pad:
        return QString::number(16 * bank + spot.index + 1);
    case Tavex25IISpotKind::PitchWheel:
    case Tavex25IISpotKind::ModWheel:
        return {};
    case Tavex25IISpotKind::Pedal:
        return QStringLiteral("Pedal");
    case Tavex25IISpotKind::BankButton:
        return QString::number(bank + 1);
    case Tavex25IISpotKind::Key:
        return QString::number(spot.index + 1);
    }
    return {};
}
