/*
 * Builds named calls with results on top of the messenger's raw bytes. A call travels as a map of
 * method and args to the platform side, whose handler receives the decoded parts and a
 * MethodReply. The answer returns as a map holding ok or error, which becomes a MethodResult.
 * Callers can await that result, take it in a callback, or post a call and ignore it.
 */
#include "engine/method_channel.h"

#include "engine/codec.h"
#include "engine/completion.h"

#include <QCborMap>

namespace engine {

namespace {

QByteArray encodeCall(const QString &method, const QCborValue &args)
{
    QCborMap call;
    call.insert(QStringLiteral("method"), method);
    call.insert(QStringLiteral("args"), args);
    return codec::encode(call);
}

MethodResult decodeReply(const QString &channel, const std::optional<QByteArray> &reply)
{
    // None arrives when no handler was set or when the handler dropped its reply; both become
    // kMissingChannel.
    if (!reply)
        return MethodResult::failure(kMissingChannel, QStringLiteral("No handler answered on channel %1").arg(channel));
    const auto value = codec::decode(*reply);
    if (!value || !value->isMap())
        return MethodResult::failure(kBadMessage, QStringLiteral("Malformed reply on channel %1").arg(channel));
    const QCborMap map = value->toMap();
    // The key decides, not the value, so a success carrying null stays a success. A map with
    // neither key becomes a failure with an empty code and message.
    if (map.contains(QStringLiteral("ok")))
        return MethodResult::success(map.value(QStringLiteral("ok")));
    const QCborMap error = map.value(QStringLiteral("error")).toMap();
    return MethodResult::failure(error.value(QStringLiteral("code")).toString(),
                                 error.value(QStringLiteral("message")).toString());
}

} // namespace

// The base class is initialised before m_error, so the text is built before the error is moved
// from. Code "a" with message "b" reads "a: b".
ChannelException::ChannelException(ChannelError error)
    : std::runtime_error((error.code + QStringLiteral(": ") + error.message).toStdString()), m_error(std::move(error))
{
}

const QCborValue &MethodResult::value() const
{
    // The static fallback gives the returned reference something lasting to refer to when the
    // result is a failure.
    static const QCborValue none;
    const auto *value = std::get_if<QCborValue>(&m_value);
    return value ? *value : none;
}

const ChannelError &MethodResult::error() const
{
    static const ChannelError none;
    const auto *error = std::get_if<ChannelError>(&m_value);
    return error ? *error : none;
}

QCborValue MethodResult::valueOrThrow() const
{
    if (!isSuccess())
        throw ChannelException(error());
    return value();
}

MethodReply::MethodReply(Messenger::Reply reply) : m_reply(std::make_shared<Messenger::Reply>(std::move(reply))) {}

void MethodReply::success(const QCborValue &value) const
{
    // The exchange empties the function shared by all copies before calling it, so a later success
    // or error through any copy does nothing.
    if (auto reply = std::exchange(*m_reply, {})) {
        QCborMap map;
        map.insert(QStringLiteral("ok"), value);
        reply(codec::encode(map));
    }
}

void MethodReply::error(const QString &code, const QString &message) const
{
    if (auto reply = std::exchange(*m_reply, {})) {
        QCborMap error;
        error.insert(QStringLiteral("code"), code);
        error.insert(QStringLiteral("message"), message);
        QCborMap map;
        map.insert(QStringLiteral("error"), error);
        reply(codec::encode(map));
    }
}

MethodChannel::MethodChannel(Messenger *messenger, QString name) : m_messenger(messenger), m_name(std::move(name)) {}

void MethodChannel::setHandler(Handler handler) const
{
    // Handled apart because the lambda below is never empty: wrapping an empty handler in it would
    // set the channel instead of removing it.
    if (!handler) {
        m_messenger->setHandler(Messenger::Side::Platform, m_name, {});
        return;
    }
    m_messenger->setHandler(
        Messenger::Side::Platform, m_name,
        [handler = std::move(handler), name = m_name](const QByteArray &message, const Messenger::Reply &reply) {
            const MethodReply answer(reply);
            const auto call = codec::decode(message);
            if (!call || !call->isMap()) {
                answer.error(kBadMessage, QStringLiteral("Malformed call on channel %1").arg(name));
                return;
            }
            const QCborMap map = call->toMap();
            // A call without a method key reaches the handler with an empty name, and missing args
            // arrive as an undefined value.
            handler(map.value(QStringLiteral("method")).toString(), map.value(QStringLiteral("args")), answer);
        });
}

QCoro::Task<MethodResult> MethodChannel::invoke(const QString &method, const QCborValue &args) const
{
    Completion<MethodResult> done;
    // The captured copy shares its state with done, so completing it wakes this coroutine. The
    // arguments are encoded before the coroutine suspends, so their references are not used after
    // that.
    invoke(method, args, [done](const MethodResult &result) { done.complete(result); });
    co_return co_await done;
}

void MethodChannel::invoke(const QString &method, const QCborValue &args,
                           std::function<void(const MethodResult &)> onResult) const
{
    m_messenger->send(Messenger::Side::Platform, m_name, encodeCall(method, args),
                      [onResult = std::move(onResult), name = m_name](const std::optional<QByteArray> &reply) {
                          onResult(decodeReply(name, reply));
                      });
}

void MethodChannel::post(const QString &method, const QCborValue &args) const
{
    // Without a reply handler, an error answer or a missing channel goes unnoticed by the sender.
    m_messenger->send(Messenger::Side::Platform, m_name, encodeCall(method, args));
}

} // namespace engine
