#pragma once

#include <QWidget>

class Tavex37DesktopPage;

// The sound patches shown in the overlay: a patch of the list or a picked .syx file, sent to the keyboard.
class Tavex37PatchPanel : public QWidget
{
    Q_OBJECT

public:
    Tavex37PatchPanel(Tavex37DesktopPage *page, QWidget *parent);

    // Shows the page's state.
    void refresh();

private:
    Tavex37DesktopPage *m_page;
};
