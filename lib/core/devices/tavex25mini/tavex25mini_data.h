#pragma once

#include "lib/core/bytes.h"
#include "lib/core/data/addr_base_data.h"
#include "lib/core/data/image_walk.h"
#include "lib/core/data/keyboard_arp.h"
#include "lib/core/data/model_blocks.h"

#include <array>
#include <cstdint>

// The Tavex25Mini's memory: a 16-byte global block in region 4 and one 93-byte user record in region 5, both
// at address 0. Every cell carries its own address; the walks below are the layouts.

struct Tavex25MiniShift {
    AddrUnsigned8Data type;
    AddrUnsigned8Data scale; // 255 off, else the root note
    AddrUnsigned8Data chord; // 255 off
};

using Tavex25MiniArp = KeyboardArp;

struct Tavex25MiniGlobData {
    static constexpr std::uint8_t kRegion = 4;

    AddrUnsigned8Data keyCurve;
    Tavex25MiniShift shift;
    Tavex25MiniArp arp;
    AddrUnsigned8Data port{0, 14};

    template <typename Self, typename V>
    static void walk(Self &self, V &v)
    {
        v(self.keyCurve, 255);
        v(self.shift.type, 255);
        v(self.shift.scale, 255);
        v(self.shift.chord, 255);
        KeyboardArp::walk(self.arp, v);
        v(self.port, 255);
        v(imagewalk::Skip{1});
    }

    // A list shorter than the block changes nothing.
    void setData(const Bytes &bytes) { imagewalk::decode(*this, bytes); }
};

// The key block: the first five bytes of the user record, re-read by the poll on their own.
struct Tavex25MiniKeyData {
    AddrUnsigned8Data channel;
    AddrSigned8Data octave;
    AddrSigned8Data transpose;
    AddrUnsigned8Data minVel;
    AddrUnsigned8Data maxVel;

    template <typename Self, typename V>
    static void walk(Self &self, V &v)
    {
        v(self.channel, 255);
        v(self.octave);
        v(self.transpose);
        v(self.minVel, 255);
        v(self.maxVel, 255);
    }
};

using Tavex25MiniSysData = imagewalk::SysexSlot;

struct Tavex25MiniBtnData {
    static constexpr int kSysexSize = 64;

    AddrUnsigned8Data mode;
    AddrUnsigned8Data channel;
    std::array<AddrUnsigned8Data, 3> values;
    Tavex25MiniSysData sys{kSysexSize};
};

struct Tavex25MiniKnobData {
    AddrUnsigned8Data type;
    AddrUnsigned8Data speed;
    AddrUnsigned8Data channel;
    std::array<AddrUnsigned8Data, 3> values; // controller number, lower end, upper end
};

struct Tavex25MiniPitchData {
    AddrUnsigned8Data channel;
    AddrUnsigned8Data speed;
};

struct Tavex25MiniModData {
    AddrUnsigned8Data channel;
    AddrUnsigned8Data speed;
    std::array<AddrUnsigned8Data, 3> values; // controller number, minimum, maximum
};

struct Tavex25MiniPedalData {
    AddrUnsigned8Data type;
    AddrUnsigned8Data channel;
    std::array<AddrUnsigned8Data, 3> values; // controller number, up, down
};

struct Tavex25MiniUsrData {
    static constexpr std::uint8_t kRegion = 5;

    Tavex25MiniKeyData keybed;
    Tavex25MiniBtnData button;
    Tavex25MiniKnobData knob;
    Tavex25MiniPitchData pitch;
    Tavex25MiniModData mod;
    Tavex25MiniPedalData pedal;

    template <typename Self, typename V>
    static void walk(Self &self, V &v)
    {
        Tavex25MiniKeyData::walk(self.keybed, v);
        v(self.button.mode, 255);
        v(self.button.channel, 255);
        for (auto &value : self.button.values)
            v(value, 255);
        Tavex25MiniSysData::walk(self.button.sys, v);
        v(self.knob.type, 255);
        v(self.knob.speed, 255);
        v(self.knob.channel, 255);
        for (auto &value : self.knob.values)
            v(value, 255);
        v(self.pitch.channel, 255);
        v(self.pitch.speed, 255);
        v(self.mod.channel, 255);
        v(self.mod.speed, 255);
        for (auto &value : self.mod.values)
            v(value, 255);
        v(self.pedal.type, 255);
        v(self.pedal.channel, 255);
        for (auto &value : self.pedal.values)
            v(value, 255);
    }

    // Lists shorter than the record (the key block) change nothing.
    void setData(const Bytes &bytes) { imagewalk::decode(*this, bytes); }
    void setKeyData(const Bytes &bytes) { imagewalk::decode(keybed, bytes); }
};

namespace tavex25mini {
using Blocks = ModelBlocks<Tavex25MiniGlobData, Tavex25MiniUsrData>;
} // namespace tavex25mini
