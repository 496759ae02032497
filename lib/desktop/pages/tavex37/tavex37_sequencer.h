#pragma once

#include <QWidget>

class Tavex37DesktopPage;

// The step sequencer shown in the overlay: the pattern of each preset, read from the device when first shown.
class Tavex37Sequencer : public QWidget
{
    Q_OBJECT

public:
    Tavex37Sequencer(Tavex37DesktopPage *page, QWidget *parent);

    // Shows the page's state.
    void refresh();

private:
    Tavex37DesktopPage *m_page;
};
