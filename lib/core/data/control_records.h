#pragma once

#include "lib/core/data/addr_base_data.h"

#include <array>

// Record shapes that several models share, each with its walk: the models give the cells their meanings.

// A knob or encoder: type, speed and channel, then three values (controller number, lower end, upper end).
struct KnobRecord {
    AddrUnsigned8Data type;
    AddrUnsigned8Data speed;
    AddrUnsigned8Data channel;
    std::array<AddrUnsigned8Data, 3> values;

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

// A slider or pedal: type and channel, then three values (controller number, lower end, upper end).
struct SliderRecord {
    AddrUnsigned8Data type;
    AddrUnsigned8Data channel;
    std::array<AddrUnsigned8Data, 3> values;

    template <typename Self, typename V>
    static void walk(Self &self, V &v)
    {
        v(self.type, 255);
        v(self.channel, 255);
        for (auto &value : self.values)
            v(value, 255);
    }
};
