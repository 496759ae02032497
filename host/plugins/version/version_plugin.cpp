/*
 * Answers the "version" call with a string fixed when the host is compiled, and refuses other
 * methods as not implemented.
 */
#include "host/plugins/version/version_plugin.h"

#include "engine/platform_channels.h"
#include "engine/plugin_registry.h"

void VersionPlugin::registerWith(engine::PluginRegistrar *registrar)
{
    new VersionPlugin(registrar->messenger(), registrar->messenger());
}

VersionPlugin::VersionPlugin(engine::Messenger *messenger, QObject *parent)
    : MethodPlugin(messenger, QString::fromLatin1(engine::channels::kVersion), parent)
{
    listen();
}

QString VersionPlugin::version()
{
    // The macro has to expand to a string literal, because QStringLiteral builds the string at
    // compile time.
    return QStringLiteral(VELORAN_HOST_VERSION);
}

void VersionPlugin::handle(const QString &method, const QCborValue &, const engine::MethodReply &reply)
{
    if (method == QLatin1String("version"))
        reply.success(version());
    else
        reply.error(QString::fromLatin1(engine::kNotImplemented), method);
}
