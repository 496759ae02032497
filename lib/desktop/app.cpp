#include "lib/desktop/app.h"

#include "engine/engine_view.h"
#include "lib/core/usb/midi_service.h"

#include <QLabel>

bool startApp(engine::EngineView *view)
{
    // The service lives as long as the view: one per process.
    new MidiService(view->messenger(), view);
    auto *home = new QLabel(QStringLiteral("Veloran"));
    home->setAlignment(Qt::AlignCenter);
    view->pushPage(home);
    return true;
}
