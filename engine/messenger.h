#pragma once

#include "engine/engine_export.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace engine {

// Carries encoded messages between the application side and the platform side.
// Every delivery goes through the event loop, so neither side ever runs inside the other's call.
class ENGINE_EXPORT Messenger : public QObject
{
    Q_OBJECT

public:
    enum class Side { App, Platform };
    using Reply = std::function<void(const QByteArray &)>;
    using Handler = std::function<void(const QByteArray &message, Reply reply)>;
    using ReplyHandler = std::function<void(std::optional<QByteArray>)>;

    explicit Messenger(QObject *parent = nullptr);

    // An empty handler removes the channel from that side.
    void setHandler(Side side, const QString &channel, Handler handler);
    bool hasHandler(Side side, const QString &channel) const;
    // The same, with an owner: removeHandler then removes the handler only while that owner's is the one set,
    // so an owner whose handler was replaced cannot remove its successor's.
    void setHandler(Side side, const QString &channel, Handler handler, const void *owner);
    bool removeHandler(Side side, const QString &channel, const void *owner);
    bool isHandlerOwner(Side side, const QString &channel, const void *owner) const;

    // onReply gets none when no handler listens on the channel, or when the handler
    // dropped its reply without answering.
    void send(Side to, const QString &channel, const QByteArray &message, ReplyHandler onReply = {});

private:
    QHash<QString, Handler> &handlers(Side side) { return side == Side::App ? m_app : m_platform; }
    const QHash<QString, Handler> &handlers(Side side) const { return side == Side::App ? m_app : m_platform; }

    QHash<QString, const void *> &owners(Side side) { return side == Side::App ? m_appOwners : m_platformOwners; }
    const QHash<QString, const void *> &owners(Side side) const
    {
        return side == Side::App ? m_appOwners : m_platformOwners;
    }

    QHash<QString, Handler> m_app;
    QHash<QString, Handler> m_platform;
    QHash<QString, const void *> m_appOwners;
    QHash<QString, const void *> m_platformOwners;
};

} // namespace engine
