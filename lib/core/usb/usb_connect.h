#pragma once

#include "lib/core/bytes.h"
#include "lib/core/usb/device_identity.h"
#include "lib/core/usb/midi_transport.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>

// The device's commands over one transport: identity, chunked read and write, commit, erase.
// Ordinary failures are none or false; a reply too short for what is read from it throws PacketError.
class UsbConnect
{
public:
    static constexpr std::size_t kReadChunk = 1009;
    static constexpr std::size_t kWriteChunk = 1024;
    static constexpr std::chrono::milliseconds kQueryLimit{1000};
    static constexpr std::chrono::milliseconds kReadLimit{2000};
    static constexpr std::chrono::milliseconds kWriteLimit{10000};
    static constexpr std::chrono::milliseconds kEraseLimit{30000};

    // The time limit of each exchange, per kind of command.
    struct TimeLimits {
        std::chrono::milliseconds query = kQueryLimit;
        std::chrono::milliseconds read = kReadLimit;
        std::chrono::milliseconds write = kWriteLimit;
        std::chrono::milliseconds erase = kEraseLimit;
    };

    explicit UsbConnect(MidiTransport *transport) : m_transport(transport) {}

    // Replaces the limits above (tests use short ones); queryNameAndVersion's argument still wins.
    void setTimeLimits(const TimeLimits &limits) { m_limits = limits; }
    const TimeLimits &timeLimits() const { return m_limits; }

    // None once the transport is gone; every command then fails at once.
    MidiTransport *transport() const { return m_transport.data(); }

    // Without a limit, the query limit of timeLimits().
    QCoro::Task<std::optional<DeviceIdentity>> queryNameAndVersion(std::optional<std::chrono::milliseconds> timeLimit = {});
    QCoro::Task<std::optional<Bytes>> flashRead(std::uint8_t region, std::uint32_t address, std::int64_t count);
    QCoro::Task<bool> flashWrite(std::uint8_t region, std::uint32_t address, Bytes bytes);
    QCoro::Task<bool> flashSave0(std::uint8_t region);
    QCoro::Task<bool> flashErase(std::uint32_t address);

    static bool _validResponse(const std::optional<Bytes> &reply, std::uint8_t command);
    static bool _respondsSuccess(const std::optional<Bytes> &reply);
    static Bytes _le(std::uint64_t value, int count);
    // One write packet (at most kWriteChunk bytes), as flashWrite sends each chunk.
    static Bytes writePacket(std::uint8_t region, std::uint32_t address, const Bytes &bytes);

private:
    QPointer<MidiTransport> m_transport;
    TimeLimits m_limits;
};
