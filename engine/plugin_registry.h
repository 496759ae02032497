#pragma once

#include "engine/engine_export.h"

#include <QString>

class QWidget;

namespace engine {

class Messenger;

// What a plug-in is given to register itself: the channels and the window it serves.
class ENGINE_EXPORT PluginRegistrar
{
public:
    virtual ~PluginRegistrar() = default;
    virtual QString pluginName() const = 0;
    virtual Messenger *messenger() const = 0;
    // The top-level window that holds the engine's view.
    virtual QWidget *window() const = 0;
};

class ENGINE_EXPORT PluginRegistry
{
public:
    virtual ~PluginRegistry() = default;
    // One registrar per plug-in name; asking again returns the same one.
    virtual PluginRegistrar *registrarFor(const QString &pluginName) = 0;
    virtual bool hasPlugin(const QString &pluginName) const = 0;
};

} // namespace engine
