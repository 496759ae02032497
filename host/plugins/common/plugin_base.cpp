#include "host/plugins/common/plugin_base.h"

#include "engine/messenger.h"

#include <exception>

MethodPlugin::MethodPlugin(engine::Messenger *messenger, QString channel, QObject *parent)
    : QObject(parent), m_messenger(messenger), m_channel(std::move(channel))
{
}

MethodPlugin::~MethodPlugin()
{
    // The messenger may already be gone when the plug-in is one of its children.
    if (m_messenger)
        engine::MethodChannel(m_messenger, m_channel).setHandler({});
}

void MethodPlugin::listen()
{
    QPointer<MethodPlugin> self(this);
    engine::MethodChannel(m_messenger, m_channel)
        .setHandler([self](const QString &method, const QCborValue &args, const engine::MethodReply &reply) {
            if (!self) {
                reply.error(QString::fromLatin1(engine::kMissingChannel), method);
                return;
            }
            // A fault in one call must not take the process down.
            try {
                self->handle(method, args, reply);
            } catch (const std::exception &error) {
                reply.error(QStringLiteral("internal"), QString::fromLocal8Bit(error.what()));
            } catch (...) {
                reply.error(QStringLiteral("internal"), method);
            }
        });
}
