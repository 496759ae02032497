/*
 * Describes the device's memory as nested records whose walk functions visit the cells in byte
 * order. A visitor passed to the outer walk is handed down through each nested record, so the
 * order of the calls, not of the member declarations, fixes each cell's offset. The aliases at the
 * end combine the preset list with the global block.
 */
#pragma once

#include "lib/core/data/addr_base_data.h"
#include "lib/core/data/control_records.h"
#include "lib/core/data/image_walk.h"
#include "lib/core/data/model_blocks.h"
#include "lib/core/data/tavex25_records.h"

#include <array>
#include <cstdint>

// The Tavex25's memory: a 19-byte global block in region 4 and eight 474-byte preset records in region 5.
// Every cell carries its own address; the walks below are the layouts.

using Tavex25SysData = imagewalk::SysexSlot;

// The slider fields come first in the image and the SysEx slot follows them.
struct Tavex25BtnData : SliderRecord {
    static constexpr int kSysexSize = 64;

    Tavex25SysData sys{kSysexSize};

    template <typename Self, typename V>
    static void walk(Self &self, V &v)
    {
        SliderRecord::walk(self, v);
        Tavex25SysData::walk(self.sys, v);
    }
};

// Unlike a button, a pad has no SysEx slot here; three colour bytes follow the slider fields.
struct Tavex25PadData : SliderRecord {
    std::array<AddrUnsigned8Data, 3> color; // red, green, blue

    template <typename Self, typename V>
    static void walk(Self &self, V &v)
    {
        SliderRecord::walk(self, v);
        for (auto &c : self.color)
            v(c, 255);
    }
};

struct Tavex25UsrData {
    static constexpr int kButtons = 3;
    static constexpr int kKnobs = 16;
    static constexpr int kPads = 16;

    Tavex25KeyData key;
    std::array<Tavex25BtnData, kButtons> buttons;
    std::array<Tavex25KnobData, kKnobs> knobs;
    std::array<Tavex25PadData, kPads> pads;
    Tavex25PitchData pitch;
    Tavex25ModData mod;
    Tavex25PedalData pedal;

    // Self may be const, so one layout can serve visitors that read the cells and visitors that
    // change them. Moving a call shifts every cell after it.
    template <typename Self, typename V>
    static void walk(Self &self, V &v)
    {
        Tavex25KeyData::walk(self.key, v);
        for (auto &button : self.buttons)
            Tavex25BtnData::walk(button, v);
        for (auto &knob : self.knobs)
            Tavex25KnobData::walk(knob, v);
        for (auto &pad : self.pads)
            Tavex25PadData::walk(pad, v);
        walkTavex25Controllers(self, v);
    }
};

using Tavex25UsrListData = imagewalk::RecordList<Tavex25UsrData, Tavex25GlobData::kPresets, 474, 5>;

namespace tavex25 {
using Blocks = ModelBlocks<Tavex25GlobData, Tavex25UsrListData>;
} // namespace tavex25
