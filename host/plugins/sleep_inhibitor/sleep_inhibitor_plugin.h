#pragma once

#include "host/plugins/common/first_frame.h"
#include "host/plugins/common/plugin_base.h"

#include <QDBusConnection>

#include <functional>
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

    using Bus = std::function<QDBusConnection()>;
    // bus gives the connection to use, the session bus unless told otherwise; reach says when it is reached
    // (reaching the session bus may launch one, which slows the first frame).
    explicit SleepInhibitorPlugin(engine::Messenger *messenger, QObject *parent = nullptr, Bus bus = {},
                                  FirstFrame::When reach = FirstFrame::When::Now);

    // The cookie of the inhibition in force, if any.
    std::optional<quint32> cookie() const { return m_cookie; }

protected:
    void handle(const QString &method, const QCborValue &args, const engine::MethodReply &reply) override;

private:
    void inhibit(const QDBusConnection &bus, const engine::MethodReply &reply);

    Bus m_bus;
    FirstFrame::When m_reach;
    std::optional<quint32> m_cookie;
    bool m_pending = false;
};
