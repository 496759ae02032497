/*
 * Runs a piece of work at once if a window is already exposed, or else from an event filter on
 * that window or on the whole application. The waiting object is a child of the context, so it
 * dies with it, and it deletes itself after firing.
 */
#include "engine/first_expose.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace engine {

void FirstExpose::of(QWindow *window, QObject *context, std::function<void()> work)
{
    if (window->isExposed()) {
        work();
        return;
    }
    new FirstExpose(window, context, std::move(work));
}

void FirstExpose::ofAnyWindow(QObject *context, std::function<void()> work)
{
    const QList<QWindow *> windows = QGuiApplication::topLevelWindows();
    if (std::any_of(windows.begin(), windows.end(), [](const QWindow *window) { return window->isExposed(); })) {
        work();
        return;
    }
    // Windows not yet made are reached through the application's filter.
    new FirstExpose(QCoreApplication::instance(), context, std::move(work));
}

FirstExpose::FirstExpose(QObject *watched, QObject *context, std::function<void()> work)
    : QObject(context), m_watched(watched), m_work(std::move(work))
{
    watched->installEventFilter(this);
}

FirstExpose::~FirstExpose()
{
    if (m_watched)
        m_watched->removeEventFilter(this);
}

bool FirstExpose::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Expose && m_work) {
        // Expose events also come when a window stops being exposed, hence the second check. The
        // cast skips other objects seen by an application-wide filter.
        if (auto *window = qobject_cast<QWindow *>(watched); window && window->isExposed()) {
            // Moved out before running, so another expose arriving during the work finds m_work
            // empty and cannot run it twice.
            const std::function<void()> work = std::exchange(m_work, {});
            watched->removeEventFilter(this);
            deleteLater();
            work();
        }
    }
    // False lets the event go on to the window, which still has to handle its expose.
    return false;
}

} // namespace engine
