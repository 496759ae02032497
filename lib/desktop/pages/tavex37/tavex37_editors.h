#pragma once

#include <QObject>

class QWidget;
class Tavex37DesktopPage;

// The editor of the chosen section and the "Glob" panel, built into the dashboard's two places. They keep no
// data: they show the page's model and write every change through the page.
class Tavex37Editors : public QObject
{
    Q_OBJECT

public:
    Tavex37Editors(Tavex37DesktopPage *page, QWidget *editorSlot, QWidget *globSlot);

    // Shows the page's state (a new section, control or preset builds a fresh editor).
    void refresh();

private:
    Tavex37DesktopPage *m_page;
    QWidget *m_editorSlot;
    QWidget *m_globSlot;
};
