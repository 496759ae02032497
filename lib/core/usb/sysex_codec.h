#pragma once

#include "lib/core/bytes.h"

#include <cstdint>
#include <stdexcept>

// A packet is too short for the field that is read from it.
class PacketError : public std::out_of_range
{
public:
    using std::out_of_range::out_of_range;
};

// Builds and checks protocol packets (00 59, command, 24-bit length, data, checksum) and converts
// them to and from their SysEx form, where the 8-bit stream travels as 7-bit groups, low bits first.
class SysexCodec
{
public:
    SysexCodec() = delete;

    static constexpr std::uint8_t kQuery = 0x11;
    static constexpr std::uint8_t kErase = 0x21;
    static constexpr std::uint8_t kWrite = 0x22;
    static constexpr std::uint8_t kRead = 0x23;
    static constexpr std::uint8_t kStatus = 0x00;

    static Bytes packet(std::uint8_t command, const Bytes &data);
    static std::uint8_t checksum(const Bytes &bytes);
    static std::uint8_t checksum(const std::uint8_t *bytes, std::size_t count);
    // Callers test that the packet holds more than 6 bytes first.
    static bool verify(const Bytes &packet);
    static std::uint8_t packetCmd(const Bytes &packet);
    static Bytes packetData(const Bytes &packet);
    static std::uint32_t _readLe(const Bytes &packet);
    static Bytes _le(std::uint64_t value, int count);

    static Bytes queryPacket();
    static Bytes save0Packet(std::uint8_t region);
    static Bytes erasePacket(std::uint32_t address);

    static Bytes toMidi(const Bytes &packet);
    static Bytes fromMidi(const Bytes &message);
    static Bytes fromMidi(const std::uint8_t *message, std::size_t count);
};
