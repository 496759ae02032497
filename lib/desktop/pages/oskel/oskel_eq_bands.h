#pragma once

#include "lib/core/devices/oskel/oskel_entry.h"
#include "lib/desktop/pages/oskel/oskel_eq_shape.h"

#include <QColor>
#include <QString>

#include <array>
#include <type_traits>

// The nine bands of the EQ block by index (LC, LS, P1..P5, HS, LP), their names and colours, and the cells
// that hold each band's values. Low cut and low pass have no gain; only the peaks have a Q.
namespace oskeleq {

enum Band { LC, LS, P1, P2, P3, P4, P5, HS, LP };

struct BandLook {
    const char *name;
    QRgb on;
    QRgb off;
    EqShape shape;
};

inline constexpr std::array<BandLook, OskelEqSet::kBands> kBands{{
    {"LC", 0xFFFF9F0A, 0xFF6E5400, EqShape::LowCut},
    {"LS", 0xFF0A84FF, 0xFF034175, EqShape::LowShelf},
    {"P1", 0xFFFF453A, 0xFF80130A, EqShape::Peak},
    {"P2", 0xFFB0B0B6, 0xFF45454A, EqShape::Peak},
    {"P3", 0xFFFF66B3, 0xFF6E2E55, EqShape::Peak},
    {"P4", 0xFFFFD60A, 0xFF6B5A0A, EqShape::Peak},
    {"P5", 0xFF33EAB8, 0xFF14695A, EqShape::Peak},
    {"HS", 0xFFBF5AF2, 0xFF5C2C7A, EqShape::HighShelf},
    {"LP", 0xFF30D158, 0xFF14692B, EqShape::LowPass},
}};

inline QString bandName(int band)
{
    return QString::fromLatin1(kBands[std::size_t(band)].name);
}
inline QColor bandColor(int band, bool on)
{
    const BandLook &look = kBands[std::size_t(band)];
    return QColor::fromRgba(on ? look.on : look.off);
}
inline bool isPeak(int band)
{
    return band >= P1 && band <= P5;
}
inline bool hasGain(int band)
{
    return band != LC && band != LP;
}

// The cells of one band, const or not after the set they come from.
template <typename Set>
auto &enableCell(Set &eq, int band)
{
    return eq.enables[std::size_t(band)];
}

template <typename Set>
auto &hzCell(Set &eq, int band)
{
    switch (band) {
    case LC:
        return eq.lcFreq;
    case LS:
        return eq.lsFreq;
    case HS:
        return eq.hsFreq;
    case LP:
        return eq.lpFreq;
    default:
        return eq.peakFreqs[std::size_t(band - P1)];
    }
}

// Null for low cut and low pass.
template <typename Set>
auto *dbCell(Set &eq, int band)
{
    using Gain = std::remove_reference_t<decltype((eq.lsGain))>;
    switch (band) {
    case LC:
    case LP:
        return static_cast<Gain *>(nullptr);
    case LS:
        return &eq.lsGain;
    case HS:
        return &eq.hsGain;
    default:
        return &eq.peakGains[std::size_t(band - P1)];
    }
}

// Null for every band but the peaks.
template <typename Set>
auto *qCell(Set &eq, int band)
{
    using Q = std::remove_reference_t<decltype(eq.peakQ[0])>;
    return isPeak(band) ? &eq.peakQ[std::size_t(band - P1)] : static_cast<Q *>(nullptr);
}

inline bool isOn(const OskelEqSet &eq, int band)
{
    return enableCell(eq, band).data == 1;
}
// The band's gain in dB; 0 for the bands without one.
inline double gainDb(const OskelEqSet &eq, int band)
{
    const auto *cell = dbCell(eq, band);
    return cell ? double(cell->data) / 10 : 0.0;
}

// The curve's gain at f in dB: the terms of the bands that are on, summed.
double responseDb(const OskelEqSet &eq, double f);

} // namespace oskeleq
