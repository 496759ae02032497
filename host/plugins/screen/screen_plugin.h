#pragma once

#include "host/plugins/common/plugin_base.h"

namespace engine {
class PluginRegistrar;
}

// Describes the screens: name, geometry in logical pixels and scale.
class ScreenPlugin : public MethodPlugin
{
    Q_OBJECT

public:
    static constexpr auto kName = "screen";
    static void registerWith(engine::PluginRegistrar *registrar);

    explicit ScreenPlugin(engine::Messenger *messenger, QObject *parent = nullptr);

protected:
    void handle(const QString &method, const QCborValue &args, const engine::MethodReply &reply) override;
};
