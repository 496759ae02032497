/*
 * Sends a single "enable" call over a method channel and handles its answer in a callback. The
 * callback captures nothing, so it does not depend on this object when the answer arrives.
 */
#include "lib/core/platform/sleep_inhibitor.h"

#include "engine/method_channel.h"
#include "engine/platform_channels.h"

#include <QDebug>

SleepInhibitor::SleepInhibitor(engine::Messenger *messenger)
    : m_channel(
          std::make_unique<engine::MethodChannel>(messenger, QString::fromLatin1(engine::channels::kSleepInhibitor)))
{
}

SleepInhibitor::~SleepInhibitor() = default;

void SleepInhibitor::enable()
{
    m_channel->invoke(QStringLiteral("enable"), {}, [](const engine::MethodResult &result) {
        if (!result.isSuccess())
            qDebug().noquote() << "display-sleep inhibitor failed:" << result.error().message;
    });
}
