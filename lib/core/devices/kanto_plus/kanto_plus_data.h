#pragma once

#include "lib/core/bytes.h"
#include "lib/core/data/addr_base_data.h"
#include "lib/core/data/model_blocks.h"
#include "lib/core/devices/foot/foot_code_record.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>

using MidiCodeStruct = KtMidiCodeStruct;

// One advanced-custom record with its SysEx buffers inside, 417 bytes.
struct AdvCustomStruct : FootCodeRecord {
    Bytes encodeForBle() const { return encodeWhole(); }
};

// One mix-key record, 422 bytes: function, tuner key, key combination, then an advanced-custom record.
struct MixKeyStruct {
    static constexpr std::size_t kSize = 5 + FootCodeRecord::kWholeSize;

    AddrUnsigned8Data function;
    AddrUnsigned8Data tunerKey;
    std::array<AddrUnsigned8Data, 3> combo;
    AdvCustomStruct midi;

    template <typename Self, typename V>
    static void walk(Self &self, V &v)
    {
        v(self.function, 255);
        v(self.tunerKey, 255);
        for (auto &cell : self.combo)
            v(cell, 255);
        FootCodeRecord::walkWhole(self.midi, v, 255);
    }

    Bytes encodeForBle() const { return imagewalk::encode(*this); }
};

// Where things lie in the KantoPlus image (region 4 from address 0). Record addresses come from the
// record's index here, never from a cell of the record.
struct KtpLayout {
    static constexpr std::size_t kImageSize = 23646;
    static constexpr int kSlots = 5;
    static constexpr int kPedalCodes = 16;
    static constexpr int kAdvGroups = 8;
    static constexpr int kSwitches = 4;
    static constexpr int kHidPages = 6;
    static constexpr int kMixGroups = 6;

    static constexpr std::uint32_t kMode = 0;
    static constexpr std::uint32_t kInterface = 1;
    static constexpr std::uint32_t kSendChannel = 2;
    static constexpr std::uint32_t kPedal = 13;
    static constexpr std::uint32_t kPedalSize = kPedalCodes * KtMidiCodeStruct::kSize;
    static constexpr std::uint32_t kMaxGroups = 23637;
    static constexpr std::uint32_t kAdvGroup = 23640;
    static constexpr std::uint32_t kHidPage = 23641;
    static constexpr std::uint32_t kBankMidi = 23643;
    static constexpr std::uint32_t kPcDisplay = 23644;
    static constexpr std::uint32_t kMixGroup = 23645;

    static constexpr std::uint32_t adv(int g, int s)
    {
        return 93 + std::uint32_t(FootCodeRecord::kWholeSize) * std::uint32_t(4 * g + s);
    }
    static constexpr std::uint32_t key(int p, int k, int j) { return 13437 + 3 * std::uint32_t(4 * p + k) + std::uint32_t(j); }
    static constexpr std::uint32_t mix(int g, int k) { return 13509 + std::uint32_t(MixKeyStruct::kSize) * std::uint32_t(4 * g + k); }
};

// The KantoPlus parameter image; the same bytes are the `.ktp` preset file.
struct KtpModel {
    AddrUnsigned8Data mode{0, 0, 0, 12};
    AddrUnsigned8Data interfaceType{0, 0, 0, 1};
    AddrUnsigned8Data sendChannel{0, 0, 0, 16};
    std::array<FootSlotPair, KtpLayout::kSlots> slotPairs;  // `slots` is a Qt keyword; visual first in memory
    std::array<MidiCodeStruct, KtpLayout::kPedalCodes> pedalCodes;
    std::array<std::array<AdvCustomStruct, KtpLayout::kSwitches>, KtpLayout::kAdvGroups> advCustom;
    std::array<std::array<std::array<AddrUnsigned8Data, 3>, KtpLayout::kSwitches>, KtpLayout::kHidPages> customKeys;
    std::array<std::array<MixKeyStruct, KtpLayout::kSwitches>, KtpLayout::kMixGroups> mixKeys;
    std::array<AddrUnsigned8Data, 3> maxGroups;
    AddrUnsigned8Data advGroup;
    AddrUnsigned8Data hidPage;
    AddrUnsigned8Data polarityReversal;
    AddrUnsigned8Data bankMidi;
    AddrUnsigned8Data pcDisplay;
    AddrUnsigned8Data mixGroup;

    KtpModel() = default;
    KtpModel(const KtpModel &) = delete;
    KtpModel &operator=(const KtpModel &) = delete;

    template <typename Self, typename V>
    static void walk(Self &self, V &v)
    {
        v(self.mode, 12);
        v(self.interfaceType, 1);
        v(self.sendChannel, 16);
        for (auto &pair : self.slotPairs) {
            v(pair.visual, 255);
            v(pair.function, 255);
        }
        for (auto &code : self.pedalCodes)
            KtMidiCodeStruct::walk(code, v);
        for (auto &group : self.advCustom) {
            for (auto &record : group)
                FootCodeRecord::walkWhole(record, v, 255);
        }
        for (auto &page : self.customKeys) {
            for (auto &key : page) {
                for (auto &cell : key)
                    v(cell, 255);
            }
        }
        for (auto &group : self.mixKeys) {
            for (auto &record : group)
                MixKeyStruct::walk(record, v);
        }
        for (auto &cell : self.maxGroups)
            v(cell, 255);
        v(self.advGroup, 255);
        v(self.hidPage, 255);
        v(self.polarityReversal, 255);
        v(self.bankMidi, 255);
        v(self.pcDisplay, 255);
        v(self.mixGroup, 255);
    }

    // Decodes an image of exactly 23646 bytes; any other length is ignored.
    void setData(const Bytes &image);
    Bytes exportData() const { return imagewalk::encode(*this); }
    // The 80 bytes of the pedal codes, written at KtpLayout::kPedal.
    Bytes encodePedalCodes() const;
};

// One cell; every argument optional.
AddrUnsigned8Data u8(std::int64_t addr = 0, std::int64_t data = 0, std::int64_t maxVal = 255, std::int64_t minVal = 0);

namespace ktp {
// Modifier picker value 0..4 from its stored byte and back (0 none, 63..66 ctrl, shift, alt, win/command).
int modifierOfByte(std::int64_t byte);
std::uint8_t byteOfModifier(int value);
// The `.ktp` name suggested for an export started at `when` (ISO 8601 local time with "-" for ":").
QString suggestedFileName(const QDateTime &when, int microsecondsInMilli = 0);
} // namespace ktp

namespace kanto_plus {
using Blocks = ModelBlocks<KtpModel>;
} // namespace kanto_plus
