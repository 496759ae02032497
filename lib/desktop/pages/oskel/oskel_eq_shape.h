#pragma once

// How a band shapes the curve.
enum class EqShape { LowCut, LowPass, LowShelf, HighShelf, Peak };

// One band's term of the curve at frequency f, in dB: its own frequency, gain in dB and Q (cell / 10 is the
// displayed Q; the term takes the cell value).
double eqTermDb(EqShape shape, double f, double bandHz, double gainDb, double qCell);
