#include "lib/core/midi/smf.h"

#include <algorithm>
#include <array>
#include <deque>
#include <limits>
#include <map>

namespace {

constexpr std::int64_t kMaxTick = std::numeric_limits<std::int64_t>::max();

// An event cut off by the end of the data.
struct Truncated {
};

std::int64_t saturatingAdd(std::int64_t a, std::int64_t b)
{
    return b > kMaxTick - a ? kMaxTick : a + b; // both are never negative
}

// A cursor over the file. Every move is bounded by the data: pos never passes its end.
class ByteReader
{
public:
    explicit ByteReader(const Bytes &bytes) : m_bytes(bytes) {}

    std::size_t pos() const { return m_pos; }
    void seek(std::size_t pos) { m_pos = std::min(pos, m_bytes.size()); }
    bool atEnd() const { return m_pos >= m_bytes.size(); }
    std::size_t remaining() const { return m_bytes.size() - m_pos; }
    // The position n bytes on, at most the end.
    std::size_t ahead(std::uint64_t n) const { return m_pos + std::size_t(std::min<std::uint64_t>(n, remaining())); }
    void skip(std::uint64_t n) { m_pos = ahead(n); }
    void back() { --m_pos; }

    std::uint8_t u8()
    {
        if (atEnd())
            throw Truncated{};
        return m_bytes[m_pos++];
    }
    // Big-endian; the bytes are taken one statement at a time, in order.
    std::uint32_t u16()
    {
        const std::uint32_t high = u8();
        return high << 8 | u8();
    }
    std::uint32_t u32()
    {
        const std::uint32_t high = u16();
        return high << 16 | u16();
    }
    bool tag(const char (&name)[5])
    {
        bool same = true;
        for (int i = 0; i < 4; ++i)
            same = (u8() == std::uint8_t(name[i])) && same;
        return same;
    }

    // Seven bits a byte while bit 7 is set, up to the end of the data; a value past 63 bits stays at the most.
    std::int64_t varLen()
    {
        std::int64_t value = 0;
        while (!atEnd()) {
            const std::uint8_t byte = m_bytes[m_pos++];
            value = value > (kMaxTick - 0x7F) / 128 ? kMaxTick : value * 128 + (byte & 0x7F);
            if (!(byte & 0x80))
                break;
        }
        return value;
    }

private:
    const Bytes &m_bytes;
    std::size_t m_pos = 0;
};

// One track's notes while they are read: the open ones wait, oldest first, per channel and note byte.
class TrackReader
{
public:
    explicit TrackReader(ByteReader &reader) : m_reader(reader) {}

    SmfTrack read(std::size_t end)
    {
        while (m_reader.pos() < end && !m_reader.atEnd())
            readEvent();
        return std::move(m_notes);
    }

private:
    void readEvent()
    {
        m_tick = saturatingAdd(m_tick, m_reader.varLen());
        const std::uint8_t byte = m_reader.u8();
        if (byte >= 0x80)
            m_status = byte;
        else
            m_reader.back(); // a data byte: the running status holds
        const int channel = m_status & 0x0F;
        switch (m_status >> 4) {
        case 0x8: {
            const std::uint8_t note = m_reader.u8();
            m_reader.u8();
            closeNote(channel, note);
            break;
        }
        case 0x9: {
            const std::uint8_t note = m_reader.u8();
            const std::uint8_t velocity = m_reader.u8();
            if (velocity == 0)
                closeNote(channel, note);
            else
                openNote(channel, note, velocity);
            break;
        }
        case 0xA:
        case 0xB:
        case 0xE:
            m_reader.u8();
            m_reader.u8();
            break;
        case 0xC:
        case 0xD:
            m_reader.u8();
            break;
        case 0xF:
            if (m_status == 0xF0 || m_status == 0xF7) {
                m_reader.skip(std::uint64_t(m_reader.varLen()));
            } else if (m_status == 0xFF) {
                m_reader.u8(); // the meta event's type
                m_reader.skip(std::uint64_t(m_reader.varLen()));
            }
            break;
        default:
            // No status yet: the byte put back starts the next delta time.
            break;
        }
    }

    // The whole note byte is in the key: a note of 128 or more never meets another channel's notes.
    static int key(int channel, std::uint8_t note) { return channel << 8 | note; }

    void openNote(int channel, std::uint8_t note, std::uint8_t velocity)
    {
        m_open[key(channel, note)].push_back(m_notes.size());
        m_notes.push_back({m_tick, 0, channel, note, velocity});
    }

