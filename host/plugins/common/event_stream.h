#pragma once

#include "engine/event_channel.h"

#include <QCborValue>

#include <optional>

// The platform end of one event channel: remembers the application's listening and sends to it.
class EventStream : public engine::StreamHandler
{
public:
    std::optional<engine::ChannelError> onListen(const QCborValue &, const engine::EventSink &sink) override
    {
        m_sink = sink;
        return std::nullopt;
    }
    void onCancel(const QCborValue &) override { m_sink.reset(); }

    void send(const QCborValue &event) const
    {
        if (m_sink)
            m_sink->success(event);
    }

private:
    std::optional<engine::EventSink> m_sink;
};
