#pragma once

#include <cstdint>

// The box's memory as the editor reaches it: blocks and one-byte commands at fixed addresses of regions 4
// and 5. Every read, write and erase takes its region and address from here.
struct OskelWindow {
    std::uint8_t region;
    std::uint32_t address;
    std::int64_t length;
};

namespace oskel {

inline constexpr int kPresetCount = 32;
inline constexpr int kNameRecordSize = 17;

// The working copy of the current preset; its first bytes are a preset file.
inline constexpr OskelWindow kPatchBuffer{5, 0, 8192};
inline constexpr OskelWindow kEqBlock{5, 0x1C00, 40};
// All presets, opaque to the editor; erased sector by sector before it is written.
inline constexpr OskelWindow kPresetStore{5, 0x70000000, 262144};
inline constexpr OskelWindow kNameTable{5, 0x80000000, kPresetCount * kNameRecordSize};
// Commands: the box acts on the one byte written there.
inline constexpr OskelWindow kRefreshCommand{5, 0xA0000000, 1};
inline constexpr OskelWindow kStoreCommand{5, 0xF0000100, 1};  // plus the slot
inline constexpr OskelWindow kCurrentPreset{4, 0x20000000, 1};
inline constexpr OskelWindow kSelectCommand{4, 0xE0000000, 1}; // plus the preset

inline constexpr std::uint32_t kSectorSize = 4096;
inline constexpr int kSectorCount = int(kPresetStore.length / kSectorSize);

constexpr int clampPreset(int preset) { return preset < 0 ? 0 : preset >= kPresetCount ? kPresetCount - 1 : preset; }
constexpr std::uint32_t storeAddress(int slot) { return kStoreCommand.address + std::uint32_t(clampPreset(slot)); }
constexpr std::uint32_t selectAddress(int preset) { return kSelectCommand.address + std::uint32_t(clampPreset(preset)); }
constexpr std::uint32_t sectorAddress(int sector) { return kPresetStore.address + std::uint32_t(sector) * kSectorSize; }

} // namespace oskel

// The code written to the refresh command once a patch-buffer write has been answered: it tells the box
// which part of the patch to take up again.
enum class OskelRefresh : std::uint8_t {
    Patch = 1,  // IR on, impulse response, EQ on, an imported preset or EQ block
    EqBand = 2, // an equaliser band value, Reset EQ
    Volume = 3,
};
