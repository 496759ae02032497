#include "host/close_down.h"

#include <QCoreApplication>
#include <QWidget>

namespace {

void finishPosted()
{
    for (int round = 0; round < 20; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

} // namespace

void closeDown(std::unique_ptr<QWidget> window)
{
    // A window call answered just as the loop ended, say: no caller is left waiting.
    finishPosted();
    // A page closed with the window ends its exchanges and dialogs; their waiters resume through the event loop,
    // which must run once more, or they stay suspended and their frames are never freed.
    window.reset();
    finishPosted();
}
