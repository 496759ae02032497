#pragma once

#include "lib/core/bytes.h"
#include "lib/core/data/addr_base_data.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

// A model states its memory layout once, as a walk over its fields in image order: each byte is a cell with
// its bounds, a signed byte, a 16-bit little-endian value, an entry of a plain byte list, or bytes the model
// does not use. The visitors below decode, encode and measure an image with that one walk, so addresses and
// sizes come from the layout, never from a second copy of it. A list of records walked in order puts record
// p at p times the record's size.
namespace imagewalk {

// Bytes the model neither decodes nor writes.
struct Skip {
    std::size_t count;
};

// A SysEx slot: a length cell, then a fixed list of message bytes (the list's size is the slot's limit).
struct SysexSlot {
    AddrUnsigned8Data length;
    Bytes bytes;

    explicit SysexSlot(std::size_t size = 0) : bytes(size, 0) {}

    // Takes a message, cut to the slot's size: the length cell its count, the list the message and then zeros.
    // Answers what the device gets at the length cell's address: the count, then the message (its old bytes
    // past the message stay).
    Bytes store(const Bytes &message)
    {
        const std::size_t count = std::min(message.size(), bytes.size());
        length.data = std::int64_t(count);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = i < count ? message[i] : 0;
        // Sized once: no reallocation inside the insert (and no array-bounds warning in the optimised build).
        Bytes out;
        out.reserve(count + 1);
        out.push_back(std::uint8_t(count));
        out.insert(out.end(), message.begin(), message.begin() + std::ptrdiff_t(count));
        return out;
    }

    template <typename Self, typename V>
    static void walk(Self &self, V &v)
    {
        v(self.length, 255);
        v(self.bytes);
    }
};

// A signed cell (bounds -128..127) that keeps its byte as read, 0..255, without sign extension; written as
// its low 8 bits like any signed cell.
struct PlainSigned8 : AddrSigned8Data {
    using AddrSigned8Data::AddrSigned8Data;
};

// A byte whose bit 7 is a flag and bits 0 to 6 a note.
struct FlagNote {
    static bool flag(std::int64_t value) { return (value & 0x80) != 0; }
    static int note(std::int64_t value) { return int(value & 0x7F); }
    static std::int64_t withFlag(std::int64_t value, bool on) { return (value & 0x7F) | (on ? 0x80 : 0); }
    static std::int64_t withNote(std::int64_t value, int note) { return (value & 0x80) | (note & 0x7F); }
};

// Gives each cell its byte, that byte's address and the field's bounds; fills plain lists.
// Cells are assigned in place, so a widget that holds a cell keeps holding it across decodes.
struct Decoder {
    const Bytes &image;
    std::size_t pos = 0;
    // The address of the image's first byte (a record read alone from the middle of its region).
    std::int64_t origin = 0;

    std::int64_t address() const { return origin + static_cast<std::int64_t>(pos); }

    void operator()(AddrUnsigned8Data &cell, std::int64_t maxVal, std::int64_t minVal = 0)
    {
        cell = AddrUnsigned8Data(image.at(pos), address(), minVal, maxVal);
        ++pos;
    }
    void operator()(AddrSigned8Data &cell)
    {
        cell = AddrSigned8Data(AddrSigned8Data::fromByte(image.at(pos)), address());
        ++pos;
    }
    void operator()(PlainSigned8 &cell)
    {
        cell = PlainSigned8(image.at(pos), address());
        ++pos;
    }
    void operator()(AddrUnsigned16Data &cell)
    {
        cell = AddrUnsigned16Data({image.at(pos), image.at(pos + 1)}, address());
        pos += 2;
    }
    void operator()(Bytes &list)
    {
        for (auto &entry : list)
            entry = image.at(pos++);
    }
    void operator()(Skip skip) { pos += skip.count; }
};

// Appends the values as held (a cell's value as its written bytes); skipped bytes as zeros.
struct Encoder {
    Bytes &out;

