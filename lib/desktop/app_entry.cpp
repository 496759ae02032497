#include "engine/app_loader.h"
#include "engine/engine_view.h"
#include "lib/desktop/app.h"

// The one symbol the engine looks up in libapp.so.
extern "C" __attribute__((visibility("default"))) int veloran_app_main(engine::EngineView *view)
{
    return startApp(view) ? 0 : 1;
}