    void closeNote(int channel, std::uint8_t note)
    {
        const auto open = m_open.find(key(channel, note));
        if (open == m_open.end() || open->second.empty())
            return;
        SmfNoteOn &oldest = m_notes[open->second.front()];
        open->second.pop_front();
        oldest.duration = m_tick - oldest.tick;
    }

    ByteReader &m_reader;
    SmfTrack m_notes;
    std::map<int, std::deque<std::size_t>> m_open;
    std::uint8_t m_status = 0;
    std::int64_t m_tick = 0;
};

} // namespace

SmfTrack SmfData::firstNoteTrack() const
{
    const auto found = std::find_if(tracks.begin(), tracks.end(), [](const SmfTrack &t) { return !t.empty(); });
    return found == tracks.end() ? SmfTrack{} : *found;
}

std::optional<SmfData> SmfReader::read(const Bytes &bytes)
{
    constexpr std::size_t kHeaderSize = 14; // tag, length, format, track count, division
    constexpr std::uint32_t kHeaderLength = 6;
    constexpr std::size_t kChunkHead = 8;
    SmfData data;
    if (bytes.size() < kHeaderSize)
        return data;
    ByteReader reader(bytes);
    try {
        if (!reader.tag("MThd"))
            return data;
        const std::uint32_t headerLength = reader.u32();
        reader.u16(); // format: one track or many, the notes are read alike
        const std::uint32_t trackCount = reader.u16();
        reader.u16(); // division: ticks are handed on as they stand
        if (headerLength > kHeaderLength)
            reader.skip(headerLength - kHeaderLength);
        for (std::uint32_t t = 0; t < trackCount && reader.remaining() >= kChunkHead; ++t) {
            if (!reader.tag("MTrk"))
                break;
            const std::size_t end = reader.ahead(reader.u32());
            data.tracks.push_back(TrackReader(reader).read(end));
            reader.seek(end);
        }
    } catch (const Truncated &) {
        return std::nullopt;
    }
    return data;
}

Bytes SmfWriter::_u16(std::uint32_t value)
{
    return {std::uint8_t(value >> 8 & 0xFF), std::uint8_t(value & 0xFF)};
}

Bytes SmfWriter::_u32(std::uint32_t value)
{
    return {std::uint8_t(value >> 24 & 0xFF), std::uint8_t(value >> 16 & 0xFF), std::uint8_t(value >> 8 & 0xFF),
            std::uint8_t(value & 0xFF)};
}

void SmfWriter::_varLen(Bytes &out, std::int64_t value)
{
    std::uint64_t rest = std::uint64_t(std::max<std::int64_t>(value, 0));
    std::array<std::uint8_t, 10> groups{};
    std::size_t count = 0;
    do {
        groups[count++] = std::uint8_t(rest & 0x7F);
        rest >>= 7;
    } while (rest != 0);
    while (count > 0) {
        --count;
        out.push_back(std::uint8_t(groups[count] | (count > 0 ? 0x80 : 0)));
    }
}

Bytes SmfWriter::write() const
{
    std::vector<Ev> sorted = events;
    for (Ev &ev : sorted)
        ev.tick = std::max<std::int64_t>(ev.tick, 0);
    std::stable_sort(sorted.begin(), sorted.end(), [](const Ev &a, const Ev &b) {
        return a.tick != b.tick ? a.tick < b.tick : (a.status & 0xF0) < (b.status & 0xF0);
    });

    constexpr std::uint8_t kTempo[] = {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}; // 500000 us a quarter: 120 bpm
    constexpr std::uint8_t kEndOfTrack[] = {0xFF, 0x2F, 0x00};
    Bytes track;
    _varLen(track, 0);
    track.insert(track.end(), std::begin(kTempo), std::end(kTempo));
    std::int64_t previous = 0;
    for (const Ev &ev : sorted) {
        _varLen(track, ev.tick - previous);
        track.insert(track.end(), {ev.status, ev.data1, ev.data2});
        previous = ev.tick;
    }
    _varLen(track, 0);
    track.insert(track.end(), std::begin(kEndOfTrack), std::end(kEndOfTrack));

    Bytes out{'M', 'T', 'h', 'd'};
    for (const Bytes &part : {_u32(6), _u16(0), _u16(1), _u16(kPpq), Bytes{'M', 'T', 'r', 'k'},
                              _u32(std::uint32_t(track.size()))})
        out.insert(out.end(), part.begin(), part.end());
    out.insert(out.end(), track.begin(), track.end());
    return out;
}
