#pragma once

#include "lib/core/bytes.h"
#include "lib/core/data/image_walk.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace imagewalk {

// Count records of one layout one after another from address 0 of a region: record p at p × RecordSize
// (the presets of a model's user block).
template <typename Record, int Count, std::size_t RecordSize, std::uint8_t Region>
struct RecordList {
    static constexpr std::uint8_t kRegion = Region;
    static constexpr int kPresets = Count;
    static constexpr std::size_t kPresetSize = RecordSize;
    static constexpr std::size_t kSize = Count * RecordSize;

    std::array<Record, Count> presets;

    template <typename Self, typename V>
    static void walk(Self &self, V &v)
    {
        for (auto &preset : self.presets)
            Record::walk(preset, v);
    }

    // Exactly the records: a list of any other length changes nothing.
    void setData(const Bytes &bytes)
    {
        if (bytes.size() == kSize)
            decode(*this, bytes);
    }
};

} // namespace imagewalk
