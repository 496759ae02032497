/*
 * Asks the desktop's screen saver service over D-Bus to keep the display on. An "enable" call
 * fetches the connection on a worker thread, then inhibit() sends the request from the plug-in's
 * own thread, and the caller gets its reply once the service has answered or a step has failed.
 * m_pending covers the time in between and m_cookie marks success; the worker runs only m_bus and
 * touches neither, so they need no lock.
 */
#include "host/plugins/sleep_inhibitor/sleep_inhibitor_plugin.h"

#include "engine/platform_channels.h"
#include "engine/plugin_registry.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDebug>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

namespace {

const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");

} // namespace

void SleepInhibitorPlugin::registerWith(engine::PluginRegistrar *registrar)
{
    new SleepInhibitorPlugin(registrar->messenger(), registrar->messenger(), {}, FirstFrame::When::AfterFirstFrame);
}

SleepInhibitorPlugin::SleepInhibitorPlugin(engine::Messenger *messenger, QObject *parent, Bus bus, FirstFrame::When reach)
    : MethodPlugin(messenger, QString::fromLatin1(engine::channels::kSleepInhibitor), parent), m_bus(std::move(bus)),
      m_reach(reach)
{
    // Filled in once here, so the worker can call m_bus without checking for an empty function.
    if (!m_bus)
        m_bus = [] { return QDBusConnection::sessionBus(); };
    listen();
}

void SleepInhibitorPlugin::handle(const QString &method, const QCborValue &, const engine::MethodReply &reply)
{
    if (method != QLatin1String("enable")) {
        reply.error(QString::fromLatin1(engine::kNotImplemented), method);
        return;
    }
    // One inhibition for the whole run; a repeated enable keeps it.
    if (m_cookie || m_pending) {
        // The optional is tested, not its number, so a cookie of 0 also counts as held.
        reply.success(true);
        return;
    }
    // Reaching the bus may take a while (or try to launch one): that waits on a worker thread, not on
    // the window's first frame.
    m_pending = true;
    auto *connecting = new QFutureWatcher<QDBusConnection>(this);
    // Connected before setFuture() is called, so the end cannot be missed; with this as context
    // the slot runs in the plug-in's thread and is dropped if the plug-in is destroyed.
    connect(connecting, &QFutureWatcher<QDBusConnection>::finished, this, [this, connecting, reply] {
        connecting->deleteLater();
        inhibit(connecting->result(), reply);
    });
    FirstFrame::run(connecting, m_reach, [this, connecting] { connecting->setFuture(QtConcurrent::run(m_bus)); });
}

void SleepInhibitorPlugin::inhibit(const QDBusConnection &bus, const engine::MethodReply &reply)
{
    if (!bus.isConnected()) {
        // Clearing the mark lets a later enable try the bus again.
        m_pending = false;
        qInfo().noquote() << "Display-sleep inhibitor: no session bus:" << bus.lastError().message();
        reply.success(false);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Inhibit"));
    call << QStringLiteral("Veloran") << QStringLiteral("Editing a connected MIDI device");
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, reply](QDBusPendingCallWatcher *finished) {
        finished->deleteLater();
        // Cleared for both outcomes: after an error m_cookie is still empty, so the next enable
        // sends a new request.
        m_pending = false;
        const QDBusPendingReply<quint32> answer = *finished;
        if (answer.isError()) {
            qInfo().noquote() << "Display-sleep inhibitor: Inhibit failed:" << answer.error().message();
            reply.success(false);
            return;
        }
        m_cookie = answer.value();
        reply.success(true);
    });
}
