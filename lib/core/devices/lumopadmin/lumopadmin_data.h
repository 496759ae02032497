#pragma once

#include "lib/core/bytes.h"
#include "lib/core/data/addr_base_data.h"
#include "lib/core/data/image_walk.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

// The LumoPadMin's memory: a 12-byte global block in region 4 (with the pad bank of each preset) and four
// 4723-byte presets in region 5, both at address 0. Every cell carries its own address; the walks below are
// the layouts.

struct LumoPadMinGlobData {
    static constexpr std::uint8_t kRegion = 4;
    static constexpr std::size_t kSize = 12;
    static constexpr int kPresets = 4;
    static constexpr int kBanks = 7;

    AddrUnsigned16Data tempo;
    AddrUnsigned8Data swing;
    AddrUnsigned8Data time;
    AddrUnsigned8Data sync;
    AddrUnsigned8Data latch;
    AddrUnsigned8Data preset;
    std::array<AddrUnsigned8Data, kPresets> padBank; // one per preset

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
        for (auto &bank : self.padBank)
            v(bank, 255);
    }

    // Only a list of exactly the block's size is taken; any other changes nothing.
    void setData(const Bytes &bytes)
    {
        if (bytes.size() == kSize)
            imagewalk::decode(*this, bytes);
    }

    // The shown and edited preset: byte 7 clamped to 0..3.
    int presetIndex() const { return int(std::clamp<std::int64_t>(preset.data, 0, kPresets - 1)); }
    // The pad bank cell of the shown preset.
    AddrUnsigned8Data &padBankCell() { return padBank[std::size_t(presetIndex())]; }
    // The bank in effect: that cell clamped to 0..6.
    int bankIndex() const
    {
        return int(std::clamp<std::int64_t>(padBank[std::size_t(presetIndex())].data, 0, kBanks - 1));
    }
};

using LumoPadMinSysData = imagewalk::SysexSlot;

struct LumoPadMinPadData {
    static constexpr std::size_t kSysexSize = 32;

    AddrUnsigned8Data type;
    AddrUnsigned8Data channel;
    std::array<AddrUnsigned8Data, 3> values;
    std::array<AddrUnsigned8Data, 3> color; // red, green, blue
    AddrUnsigned8Data led;
    LumoPadMinSysData sys{kSysexSize};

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
        LumoPadMinSysData::walk(self.sys, v);
    }
};

struct LumoPadMinUsrData {
    static constexpr int kPads = 112;
    static constexpr int kPositions = 16;

    std::array<LumoPadMinPadData, kPads> pads; // bank b: records 16 b .. 16 b + 15
    std::array<AddrUnsigned8Data, kPositions> map; // per pad position: 0 a pad, n a control with function n - 1
    AddrUnsigned8Data padCurve;
    AddrUnsigned8Data aftertouch;

    template <typename Self, typename V>
    static void walk(Self &self, V &v)
    {
        for (auto &pad : self.pads)
            LumoPadMinPadData::walk(pad, v);
        for (auto &entry : self.map)
            v(entry, 255);
        v(imagewalk::Skip{1}); // a signed byte the editor never keeps
        v(self.padCurve, 255);
        v(self.aftertouch, 255);
    }

    // The record a pad position plays in a bank.
    static int recordIndex(int bank, int position) { return std::clamp(bank * kPositions + position, 0, kPads - 1); }
};

struct LumoPadMinUsrListData {
    static constexpr std::uint8_t kRegion = 5;
    static constexpr int kPresets = LumoPadMinGlobData::kPresets;
    static constexpr std::size_t kPresetSize = 4723;
    static constexpr std::size_t kSize = kPresets * kPresetSize;

    std::array<LumoPadMinUsrData, kPresets> presets;

    template <typename Self, typename V>
    static void walk(Self &self, V &v)
    {
        for (auto &preset : self.presets)
            LumoPadMinUsrData::walk(preset, v);
    }

    // Only a list of exactly the block's size is taken; any other changes nothing.
    void setData(const Bytes &bytes)
    {
        if (bytes.size() == kSize)
            imagewalk::decode(*this, bytes);
    }
};
