/*
 * Loads the Kanto image through the model's walk and translates between mode tiles and device mode
 * values.
 */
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
// Inverse of the table above: tile 2 writes mode 11, and mode 11 leads back to tile 2. Mode 12 is
// clamped to 11 first and lands there too.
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
