#pragma once

#include "lib/core/bytes.h"
#include "lib/core/data/addr_base_data.h"
#include "lib/core/data/control_records.h"
#include "lib/core/data/image_walk.h"
#include "lib/core/data/model_blocks.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

// The ZemraMixer's memory: the mode byte in region 4 and, in region 5, one 3141-byte preset per mode (DAW Mode
// at 0, CC Mode at 3141). Every cell carries its own address; the walks below are the layouts.

struct ZemraMixerGlobData {
    static constexpr std::uint8_t kRegion = 4;

    AddrUnsigned8Data mode; // 0 DAW Mode, 1 CC Mode

    template <typename Self, typename V>
    static void walk(Self &self, V &v)
    {
        v(self.mode, 255);
    }

    // An empty list changes nothing; bytes past the first are ignored.
    void setData(const Bytes &bytes) { imagewalk::decode(*this, bytes); }
    // The mode shown and edited: a byte of 2 or more counts as CC Mode.
    int presetIndex() const { return int(std::clamp<std::int64_t>(mode.data, 0, 1)); }
};

using ZemraMixerSysData = imagewalk::SysexSlot;

// A track or globe button.
using ZemraMixerBtnData = ButtonRecord<64>;

using ZemraMixerKnobData = KnobRecord;
using ZemraMixerSliderData = SliderRecord;

// The settings of one mode.
struct ZemraMixerUsrData {
    static constexpr int kStrips = 8;
    static constexpr int kRows = 4;
    static constexpr int kTracks = kStrips * kRows;
    static constexpr int kGlobes = 11;
    static constexpr int kKnobs = 8;
    static constexpr int kSliders = 8;

    std::array<ZemraMixerBtnData, kTracks> tracks; // track t: strip t / 4, row t % 4
    std::array<ZemraMixerBtnData, kGlobes> globes;
    std::array<ZemraMixerKnobData, kKnobs> knobs;
    std::array<ZemraMixerSliderData, kSliders> sliders;

    template <typename Self, typename V>
    static void walk(Self &self, V &v)
    {
        for (auto &track : self.tracks)
            ZemraMixerBtnData::walk(track, v);
        for (auto &globe : self.globes)
            ZemraMixerBtnData::walk(globe, v);
        for (auto &knob : self.knobs)
            ZemraMixerKnobData::walk(knob, v);
        for (auto &slider : self.sliders)
            ZemraMixerSliderData::walk(slider, v);
    }
};

// The two mode presets back to back; `presets` is indexed by the mode.
struct ZemraMixerUsrListData : imagewalk::RecordList<ZemraMixerUsrData, 2, 3141, 5> {
    // Only the whole block is taken: a list of any other length changes nothing.
    void setData(const Bytes &bytes)
    {
        if (bytes.size() == kSize)
            imagewalk::decode(*this, bytes);
    }
};

namespace zemra_mixer {
using Blocks = ModelBlocks<ZemraMixerGlobData, ZemraMixerUsrListData>;
} // namespace zemra_mixer
