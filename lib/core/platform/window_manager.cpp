/*
 * Packs each window operation into a named method call with CBOR arguments and sends it to the
 * host. All of them go through call(), which waits for the answer and turns a failure into a debug
 * line and false, so callers test a result where other channel clients throw.
 */
#include "lib/core/platform/window_manager.h"

#include "engine/method_channel.h"
#include "engine/platform_channels.h"

#include <QCborMap>
#include <QDebug>

namespace {

QCborMap valueArgs(bool value)
{
    QCborMap args;
    args.insert(QStringLiteral("value"), value);
    return args;
}

} // namespace

WindowManager::WindowManager(engine::Messenger *messenger)
    : m_channel(std::make_unique<engine::MethodChannel>(messenger, QString::fromLatin1(engine::channels::kWindow)))
{
}

WindowManager::~WindowManager() = default;

// Method and arguments are taken by value because callers pass temporaries, which would be gone
// once the coroutine suspends.
QCoro::Task<bool> WindowManager::call(QString method, QCborValue args)
{
    const engine::MethodResult result = co_await m_channel->invoke(method, args);
    if (!result.isSuccess())
        qDebug().noquote() << "window manager" << method << "failed:" << result.error().message;
    co_return result.isSuccess();
}

QCoro::Task<bool> WindowManager::ensureInitialized()
{
    return call(QStringLiteral("ensureInitialized"), {});
}

QCoro::Task<bool> WindowManager::setSize(QSize size)
{
    QCborMap args;
    args.insert(QStringLiteral("width"), size.width());
    args.insert(QStringLiteral("height"), size.height());
    return call(QStringLiteral("setSize"), args);
}

QCoro::Task<bool> WindowManager::center()
{
    return call(QStringLiteral("center"), {});
}

// Not a coroutine itself: the title is copied into the arguments before this returns, so the
// reference need not outlive the call.
QCoro::Task<bool> WindowManager::setTitle(const QString &title)
{
    QCborMap args;
    args.insert(QStringLiteral("title"), title);
    return call(QStringLiteral("setTitle"), args);
}

QCoro::Task<bool> WindowManager::setResizable(bool value)
{
    return call(QStringLiteral("setResizable"), valueArgs(value));
}

QCoro::Task<bool> WindowManager::setMaximizable(bool value)
{
    return call(QStringLiteral("setMaximizable"), valueArgs(value));
}

QCoro::Task<bool> WindowManager::show()
{
    return call(QStringLiteral("show"), {});
}

QCoro::Task<bool> WindowManager::focus()
{
    return call(QStringLiteral("focus"), {});
}

QCoro::Task<bool> WindowManager::setSizeCentered(QSize size)
{
    // Each step is awaited before the next, and centring is tried even when sizing failed; the
    // answer is true only if both worked. The manager must outlive the task, since center() is
    // called on it after the first wait.
    const bool sized = co_await setSize(size);
    const bool centred = co_await center();
    co_return sized && centred;
}
