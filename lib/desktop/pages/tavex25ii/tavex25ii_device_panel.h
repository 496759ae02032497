#pragma once

#include "lib/desktop/pages/kit/picture_panel.h"

#include <QColor>

#include <array>

// The Tavex25II's picture with its hot spots: the 8 knobs and 16 pads of the shown bank, the wheels, the
// pedal socket, the bank button and the 25 keys. Marks what the detail panel edits.
class Tavex25IIDevicePanel : public kit::PicturePanel
{
    Q_OBJECT

public:
    // Detail sections, as the page numbers them.
    enum Section { PadSection = 3, KnobSection = 4, KeySection = 5, PitchSection = 6, PedalSection = 7, ModSection = 8 };

    struct State {
        int section = KnobSection;
        int bank = 0;
        int pad = 0;
        int knob = 0;
        int key = 0;
        std::array<QColor, 32> padColors; // of the shown preset, opaque
    };

    Tavex25IIDevicePanel(int width, QWidget *parent = nullptr);
    void show(const State &state);

signals:
    void padTapped(int pad);
    void knobTapped(int knob);
    void keyTapped(int key);
    void sectionTapped(int section);
    void bankTapped();

private:
    int m_bank = 0;
};
