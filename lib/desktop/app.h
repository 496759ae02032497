#pragma once

#include <QString>

namespace engine {
class EngineView;
}

// Starts the application inside the engine's view. False when it cannot start. The start goes on
// asynchronously: the window is prepared once the version is known, then the home page is shown.
bool startApp(engine::EngineView *view);

// The root application: theme, localization and the home page, built once into the view.
class DesktopApp
{
public:
    static constexpr auto kTitle = "Veloran";
    static void build(engine::EngineView *view);
};

// "v" followed by the version text.
QString windowTitleFor(const QString &version);
