#include "lib/desktop/pages/oskel/oskel_eq_shape.h"

#include <algorithm>
#include <cmath>

namespace {

// A band's frequency from a cell is never below 1 Hz, but a term must not divide by zero either way.
double positive(double hz)
{
    return std::max(hz, 1e-9);
}

} // namespace

double eqTermDb(EqShape shape, double f, double bandHz, double gainDb, double qCell)
{
    f = positive(f);
    bandHz = positive(bandHz);
    switch (shape) {
    case EqShape::LowCut: {
        const double r = (f / bandHz) * (f / bandHz);
        return 20 * std::log10(r / (r + 1));
    }
    case EqShape::LowPass: {
        const double r = (bandHz / f) * (bandHz / f);
        return 20 * std::log10(r / (r + 1));
    }
    case EqShape::LowShelf:
        return gainDb / (1 + (f / bandHz) * (f / bandHz));
    case EqShape::HighShelf:
        return gainDb / (1 + (bandHz / f) * (bandHz / f));
    case EqShape::Peak: {
        const double s = 10 / std::max(qCell, 1.0);
        const double d = std::log(f / bandHz);
        return gainDb * std::exp(-(d * d) / (2 * s * s));
    }
    }
    return 0;
}
