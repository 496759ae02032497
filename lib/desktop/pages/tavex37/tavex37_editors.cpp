#include "lib/desktop/pages/tavex37/tavex37_editors.h"

#include "lib/desktop/pages/tavex37/tavex37_desktop_page.h"

Tavex37Editors::Tavex37Editors(Tavex37DesktopPage *page, QWidget *editorSlot, QWidget *globSlot)
    : QObject(page), m_page(page), m_editorSlot(editorSlot), m_globSlot(globSlot)
{
}

void Tavex37Editors::refresh() {}
