#pragma once

#include "lib/desktop/pages/kit/form_rows.h"
#include "lib/desktop/pages/tavex37/tavex37_editor_rows.h"

#include <QObject>
#include <QString>

class QScrollArea;
class QWidget;
class Tavex37EditorsHost;

// The editor of the chosen section and the "Glob" panel, built into the dashboard's two places. They keep no
// data: they show the page's model and write every change through the page.
class Tavex37Editors : public QObject
{
    Q_OBJECT

public:
    Tavex37Editors(Tavex37EditorsHost *page, QWidget *editorSlot, QWidget *globSlot);

    // Shows the page's state: another section, control, side, preset or read of it (or a type that changes
    // the rows) builds a fresh editor; otherwise the shown one takes the model's values.
    void refresh();

    // The key whose MCP byte the keyboard editor shows; only that editor's "Key" list changes it.
    int mcpKey() const { return _mcpKey; }

private:
    QString sectionKey() const;
    QWidget *sectionBody();

    // The global settings.
    QWidget *globalBody();
    QWidget *arpBody();
    QWidget *repeatBody();
    QWidget *shiftBody();
    QWidget *pedalBody();

    // The controls of the shown preset.
    QWidget *keyboardBody();
    QWidget *buttonsBody();
    QWidget *knobsBody();
    QWidget *padsBody();
    QWidget *fadersBody();
    QWidget *wheelsBody();

    Tavex37EditorsHost *m_page;
    Tavex37EditorRows m_rows;
    int _mcpKey = 0;
    QScrollArea *m_editorScroll;
    QString m_editorKey;
    kit::Refreshers m_globRefreshers;
    kit::Refreshers m_editorRefreshers;
};
