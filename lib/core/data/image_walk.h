#pragma once

#include "lib/core/bytes.h"
#include "lib/core/data/addr_base_data.h"

#include <cstddef>
#include <cstdint>

// A model states its memory layout once, as a walk over its fields in image order: each byte is a cell with
// its bounds, or an entry of a plain byte list. The visitors below decode, encode and measure an image
// with that one walk, so addresses and sizes come from the layout, never from a second copy of it.
namespace imagewalk {

// Gives each cell its byte, that byte's address and the field's bounds; fills plain lists.
struct Decoder {
    const Bytes &image;
    std::size_t pos = 0;

    void operator()(AddrUnsigned8Data &cell, std::int64_t maxVal, std::int64_t minVal = 0)
    {
        cell = AddrUnsigned8Data(image.at(pos), static_cast<std::int64_t>(pos), minVal, maxVal);
        ++pos;
    }
    void operator()(Bytes &list)
    {
        for (auto &entry : list)
            entry = image.at(pos++);
    }
};

// Appends the values as held (a cell's value as its written byte).
struct Encoder {
    Bytes &out;

    void operator()(const AddrUnsigned8Data &cell, std::int64_t = 0, std::int64_t = 0)
    {
        out.push_back(static_cast<std::uint8_t>(cell.data & 0xFF));
    }
    void operator()(const Bytes &list) { out.insert(out.end(), list.begin(), list.end()); }
};

// Counts the bytes a walk covers.
struct Counter {
    std::size_t size = 0;

    void operator()(const AddrUnsigned8Data &, std::int64_t = 0, std::int64_t = 0) { ++size; }
    void operator()(const Bytes &list) { size += list.size(); }
};

// The bytes of a walk over `item` (anything with a static `walk(item, visitor)`).
template <typename T>
Bytes encode(const T &item)
{
    Bytes out;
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

} // namespace imagewalk
