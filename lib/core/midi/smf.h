#pragma once

#include "lib/core/bytes.h"

#include <cstdint>
#include <optional>
#include <vector>

// Standard MIDI Files reduced to the notes of their tracks, and one-track files written from channel events.

// One note read from a track.
struct SmfNoteOn {
    std::int64_t tick = 0;     // absolute, from the track's start; never negative
    std::int64_t duration = 0; // up to the event that closed it; 0 when the track ended with it open
    int channel = 0;           // 0..15
    int note = 0;              // the data byte as stored (a malformed file may hold 128..255)
    int velocity = 0;          // as stored, never 0 (velocity 0 closes a note)

    bool operator==(const SmfNoteOn &) const = default;
};

using SmfTrack = std::vector<SmfNoteOn>;

struct SmfData {
    std::vector<SmfTrack> tracks; // one per track chunk read, in file order; notes in note-on order

    // The first track that holds a note; empty when none does.
    SmfTrack firstNoteTrack() const;
};

class SmfReader
{
public:
    // Every track's notes. Tempo, controllers, programs, SysEx and meta events are passed over. A file too short
    // or without a header gives no tracks; reading stops at the data's end or at a chunk that is not a track.
    // None when an event is cut off by the end of the data.
    static std::optional<SmfData> read(const Bytes &bytes);
};

// A format-0 file of one track at 96 ticks per quarter note and 120 beats per minute.
class SmfWriter
{
public:
    static constexpr int kPpq = 96;

    // One channel event, written whole (no running status).
    struct Ev {
        std::int64_t tick = 0; // absolute; a negative tick counts as 0
        std::uint8_t status = 0;
        std::uint8_t data1 = 0;
        std::uint8_t data2 = 0;
    };

    std::vector<Ev> events; // any order

    // The file: the events by tick, note-offs before note-ons at the same tick.
    Bytes write() const;

    static Bytes _u16(std::uint32_t value);
    static Bytes _u32(std::uint32_t value);
    // The variable-length quantity of a value (a negative one counts as 0), most significant group first.
    static void _varLen(Bytes &out, std::int64_t value);
};
