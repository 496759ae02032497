#pragma once

#include <memory>

namespace engine {
class Messenger;
class MethodChannel;
} // namespace engine

// The application's client of the host's display-sleep inhibitor.
class SleepInhibitor
{
public:
    explicit SleepInhibitor(engine::Messenger *messenger);
    ~SleepInhibitor();

    // Asks the host to keep the display awake; does not wait. A refusal is only logged.
    void enable();

private:
    std::unique_ptr<engine::MethodChannel> m_channel;
};
