#pragma once

namespace engine {
class PluginRegistry;
}

// Registers the Linux platform plug-ins, in the order the application expects them.
void registerPlugins(engine::PluginRegistry *registry);
