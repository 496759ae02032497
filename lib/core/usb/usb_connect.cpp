#include "lib/core/usb/usb_connect.h"

#include "lib/core/usb/midi_transport.h"
#include "lib/core/usb/sysex_codec.h"

#include <QPointer>
#include <QRegularExpression>

namespace {

constexpr std::size_t kIdentityText = 24;

std::optional<std::int64_t> parseInteger(const QString &text)
{
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    static const QRegularExpression hex(QStringLiteral("^0[xX]([0-9a-fA-F]+)$"));
    bool ok = false;
    if (decimal.match(text).hasMatch()) {
        const qlonglong value = text.toLongLong(&ok, 10);
        if (ok)
            return value;
    } else if (const auto m = hex.match(text); m.hasMatch()) {
        const qlonglong value = m.captured(1).toLongLong(&ok, 16);
        if (ok)
            return value;
    }
    return std::nullopt;
}

Bytes requestBlock(std::uint8_t region, std::uint32_t address, std::size_t count)
{
    Bytes block{region};
    const Bytes a = SysexCodec::_le(address, 4);
    const Bytes n = SysexCodec::_le(count, 3);
    block.insert(block.end(), a.begin(), a.end());
    block.insert(block.end(), n.begin(), n.end());
    return block;
}

} // namespace

DeviceIdentity DeviceIdentity::parse(const Bytes &data)
{
    QString text;
    for (std::size_t i = 0; i < data.size() && i < kIdentityText && data[i] != 0; ++i)
        text.append(QChar(data[i]));
    const qsizetype underscore = text.indexOf(QLatin1Char('_'));
    if (underscore < 0)
        return DeviceIdentity{text.trimmed(), 1};
    const QString name = text.left(underscore).trimmed();
    const auto version = parseInteger(text.mid(underscore + 1).trimmed());
    return DeviceIdentity{name, version.value_or(1)};
}

Bytes UsbConnect::_le(std::uint64_t value, int count)
{
    return SysexCodec::_le(value, count);
}

bool UsbConnect::_validResponse(const std::optional<Bytes> &reply, std::uint8_t command)
{
    return reply && reply->size() > 6 && SysexCodec::packetCmd(*reply) == command && SysexCodec::verify(*reply);
}

bool UsbConnect::_respondsSuccess(const std::optional<Bytes> &reply)
{
    if (!reply)
        return false;
    if (SysexCodec::packetCmd(*reply) != SysexCodec::kStatus)
        return false;
    const Bytes data = SysexCodec::packetData(*reply);
    return !data.empty() && data[0] == 0;
}

QCoro::Task<std::optional<DeviceIdentity>> UsbConnect::queryNameAndVersion(std::chrono::milliseconds timeLimit)
{
    const auto reply = co_await m_transport->request(SysexCodec::queryPacket(), timeLimit);
    if (!_validResponse(reply, SysexCodec::kQuery))
        co_return std::nullopt;
    co_return DeviceIdentity::parse(SysexCodec::packetData(*reply));
}

QCoro::Task<std::optional<Bytes>> UsbConnect::flashRead(std::uint8_t region, std::uint32_t address, std::int64_t count)
{
    Bytes out;
    if (count <= 0)
        co_return out;
    out.reserve(static_cast<std::size_t>(count));
    QPointer<MidiTransport> transport(m_transport);
    std::size_t remaining = static_cast<std::size_t>(count);
    while (remaining > 0) {
        if (!transport)
            co_return std::nullopt;
        const std::size_t chunk = std::min(remaining, kReadChunk);
        const Bytes echo = requestBlock(region, address, chunk);
        const auto reply = co_await transport->request(SysexCodec::packet(SysexCodec::kRead, echo), kReadLimit);
        if (!_validResponse(reply, SysexCodec::kRead))
            co_return std::nullopt;
        const Bytes data = SysexCodec::packetData(*reply);
        if (data.size() < echo.size() || !std::equal(echo.begin(), echo.end(), data.begin()))
            co_return std::nullopt;
        if (data.size() < echo.size() + chunk)
            throw PacketError("read reply shorter than the bytes it announces");
        out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(echo.size()),
                   data.begin() + static_cast<std::ptrdiff_t>(echo.size() + chunk));
        address += static_cast<std::uint32_t>(chunk);
        remaining -= chunk;
    }
    co_return out;
}

QCoro::Task<bool> UsbConnect::flashWrite(std::uint8_t region, std::uint32_t address, Bytes bytes)
{
    QPointer<MidiTransport> transport(m_transport);
    std::size_t offset = 0;
    while (offset < bytes.size()) {
        if (!transport)
            co_return false;
        const std::size_t chunk = std::min(kWriteChunk, bytes.size() - offset);
        Bytes block = requestBlock(region, address, chunk);
        block.insert(block.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                     bytes.begin() + static_cast<std::ptrdiff_t>(offset + chunk));
        const auto reply = co_await transport->request(SysexCodec::packet(SysexCodec::kWrite, block), kWriteLimit);
        if (!_respondsSuccess(reply))
            co_return false;
        address += static_cast<std::uint32_t>(chunk);
        offset += chunk;
    }
    co_return true;
}

QCoro::Task<bool> UsbConnect::flashSave0(std::uint8_t region)
{
    const auto reply = co_await m_transport->request(SysexCodec::save0Packet(region), kWriteLimit);
    co_return _respondsSuccess(reply);
}

QCoro::Task<bool> UsbConnect::flashErase(std::uint32_t address)
{
    const auto reply = co_await m_transport->request(SysexCodec::erasePacket(address), kEraseLimit);
    co_return _respondsSuccess(reply);
}
