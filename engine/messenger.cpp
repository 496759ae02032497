#include "engine/messenger.h"

#include <QCoreApplication>
#include <QPointer>

#include <memory>

namespace engine {

namespace {

// Answers none if the handler lets its reply go without answering, so a caller never waits forever.
class ReplyOnce
{
public:
    ReplyOnce(QPointer<Messenger> messenger, Messenger::ReplyHandler onReply)
        : m_messenger(std::move(messenger)), m_onReply(std::move(onReply)) {}
    ~ReplyOnce() { deliver(std::nullopt); }

    void deliver(std::optional<QByteArray> reply)
    {
        if (!m_onReply)
            return;
        // A messenger that is gone (the window closed with a call still queued) still answers its caller,
        // through the application's loop, so no waiter is left suspended.
        QObject *via = m_messenger ? static_cast<QObject *>(m_messenger.data()) : QCoreApplication::instance();
        if (!via)
            return;
        auto onReply = std::exchange(m_onReply, {});
        QMetaObject::invokeMethod(
            via, [onReply = std::move(onReply), reply = std::move(reply)] { onReply(reply); }, Qt::QueuedConnection);
    }

private:
    QPointer<Messenger> m_messenger;
    Messenger::ReplyHandler m_onReply;
};

} // namespace

Messenger::Messenger(QObject *parent) : QObject(parent) {}

void Messenger::setHandler(Side side, const QString &channel, Handler handler)
{
    setHandler(side, channel, std::move(handler), nullptr);
}

void Messenger::setHandler(Side side, const QString &channel, Handler handler, const void *owner)
{
    if (handler) {
        handlers(side).insert(channel, std::move(handler));
        owners(side).insert(channel, owner);
    } else {
        handlers(side).remove(channel);
        owners(side).remove(channel);
    }
}

bool Messenger::removeHandler(Side side, const QString &channel, const void *owner)
{
    if (!isHandlerOwner(side, channel, owner))
        return false;
    setHandler(side, channel, {});
    return true;
}

bool Messenger::isHandlerOwner(Side side, const QString &channel, const void *owner) const
{
    return handlers(side).contains(channel) && owners(side).value(channel) == owner;
}

bool Messenger::hasHandler(Side side, const QString &channel) const
{
    return handlers(side).contains(channel);
}

void Messenger::send(Side to, const QString &channel, const QByteArray &message, ReplyHandler onReply)
{
    auto once = std::make_shared<ReplyOnce>(QPointer<Messenger>(this), std::move(onReply));
    QMetaObject::invokeMethod(
        this,
        [this, to, channel, message, once]() mutable {
            const auto it = handlers(to).constFind(channel);
            if (it == handlers(to).constEnd()) {
                once->deliver(std::nullopt);
                return;
            }
            // Copy: the handler may replace itself while it runs.
            const Handler handler = it.value();
            handler(message, [once](const QByteArray &reply) { once->deliver(reply); });
        },
        Qt::QueuedConnection);
}

} // namespace engine
