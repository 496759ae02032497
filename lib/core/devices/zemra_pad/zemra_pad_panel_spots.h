#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <array>

// The ZemraPad's tap targets on its device picture (assets/images/zemra_pad_panel.svg), in picture units.

inline constexpr QSizeF kZemraPadPictureSize{768, 499};

enum class ZemraPadSpotKind {
    Pad,       // index: the display slot 0..15, row by row from the top left
    Knob,      // index: the knob's place in the shown bank, 0..7 (2 × (3 − row) + column)
    PadBank,
    KnobBank,
    Button,    // index 0..4: Left, Right, Play, Stop, Record
};

struct ZemraPadPanelSpot {
    ZemraPadSpotKind kind;
    int index;
    QRectF rect; // picture units
};

inline constexpr auto kZemraPadPanelSpots = [] {
    using K = ZemraPadSpotKind;
    const auto ltrb = [](double l, double t, double r, double b) { return QRectF(l, t, r - l, b - t); };
    std::array<ZemraPadPanelSpot, 16 + 8 + 2 + 5> spots{};
    std::size_t n = 0;
    for (int s = 0; s < 16; ++s) {
        const int r = s / 4, c = s % 4;
        spots[n++] = {K::Pad, s, ltrb(223 + 113 * c, 33 + 113 * r, 321 + 113 * c, 128 + 113 * r)};
    }
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 2; ++c)
            spots[n++] = {K::Knob, 2 * (3 - r) + c, ltrb(31 + 103 * c, 51 + 113 * r, 90 + 103 * c, 110 + 113 * r)};
    }
    spots[n++] = {K::PadBank, 0, ltrb(692, 79, 731, 110)};
    spots[n++] = {K::KnobBank, 0, ltrb(692, 123, 731, 154)};
    for (int i = 0; i < 5; ++i)
        spots[n++] = {K::Button, i, ltrb(692, 168 + 44 * i, 731, 199 + 44 * i)};
    return spots;
}();

inline constexpr std::array<const char *, 5> kZemraPadButtonNames{"Left", "Right", "Play", "Stop", "Record"};

// A target's label (its tool tip and accessible name) with the banks shown.
inline QString zemraPadSpotLabel(const ZemraPadPanelSpot &spot, bool padBankB, int knobBank)
{
    switch (spot.kind) {
    case ZemraPadSpotKind::Pad:
        return QStringLiteral("Pad %1").arg(13 - 4 * (spot.index / 4) + spot.index % 4);
    case ZemraPadSpotKind::Knob:
        return QStringLiteral("Knob %1").arg(8 * knobBank + spot.index + 1);
    case ZemraPadSpotKind::PadBank:
        return padBankB ? QStringLiteral("Pad Bank B") : QStringLiteral("Pad Bank A");
    case ZemraPadSpotKind::KnobBank:
        return knobBank != 0 ? QStringLiteral("Knob Bank 9–16") : QStringLiteral("Knob Bank 1–8");
    case ZemraPadSpotKind::Button:
        break;
    }
    return QString::fromLatin1(kZemraPadButtonNames[std::size_t(spot.index)]);
}
