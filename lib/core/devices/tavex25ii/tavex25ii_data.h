#pragma once

#include "lib/core/data/model_blocks.h"
#include "lib/core/data/tavex25_records.h"

// The Tavex25II's memory: the Tavex25's 19-byte global block in region 4 and eight 2504-byte preset records
// in region 5 (no buttons; 16 knobs and 32 pads in two banks each). The records shared with the Tavex25
// have its layouts.

using Tavex25IIGlobData = Tavex25GlobData;
using Tavex25IIShift = Tavex25Shift;
using Tavex25IIArp = Tavex25Arp;
using Tavex25IIKeyData = Tavex25KeyData;
using Tavex25IIKnobData = Tavex25KnobData;
using Tavex25IIPitchData = Tavex25PitchData;
using Tavex25IIModData = Tavex25ModData;
using Tavex25IIPedalData = Tavex25PedalData;
using Tavex25IISysData = imagewalk::SysexSlot;

struct Tavex25IIPadData : SliderRecord {
    static constexpr int kSysexSize = 64;

    std::array<AddrUnsigned8Data, 3> color; // red, green, blue
    AddrUnsigned8Data ledLevel;
    Tavex25IISysData sys{kSysexSize};

    template <typename Self, typename V>
    static void walk(Self &self, V &v)
    {
        SliderRecord::walk(self, v);
        for (auto &c : self.color)
            v(c, 255);
        v(self.ledLevel, 255);
        Tavex25IISysData::walk(self.sys, v);
    }
};

struct Tavex25IIUsrData {
    static constexpr int kKnobs = 16;
    static constexpr int kPads = 32;

    Tavex25IIKeyData key;
    std::array<Tavex25IIKnobData, kKnobs> knobs;
    std::array<Tavex25IIPadData, kPads> pads;
    Tavex25IIPitchData pitch;
    Tavex25IIModData mod;
    Tavex25IIPedalData pedal;

    template <typename Self, typename V>
    static void walk(Self &self, V &v)
    {
        Tavex25IIKeyData::walk(self.key, v);
        for (auto &knob : self.knobs)
            Tavex25IIKnobData::walk(knob, v);
        for (auto &pad : self.pads)
            Tavex25IIPadData::walk(pad, v);
        walkTavex25Controllers(self, v);
    }
};

using Tavex25IIUsrListData = imagewalk::RecordList<Tavex25IIUsrData, Tavex25IIGlobData::kPresets, 2504, 5>;

namespace tavex25ii {
using Blocks = ModelBlocks<Tavex25IIGlobData, Tavex25IIUsrListData>;
} // namespace tavex25ii
