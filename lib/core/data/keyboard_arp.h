#pragma once

#include "lib/core/data/addr_base_data.h"
#include "lib/core/data/image_walk.h"

// The arpeggiator of a 25-key keyboard's global block: seven settings, a byte the editor does not use, then
// the tempo as a 16-bit little-endian value.
struct KeyboardArp {
    AddrUnsigned8Data mode;
    AddrUnsigned8Data octave;
    AddrUnsigned8Data gate;
    AddrUnsigned8Data swing;
    AddrUnsigned8Data latch;
    AddrUnsigned8Data time;
    AddrUnsigned8Data sync;
    AddrUnsigned16Data tempo;

    template <typename Self, typename V>
    static void walk(Self &self, V &v)
    {
        v(self.mode, 255);
        v(self.octave, 255);
        v(self.gate, 255);
        v(self.swing, 255);
        v(self.latch, 255);
        v(self.time, 255);
        v(self.sync, 255);
        v(imagewalk::Skip{1});
        v(self.tempo);
    }
};
