/*
 * Answers the "screens" call with a list of maps, one for each screen Qt knows at that moment.
 * Nothing is cached, so a caller learns of a changed monitor layout only by asking again.
 */
#include "host/plugins/screen/screen_plugin.h"

#include "engine/platform_channels.h"
#include "engine/plugin_registry.h"

#include <QCborArray>
#include <QCborMap>
#include <QGuiApplication>
#include <QScreen>

void ScreenPlugin::registerWith(engine::PluginRegistrar *registrar)
{
    // The messenger is also the QObject parent and so owns the plug-in, which is why no pointer is
    // kept here.
    new ScreenPlugin(registrar->messenger(), registrar->messenger());
}

ScreenPlugin::ScreenPlugin(engine::Messenger *messenger, QObject *parent)
    : MethodPlugin(messenger, QString::fromLatin1(engine::channels::kScreen), parent)
{
    listen();
}

void ScreenPlugin::handle(const QString &method, const QCborValue &, const engine::MethodReply &reply)
{
    if (method != QLatin1String("screens")) {
        reply.error(QString::fromLatin1(engine::kNotImplemented), method);
        return;
    }
    QCborArray screens;
    for (const QScreen *screen : QGuiApplication::screens()) {
        // A width of 1920 with scale 2 stands for 3840 physical pixels; x and y can be negative.
        const QRect geometry = screen->geometry();
        QCborMap entry;
        entry.insert(QStringLiteral("name"), screen->name());
        entry.insert(QStringLiteral("x"), geometry.x());
        entry.insert(QStringLiteral("y"), geometry.y());
        entry.insert(QStringLiteral("width"), geometry.width());
        entry.insert(QStringLiteral("height"), geometry.height());
        entry.insert(QStringLiteral("scale"), screen->devicePixelRatio());
        screens.append(entry);
    }
    reply.success(screens);
}
