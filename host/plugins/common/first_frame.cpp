#include "host/plugins/common/first_frame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <utility>

void FirstFrame::run(QObject *context, When when, std::function<void()> work)
{
    if (when == When::Now) {
        work();
        return;
    }
    const QList<QWindow *> windows = QGuiApplication::topLevelWindows();
    if (std::any_of(windows.begin(), windows.end(), [](const QWindow *window) { return window->isExposed(); })) {
        QTimer::singleShot(0, context, std::move(work));
        return;
    }
    new FirstFrame(context, std::move(work));
}

FirstFrame::FirstFrame(QObject *context, std::function<void()> work) : QObject(context), m_work(std::move(work))
{
    QCoreApplication::instance()->installEventFilter(this);
    QTimer::singleShot(kLatestMs, this, &FirstFrame::fire);
}

bool FirstFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Expose) {
        if (auto *window = qobject_cast<QWindow *>(watched); window && window->isExposed()) {
            // The window paints while this expose is handled; the work waits for the next turn of the loop.
            QCoreApplication::instance()->removeEventFilter(this);
            QTimer::singleShot(0, this, &FirstFrame::fire);
        }
    }
    return false;
}

void FirstFrame::fire()
{
    const std::function<void()> work = std::exchange(m_work, {});
    if (!work)
        return;
    QCoreApplication::instance()->removeEventFilter(this);
    deleteLater();
    work();
}
