/*
 * Carries a stream of events from the platform side to the application side under one channel
 * name. Listening sets an application-side handler, then calls the platform side, where the stream
 * handler receives a sink. What the sink sends is a map keyed by event, error or end, which the
 * subscription decodes and turns into a signal.
 */
#include "engine/event_channel.h"

#include "engine/codec.h"

#include <QCborMap>

namespace engine {

namespace {

const QString kListen = QStringLiteral("listen");
const QString kCancel = QStringLiteral("cancel");

} // namespace

EventSink::EventSink(QPointer<Messenger> messenger, QString channel)
    : m_messenger(std::move(messenger)), m_channel(std::move(channel))
{
}

void EventSink::send(const QCborValue &message) const
{
    // A sink can outlive the messenger; the QPointer is then null and the message is dropped.
    if (m_messenger)
        m_messenger->send(Messenger::Side::App, m_channel, codec::encode(message));
}

void EventSink::success(const QCborValue &event) const
{
    QCborMap map;
    // The wrapping key keeps payloads apart from errors and the end: a null event still arrives as
    // an event, since the receiver tests for the key, not the value.
    map.insert(QStringLiteral("event"), event);
    send(map);
}

void EventSink::error(const QString &code, const QString &message) const
{
    QCborMap error;
    error.insert(QStringLiteral("code"), code);
    error.insert(QStringLiteral("message"), message);
    QCborMap map;
    map.insert(QStringLiteral("error"), error);
    send(map);
}

void EventSink::endOfStream() const
{
    QCborMap map;
    map.insert(QStringLiteral("end"), true);
    send(map);
}

EventSubscription::EventSubscription(Messenger *messenger, QString channel)
    : m_messenger(messenger), m_channel(std::move(channel))
{
}

EventSubscription::~EventSubscription()
{
    cancel();
}

void EventSubscription::cancel()
{
    if (!m_active)
        return;
    // Cleared first, so a second cancel, such as the destructor's after an explicit one, does
    // nothing.
    m_active = false;
    // A later listen of the channel took the events over: its listening is not ours to cancel.
    if (!m_messenger || !m_messenger->removeHandler(Messenger::Side::App, m_channel, this))
        return;
    MethodChannel(m_messenger, m_channel).post(kCancel);
}

void EventSubscription::handle(const QByteArray &message)
{
    if (!m_active)
        return;
    const auto value = codec::decode(message);
    if (!value || !value->isMap()) {
        // A malformed message is reported but does not end the listening.
        emit error(ChannelError{kBadMessage, QStringLiteral("Malformed event on channel %1").arg(m_channel)});
        return;
    }
    const QCborMap map = value->toMap();
    if (map.contains(QStringLiteral("event"))) {
        emit event(map.value(QStringLiteral("event")));
    } else if (map.contains(QStringLiteral("error"))) {
        const QCborMap e = map.value(QStringLiteral("error")).toMap();
        emit error(ChannelError{e.value(QStringLiteral("code")).toString(), e.value(QStringLiteral("message")).toString()});
    } else {
        // Made inactive before done is emitted, so a later cancel posts nothing for a stream that
        // has already ended. This branch takes any map with neither an event nor an error key.
        m_active = false;
        if (m_messenger)
            m_messenger->removeHandler(Messenger::Side::App, m_channel, this);
        emit done();
    }
}

EventChannel::EventChannel(Messenger *messenger, QString name) : m_messenger(messenger), m_name(std::move(name)) {}

void EventChannel::setStreamHandler(std::shared_ptr<StreamHandler> handler) const
{
    const MethodChannel calls(m_messenger, m_name);
    if (!handler) {
        calls.setHandler({});
        return;
    }
    // The lambda shares ownership of the stream handler, keeping it alive while it is set on the
    // channel. The one sink made here serves every listen call.
    calls.setHandler([handler, sink = EventSink(m_messenger, m_name)](const QString &method, const QCborValue &args,
                                                                      const MethodReply &reply) {
        if (method == kListen) {
            if (const auto refused = handler->onListen(args, sink))
                reply.error(refused->code, refused->message);
            else
                reply.success();
        } else if (method == kCancel) {
            handler->onCancel(args);
            reply.success();
        } else {
            reply.error(kNotImplemented, method);
        }
    });
}

std::unique_ptr<EventSubscription> EventChannel::listen(const QCborValue &args) const
{
    // The constructor is private, so make_unique could not reach it; this class is a friend.
    std::unique_ptr<EventSubscription> subscription(new EventSubscription(m_messenger, m_name));
    // Queued events and the listen reply may run after the caller has destroyed the subscription;
    // the guard is null by then and they are ignored.
    QPointer<EventSubscription> guard(subscription.get());
    // The subscription's address is passed as owner, which lets cancel tell whether a later listen
    // has replaced this handler.
    m_messenger->setHandler(
        Messenger::Side::App, m_name,
        [guard](const QByteArray &message, const Messenger::Reply &) {
            if (guard)
                guard->handle(message);
        },
        subscription.get());
    MethodChannel(m_messenger, m_name).invoke(kListen, args, [guard](const MethodResult &result) {
        // With no stream handler set, for example, the call fails with kMissingChannel and that
        // comes out as an error signal.
        if (guard && guard->isActive() && !result.isSuccess())
            emit guard->error(result.error());
    });
    return subscription;
}

} // namespace engine
