#pragma once

#include <qcoro/qcorotask.h>

class QWidget;

namespace engine {
class EngineView;
}

// Page navigation over the engine's page stack.

// The engine view that hosts the widget, or none when the widget is not inside one.
engine::EngineView *engineViewOf(const QWidget *widget);

// Closes the page when it is the top page of its view.
void closePage(QWidget *page);

// Closes every page above the first one (the device list).
void popToFirstPage(QWidget *context);

// Pushes the page above the others and completes when it has been closed.
QCoro::Task<void> pushPageAndWait(engine::EngineView *view, QWidget *page);
