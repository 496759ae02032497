#pragma once

#include "lib/core/bytes.h"
#include "lib/core/data/addr_base_data.h"
#include "lib/core/data/control_records.h"
#include "lib/core/data/image_walk.h"
#include "lib/core/data/model_blocks.h"

#include <array>
#include <cstddef>
#include <cstdint>

// The Tavex37's memory: a 100-byte global block in region 4 and eight 18915-byte preset records in region 5,
// each with its controls and its three sequencer patterns. Every cell carries its own address (a preset cell
// its absolute region-5 address); the walks below are the layouts. A decode assigns the cells in place, so
// whoever holds a cell keeps it across reads.

namespace tavex37 {

// A list of byte cells, each 0..255.
template <typename List, typename V>
void walkCells(List &list, V &v)
{
    for (auto &cell : list)
        v(cell, 255);
}

} // namespace tavex37

struct Tavex37Arp {
    AddrUnsigned8Data sync;
    AddrUnsigned8Data mode;
    AddrUnsigned8Data octave;
    AddrUnsigned8Data gate;
    AddrUnsigned8Data swing;
    AddrUnsigned8Data time;
    AddrUnsigned16Data tempo;
    AddrUnsigned8Data latch;

    template <typename Self, typename V>
    static void walk(Self &self, V &v)
    {
        for (auto *cell : {&self.sync, &self.mode, &self.octave, &self.gate, &self.swing, &self.time})
            v(*cell, 255);
        v(self.tempo);
        v(self.latch, 255);
    }
};

struct Tavex37Repeat {
    AddrUnsigned8Data gate;
    AddrUnsigned8Data swing;
    AddrUnsigned16Data tempo;
    AddrUnsigned8Data time;
    AddrUnsigned8Data latch;

    template <typename Self, typename V>
    static void walk(Self &self, V &v)
    {
        v(self.gate, 255);
        v(self.swing, 255);
        v(self.tempo);
        v(self.time, 255);
        v(self.latch, 255);
    }
};

struct Tavex37Shift {
    AddrUnsigned8Data scale;
    AddrUnsigned8Data root;
    AddrUnsigned8Data chord;
    AddrUnsigned8Data chordType;

    template <typename Self, typename V>
    static void walk(Self &self, V &v)
    {
        for (auto *cell : {&self.scale, &self.root, &self.chord, &self.chordType})
            v(*cell, 255);
    }
};

// The sequencer's settings: the current pattern, then one list per setting with an element per pattern.
struct Tavex37Seq {
    static constexpr int kPatterns = 8;
    using Bytes8 = std::array<AddrUnsigned8Data, kPatterns>;

    AddrUnsigned8Data pattern;
    Bytes8 mode;
    Bytes8 aux; // held as read; no editor writes it
    std::array<AddrUnsigned16Data, kPatterns> tempo;
    Bytes8 gate;
    Bytes8 swing;
    Bytes8 time;

    template <typename Self, typename V>
    static void walk(Self &self, V &v)
    {
        v(self.pattern, 255);
        tavex37::walkCells(self.mode, v);
        tavex37::walkCells(self.aux, v);
        for (auto &cell : self.tempo)
            v(cell);
        tavex37::walkCells(self.gate, v);
        tavex37::walkCells(self.swing, v);
        tavex37::walkCells(self.time, v);
    }
};

// The shape of a fader record, with the port in place of the type.
struct Tavex37Pedal {
    AddrUnsigned8Data port;
    AddrUnsigned8Data channel;
    std::array<AddrUnsigned8Data, 3> values; // controller number, up, down

    template <typename Self, typename V>
    static void walk(Self &self, V &v)
    {
        v(self.port, 255);
        v(self.channel, 255);
        tavex37::walkCells(self.values, v);
    }
};

struct Tavex37GlobData {
    static constexpr std::uint8_t kRegion = 4;
    static constexpr std::size_t kSize = 100;
    static constexpr int kPresets = 8;

    AddrUnsigned8Data preset;
    AddrUnsigned8Data padCurve;
    AddrUnsigned8Data keyCurve;
    AddrUnsigned8Data padAftertouch;
    AddrUnsigned8Data pitchStep;
    AddrUnsigned8Data faderBank;
    AddrUnsigned8Data padBank;
    AddrUnsigned8Data knobBank;
    Tavex37Arp arp;
    Tavex37Repeat repeat;
    Tavex37Shift shift;
    Tavex37Seq seq;
    Tavex37Pedal pedal;
    AddrUnsigned8Data seqView;   // 1 while the editor shows the sequencer
    AddrUnsigned8Data drumTrack; // the drum track the sequencer shows

