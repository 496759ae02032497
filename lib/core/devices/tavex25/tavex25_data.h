#pragma once

#include "lib/core/bytes.h"
#include "lib/core/data/addr_base_data.h"
#include "lib/core/data/control_records.h"
#include "lib/core/data/image_walk.h"
#include "lib/core/data/keyboard_arp.h"
#include "lib/core/data/model_blocks.h"

#include <array>
#include <cstdint>

// The Tavex25's memory: a 19-byte global block in region 4 and eight 474-byte preset records in region 5.
// Every cell carries its own address; the walks below are the layouts.

struct Tavex25Shift {
    AddrUnsigned8Data scaleType;
    AddrUnsigned8Data scale; // 255 off, else the root note
    AddrUnsigned8Data chord; // 255 off
};

using Tavex25Arp = KeyboardArp;

struct Tavex25GlobData {
    static constexpr std::uint8_t kRegion = 4;

    AddrUnsigned8Data preset{0, 0};
    AddrUnsigned8Data padCurve{0, 1};
    AddrUnsigned8Data keyCurve{0, 2};
    AddrUnsigned8Data pitchStep{0, 3};
    AddrUnsigned8Data aftertouch{0, 4};
    Tavex25Shift shift;
    Tavex25Arp arp;
    AddrUnsigned8Data port{0, 18};

    template <typename Self, typename V>
    static void walk(Self &self, V &v)
    {
        v(self.preset, 255);
        v(self.padCurve, 255);
        v(self.keyCurve, 255);
        v(self.pitchStep, 255);
        v(self.aftertouch, 255);
        v(self.shift.scaleType, 255);
        v(self.shift.scale, 255);
        v(self.shift.chord, 255);
        KeyboardArp::walk(self.arp, v);
        v(self.port, 255);
    }

    // A list shorter than the block changes nothing.
    void setData(const Bytes &bytes) { imagewalk::decode(*this, bytes); }
    // The shown preset: byte 0 clamped to 0..7.
    int presetIndex() const;
};

struct Tavex25KeyData {
    static constexpr int kMcpKeys = 25;

    AddrUnsigned8Data channel;
    AddrSigned8Data octave;
    AddrSigned8Data transpose;
    AddrUnsigned8Data minVelocity;
    AddrUnsigned8Data maxVelocity;
    std::array<AddrUnsigned8Data, kMcpKeys> mcpKeys; // bit 7 on, bits 0..6 the note

    template <typename Self, typename V>
    static void walk(Self &self, V &v)
    {
        v(self.channel, 255);
        v(self.octave);
        v(self.transpose);
        v(self.minVelocity, 255);
        v(self.maxVelocity, 255);
        for (auto &key : self.mcpKeys)
            v(key, 255);
    }
};

using Tavex25SysData = imagewalk::SysexSlot;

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

using Tavex25KnobData = KnobRecord;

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

struct Tavex25PitchData {
    AddrUnsigned8Data channel;
};

struct Tavex25ModData {
    AddrUnsigned8Data channel;
    std::array<AddrUnsigned8Data, 3> values; // controller number, minimum, maximum
};

struct Tavex25PedalData {
    AddrUnsigned8Data type;
    AddrUnsigned8Data channel;
    std::array<AddrUnsigned8Data, 3> values; // controller number, up, down
};

// The end of a preset record: pitch channel, modulation, pedal.
template <typename Self, typename V>
void walkTavex25Controllers(Self &self, V &v)
{
    v(self.pitch.channel, 255);
    v(self.mod.channel, 255);
    for (auto &value : self.mod.values)
        v(value, 255);
    v(self.pedal.type, 255);
    v(self.pedal.channel, 255);
    for (auto &value : self.pedal.values)
        v(value, 255);
}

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

using Tavex25UsrListData = imagewalk::RecordList<Tavex25UsrData, 8, 474, 5>;

namespace tavex25 {
using Blocks = ModelBlocks<Tavex25GlobData, Tavex25UsrListData>;
} // namespace tavex25
