#pragma once

#include "host/plugins/common/plugin_base.h"

#include <optional>

namespace engine {
class PluginRegistrar;
}

// Keeps the display awake through org.freedesktop.ScreenSaver on the session bus. The inhibition
// lasts as long as the process's bus connection. Without a bus or the service, only a log line.
class SleepInhibitorPlugin : public MethodPlugin
{
    Q_OBJECT

public:
    static constexpr auto kName = "sleep_inhibitor";
    static void registerWith(engine::PluginRegistrar *registrar);

    explicit SleepInhibitorPlugin(engine::Messenger *messenger, QObject *parent = nullptr);

    // The cookie of the inhibition in force, if any.
    std::optional<quint32> cookie() const { return m_cookie; }

protected:
    void handle(const QString &method, const QCborValue &args, const engine::MethodReply &reply) override;

private:
    std::optional<quint32> m_cookie;
    bool m_pending = false;
};
