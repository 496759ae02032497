#pragma once

#include "engine/engine_export.h"
#include "engine/messenger.h"

#include <QCborValue>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <variant>

namespace engine {

struct ChannelError {
    QString code;
    QString message;
};

// Error codes the engine itself answers with.
inline constexpr auto kMissingChannel = "missing-channel";
inline constexpr auto kBadMessage = "bad-message";
inline constexpr auto kNotImplemented = "not-implemented";

// A channel error thrown to a caller that asked for exceptions (see MethodResult::valueOrThrow).
class ENGINE_EXPORT ChannelException : public std::runtime_error
{
public:
    explicit ChannelException(ChannelError error);
    const ChannelError &error() const { return m_error; }

private:
    ChannelError m_error;
};

class ENGINE_EXPORT MethodResult
{
public:
    static MethodResult success(QCborValue value = {}) { return MethodResult(std::move(value)); }
    static MethodResult failure(QString code, QString message)
    {
        return MethodResult(ChannelError{std::move(code), std::move(message)});
    }

    bool isSuccess() const { return std::holds_alternative<QCborValue>(m_value); }
    const QCborValue &value() const;
    const ChannelError &error() const;
    QCborValue valueOrThrow() const;

private:
    explicit MethodResult(std::variant<QCborValue, ChannelError> value) : m_value(std::move(value)) {}
    std::variant<QCborValue, ChannelError> m_value;
};

// The platform side's answer to one call. Copies share one answer: only the first counts.
class ENGINE_EXPORT MethodReply
{
public:
    explicit MethodReply(Messenger::Reply reply);
    void success(const QCborValue &value = {}) const;
    void error(const QString &code, const QString &message) const;

private:
    std::shared_ptr<Messenger::Reply> m_reply;
};

class ENGINE_EXPORT MethodChannel
{
public:
    using Handler = std::function<void(const QString &method, const QCborValue &args, const MethodReply &reply)>;

    MethodChannel(Messenger *messenger, QString name);

    const QString &name() const { return m_name; }

    // Platform side: answers the calls of this channel. An empty handler removes it.
    void setHandler(Handler handler) const;

    // Application side.
    QCoro::Task<MethodResult> invoke(const QString &method, const QCborValue &args = {}) const;
    void invoke(const QString &method, const QCborValue &args, std::function<void(const MethodResult &)> onResult) const;
    // Sends without waiting for any answer.
    void post(const QString &method, const QCborValue &args = {}) const;

private:
    Messenger *m_messenger;
    QString m_name;
};

} // namespace engine
