#pragma once

#include "tests/support/page_widgets.h"

#include <QLabel>
#include <QStringList>

// The headings (a panel's title with the rule under it, a section's label) that the floating message shown on
// the page lies over, by their texts; "no toast" when none shows.
inline QStringList headingsUnderToast(QWidget *page)
{
    static const QStringList headings{QStringLiteral("panelTitle"), QStringLiteral("sectionLabel"),
                                      QStringLiteral("editorTitle"), QStringLiteral("monitorTitle"),
                                      QStringLiteral("heading")};
    QLabel *toast = page->findChild<QLabel *>(QStringLiteral("toast"));
    if (!toast || !toast->isVisible())
        return {QStringLiteral("no toast")};
    const QRect shown = rectIn(toast, page);
    QStringList out;
    for (QLabel *label : page->findChildren<QLabel *>()) {
        if (!label->isVisible() || !headings.contains(label->objectName()))
            continue;
        // The whole label: a panel's title draws its rule along its bottom edge.
        const QRect seen = label->visibleRegion().boundingRect();
        if (!seen.isEmpty() && seen.translated(label->mapTo(page, QPoint())).intersects(shown))
            out << label->text();
    }
    return out;
}
