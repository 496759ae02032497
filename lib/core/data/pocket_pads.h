#pragma once

#include "lib/core/bytes.h"
#include "lib/core/data/addr_base_data.h"
#include "lib/core/data/image_walk.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

// What the 4 x 4 pocket pad controllers share: the note-repeat head of their global block, the pad record
// (with a SysEx slot of the model's size), the slot map and the way a display slot finds its pad record.
namespace pocket_pads {

inline constexpr int kPads = 16;
inline constexpr int kBanks = 7;
inline constexpr int kRecords = kPads * kBanks;
inline constexpr int kPresets = 4;

// Display slot s (row by row from the top-left) shows physical position kSlotPositions[s] (0 bottom-left);
// the same order is the tile order of every 4 x 4 pad calibration.
inline constexpr std::array<int, kPads> kSlotPositions{12, 13, 14, 15, 8, 9, 10, 11, 4, 5, 6, 7, 0, 1, 2, 3};

inline int positionOf(int slot)
{
    return kSlotPositions[std::size_t(std::clamp(slot, 0, kPads - 1))];
}

// A stored bank byte as the bank the positions play: clamped to the seven banks.
inline int bankOf(std::int64_t value)
{
    return int(std::clamp<std::int64_t>(value, 0, kBanks - 1));
}

// The pad record a display slot plays in a bank.
inline int recordOf(int bank, int slot)
{
    return std::clamp(bankOf(bank) * kPads + positionOf(slot), 0, kRecords - 1);
}

// A slot-map entry: 0 plays the pad record, n >= 1 makes the position a control key with function n - 1.
inline constexpr int kFunctions = 8;

template <std::size_t SysexSize>
struct PadData {
    static constexpr std::size_t kSysexSize = SysexSize;

    AddrUnsigned8Data type;
    AddrUnsigned8Data channel;
    std::array<AddrUnsigned8Data, 3> values;
    std::array<AddrUnsigned8Data, 3> color; // red, green, blue
    AddrUnsigned8Data led;
    imagewalk::SysexSlot sys{SysexSize};

    template <typename Self, typename V>
    static void walk(Self &self, V &v)
    {
        v(self.type, 255);
        v(self.channel, 255);
        for (auto &value : self.values)
            v(value, 255);
        for (auto &c : self.color)
            v(c, 255);
        v(self.led, 255);
        imagewalk::SysexSlot::walk(self.sys, v);
    }
};

// Bytes 0..7 of the global block: the note-repeat settings and the device's current preset (byte 6 unused).
struct RepeatHead {
    AddrUnsigned16Data tempo;
    AddrUnsigned8Data swing;
    AddrUnsigned8Data time;
    AddrUnsigned8Data sync;
    AddrUnsigned8Data latch;
    AddrUnsigned8Data preset;

    template <typename Self, typename V>
    static void walk(Self &self, V &v)
    {
        v(self.tempo);
        v(self.swing, 255);
        v(self.time, 255);
        v(self.sync, 255);
        v(self.latch, 255);
        v(imagewalk::Skip{1});
        v(self.preset, 255);
    }

    // The shown and edited preset: the preset byte clamped to the four presets.
    int presetIndex() const { return int(std::clamp<std::int64_t>(preset.data, 0, kPresets - 1)); }
};

// The user block: the four presets one after the other in region 5, each `PresetSize` bytes.
template <typename Preset, std::size_t PresetSize>
struct PresetList : imagewalk::RecordList<Preset, kPresets, PresetSize, 5> {
    // Only a block of exactly the four presets is taken.
    void setData(const Bytes &bytes) { imagewalk::decodeExact(*this, bytes, this->kSize); }
};

} // namespace pocket_pads
