#include "lib/desktop/pages/tavex37/tavex37_sequencer.h"

#include "lib/desktop/pages/tavex37/tavex37_desktop_page.h"

Tavex37Sequencer::Tavex37Sequencer(Tavex37DesktopPage *page, QWidget *parent) : QWidget(parent), m_page(page)
{
    setObjectName(QStringLiteral("sequencer"));
}

void Tavex37Sequencer::refresh() {}
