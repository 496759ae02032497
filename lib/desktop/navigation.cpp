/*
 * Finds the engine view by climbing from a widget's parent upwards, and opens or closes pages on
 * that view's stack. Without a view, the closing functions do nothing.
 */
#include "lib/desktop/navigation.h"

#include "engine/completion.h"
#include "engine/engine_view.h"

#include <QPointer>
#include <QWidget>

engine::EngineView *engineViewOf(const QWidget *widget)
{
    for (QObject *o = widget ? widget->parent() : nullptr; o; o = o->parent()) {
        if (auto *view = qobject_cast<engine::EngineView *>(o))
            return view;
    }
    return nullptr;
}

void closePage(QWidget *page)
{
    engine::EngineView *view = engineViewOf(page);
    if (view && view->currentPage() == page)
        view->popPage();
}

void popToFirstPage(QWidget *context)
{
    engine::EngineView *view = engineViewOf(context);
    if (!view)
        return;
    while (view->pageCount() > 1)
        view->popPage();
}

QCoro::Task<void> pushPageAndWait(engine::EngineView *view, QWidget *page)
{
    engine::Completion<bool> closed;
    QPointer<engine::EngineView> guard(view);
    view->pushPage(page);
    // Read after the push, so it counts the new page: pushed onto one page, the depth is 2. A pop
    // from 3 to 2 closes a page above it; only the pop to 1 completes the wait.
    const int depth = view->pageCount();
    // The page is closed once the stack is below its depth again (or the view is gone).
    auto connection = QObject::connect(view, &engine::EngineView::pagePopped, view, [view, depth, closed] {
        if (view->pageCount() < depth)
            closed.complete(true);
    });
    auto gone = QObject::connect(view, &QObject::destroyed, [closed] { closed.complete(true); });
    co_await closed;
    QObject::disconnect(gone);
    if (guard)
        QObject::disconnect(connection);
}
