#pragma once

#include "lib/desktop/pages/kit/picture_panel.h"

#include <QColor>

#include <array>

// The ZemraPad's picture with its 31 targets: the 16 pads by display slot, the 8 knobs of the shown knob
// bank, the two bank buttons and the five transport buttons. Marks what the editors show and tints each pad
// with the colour of the record it plays.
class ZemraPadDevicePanel : public kit::PicturePanel
{
    Q_OBJECT

public:
    struct State {
        std::array<QColor, 16> padTints; // by display slot, opaque
        int slot = 12;
        int knob = 0;
        int button = 0;
        bool padBankB = false;
        int knobBank = 0;
    };

    ZemraPadDevicePanel(const QString &asset, int width, QWidget *parent = nullptr);
    void show(const State &state);

signals:
    void padTapped(int slot);
    void knobTapped(int knob);
    void buttonTapped(int button);
    void padBankTapped();
    void knobBankTapped();

private:
    int m_knobBank = 0;
};
