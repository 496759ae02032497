/*
 * Adds up the decibel terms of the bands that are on; a stored gain of 65 goes in as 6.5, and
 * bands without a Q pass 1.0.
 */
#include "lib/desktop/pages/oskel/oskel_eq_bands.h"

namespace oskeleq {

double responseDb(const OskelEqSet &eq, double f)
{
    static constexpr std::array<Band, OskelEqSet::kBands> kOrder{LC, LP, LS, HS, P1, P2, P3, P4, P5};
    double sum = 0;
    for (const Band band : kOrder) {
        if (!isOn(eq, band))
            continue;
        const auto *q = qCell(eq, band);
        sum += eqTermDb(kBands[band].shape, f, double(hzCell(eq, band).data), gainDb(eq, band),
                        q ? double(q->data) : 1.0);
    }
    return sum;
}

} // namespace oskeleq
