#pragma once

#include "host/plugins/common/plugin_base.h"

#include <QStringList>
#include <QWidget>

#include <functional>

namespace engine {
class PluginRegistrar;
}

// Lets the user pick a file to open or a path to save to, with QFileDialog. Tests serve the same
// channel with a scripted chooser of their own instead.
class FileChooserPlugin : public MethodPlugin
{
    Q_OBJECT

public:
    static constexpr auto kName = "file_chooser";
    static void registerWith(engine::PluginRegistrar *registrar);

    FileChooserPlugin(engine::Messenger *messenger, std::function<QWidget *()> window, QObject *parent = nullptr);

    // The extensions without leading dots, less any that is empty or holds a pattern character.
    static QStringList cleanExtensions(const QStringList &extensions);
    // "Files (*.bdx *.syx)" for ["bdx", ".syx"]; empty for no extensions.
    static QString nameFilter(const QStringList &extensions);
    // The filter of the extensions first, then every file (the user may still pick a file named otherwise).
    static QStringList nameFilters(const QStringList &extensions);

protected:
    void handle(const QString &method, const QCborValue &args, const engine::MethodReply &reply) override;

private:
    std::function<QWidget *()> m_window;
};
