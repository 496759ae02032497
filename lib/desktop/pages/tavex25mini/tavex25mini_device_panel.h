#pragma once

#include "lib/desktop/pages/kit/picture_panel.h"

// The Tavex25Mini's picture with its ten hot spots; each selects an editor tab, and those of the selected tab
// are marked.
class Tavex25MiniDevicePanel : public kit::PicturePanel
{
    Q_OBJECT

public:
    explicit Tavex25MiniDevicePanel(int width, QWidget *parent = nullptr);

    void show(int tab);

signals:
    void tabChosen(int tab);
};
