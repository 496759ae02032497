/*
 * Asks the platform side for the application's version over a method channel; a failed call or an
 * answer that is not text gives none.
 */
#include "lib/core/platform/app_version.h"

#include "engine/method_channel.h"
#include "engine/platform_channels.h"

#include <QDebug>

AppVersion::AppVersion(engine::Messenger *messenger)
    : m_channel(std::make_unique<engine::MethodChannel>(messenger, QString::fromLatin1(engine::channels::kVersion)))
{
}

// Defaulted here, where engine::MethodChannel is included, since deleting the owned channel needs
// its complete type.
AppVersion::~AppVersion() = default;

QCoro::Task<std::optional<QString>> AppVersion::version()
{
    const engine::MethodResult result = co_await m_channel->invoke(QStringLiteral("version"));
    if (!result.isSuccess()) {
        qDebug().noquote() << "version plug-in failed:" << result.error().message;
        co_return std::nullopt;
    }
    if (!result.value().isString())
        co_return std::nullopt;
    co_return result.value().toString();
}