    void operator()(const AddrUnsigned8Data &cell, std::int64_t = 0, std::int64_t = 0)
    {
        out.push_back(static_cast<std::uint8_t>(cell.data & 0xFF));
    }
    void operator()(const AddrSigned8Data &cell) { out.push_back(static_cast<std::uint8_t>(cell.data & 0xFF)); }
    void operator()(const AddrUnsigned16Data &cell)
    {
        const Bytes two = cell.getDataList();
        out.insert(out.end(), two.begin(), two.end());
    }
    void operator()(const Bytes &list) { out.insert(out.end(), list.begin(), list.end()); }
    void operator()(Skip skip) { out.insert(out.end(), skip.count, 0); }
};

// Counts the bytes a walk covers.
struct Counter {
    std::size_t size = 0;

    void operator()(const AddrUnsigned8Data &, std::int64_t = 0, std::int64_t = 0) { ++size; }
    void operator()(const AddrSigned8Data &) { ++size; }
    void operator()(const AddrUnsigned16Data &) { size += 2; }
    void operator()(const Bytes &list) { size += list.size(); }
    void operator()(Skip skip) { size += skip.count; }
};

// The bytes of a walk over `item` (anything with a static `walk(item, visitor)`).
template <typename T>
Bytes encode(const T &item)
{
    // Sized once up front: the image never grows while it is written.
    Counter counter;
    T::walk(item, counter);
    Bytes out;
    out.reserve(counter.size);
    Encoder encoder{out};
    T::walk(item, encoder);
    return out;
}

template <typename T>
std::size_t sizeOf(const T &item)
{
    Counter counter;
    T::walk(item, counter);
    return counter.size;
}

// Decodes `item` from an image whose first byte is at address 0, when the image holds all of the walk;
// false (nothing changed) when it is shorter. Bytes past the walk are ignored.
template <typename T>
bool decode(T &item, const Bytes &image)
{
    if (image.size() < sizeOf(item))
        return false;
    Decoder decoder{image};
    T::walk(item, decoder);
    return true;
}

// Decodes a block only from a list of exactly `size` bytes; any other length changes nothing.
template <typename T>
bool decodeExact(T &item, const Bytes &bytes, std::size_t size)
{
    return bytes.size() == size && decode(item, bytes);
}

// A region holding Count records of one layout back to back, RecordSize bytes each, from address 0.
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

    // A list shorter than all the records changes nothing.
    void setData(const Bytes &bytes) { decode(*this, bytes); }
    // Decodes record p from a region image that starts at address 0; too short: nothing changes.
    void _setPreset(int p, const Bytes &bytes)
    {
        const std::size_t base = std::size_t(p) * kPresetSize;
        if (p < 0 || p >= Count || bytes.size() < base + kPresetSize)
            return;
        Decoder decoder{bytes, base};
        Record::walk(presets[std::size_t(p)], decoder);
    }
};

// Decodes `item` from a block that holds exactly its bytes and starts at address `origin` of its region;
// false (nothing changed) for a block of another size.
template <typename T>
bool decodeAt(T &item, const Bytes &block, std::int64_t origin)
{
    if (block.size() != sizeOf(item))
        return false;
    Decoder decoder{block, 0, origin};
    T::walk(item, decoder);
    return true;
}

// Puts bytes read from `address` of the region into `item`, whose walk starts at `origin`: the bytes it holds
// with those laid over them, decoded again. False (nothing changed) when they do not lie wholly inside it;
// `changed`, when given, says whether the bytes differed from those it held.
template <typename T>
bool patch(T &item, std::int64_t origin, std::int64_t address, const Bytes &bytes, bool *changed = nullptr)
{
    Bytes image = encode(item);
    const std::int64_t at = address - origin;
    if (at < 0 || at + std::int64_t(bytes.size()) > std::int64_t(image.size()))
        return false;
    if (changed)
        *changed = !std::equal(bytes.begin(), bytes.end(), image.begin() + at);
    std::copy(bytes.begin(), bytes.end(), image.begin() + at);
    return decodeAt(item, image, origin);
}

} // namespace imagewalk
