#pragma once

#include "lib/core/bytes.h"
#include "lib/core/data/addr_base_data.h"
#include "lib/core/data/control_records.h"
#include "lib/core/data/image_walk.h"
#include "lib/core/data/model_blocks.h"
#include "lib/core/data/pocket_pads.h"

#include <array>
#include <cstddef>
#include <cstdint>

// The ZemraPad's memory: a 12-byte global block in region 4 and eight 3539-byte presets in region 5 (5
// buttons, 16 encoders in two knob banks, 128 pad records reached through two pad banks). Every cell carries
// its own address; the walks below are the layouts.

struct ZemraPadGlobData {
    static constexpr std::uint8_t kRegion = 4;
    static constexpr std::size_t kSize = 12;
    static constexpr int kPads = pocket_pads::kPads;

    AddrUnsigned16Data tempo;
    AddrUnsigned8Data swing;
    AddrUnsigned8Data time;
    AddrUnsigned8Data sync;
    AddrUnsigned8Data latch;
    AddrUnsigned8Data octave;
    AddrSigned8Data transpose;
    AddrUnsigned8Data padCurve;
    AddrUnsigned8Data aftertouch;
    AddrUnsigned8Data preset;
    AddrUnsigned8Data padBank; // 0 bank A, anything else bank B

    template <typename Self, typename V>
    static void walk(Self &self, V &v)
    {
        v(self.tempo);
        v(self.swing, 255);
        v(self.time, 255);
        v(self.sync, 255);
        v(self.latch, 255);
        v(self.octave, 255);
        v(self.transpose);
        v(self.padCurve, 255);
        v(self.aftertouch, 255);
        v(self.preset, 255);
        v(self.padBank, 255);
    }

    // Exactly the block; any other length changes nothing.
    void setData(const Bytes &bytes);
    // The preset the editors show and every preset-wide action addresses: byte 10 clamped to 0..7, so a
    // larger byte from the device never reaches past the preset list or the user block.
    int presetIndex() const;
    // The pad record that display slot 0..15 (row by row from the top left) shows: bank B's own sixteen, or
    // bank A's window moved by octave and transpose; always 0..127.
    int padIndex(int slot) const;
    // An octave that leaves no room to transpose: the transpose is kept at 0 there.
    static bool fixesTranspose(std::int64_t octave) { return octave == 0 || octave == 6; }

    // What the factory reset writes to region 4.
    static Bytes factoryBlock() { return {120, 0, 50, 4, 0, 0, 2, 0, 1, 1, 0, 0}; }
};

using ZemraPadSysData = imagewalk::SysexSlot;
// The pad record of the 4 × 4 pad controllers, with a 16-byte SysEx slot.
using ZemraPadPadData = pocket_pads::PadData<16>;

// A transport button and a knob.
using ZemraPadBtnData = ButtonRecord<ZemraPadPadData::kSysexSize>;
using ZemraPadEncoderData = KnobRecord;

struct ZemraPadUsrData {
    static constexpr int kButtons = 5;
    static constexpr int kEncoders = 16;
    static constexpr int kPads = 128;

    std::array<ZemraPadBtnData, kButtons> buttons; // Left, Right, Play, Stop, Record
    std::array<ZemraPadEncoderData, kEncoders> encoders;
    std::array<ZemraPadPadData, kPads> pads;

    template <typename Self, typename V>
    static void walk(Self &self, V &v)
    {
        for (auto &button : self.buttons)
            ZemraPadBtnData::walk(button, v);
        for (auto &encoder : self.encoders)
            ZemraPadEncoderData::walk(encoder, v);
        for (auto &pad : self.pads)
            ZemraPadPadData::walk(pad, v);
    }
};

struct ZemraPadUsrListData : imagewalk::RecordList<ZemraPadUsrData, 8, 3539, 5> {
    // Exactly the block; any other length changes nothing.
    void setData(const Bytes &bytes) { imagewalk::decodeExact(*this, bytes, kSize); }
};

namespace zemra_pad {
using Blocks = ModelBlocks<ZemraPadGlobData, ZemraPadUsrListData>;
} // namespace zemra_pad
