#pragma once

#include "lib/core/devices/zemra_mixer/zemra_mixer_panel_spots.h"
#include "lib/desktop/pages/kit/picture_panel.h"

// The ZemraMixer's picture with a tinted target on each of its 59 controls; the selected control of each kind
// is marked.
class ZemraMixerDevicePanel : public kit::PicturePanel
{
    Q_OBJECT

public:
    explicit ZemraMixerDevicePanel(QWidget *parent = nullptr);

    // The selected knob, slider, track button and globe button.
    void show(int knob, int slider, int track, int globe);

signals:
    // A tap on a target: its kind (ZemraMixerSpot::Kind) and index.
    void chosen(int kind, int index);
};
