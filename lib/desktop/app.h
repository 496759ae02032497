#pragma once

namespace engine {
class EngineView;
}

// Starts the application inside the engine's view. False when it cannot start.
bool startApp(engine::EngineView *view);
