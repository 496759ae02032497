#pragma once

#include "lib/core/data/addr_base_data.h"
#include "lib/core/data/image_walk.h"

#include <array>
#include <cstddef>

// The record shapes the controllers' presets are made of, each with its layout. A model takes them whole
// (a knob, a fader) or builds on them (a button: a slider-shaped head, then a SysEx slot).

// Two cells and a list of three: a fader, a pedal, the head of a button or a pad.
struct SliderRecord {
    AddrUnsigned8Data type;
    AddrUnsigned8Data channel;
    std::array<AddrUnsigned8Data, 3> values; // their meaning follows the type

    template <typename Self, typename V>
    static void walk(Self &self, V &v)
    {
        v(self.type, 255);
        v(self.channel, 255);
        for (auto &value : self.values)
            v(value, 255);
    }
};

// Three cells and a list of three: a knob.
struct KnobRecord {
    AddrUnsigned8Data type;
    AddrUnsigned8Data speed;
    AddrUnsigned8Data channel;
    std::array<AddrUnsigned8Data, 3> values; // controller number, minimum, maximum

    template <typename Self, typename V>
    static void walk(Self &self, V &v)
    {
        v(self.type, 255);
        v(self.speed, 255);
        v(self.channel, 255);
        for (auto &value : self.values)
            v(value, 255);
    }
};

// A button: a slider-shaped head (its mode first), a SysEx slot of the model's size, then its LED byte.
template <std::size_t SysexSize>
struct ButtonRecord {
    static constexpr std::size_t kSysexSize = SysexSize;

    AddrUnsigned8Data mode; // message kind
    AddrUnsigned8Data channel;
    std::array<AddrUnsigned8Data, 3> values;
    imagewalk::SysexSlot sys{SysexSize};
    AddrUnsigned8Data led;

    template <typename Self, typename V>
    static void walk(Self &self, V &v)
    {
        v(self.mode, 255);
        v(self.channel, 255);
        for (auto &value : self.values)
            v(value, 255);
        imagewalk::SysexSlot::walk(self.sys, v);
        v(self.led, 255);
    }
};
