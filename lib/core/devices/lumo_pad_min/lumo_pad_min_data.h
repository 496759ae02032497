#pragma once

#include "lib/core/data/model_blocks.h"
#include "lib/core/data/pocket_pads.h"

#include <array>
#include <cstdint>

// The LumoPadMin's memory: a 12-byte global block in region 4, which also keeps the pad bank of each preset,
// and four 4723-byte presets in region 5, each 112 pad records (seven banks of 16) with 32-byte SysEx slots,
// the slot map, the pad curve and aftertouch.

struct LumoPadMinGlobData : pocket_pads::RepeatHead {
    static constexpr std::uint8_t kRegion = 4;
    static constexpr std::size_t kSize = 12;

    std::array<AddrUnsigned8Data, pocket_pads::kPresets> padBank; // bytes 8..11, one per preset

    template <typename Self, typename V>
    static void walk(Self &self, V &v)
    {
        pocket_pads::RepeatHead::walk(self, v);
        for (auto &bank : self.padBank)
            v(bank, 255);
    }

    void setData(const Bytes &bytes) { imagewalk::decodeExact(*this, bytes, kSize); }

    // The pad bank cell of the shown preset.
    AddrUnsigned8Data &padBankCell() { return padBank[std::size_t(presetIndex())]; }
    const AddrUnsigned8Data &padBankCell() const { return padBank[std::size_t(presetIndex())]; }
};

using LumoPadMinPadData = pocket_pads::PadData<32>;
using LumoPadMinSysData = imagewalk::SysexSlot;

struct LumoPadMinUsrData {
    std::array<LumoPadMinPadData, pocket_pads::kRecords> pads;
    std::array<AddrUnsigned8Data, pocket_pads::kPads> map;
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
};

using LumoPadMinUsrListData = pocket_pads::PresetList<LumoPadMinUsrData, 4723>;

namespace lumo_pad_min {
using Blocks = ModelBlocks<LumoPadMinGlobData, LumoPadMinUsrListData>;
} // namespace lumo_pad_min
