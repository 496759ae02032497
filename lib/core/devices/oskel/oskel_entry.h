#pragma once

#include "lib/core/bytes.h"
#include "lib/core/data/addr_base_data.h"
#include "lib/core/data/image_walk.h"
#include "lib/core/devices/oskel/oskel_windows.h"

#include <QString>

#include <array>
#include <cstdint>

// The patch buffer decoded: each value a cell at its patch-buffer offset (also its region-5 address). The
// walks below are the layout; each field names the range the decoder clamps it to. The cells keep the
// default bounds of their kinds.

// A decoded value's range.
struct OskelRange {
    std::int64_t lo;
    std::int64_t hi;

    constexpr std::int64_t clamp(std::int64_t value) const { return value < lo ? lo : value > hi ? hi : value; }
};

namespace oskel {
inline constexpr OskelRange kSwitchRange{0, 1};
inline constexpr OskelRange kByteRange{0, 255};
inline constexpr OskelRange kVolumeRange{0, 127};
inline constexpr OskelRange kQRange{1, 160};       // tenths
inline constexpr OskelRange kGainRange{-120, 120}; // tenths of a dB
inline constexpr OskelRange kHzRange{30, 18000};
} // namespace oskel

struct OskelPatchHead {
    static constexpr std::int64_t kNameSize = 17;

    AddrUnsigned8Data irOn;
    AddrUnsigned8Data eqOn;
    std::array<AddrUnsigned8Data, 5> tag;

    template <typename Self, typename V>
    static void walk(Self &self, V &v)
    {
        v(imagewalk::Skip{kNameSize});
        v(self.irOn, oskel::kSwitchRange);
        v(self.eqOn, oskel::kSwitchRange);
        for (auto &cell : self.tag)
            v(cell, oskel::kByteRange);
    }
};

struct OskelCab {
    std::array<AddrUnsigned8Data, 4> cabHead;
    AddrUnsigned8Data volume;

    template <typename Self, typename V>
    static void walk(Self &self, V &v)
    {
        for (auto &cell : self.cabHead)
            v(cell, oskel::kByteRange);
        v(imagewalk::Skip{15});
        v(self.volume, oskel::kVolumeRange);
    }
};

// Bands in the order LC, LS, P1..P5, HS, LP; the five peaks are bands 2..6.
struct OskelEqSet {
    static constexpr int kBands = 9;
    static constexpr int kPeaks = 5;
    static constexpr int kFirstPeak = 2;

    std::array<AddrUnsigned8Data, kBands> enables;
    std::array<AddrUnsigned8Data, kPeaks> peakQ;
    std::array<AddrSigned8Data, kPeaks> peakGains;
    AddrSigned8Data lsGain;
    AddrSigned8Data hsGain;
    AddrUnsigned8Data reserved;
    std::array<AddrUnsigned16Data, kPeaks> peakFreqs;
    AddrUnsigned16Data lsFreq;
    AddrUnsigned16Data hsFreq;
    AddrUnsigned16Data lpFreq;
    AddrUnsigned16Data lcFreq;

    OskelEqSet();

    template <typename Self, typename V>
    static void walk(Self &self, V &v)
    {
        for (auto &cell : self.enables)
            v(cell, oskel::kSwitchRange);
        for (auto &cell : self.peakQ)
            v(cell, oskel::kQRange);
        for (auto &cell : self.peakGains)
            v(cell, oskel::kGainRange);
        v(self.lsGain, oskel::kGainRange);
        v(self.hsGain, oskel::kGainRange);
        v(self.reserved, oskel::kByteRange);
        for (auto &cell : self.peakFreqs)
            v(cell, oskel::kHzRange);
        v(self.lsFreq, oskel::kHzRange);
        v(self.hsFreq, oskel::kHzRange);
        v(self.lpFreq, oskel::kHzRange);
        v(self.lcFreq, oskel::kHzRange);
    }

    // The 40 bytes of the block as held, in its layout (a signed cell as its low 8 bits, a frequency low
    // byte first).
    Bytes bytes() const;
};

struct OskelEntry {
    OskelPatchHead patchHead;
    OskelCab cab;
    OskelEqSet eqSet;
    std::array<QString, oskel::kPresetCount> presetLabels;

    OskelEntry();
    OskelEntry(const OskelEntry &) = delete;
    OskelEntry &operator=(const OskelEntry &) = delete;

    template <typename Self, typename V>
    static void walk(Self &self, V &v)
    {
        OskelPatchHead::walk(self.patchHead, v);
        OskelCab::walk(self.cab, v);
        v(imagewalk::Skip{std::size_t(oskel::kEqBlock.address) - 44});
        OskelEqSet::walk(self.eqSet, v);
        v(imagewalk::Skip{std::size_t(oskel::kPatchBuffer.length) - oskel::kEqBlock.address - oskel::kEqBlock.length});
    }

    // A list shorter than the patch buffer changes nothing; otherwise every cell is replaced by one with the
    // clamped value at its address. Bytes past the buffer are ignored.
    void setData(const Bytes &bytes);
    // Lays bytes read from an address of the patch buffer over the patch as held; false (nothing changed)
    // when they do not lie inside the buffer.
    bool patch(std::uint32_t address, const Bytes &bytes);
    // Replaces the labels of the whole 17-byte records the list holds; the others keep their text.
    void setNameData(const Bytes &bytes);

    // The name in a name field: the bytes before the first 0, each a Latin-1 character.
    static QString _u8ArrToString(const Bytes &bytes);
    // "(n)name", or "(n)UNKNOWN" when the name is empty; n counts from 1.
    static QString presetLabel(int preset, const QString &name);
};