    // Bytes 0 to 91: what every block the device sends holds.
    template <typename Self, typename V>
    static void walkHead(Self &self, V &v)
    {
        for (auto *cell : {&self.preset, &self.padCurve, &self.keyCurve, &self.padAftertouch, &self.pitchStep,
                           &self.faderBank, &self.padBank, &self.knobBank})
            v(*cell, 255);
        Tavex37Arp::walk(self.arp, v);
        v(imagewalk::Skip{1});
        Tavex37Repeat::walk(self.repeat, v);
        Tavex37Shift::walk(self.shift, v);
        v(imagewalk::Skip{1});
        Tavex37Seq::walk(self.seq, v);
        Tavex37Pedal::walk(self.pedal, v);
        v(imagewalk::Skip{1});
    }

    // Bytes 92 to 99.
    template <typename Self, typename V>
    static void walkTail(Self &self, V &v)
    {
        v(imagewalk::Skip{6});
        v(self.seqView, 255);
        v(self.drumTrack, 255);
    }

    template <typename Self, typename V>
    static void walk(Self &self, V &v)
    {
        walkHead(self, v);
        walkTail(self, v);
    }

    // Fills the model from the block read from region 4. A block of 92 to 99 bytes leaves the sequencer view
    // and drum track as they were; a shorter one changes nothing.
    void setData(const Bytes &bytes);
    // The shown preset and the sequencer's pattern: their bytes clamped to 0..7.
    int presetIndex() const;
    int patternIndex() const;
};

using Tavex37SysData = imagewalk::SysexSlot;

struct Tavex37Key {
    static constexpr int kKeys = 37;

    AddrUnsigned8Data channel;
    AddrSigned8Data octave;    // -3..3, held as -128..127 like every signed cell; written as its low byte
    AddrSigned8Data transpose; // -12..12
    AddrUnsigned8Data rangeLow;
    AddrUnsigned8Data rangeHigh;
    std::array<AddrUnsigned8Data, kKeys> mcp; // lowest key first; imagewalk::FlagNote: bit 7 on, bits 0..6 note

    template <typename Self, typename V>
    static void walk(Self &self, V &v)
    {
        v(self.channel, 255);
        v(self.octave);
        v(self.transpose);
        v(self.rangeLow, 255);
        v(self.rangeHigh, 255);
        tavex37::walkCells(self.mcp, v);
    }
};

// The controls' records: a knob, a fader, and a button or pad whose slider-shaped head (type, channel, three
// data bytes) is followed by a SysEx slot (a pad's after its colour and LED level).
using Tavex37Encoder = KnobRecord;
using Tavex37Mp = SliderRecord;

struct Tavex37Btn : SliderRecord {
    static constexpr int kSysexSize = 64;

    Tavex37SysData sys{kSysexSize};

    template <typename Self, typename V>
    static void walk(Self &self, V &v)
    {
        SliderRecord::walk(self, v);
        Tavex37SysData::walk(self.sys, v);
    }
};

struct Tavex37Pad : SliderRecord {
    static constexpr int kSysexSize = 64;

    std::array<AddrUnsigned8Data, 3> rgb;
    AddrUnsigned8Data led;
    Tavex37SysData sys{kSysexSize};

    template <typename Self, typename V>
    static void walk(Self &self, V &v)
    {
        SliderRecord::walk(self, v);
        tavex37::walkCells(self.rgb, v);
        v(self.led, 255);
        Tavex37SysData::walk(self.sys, v);
    }
};

struct Tavex37Pitch {
    AddrUnsigned8Data channel;
};

struct Tavex37Mod {
    AddrUnsigned8Data channel;
    std::array<AddrUnsigned8Data, 3> values; // controller number, minimum, maximum
};

struct Tavex37SeqDrum {
    static constexpr int kSteps = 64;

    AddrUnsigned8Data note;
    std::array<AddrUnsigned8Data, kSteps> steps; // velocity of the hit on each step, 0 none
    AddrUnsigned8Data channel;

    template <typename Self, typename V>
    static void walk(Self &self, V &v)
    {
        v(self.note, 255);
        tavex37::walkCells(self.steps, v);
        v(self.channel, 255);
    }
};

