#pragma once

#include "lib/desktop/pages/kit/editor_page.h"

#include <QPointer>

namespace kit {

// Holds the page busy for one whole-block action; lets it go unless the page has closed or was busy already
// (the action that set it first clears it).
class BusyScope
{
public:
    explicit BusyScope(EditorPage *page) : m_page(page), m_owner(!page->isBusy()) { page->setBusy(true); }
    ~BusyScope()
    {
        if (m_owner && EditorPage::stillOpen(m_page))
            m_page->setBusy(false);
    }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    QPointer<EditorPage> m_page;
    bool m_owner;
};

} // namespace kit
