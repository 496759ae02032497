/*
 * Loads the KantoPlus image through its walk, encodes the pedal codes on their own and converts
 * modifier bytes.
 */
#include "lib/core/devices/kanto_plus/kanto_plus_data.h"

#include "lib/core/platform/file_stamp.h"

#include <algorithm>

void KtpModel::setData(const Bytes &image)
{
    if (image.size() != KtpLayout::kImageSize)
        return;
    imagewalk::Decoder decoder{image};
    walk(*this, decoder);
}

Bytes KtpModel::encodePedalCodes() const
{
    Bytes out;
    out.reserve(KtpLayout::kPedalSize);
    imagewalk::Encoder encoder{out};
    for (const auto &code : pedalCodes)
        KtMidiCodeStruct::walk(code, encoder);
    return out;
}

AddrUnsigned8Data u8(std::int64_t addr, std::int64_t data, std::int64_t maxVal, std::int64_t minVal)
{
    // The constructor takes the value before the address, unlike this function.
    return AddrUnsigned8Data(data, addr, minVal, maxVal);
}

namespace ktp {

int modifierOfByte(std::int64_t byte)
{
    // Byte 64 gives 2; bytes up to 62 give 0 and those above 66 give 4.
    return byte == 0 ? 0 : int(std::clamp<std::int64_t>(byte - 62, 0, 4));
}

std::uint8_t byteOfModifier(int value)
{
    // Only 0 gives byte 0: 2 gives 64, and a negative value is raised to 1, giving 63.
    return value == 0 ? 0 : static_cast<std::uint8_t>(std::clamp(value, 1, 4) + 62);
}

QString suggestedFileName(const QDateTime &when, int microsecondsInMilli)
{
    return QStringLiteral("KantoPlus_%1.ktp").arg(fileTimeStamp(when, microsecondsInMilli));
}

} // namespace ktp
