#include "host/plugins/common/first_frame.h"

#include "engine/first_expose.h"

#include <QTimer>

#include <utility>

void FirstFrame::run(QObject *context, When when, std::function<void()> work)
{
    if (when == When::Now) {
        work();
        return;
    }
    new FirstFrame(context, std::move(work));
}

FirstFrame::FirstFrame(QObject *context, std::function<void()> work) : QObject(context), m_work(std::move(work))
{
    // The window paints while its first expose is handled; the work waits for the next turn of the loop.
    engine::FirstExpose::ofAnyWindow(this, [this] { QTimer::singleShot(0, this, &FirstFrame::fire); });
    QTimer::singleShot(kLatestMs, this, &FirstFrame::fire);
}

void FirstFrame::fire()
{
    const std::function<void()> work = std::exchange(m_work, {});
    if (!work)
        return;
    deleteLater();
    work();
}
