#pragma once

#include "lib/desktop/pages/kit/picture_panel.h"

#include <QColor>

#include <array>

// The Tavex25's picture with its hot spots: pads, knobs, keybed, strips, transport and the two function
// buttons. Shows the pad and knob banks of the last groups chosen and marks what the detail tab edits.
class Tavex25DevicePanel : public kit::PicturePanel
{
    Q_OBJECT

public:
    Tavex25DevicePanel(int width, QWidget *parent = nullptr);

    // The detail tab, the last pad and knob groups, and the colours of the 16 pads of the shown preset.
    void show(int detailTab, int padGroup, int knobGroup, const std::array<QColor, 16> &padColors);

signals:
    void detailChosen(int tab);
    void leftTabChosen(int tab);

private:
    int m_padBank = 0;
    int m_knobBank = 0;
};
