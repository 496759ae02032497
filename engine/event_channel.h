#pragma once

#include "engine/engine_export.h"
#include "engine/messenger.h"
#include "engine/method_channel.h"

#include <QCborValue>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

namespace engine {

// The platform side's end of one listening: events travel to the application side.
class ENGINE_EXPORT EventSink
{
public:
    EventSink(QPointer<Messenger> messenger, QString channel);
    void success(const QCborValue &event) const;
    void error(const QString &code, const QString &message) const;
    void endOfStream() const;

private:
    void send(const QCborValue &message) const;
    QPointer<Messenger> m_messenger;
    QString m_channel;
};

class ENGINE_EXPORT StreamHandler
{
public:
    virtual ~StreamHandler() = default;
    // An error refuses the listening.
    virtual std::optional<ChannelError> onListen(const QCborValue &args, const EventSink &sink) = 0;
    virtual void onCancel(const QCborValue &args) = 0;
};

// Application side: one listening of an event channel. Destroying it cancels it.
class ENGINE_EXPORT EventSubscription : public QObject
{
    Q_OBJECT

public:
    ~EventSubscription() override;
    void cancel();
    bool isActive() const { return m_active; }

signals:
    void event(const QCborValue &event);
    void error(const engine::ChannelError &error);
    void done();

private:
    friend class EventChannel;
    EventSubscription(Messenger *messenger, QString channel);
    void handle(const QByteArray &message);

    QPointer<Messenger> m_messenger;
    QString m_channel;
    bool m_active = true;
};

class ENGINE_EXPORT EventChannel
{
public:
    EventChannel(Messenger *messenger, QString name);

    // Platform side.
    void setStreamHandler(std::shared_ptr<StreamHandler> handler) const;

    // Application side. One listener per channel: a second listen takes the events over.
    std::unique_ptr<EventSubscription> listen(const QCborValue &args = {}) const;

private:
    Messenger *m_messenger;
    QString m_name;
};

} // namespace engine
