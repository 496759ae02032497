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

// The calibration layouts of the models with velocity-sensitive pads; each page picks its own.
namespace pad_calibration {

// Pads shown in their own order, row by row.
inline constexpr std::array<int, 16> kInOrder{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
// A 4 × 4 pad block as it sits on the device: pads 13 to 16 on top, pads 1 to 4 at the bottom.
inline constexpr std::array<int, 16> kBottomUp{12, 13, 14, 15, 8, 9, 10, 11, 4, 5, 6, 7, 0, 1, 2, 3};

inline constexpr PadCalibrationConfig kTavex25{.name = QLatin1StringView("TAVEX25"), .padCount = 8, .rows = 2,
                                               .columns = 4, .order = std::span(kInOrder).first<8>(), .baseAddr = 8};
inline constexpr PadCalibrationConfig kTavex25II{.name = QLatin1StringView("TAVEX25_II"), .padCount = 16, .rows = 2,
                                                 .columns = 8, .order = kInOrder, .baseAddr = 8};
inline constexpr PadCalibrationConfig kTavex37{.name = QLatin1StringView("TAVEX37"), .padCount = 16, .rows = 2,
                                               .columns = 8, .order = kInOrder, .baseAddr = 8};
inline constexpr PadCalibrationConfig kZemraPad{.name = QLatin1StringView("ZEMRA_PAD"), .padCount = 16, .rows = 4,
                                                .columns = 4, .order = kBottomUp, .baseAddr = 0};
// Shared by the ZemraPadMin and the LumoPadMin.
inline constexpr PadCalibrationConfig kTavexPadPocket{.name = QLatin1StringView("TAVEX_PAD_POCKET"), .padCount = 16,
                                                      .rows = 4, .columns = 4, .order = kBottomUp, .baseAddr = 0};

} // namespace pad_calibration
