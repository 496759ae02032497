#pragma once

#include "lib/core/bytes.h"
#include "lib/core/data/addr_base_data.h"
#include "lib/core/data/image_walk.h"

#include <QString>

#include <array>
#include <cstdint>

// One MIDI code of a foot controller, 5 bytes: enabled, channel, type (the pedal's controller number),
// data 1, data 2.
struct KtMidiCodeStruct {
    static constexpr std::size_t kSize = 5;

    AddrUnsigned8Data enabled{0, 0, 0, 1};
    AddrUnsigned8Data channel{0, 0, 0, 15};
    AddrUnsigned8Data type;
    AddrUnsigned8Data data1;
    AddrUnsigned8Data data2;

    template <typename Self, typename V>
    static void walk(Self &self, V &v)
    {
        v(self.enabled, 1);
        v(self.channel, 15);
        v(self.type, 255);
        v(self.data1, 255);
        v(self.data2, 255);
    }

    void reset();
    // Copies the other code's five values. The cells keep their own addresses: a code moved up a bank
    // still belongs to its own place in memory.
    KtMidiCodeStruct &copyFrom(const KtMidiCodeStruct &other);
};

// A custom-control slot's two settings: its function index and its "VISUAL BEHAVIOR" switch.
struct FootSlotPair {
    AddrUnsigned8Data function;
    AddrUnsigned8Data visual;
};

// A SysEx buffer: entry 0 the count n (0..127), entries 1..n the message bytes.
inline constexpr std::size_t kSysExBufferSize = 128;

// A SysEx buffer in the image: its count cell (which gives the buffer's address), then its message bytes.
struct FootSysexBuffer : imagewalk::SysexSlot {
    FootSysexBuffer() : SysexSlot(kSysExBufferSize - 1) {}

    // Count first, as the device keeps it.
    Bytes buffer() const;
    // From a count-first buffer of the full size; the cells keep their addresses.
    void setBuffer(const Bytes &buffer);
};

// A count-first SysEx buffer of the full size from hexadecimal text, read as a SysEx slot field reads it: at
// most 127 pairs.
Bytes ktHexToBytes(const QString &text);
// The buffer's message bytes as upper-case pairs separated by single blanks.
QString ktBytesToHex(const Bytes &buffer);

// The codes of one foot switch, pedal or mix key: a working mode, two banks of 16 codes and a SysEx buffer per
// bank. The Kanto keeps the buffers apart from the record in its image; the KantoPlus keeps them inside.
struct FootCodeRecord {
    static constexpr int kCodes = 16;
    static constexpr std::size_t kCodesSize = 1 + 2 * kCodes * KtMidiCodeStruct::kSize;       // 161
    static constexpr std::size_t kWholeSize = kCodesSize + 2 * kSysExBufferSize;               // 417

    AddrUnsigned8Data workMode;
    std::array<KtMidiCodeStruct, kCodes> bankA;
    std::array<KtMidiCodeStruct, kCodes> bankB;
    FootSysexBuffer sysExA;
    FootSysexBuffer sysExB;

    std::array<KtMidiCodeStruct, kCodes> &bank(int b) { return b == 0 ? bankA : bankB; }
    const std::array<KtMidiCodeStruct, kCodes> &bank(int b) const { return b == 0 ? bankA : bankB; }
    FootSysexBuffer &sysEx(int b) { return b == 0 ? sysExA : sysExB; }
    const FootSysexBuffer &sysEx(int b) const { return b == 0 ? sysExA : sysExB; }

    // Working mode and both banks, in image order.
    template <typename Self, typename V>
    static void walkCodes(Self &self, V &v, std::int64_t workModeMax)
    {
        v(self.workMode, workModeMax);
        for (auto &code : self.bankA)
            KtMidiCodeStruct::walk(code, v);
        for (auto &code : self.bankB)
            KtMidiCodeStruct::walk(code, v);
    }

    // The codes, then buffer A and buffer B.
    template <typename Self, typename V>
    static void walkWhole(Self &self, V &v, std::int64_t workModeMax)
    {
        walkCodes(self, v, workModeMax);
        FootSysexBuffer::walk(self.sysExA, v);
        FootSysexBuffer::walk(self.sysExB, v);
    }

    // The 161 bytes of the codes / the 417 bytes with both buffers; values as held.
    Bytes encodeCodes() const;
    Bytes encodeWhole() const;
};