// One step of a key pattern: slot n belongs to MIDI note n + 12.
// A slot holds 0 (nothing, or inside a tied note), 1..127 the start of a tied note with its velocity, 128 the
// end of a tied note, 129..255 a one-step note whose velocity is the low seven bits.
struct Tavex37SeqKey {
    static constexpr int kSlots = 109;
    static constexpr int kLowestNote = 12;
    static constexpr std::int64_t kTieEnd = 128;

    std::array<AddrUnsigned8Data, kSlots> noteSlots;

    template <typename Self, typename V>
    static void walk(Self &self, V &v)
    {
        tavex37::walkCells(self.noteSlots, v);
    }
};

// One step of a live pattern: notes that start and end on it (255 a free slot) and the starting notes'
// velocities (0 where free).
struct Tavex37SeqLive {
    static constexpr int kSlots = 10;
    static constexpr std::int64_t kFree = 255;

    std::array<AddrUnsigned8Data, kSlots> on;
    std::array<AddrUnsigned8Data, kSlots> off;
    std::array<AddrUnsigned8Data, kSlots> vel;
    AddrUnsigned8Data extra1; // held as read
    AddrUnsigned8Data extra2;

    template <typename Self, typename V>
    static void walk(Self &self, V &v)
    {
        tavex37::walkCells(self.on, v);
        tavex37::walkCells(self.off, v);
        tavex37::walkCells(self.vel, v);
        v(self.extra1, 255);
        v(self.extra2, 255);
    }
};

struct Tavex37Usr {
    static constexpr int kButtons = 2; // left, right
    static constexpr int kKnobs = 16;  // two banks of 8
    static constexpr int kPads = 32;   // two banks of 16
    static constexpr int kFaders = 8;  // two banks of 4
    static constexpr int kDrumTracks = 16;
    static constexpr int kKeySteps = 64;
    static constexpr int kLiveSteps = 256;

    // False until the record was read: until then every cell has address 0 and must not be written.
    bool loaded = false;
    Tavex37Key key;
    std::array<Tavex37Btn, kButtons> buttons;
    std::array<Tavex37Encoder, kKnobs> encoders;
    std::array<Tavex37Pad, kPads> pads;
    std::array<Tavex37Mp, kFaders> faders;
    Tavex37Pitch pitch;
    Tavex37Mod mod;
    std::array<Tavex37SeqDrum, kDrumTracks> drums;
    std::array<Tavex37SeqKey, kKeySteps> keySteps;
    std::array<Tavex37SeqLive, kLiveSteps> liveSteps;

    template <typename Self, typename V>
    static void walk(Self &self, V &v)
    {
        Tavex37Key::walk(self.key, v);
        for (auto &button : self.buttons)
            Tavex37Btn::walk(button, v);
        for (auto &knob : self.encoders)
            Tavex37Encoder::walk(knob, v);
        for (auto &pad : self.pads)
            Tavex37Pad::walk(pad, v);
        for (auto &fader : self.faders)
            Tavex37Mp::walk(fader, v);
        v(self.pitch.channel, 255);
        v(self.mod.channel, 255);
        tavex37::walkCells(self.mod.values, v);
        for (auto &track : self.drums)
            Tavex37SeqDrum::walk(track, v);
        for (auto &step : self.keySteps)
            Tavex37SeqKey::walk(step, v);
        for (auto &step : self.liveSteps)
            Tavex37SeqLive::walk(step, v);
    }
};

// The eight preset records. About 4 MB of cells: own it on the heap.
struct Tavex37UsrData {
    static constexpr std::uint8_t kRegion = 5;
    static constexpr int kPresets = Tavex37GlobData::kPresets;
    static constexpr std::size_t kPresetSize = 18915;
    static constexpr std::size_t kSize = kPresets * kPresetSize;

    std::array<Tavex37Usr, kPresets> presets;

    // The region-5 address of preset p's record.
    static constexpr std::int64_t presetBase(int p) { return std::int64_t(p) * std::int64_t(kPresetSize); }

    // Fills preset p from its record read alone (exactly kPresetSize bytes) and marks it loaded; the other
    // presets are not touched. False, and nothing changed, for another size or a preset outside 0..7.
    bool setData(int p, const Bytes &record);
};

namespace tavex37 {
using Blocks = ModelBlocks<Tavex37GlobData, Tavex37UsrData>;
} // namespace tavex37
