#pragma once

#include "engine/method_channel.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace engine {
class Messenger;
class PluginRegistrar;
} // namespace engine

// A plug-in that answers the method calls of one channel. It stops answering when it is destroyed.
class MethodPlugin : public QObject
{
    Q_OBJECT

public:
    MethodPlugin(engine::Messenger *messenger, QString channel, QObject *parent = nullptr);
    ~MethodPlugin() override;

protected:
    // Called on the UI thread for each call; answer through reply, now or later.
    virtual void handle(const QString &method, const QCborValue &args, const engine::MethodReply &reply) = 0;
    engine::Messenger *messenger() const { return m_messenger; }
    // Starts answering; subclasses call it once they are fully built.
    void listen();

private:
    QPointer<engine::Messenger> m_messenger;
    QString m_channel;
};

// The error code of a call whose arguments are missing or of the wrong kind.
inline constexpr auto kBadArguments = "bad-arguments";
