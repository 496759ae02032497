#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <array>

// The ZemraMixer's 59 tap targets on its device picture (assets/images/zemra_mixer_panel.svg), in picture
// units: the strips are 111.5 units apart, so most targets start at fractional positions.

inline constexpr QSizeF kZemraMixerPictureSize{962, 465};

struct ZemraMixerSpot {
    enum Kind { Knob, Slider, Track, Globe };

    Kind kind;
    int index; // knob, slider, track (4 × strip + row) or globe number, from 0
    QRectF rect;
};

inline constexpr int kZemraMixerSpotCount = 8 + 8 + 32 + 11;

inline constexpr auto kZemraMixerSpots = [] {
    constexpr auto ltrb = [](double l, double t, double r, double b) { return QRectF(l, t, r - l, b - t); };
    constexpr double strip = 111.5;
    std::array<ZemraMixerSpot, kZemraMixerSpotCount> spots{};
    std::size_t i = 0;
    for (int k = 0; k < 8; ++k)
        spots[i++] = {ZemraMixerSpot::Knob, k, ltrb(28 + strip * k, 45, 92 + strip * k, 107)};
    for (int s = 0; s < 8; ++s)
        spots[i++] = {ZemraMixerSpot::Slider, s, ltrb(35 + strip * s, 137, 83 + strip * s, 359)};
    for (int d = 0; d < 8; ++d) {
        for (int r = 0; r < 4; ++r)
            spots[i++] = {ZemraMixerSpot::Track, 4 * d + r,
                          ltrb(100 + strip * d, 159 + 49 * r, 132 + strip * d, 190 + 49 * r)};
    }
    for (int g = 0; g < 11; ++g)
        spots[i++] = {ZemraMixerSpot::Globe, g, ltrb(68 + 78 * g, 393, 115 + 78 * g, 416)};
    return spots;
}();

// "Knob[1]", "Slider[8]", "Track Button[2][4]", "Globe Button[11]".
inline QString zemraMixerControlName(ZemraMixerSpot::Kind kind, int index)
{
    switch (kind) {
    case ZemraMixerSpot::Knob:
        return QStringLiteral("Knob[%1]").arg(index + 1);
    case ZemraMixerSpot::Slider:
        return QStringLiteral("Slider[%1]").arg(index + 1);
    case ZemraMixerSpot::Track:
        return QStringLiteral("Track Button[%1][%2]").arg(index / 4 + 1).arg(index % 4 + 1);
    case ZemraMixerSpot::Globe:
        break;
    }
    return QStringLiteral("Globe Button[%1]").arg(index + 1);
}
