/*
 * Converts frequency and gain to fractions of the canvas and back, and uses those fractions to
 * paint the grid, its labels and the response curve. paint works from back to front, so the curve
 * lies over the lines and the text. The painter holds a reference to the entry, which must
 * therefore outlive it.
 */
#include "lib/desktop/pages/oskel/oskel_eq_painter.h"

#include "lib/desktop/pages/oskel/oskel_eq_bands.h"
#include "lib/desktop/theme.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

const double kLnMin = std::log(EQGeom::kMinHz);
const double kLnSpan = std::log(EQGeom::kMaxHz) - std::log(EQGeom::kMinHz);

} // namespace

// Clamping comes before the logarithm, so zero or a negative frequency lands on the left edge. 100
// Hz gives ln(10) / ln(2400), about 0.296.
double EQGeom::xFracForHz(double hz)
{
    return (std::log(std::clamp(hz, kMinHz, kMaxHz)) - kLnMin) / kLnSpan;
}

// Positions outside the canvas yield the end frequencies. The middle, 0.5, is the geometric mean
// of the limits, about 490 Hz.
double EQGeom::hzForXFrac(double x)
{
    return std::exp(kLnMin + std::clamp(x, 0.0, 1.0) * kLnSpan);
}

// y grows downwards: +15 dB gives 0, +6 dB gives 0.3 and -15 dB gives 1.
double EQGeom::yFracForDb(double db)
{
    return 0.5 - std::clamp(db, kMinDb, kMaxDb) / (kMaxDb - kMinDb);
}

// Relies on the gain axis being symmetric about 0 dB. Does not clamp: 0.3 gives 60 tenths, but
// -0.1 gives 180, so a caller that needs the range must limit the result.
long EQGeom::tenthsDbForYFrac(double y)
{
    return std::lround((0.5 - y) * 2 * kMaxDb * 10);
}

namespace eqgrid {

QPointF frequencyLabelAt(double hz, double textWidth, double w, double h)
{
    // On a canvas too narrow for the label the left margin wins.
    const double x = std::max(2.0, std::min(w * EQGeom::xFracForHz(hz) + 1, w - textWidth - 2));
    return {x, h - 12};
}

QPointF gainLabelAt(double db, double w, double h)
{
    // On a canvas 100 pixels high the -12 label would start at 91 and is held at 89.
    const double y = std::max(0.0, std::min(h * EQGeom::yFracForDb(db) + 1, h - 11));
    return {w - 22, y};
}

QPolygonF curvePoints(const std::function<double(double)> &responseDb, double w, double h)
{
    // One sample per pixel and one for the right edge. The minimum of 1 keeps the division by n
    // valid on a canvas of zero width. With a width of 300.5 the last point lies at 301, just past
    // the edge.
    const int n = std::max(1, int(std::ceil(w)));
    QPolygonF points;
    points.reserve(n + 1);
    for (int i = 0; i <= n; ++i) {
        const double d = std::clamp(responseDb(EQGeom::hzForXFrac(double(i) / n)), EQGeom::kMinDb, EQGeom::kMaxDb);
        points.append(QPointF(i, h * EQGeom::yFracForDb(d)));
    }
    return points;
}

} // namespace eqgrid

EQResponsePainter::EQResponsePainter(const OskelEntry &entry, QColor curve, QColor grid)
    : m_entry(entry), m_curve(curve), m_grid(grid)
{
}

double EQResponsePainter::_responseDb(double hz) const
{
    return oskeleq::responseDb(m_entry.eqSet, hz);
}

void EQResponsePainter::_drawLabel(QPainter &painter, const QString &text, QPointF topLeft, const QFont &font)
{
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    // drawText takes the baseline, so the ascent is added to turn the top-left corner into it.
    painter.drawText(QPointF(topLeft.x(), topLeft.y() + metrics.ascent()), text);
}

double EQResponsePainter::_textWidth(const QString &text, const QFont &font)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

void EQResponsePainter::paint(QPainter &painter, QSizeF size) const
{
    const double w = size.width();
    const double h = size.height();
    painter.save();

    const auto gridPen = [this](bool major) {
        return QPen(theme::withAlpha(m_grid, major ? eqgrid::kMajorAlpha : eqgrid::kMinorAlpha), 1);
    };
    // Without antialiasing the one-pixel grid lines stay sharp; text and curve switch it on again
    // below.
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const EqGridLine &line : eqgrid::kFrequencyLines) {
        const double x = w * EQGeom::xFracForHz(line.value);
        painter.setPen(gridPen(line.major));
        painter.drawLine(QPointF(x, 0), QPointF(x, h));
    }
    for (const EqGridLine &line : eqgrid::kGainLines) {
        const double y = h * EQGeom::yFracForDb(line.value);
        painter.setPen(gridPen(line.major));
        painter.drawLine(QPointF(0, y), QPointF(w, y));
    }

    painter.setRenderHint(QPainter::Antialiasing, true);
    QFont font = painter.font();
    // Sized in pixels, like the fixed label offsets in eqgrid, so the two keep their proportion at
    // any font DPI.
    font.setPixelSize(int(eqgrid::kLabelFontSize));
    font.setBold(false);
    QFont bold = font;
    bold.setWeight(QFont::Bold);
    painter.setPen(m_grid);
    for (const EqAxisLabel &label : eqgrid::kFrequencyLabels) {
        const QString text = QString::fromLatin1(label.text);
        _drawLabel(painter, text, eqgrid::frequencyLabelAt(label.value, _textWidth(text, font), w, h), font);
    }
    _drawLabel(painter, QStringLiteral("Hz"), eqgrid::hzTitleAt(w, h), bold);
    for (const int db : eqgrid::kGainLabels)
        _drawLabel(painter, QString::number(db), eqgrid::gainLabelAt(db, w, h), font);
    _drawLabel(painter, QStringLiteral("dB"), eqgrid::dbTitleAt(w, h), bold);

    QPainterPath curve;
    curve.addPolygon(eqgrid::curvePoints([this](double hz) { return _responseDb(hz); }, w, h));
    painter.setPen(QPen(m_curve, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // drawPath would otherwise fill the area between the curve and its chord with whatever brush
    // the painter arrived with.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(curve);
    painter.restore();
}
