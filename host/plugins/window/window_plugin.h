#pragma once

#include "host/plugins/common/plugin_base.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace engine {
class PluginRegistrar;
}

// The window manager: sizes, centres, titles, shows and focuses the window that holds the engine's view.
class WindowPlugin : public MethodPlugin
{
    Q_OBJECT

public:
    static constexpr auto kName = "window_manager";
    static void registerWith(engine::PluginRegistrar *registrar);

    // window gives the top-level window at the time of each call.
    WindowPlugin(engine::Messenger *messenger, std::function<QWidget *()> window, QObject *parent = nullptr);

protected:
    void handle(const QString &method, const QCborValue &args, const engine::MethodReply &reply) override;

private:
    void setSize(QWidget *window, QSize size);
    void setResizable(QWidget *window, bool value);
    static void setMaximizable(QWidget *window, bool value);
    static void center(QWidget *window);

    std::function<QWidget *()> m_window;
    bool m_resizable = true;
};
