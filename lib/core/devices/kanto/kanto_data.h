#pragma once

#include "lib/core/bytes.h"
#include "lib/core/data/addr_base_data.h"
#include "lib/core/data/model_blocks.h"
#include "lib/core/devices/foot/foot_code_record.h"

#include <QString>

#include <array>
#include <cstdint>

// The Kanto's slot record as the device stores it: the working mode and both banks, 161 bytes. Its SysEx
// buffers live elsewhere in the image (see the walk).
struct KtCustomDataStruct : FootCodeRecord {
    Bytes encodeForBle() const { return encodeCodes(); }
};

// The Kanto's image (region 4 from address 0): its size and counts. Addresses come from the walk.
struct KtLayout {
    static constexpr std::size_t kImageSize = 1858;
    static constexpr int kSlots = 5;         // A, B, C, D and the pedal
    static constexpr int kSysExSlots = 4;    // the pedal has no SysEx buffers
    static constexpr int kKeys = 4;
};

// A custom-keyboard key: its key index, then three bytes the editor keeps as they are.
struct KtKeyboardKey {
    AddrUnsigned8Data index;
    Bytes kept = Bytes(3, 0);
};

// The Kanto's parameter image.
struct KtModel {
    AddrUnsigned8Data mode{0, 0, 0, 12};
    AddrUnsigned8Data sendChannel{0, 0, 0, 15};
    AddrUnsigned8Data interfaceType{0, 0, 0, 1};
    std::array<FootSlotPair, KtLayout::kSlots> slotPairs;  // `slots` is a Qt keyword
    std::array<KtCustomDataStruct, KtLayout::kSlots> records;
    std::array<KtKeyboardKey, KtLayout::kKeys> keyboardKeys;

    KtModel() = default;
    KtModel(const KtModel &) = delete;
    KtModel &operator=(const KtModel &) = delete;

    // The image in order: the layout of the whole model.
    template <typename Self, typename V>
    static void walk(Self &self, V &v)
    {
        v(self.mode, 12);
        v(self.sendChannel, 15);
        for (auto &pair : self.slotPairs) {
            v(pair.function, 255);
            v(pair.visual, 255);
        }
        v(self.interfaceType, 1);
        for (auto &record : self.records)
            FootCodeRecord::walkCodes(record, v, 4);
        for (int s = 0; s < KtLayout::kSysExSlots; ++s)
            FootSysexBuffer::walk(self.records[std::size_t(s)].sysExA, v);
        for (int s = 0; s < KtLayout::kSysExSlots; ++s)
            FootSysexBuffer::walk(self.records[std::size_t(s)].sysExB, v);
        for (auto &key : self.keyboardKeys) {
            v(key.index, 255);
            v(key.kept);
        }
    }

    // Decodes an image of exactly 1858 bytes; any other length is ignored.
    void setData(const Bytes &image);
    Bytes exportData() const { return imagewalk::encode(*this); }
};

// One cell with its value, address and maximum.
AddrUnsigned8Data _u8(std::int64_t addr = 0, std::int64_t data = 0, std::int64_t maxVal = 255);

// The twelve mode tiles and the device's mode values.
namespace kanto {
inline constexpr int kTiles = 12;
// The device value a tile writes.
int modeOfTile(int tile);
// The tile shown for a device value (clamped first).
int tileOfMode(std::int64_t mode);

using Blocks = ModelBlocks<KtModel>;
} // namespace kanto
