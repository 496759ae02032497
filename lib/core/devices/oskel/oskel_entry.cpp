/*
 * Converts patch-buffer bytes to cells and back by sending two visitors through the same layout
 * walks, so both directions agree on every offset. Decoding clamps the values; encoding writes
 * zeros where no cell lies. A partial read uses both: the held cells become a full image, the new
 * bytes go over it, and the image is decoded again.
 */
#include "lib/core/devices/oskel/oskel_entry.h"

#include <algorithm>

namespace {

// Gives each cell its clamped value and its address; the cell keeps its kind's bounds.
struct ClampingDecoder {
    const Bytes &image;
    // Each overload advances this by exactly the bytes it covers, or all later cells would get
    // wrong values and addresses. The length is checked in setData, not here.
    std::size_t pos = 0;

    void operator()(AddrUnsigned8Data &cell, OskelRange range)
    {
        cell = AddrUnsigned8Data(range.clamp(image[pos]), std::int64_t(pos));
        ++pos;
    }
    void operator()(AddrSigned8Data &cell, OskelRange range)
    {
        // The sign is applied before the clamp: byte 0xF6 is -10 and stays -10, while 246 clamped
        // first would become 120.
        cell = AddrSigned8Data(range.clamp(AddrSigned8Data::fromByte(image[pos])), std::int64_t(pos));
        ++pos;
    }
    void operator()(AddrUnsigned16Data &cell, OskelRange range)
    {
        cell = AddrUnsigned16Data(Bytes{image[pos], image[pos + 1]}, std::int64_t(pos));
        cell.data = range.clamp(cell.data);
        pos += 2;
    }
    void operator()(imagewalk::Skip skip) { pos += skip.count; }
};

struct Encoder {
    Bytes &out;

    void operator()(const AddrUnsigned8Data &cell, OskelRange) { out.push_back(cell.bytes().front()); }
    void operator()(const AddrSigned8Data &cell, OskelRange) { out.push_back(cell.bytes().front()); }
    void operator()(const AddrUnsigned16Data &cell, OskelRange)
    {
        const Bytes two = cell.bytes();
        out.insert(out.end(), two.begin(), two.end());
    }
    void operator()(imagewalk::Skip skip) { out.insert(out.end(), skip.count, 0); }
};

} // namespace

OskelEqSet::OskelEqSet()
{
    // In tenths, so a Q of 0.5.
    for (auto &q : peakQ)
        q.data = 5;
}

Bytes OskelEqSet::bytes() const
{
    Bytes out;
    out.reserve(std::size_t(oskel::kEqBlock.length));
    Encoder encoder{out};
    walk(*this, encoder);
    return out;
}

OskelEntry::OskelEntry()
{
    for (int i = 0; i < oskel::kPresetCount; ++i)
        presetLabels[std::size_t(i)] = presetLabel(i, {});
}

void OskelEntry::setData(const Bytes &bytes)
{
    if (bytes.size() < std::size_t(oskel::kPatchBuffer.length))
        return;
    ClampingDecoder decoder{bytes};
    walk(*this, decoder);
}

bool OskelEntry::patch(std::uint32_t address, const Bytes &bytes)
{
    const std::size_t size = std::size_t(oskel::kPatchBuffer.length);
    // The first test keeps the subtraction from wrapping. At address 8190 two bytes fit and three
    // are refused.
    if (address > size || bytes.size() > size - address)
        return false;
    Bytes image;
    image.reserve(size);
    Encoder encoder{image};
    walk(*this, encoder);
    if (image.size() != size)
        return false;
    std::copy(bytes.begin(), bytes.end(), image.begin() + std::ptrdiff_t(address));
    // The zeros the encoder put in the gaps do no harm, since the decoder skips the same
    // stretches.
    setData(image);
    return true;
}

void OskelEntry::setNameData(const Bytes &bytes)
{
    // Division drops a partial record: 40 bytes hold two names, and the last 6 bytes are ignored.
    const std::size_t records = std::min<std::size_t>(bytes.size() / oskel::kNameRecordSize, oskel::kPresetCount);
    for (std::size_t i = 0; i < records; ++i) {
        const auto first = bytes.begin() + std::ptrdiff_t(i * oskel::kNameRecordSize);
        presetLabels[i] = presetLabel(int(i), _u8ArrToString(Bytes(first, first + oskel::kNameRecordSize)));
    }
}

QString OskelEntry::_u8ArrToString(const Bytes &bytes)
{
    // Without a 0 the whole field is the name.
    const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t(0));
    return QString::fromLatin1(reinterpret_cast<const char *>(bytes.data()), end - bytes.begin());
}

QString OskelEntry::presetLabel(int preset, const QString &name)
{
    return QLatin1Char('(') + QString::number(preset + 1) + QLatin1Char(')') +
           (name.isEmpty() ? QStringLiteral("UNKNOWN") : name);
}
