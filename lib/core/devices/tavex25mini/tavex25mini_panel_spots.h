#pragma once

#include <QRectF>
#include <QSizeF>

#include <array>

// The Tavex25Mini's hot spots on its device picture (assets/images/tavex25mini_panel.svg), in picture units.
// The panel scales them by its width over kTavex25MiniPictureSize.width().

inline constexpr QSizeF kTavex25MiniPictureSize{967, 293};

struct Tavex25MiniPanelSpot {
    const char *label; // the tooltip and accessible name
    QRectF rect;       // picture units
    int tab;           // the editor tab it selects
    bool circle;
    bool marks;        // marked while its tab is selected
};

inline constexpr auto kTavex25MiniPanelSpots = [] {
    constexpr auto ltrb = [](double l, double t, double r, double b) { return QRectF(l, t, r - l, b - t); };
    // Tabs: 0 Keybed, 1 Knob, 2 Arp, 3 SC/CH, 4 Glob.
    return std::array<Tavex25MiniPanelSpot, 10>{{
        {"Keybed", ltrb(111, 59, 935, 292), 0, false, true},
        {"Knob", ltrb(18, 8, 82, 72), 1, true, true},
        {"Pitch down", ltrb(28, 134, 57, 163), 4, false, true},
        {"Pitch up", ltrb(65, 134, 94, 163), 4, false, true},
        {"Modulation", ltrb(28, 169, 57, 198), 4, false, true},
        {"Sustain button", ltrb(65, 169, 94, 198), 4, false, true},
        {"Arpeggiator", ltrb(28, 205, 57, 234), 2, false, true},
        {"Scale / Chord", ltrb(65, 205, 94, 234), 3, false, true},
        {"Octave down", ltrb(24, 240, 48, 264), 0, false, false},
        {"Octave up", ltrb(75, 240, 99, 264), 0, false, false},
    }};
}();
