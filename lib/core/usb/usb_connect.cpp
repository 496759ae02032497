/*
 * Turns identity and flash commands into packets, sends each through the transport's request and
 * judges the reply. Reads and writes are cut into chunks that go strictly one after another: the
 * next is built only once the previous reply has passed its checks, so the first failure ends the
 * loop. A read reply must repeat its request header, while write, save and erase need a status
 * reply whose first data byte is zero.
 */
#include "lib/core/usb/usb_connect.h"

#include "lib/core/usb/sysex_codec.h"

namespace {

// Builds the 8-byte header that reads and writes share, low bytes first: region 1, address 0x1000,
// count 1009 gives 01 00 10 00 00 F1 03 00.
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

Bytes UsbConnect::_le(std::uint64_t value, int count)
{
    return SysexCodec::_le(value, count);
}

Bytes UsbConnect::writePacket(std::uint8_t region, std::uint32_t address, const Bytes &bytes)
{
    Bytes block = requestBlock(region, address, bytes.size());
    block.insert(block.end(), bytes.begin(), bytes.end());
    return SysexCodec::packet(SysexCodec::kWrite, block);
}

bool UsbConnect::_validResponse(const std::optional<Bytes> &reply, std::uint8_t command)
{
    // The size test runs before packetCmd, which throws on fewer than 3 bytes.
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

QCoro::Task<std::optional<DeviceIdentity>> UsbConnect::queryNameAndVersion(std::optional<std::chrono::milliseconds> timeLimit)
{
    if (!m_transport)
        co_return std::nullopt;
    const auto reply = co_await m_transport->request(SysexCodec::queryPacket(), timeLimit.value_or(m_limits.query));
    if (!_validResponse(reply, SysexCodec::kQuery))
        co_return std::nullopt;
    co_return DeviceIdentity::parse(SysexCodec::packetData(*reply));
}

QCoro::Task<std::optional<Bytes>> UsbConnect::flashRead(std::uint8_t region, std::uint32_t address, std::int64_t count)
{
    Bytes out;
    // Nothing to read gives an empty result, distinct from the none of a failure.
    if (count <= 0)
        co_return out;
    // The count is the caller's; memory grows with what really arrives.
    out.reserve(static_cast<std::size_t>(std::min<std::int64_t>(count, 1 << 20)));
    // The pointer and the limit are copied so that the loop reads no member after a suspension.
    QPointer<MidiTransport> transport(m_transport);
    const auto limit = m_limits.read;
    std::size_t remaining = static_cast<std::size_t>(count);
    while (remaining > 0) {
        if (!transport)
            co_return std::nullopt;
        // 2500 bytes are read as 1009, 1009 and 482.
        const std::size_t chunk = std::min(remaining, kReadChunk);
        const Bytes echo = requestBlock(region, address, chunk);
        const auto reply = co_await transport->request(SysexCodec::packet(SysexCodec::kRead, echo), limit);
        if (!_validResponse(reply, SysexCodec::kRead))
            co_return std::nullopt;
        const Bytes data = SysexCodec::packetData(*reply);
        // Must precede the comparison, which walks the whole echo length through data.
        if (data.size() < echo.size())
            throw PacketError("read reply too short for its echo");
        if (!std::equal(echo.begin(), echo.end(), data.begin()))
            co_return std::nullopt;
        if (data.size() < echo.size() + chunk)
            throw PacketError("read reply shorter than the bytes it announces");
        // Skips the 8 echo bytes and takes exactly the chunk; anything beyond it is ignored.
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
    const auto limit = m_limits.write;
    std::size_t offset = 0;
    // Empty input sends nothing and counts as success.
    while (offset < bytes.size()) {
        if (!transport)
            co_return false;
        const std::size_t chunk = std::min(kWriteChunk, bytes.size() - offset);
        const Bytes part(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                         bytes.begin() + static_cast<std::ptrdiff_t>(offset + chunk));
        const auto reply = co_await transport->request(writePacket(region, address, part), limit);
        // Chunks acknowledged before a failure are not undone.
        if (!_respondsSuccess(reply))
            co_return false;
        address += static_cast<std::uint32_t>(chunk);
        offset += chunk;
    }
    co_return true;
}

QCoro::Task<bool> UsbConnect::flashSave0(std::uint8_t region)
{
    if (!m_transport)
        co_return false;
    // This packet is a write header with address and count zero, which flashWrite never sends.
    const auto reply = co_await m_transport->request(SysexCodec::save0Packet(region), m_limits.write);
    co_return _respondsSuccess(reply);
}

QCoro::Task<bool> UsbConnect::flashErase(std::uint32_t address)
{
    if (!m_transport)
        co_return false;
    // Erase has its own limit, by default 30 seconds against 10 for a write.
    const auto reply = co_await m_transport->request(SysexCodec::erasePacket(address), m_limits.erase);
    co_return _respondsSuccess(reply);
}
