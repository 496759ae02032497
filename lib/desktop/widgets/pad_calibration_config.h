#pragma once

#include <QLatin1StringView>

#include <array>
#include <cstdint>
#include <span>

// A model's pad-calibration layout in memory region 3: pad p's sensitivity is the 16-bit little-endian
// value at baseAddr + 10 × p; level L is stored as L × 100 + 50.
struct PadCalibrationConfig {
    QLatin1StringView name;
    int padCount = 0;
    int rows = 0;
    int columns = 0;
    std::span<const int> order; // the pad shown in each grid cell, row by row from the top left
    std::uint32_t baseAddr = 0;
    int levelCount = 8;
    int levelOffset = 50;
    int levelStep = 100;
};

// The pad order the models' layouts share (a 4 × 4 pad block takes pocket_pads::kSlotPositions); each model's
// layout is in its entry.
namespace pad_calibration {

// Pads shown in their own order, row by row.
inline constexpr std::array<int, 16> kInOrder{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

} // namespace pad_calibration
