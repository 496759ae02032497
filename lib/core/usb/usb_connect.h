#pragma once

#include "lib/core/bytes.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>

class MidiTransport;

// The name and firmware version a device reports.
struct DeviceIdentity {
    QString name;
    std::int64_t version = 0;

    QString toString() const { return QStringLiteral("%1 (v%2)").arg(name).arg(version); }
    bool operator==(const DeviceIdentity &) const = default;

    // The identity reply's data block: text up to the first 0 byte (24 bytes at most), "name_version".
    static DeviceIdentity parse(const Bytes &data);
};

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

    explicit UsbConnect(MidiTransport *transport) : m_transport(transport) {}

    MidiTransport *transport() const { return m_transport; }

    QCoro::Task<std::optional<DeviceIdentity>> queryNameAndVersion(std::chrono::milliseconds timeLimit = kQueryLimit);
    QCoro::Task<std::optional<Bytes>> flashRead(std::uint8_t region, std::uint32_t address, std::int64_t count);
    QCoro::Task<bool> flashWrite(std::uint8_t region, std::uint32_t address, Bytes bytes);
    QCoro::Task<bool> flashSave0(std::uint8_t region);
    QCoro::Task<bool> flashErase(std::uint32_t address);

    static bool _validResponse(const std::optional<Bytes> &reply, std::uint8_t command);
    static bool _respondsSuccess(const std::optional<Bytes> &reply);
    static Bytes _le(std::uint64_t value, int count);

private:
    MidiTransport *m_transport;
};
