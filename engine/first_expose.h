#pragma once

#include "engine/engine_export.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QWindow;

namespace engine {

// The moment a window is first on screen: its first expose. The window is drawn while that expose is
// handled, so work that must not compete with the first frame defers itself by a turn of the loop.
class ENGINE_EXPORT FirstExpose : public QObject
{
public:
    // Calls work once, when window is first exposed: at once when it already is. Nothing is called once
    // context is gone.
    static void of(QWindow *window, QObject *context, std::function<void()> work);
    // The same for the first of the application's windows, including those made later.
    static void ofAnyWindow(QObject *context, std::function<void()> work);

    ~FirstExpose() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FirstExpose(QObject *watched, QObject *context, std::function<void()> work);

    QPointer<QObject> m_watched;
    std::function<void()> m_work;
};

} // namespace engine
