#include "lib/desktop/pages/tavex37/tavex37_patch_panel.h"

#include "lib/desktop/pages/tavex37/tavex37_desktop_page.h"

Tavex37PatchPanel::Tavex37PatchPanel(Tavex37DesktopPage *page, QWidget *parent) : QWidget(parent), m_page(page)
{
    setObjectName(QStringLiteral("patchPanel"));
}

void Tavex37PatchPanel::refresh() {}
