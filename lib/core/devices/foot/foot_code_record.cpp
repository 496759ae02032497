#include "lib/core/devices/foot/foot_code_record.h"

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
