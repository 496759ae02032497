#include "lib/core/devices/kanto/kanto_data.h"

#include <QStringList>

#include <algorithm>

void KtModel::setData(const Bytes &image)
{
    if (image.size() != KtLayout::kImageSize)
        return;
    imagewalk::Decoder decoder{image};
    walk(*this, decoder);
}

AddrUnsigned8Data _u8(std::int64_t addr, std::int64_t data, std::int64_t maxVal)
{
    return AddrUnsigned8Data(data, addr, 0, maxVal);
}

namespace kanto {

namespace {
constexpr std::array<int, kTiles> kModeOfTile{0, 1, 11, 2, 3, 4, 5, 6, 7, 8, 9, 10};
constexpr std::array<int, 13> kTileOfMode{0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 2, 2};
} // namespace

int modeOfTile(int tile)
{
    return kModeOfTile[std::size_t(std::clamp(tile, 0, kTiles - 1))];
}

int tileOfMode(std::int64_t mode)
{
    return kTileOfMode[std::size_t(std::clamp<std::int64_t>(mode, 0, 11))];
}

} // namespace kanto

Bytes ktHexToBytes(const QString &text)
{
    QString digits;
    for (const QChar c : text) {
        if (c.isDigit() ? c.unicode() < 128 : (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')))
            digits.append(c);
        if (digits.size() >= 254)
            break;
    }
    Bytes buffer(kSysExBufferSize, 0);
    int pairs = 0;
    for (int i = 0; i + 1 < digits.size() && pairs < 127; i += 2)
        buffer[std::size_t(++pairs)] = static_cast<std::uint8_t>(digits.mid(i, 2).toUInt(nullptr, 16));
    buffer[0] = static_cast<std::uint8_t>(pairs);
    return buffer;
}

QString ktBytesToHex(const Bytes &buffer)
{
    if (buffer.empty() || buffer[0] == 0)
        return {};
    const std::size_t last = std::min<std::size_t>(buffer[0], buffer.size() - 1);
    QStringList pairs;
    for (std::size_t i = 1; i <= last; ++i)
        pairs << QStringLiteral("%1").arg(buffer[i], 2, 16, QLatin1Char('0')).toUpper();
    return pairs.join(QLatin1Char(' '));
}
