#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace engine {
class Messenger;
class MethodChannel;
} // namespace engine

// The application's client of the host's version plug-in: the version text, such as "1.4.2".
class AppVersion
{
public:
    explicit AppVersion(engine::Messenger *messenger);
    ~AppVersion();

    // None when the host answered no text.
    QCoro::Task<std::optional<QString>> version();

private:
    std::unique_ptr<engine::MethodChannel> m_channel;
};
