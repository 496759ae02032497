#pragma once

#include "lib/core/data/model_blocks.h"
#include "lib/core/data/pocket_pads.h"

#include <array>
#include <cstdint>

// The ZemraPadMin's memory: an 8-byte global block in region 4 and four 2931-byte presets in region 5, each
// 112 pad records (seven banks of 16), the slot map, the pad bank, the pad curve and aftertouch.

struct ZemraPadMinGlobData : pocket_pads::RepeatHead {
    static constexpr std::uint8_t kRegion = 4;
    static constexpr std::size_t kSize = 8;
    static constexpr std::array<std::uint8_t, kSize> kFactory{120, 0, 50, 4, 0, 0, 0, 0};

    template <typename Self, typename V>
    static void walk(Self &self, V &v)
    {
        pocket_pads::RepeatHead::walk(self, v);
    }

    void setData(const Bytes &bytes) { imagewalk::decodeExact(*this, bytes, kSize); }
};

using ZemraPadMinPadData = pocket_pads::PadData<16>;

struct ZemraPadMinUsrData {
    std::array<ZemraPadMinPadData, pocket_pads::kRecords> pads;
    std::array<AddrUnsigned8Data, pocket_pads::kPads> map;
    imagewalk::PlainSigned8 padBank; // the byte as read: 0xFF is 255
    AddrUnsigned8Data padCurve;
    AddrUnsigned8Data aftertouch;

    template <typename Self, typename V>
    static void walk(Self &self, V &v)
    {
        for (auto &pad : self.pads)
            ZemraPadMinPadData::walk(pad, v);
        for (auto &entry : self.map)
            v(entry, 255);
        v(self.padBank);
        v(self.padCurve, 255);
        v(self.aftertouch, 255);
    }

    int bank() const { return pocket_pads::bankOf(padBank.data); }
};

using ZemraPadMinUsrListData = pocket_pads::PresetList<ZemraPadMinUsrData, 2931>;

namespace zemra_pad_min {
using Blocks = ModelBlocks<ZemraPadMinGlobData, ZemraPadMinUsrListData>;
} // namespace zemra_pad_min
