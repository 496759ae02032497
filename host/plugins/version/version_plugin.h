/*
 * Declares the plug-in that reports the host's version over the engine's version channel.
 */
#pragma once

#include "host/plugins/common/plugin_base.h"

namespace engine {
class PluginRegistrar;
}

// Answers the application's version: the project's three-number version.
class VersionPlugin : public MethodPlugin
{
    Q_OBJECT

public:
    static constexpr auto kName = "version";
    static void registerWith(engine::PluginRegistrar *registrar);

    explicit VersionPlugin(engine::Messenger *messenger, QObject *parent = nullptr);
    // Static, so host code can read the version without a messenger or an instance.
    static QString version();

protected:
    void handle(const QString &method, const QCborValue &args, const engine::MethodReply &reply) override;
};
