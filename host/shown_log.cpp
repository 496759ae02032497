#include "host/shown_log.h"

#include "engine/first_expose.h"

#include <QEvent>
#include <QLoggingCategory>
#include <QWidget>
#include <QWindow>

Q_LOGGING_CATEGORY(lcHost, "veloran.host", QtInfoMsg)

void ShownLog::watch(QWidget *window)
{
    new ShownLog(window);
}

ShownLog::ShownLog(QWidget *window) : QObject(window), m_window(window)
{
    // The native window is made on the first show; its first expose is the window on screen.
    window->installEventFilter(this);
}

bool ShownLog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Show) {
        if (QWindow *handle = m_window->windowHandle()) {
            m_window->removeEventFilter(this);
            engine::FirstExpose::of(handle, this, [this] {
                qCDebug(lcHost) << "window shown";
                deleteLater();
            });
        }
    }
    return false;
}
