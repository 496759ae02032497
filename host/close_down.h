#pragma once

#include <memory>

class QWidget;

// Ends the program's run after the event loop has returned: calls still in flight finish while the engine is
// there, then the window goes with its pages, and what the pages were still waiting for is let go while the
// application object still runs it.
void closeDown(std::unique_ptr<QWidget> window);
