#include "lib/core/usb/sysex_codec.h"

namespace {

constexpr std::size_t kHeader = 6;

} // namespace

Bytes SysexCodec::packet(std::uint8_t command, const Bytes &data)
{
    Bytes out;
    out.reserve(data.size() + 7);
    out.push_back(0x00);
    out.push_back(0x59);
    out.push_back(command);
    const Bytes length = _le(data.size(), 3);
    out.insert(out.end(), length.begin(), length.end());
    out.insert(out.end(), data.begin(), data.end());
    out.push_back(checksum(data));
    return out;
}

std::uint8_t SysexCodec::checksum(const std::uint8_t *bytes, std::size_t count)
{
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < count; ++i)
        sum = static_cast<std::uint8_t>(sum + bytes[i]);
    return static_cast<std::uint8_t>(~sum);
}

std::uint8_t SysexCodec::checksum(const Bytes &bytes)
{
    return checksum(bytes.data(), bytes.size());
}

bool SysexCodec::verify(const Bytes &packet)
{
    if (packet.size() < kHeader)
        return false;
    const std::size_t n = _readLe(packet);
    if (packet.size() < kHeader + n + 1)
        return false;
    return packet[kHeader + n] == checksum(packet.data() + kHeader, n);
}

std::uint8_t SysexCodec::packetCmd(const Bytes &packet)
{
    if (packet.size() < 3)
        throw PacketError("packet too short for its command");
    return packet[2];
}

Bytes SysexCodec::packetData(const Bytes &packet)
{
    const std::size_t n = _readLe(packet);
    if (packet.size() < kHeader + n)
        throw PacketError("packet too short for its data");
    return Bytes(packet.begin() + kHeader, packet.begin() + static_cast<std::ptrdiff_t>(kHeader + n));
}

std::uint32_t SysexCodec::_readLe(const Bytes &packet)
{
    if (packet.size() < kHeader)
        throw PacketError("packet too short for its length");
    return packet[3] | (packet[4] << 8) | (packet[5] << 16);
}

Bytes SysexCodec::_le(std::uint64_t value, int count)
{
    Bytes out(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF);
    return out;
}

Bytes SysexCodec::queryPacket()
{
    return packet(kQuery, {});
}

Bytes SysexCodec::save0Packet(std::uint8_t region)
{
    return packet(kWrite, {region, 0, 0, 0, 0, 0, 0, 0});
}

Bytes SysexCodec::erasePacket(std::uint32_t address)
{
    Bytes data{0x05};
    const Bytes le = _le(address, 4);
    data.insert(data.end(), le.begin(), le.end());
    return packet(kErase, data);
}

Bytes SysexCodec::toMidi(const Bytes &packet)
{
    Bytes out;
    out.reserve(2 + (packet.size() * 8 + 6) / 7);
    out.push_back(0xF0);
    std::uint32_t acc = 0;
    int bits = 0;
    for (const std::uint8_t byte : packet) {
        acc |= std::uint32_t(byte) << bits;
        bits += 8;
        while (bits >= 7) {
            out.push_back(static_cast<std::uint8_t>(acc & 0x7F));
            acc >>= 7;
            bits -= 7;
        }
    }
    if (bits != 0)
        out.push_back(static_cast<std::uint8_t>(acc & 0x7F));
    out.push_back(0xF7);
    return out;
}

Bytes SysexCodec::fromMidi(const std::uint8_t *message, std::size_t count)
{
    Bytes out;
    out.reserve(count * 7 / 8 + 1);
    // Input bytes are not masked to 7 bits; a wide accumulator keeps every bit the rule combines.
    std::uint32_t acc = 0;
    int bits = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t byte = message[i];
        if (byte == 0xF0)
            continue;
        if (byte == 0xF7)
            break;
        acc |= std::uint32_t(byte) << bits;
        if (bits + 7 < 8) {
            bits += 7;
        } else {
            out.push_back(static_cast<std::uint8_t>(acc & 0xFF));
            acc >>= 8;
            bits = bits + 7 - 8;
        }
    }
    return out;
}

Bytes SysexCodec::fromMidi(const Bytes &message)
{
    return fromMidi(message.data(), message.size());
}
