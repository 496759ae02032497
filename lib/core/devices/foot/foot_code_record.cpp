/*
 * Moves foot-switch codes and their SysEx buffers between cells, bytes and hexadecimal text.
 * Encoding runs the header's walks with an encoder, so those walks fix the byte order. Text passes
 * through a 128-byte count-first buffer, the same form setBuffer() takes.
 */
#include "lib/core/devices/foot/foot_code_record.h"

#include "lib/core/midi/sysex_text.h"

#include <algorithm>

void KtMidiCodeStruct::reset()
{
    enabled.data = 0;
    channel.data = 0;
    type.data = 0;
    data1.data = 0;
    data2.data = 0;
}

KtMidiCodeStruct &KtMidiCodeStruct::copyFrom(const KtMidiCodeStruct &other)
{
    enabled.data = other.enabled.data;
    channel.data = other.channel.data;
    type.data = other.type.data;
    data1.data = other.data1.data;
    data2.data = other.data2.data;
    return *this;
}

Bytes FootSysexBuffer::buffer() const
{
    return imagewalk::encode(*this);
}

void FootSysexBuffer::setBuffer(const Bytes &buffer)
{
    if (buffer.size() != kSysExBufferSize)
        return;
    length.data = buffer[0];
    // All 127 bytes after the count are copied, including those beyond the count.
    std::copy(buffer.begin() + 1, buffer.end(), bytes.begin());
}

Bytes FootCodeRecord::encodeCodes() const
{
    Bytes out;
    out.reserve(kCodesSize);
    imagewalk::Encoder encoder{out};
    walkCodes(*this, encoder, 255);
    return out;
}

Bytes FootCodeRecord::encodeWhole() const
{
    Bytes out;
    out.reserve(kWholeSize);
    imagewalk::Encoder encoder{out};
    walkWhole(*this, encoder, 255);
    return out;
}

Bytes ktHexToBytes(const QString &text)
{
    const Bytes message = sysextext::toBytes(text, kSysExBufferSize - 1);
    Bytes buffer(kSysExBufferSize, 0);
    // The message is capped at 127 bytes, so its length fits one byte; the unused tail stays zero.
    buffer[0] = static_cast<std::uint8_t>(message.size());
    std::copy(message.begin(), message.end(), buffer.begin() + 1);
    return buffer;
}

QString ktBytesToHex(const Bytes &buffer)
{
    if (buffer.empty())
        return {};
    // A count larger than the buffer holds is cut: 3 bytes with count 9 yield 2.
    const std::size_t count = std::min<std::size_t>(buffer[0], buffer.size() - 1);
    // The field's text without the blank after the last pair.
    return sysextext::toText(Bytes(buffer.begin() + 1, buffer.begin() + 1 + std::ptrdiff_t(count)), count).trimmed();
}
