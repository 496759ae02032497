#pragma once

#include "lib/desktop/pages/oskel/oskel_eq_shape.h"

#include <QColor>
#include <QPointF>
#include <QPolygonF>
#include <QSizeF>
#include <QString>

#include <array>
#include <functional>

class QFont;
class QPainter;
struct OskelEntry;

// Frequency and gain against fractions of the equaliser canvas: a log axis from 10 Hz to 24 kHz left to
// right, a linear axis from +15 dB at the top to -15 dB at the bottom. The knobs, the taps and the picture
// all go through here, so a knob always sits on the grid at its band's values.
struct EQGeom {
    static constexpr double kMinHz = 10.0;
    static constexpr double kMaxHz = 24000.0;
    static constexpr double kMaxDb = 15.0;
    static constexpr double kMinDb = -15.0;

    static double xFracForHz(double hz);
    static double hzForXFrac(double x);
    static double yFracForDb(double db);
    // The inverse of yFracForDb in tenths of a dB, rounded (halves away from zero).
    static long tenthsDbForYFrac(double y);
};

// The grid of the canvas.
struct EqGridLine {
    double value; // Hz or dB
    bool major;
};
struct EqAxisLabel {
    double value;
    const char *text;
};

namespace eqgrid {

inline constexpr std::array<EqGridLine, 28> kFrequencyLines{{
    {20, false},   {30, true},    {40, false},   {50, false},   {60, false},   {70, false},   {80, false},
    {90, false},   {100, true},   {200, false},  {300, false},  {400, false},  {500, false},  {600, false},
    {700, false},  {800, false},  {900, false},  {1000, true},  {2000, false}, {3000, false}, {4000, false},
    {5000, false}, {6000, false}, {7000, false}, {8000, false}, {9000, false}, {10000, true}, {18000, false},
}};

inline constexpr std::array<EqGridLine, 11> kGainLines{{
    {-15, false}, {-12, false}, {-9, false}, {-6, false}, {-3, false}, {0, true},
    {3, false},   {6, false},   {9, false},  {12, false}, {15, false},
}};

inline constexpr std::array<EqAxisLabel, 13> kFrequencyLabels{{
    {30, "30"},   {40, "40"},   {70, "70"},   {100, "100"},  {200, "200"},    {400, "400"},  {700, "700"},
    {1000, "1K"}, {2000, "2K"}, {4000, "4K"}, {7000, "7K"}, {10000, "10K"}, {18000, "18K"},
}};

// Written as plain integers; -15 has none.
inline constexpr std::array<int, 10> kGainLabels{15, 12, 9, 6, 3, 0, -3, -6, -9, -12};

inline constexpr int kMinorAlpha = 41; // 16 %
inline constexpr int kMajorAlpha = 107; // 42 %
inline constexpr double kLabelFontSize = 9;

// Top-left corner of a frequency label of the given text width on a canvas of w × h: right of its line by one
// pixel, kept 2 pixels inside either side.
QPointF frequencyLabelAt(double hz, double textWidth, double w, double h);
// Top-left corner of a gain label: at w − 22, one pixel under its line, kept inside the canvas.
QPointF gainLabelAt(double db, double w, double h);
inline QPointF hzTitleAt(double /*w*/, double h) { return {3, h - 12}; }
inline QPointF dbTitleAt(double w, double /*h*/) { return {w - 38, 1}; }

// The curve: for i = 0..n with n = ceil(w), the point (i, h × yFracForDb(response(hzForXFrac(i / n)))), the
// response clamped to the gain axis.
QPolygonF curvePoints(const std::function<double(double)> &responseDb, double w, double h);

} // namespace eqgrid

// The background of the equaliser canvas: the grid, its labels and the summed response of the bands that are
// on. Reads the entry at every paint and never changes it.
class EQResponsePainter
{
public:
    static constexpr QRgb kCurveColor = 0xFF33EAB8;
    static constexpr QRgb kGridColor = 0xFFB5B5BC;

    explicit EQResponsePainter(const OskelEntry &entry, QColor curve = QColor::fromRgba(kCurveColor),
                               QColor grid = QColor::fromRgba(kGridColor));

    void paint(QPainter &painter, QSizeF size) const;
    double _responseDb(double hz) const;

private:
    static void _drawLabel(QPainter &painter, const QString &text, QPointF topLeft, const QFont &font);
    static double _textWidth(const QString &text, const QFont &font);

    const OskelEntry &m_entry;
    QColor m_curve;
    QColor m_grid;
};
