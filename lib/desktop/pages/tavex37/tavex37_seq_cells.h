#pragma once

#include "lib/core/devices/tavex37/tavex37_data.h"

#include <QString>

#include <array>
#include <cstdint>

// What the sequencer's grids show of a pattern, and what a tap on a cell stores.
namespace tavex37seq {

constexpr int kStepsPerPage = 16;
constexpr int kStepPages = Tavex37SeqDrum::kSteps / kStepsPerPage;
constexpr int kModes = 3; // Drum, Key, Live
constexpr int kDrumMode = 0;
constexpr int kKeyMode = 1;
constexpr int kLiveMode = 2;

// Slots [start, end) of one note range of the key grid.
struct KeyRange {
    int start;
    int end;
};
constexpr std::array<KeyRange, 5> kKeyRanges{{{0, 25}, {25, 50}, {50, 75}, {75, 100}, {100, Tavex37SeqKey::kSlots}}};

// How a step cell is drawn.
enum class CellLook {
    Off,  // nothing (shaded by its group of four steps)
    On,   // a hit, a one-step note
    Tied, // the start of a tied note
};

// "C (3)" for 60: one octave below the drum names; empty outside 0..127.
QString _keyNoteName(std::int64_t note);
// The chip text of a key range: its lowest and highest note.
QString keyRangeLabel(const KeyRange &range);
// The tab text of a step page: "17-32".
QString stepPageLabel(int page);

// Any track has a hit in one of the page's 16 steps.
bool _drumPageHasData(const Tavex37Usr &preset, int page);
// Any slot of one of the page's 16 key steps is not 0.
bool _keyStepPageHasData(const Tavex37Usr &preset, int page);
// Any of the 64 key steps holds a value in a slot of the range.
bool keyRangeHasData(const Tavex37Usr &preset, const KeyRange &range);

CellLook drumLook(std::int64_t velocity);
CellLook keyLook(std::int64_t slot);
// A lit drum cell is cleared, an unlit one gets a full hit.
std::int64_t drumTap(std::int64_t velocity);
// An empty slot or a tie's end becomes a one-step note; anything else is emptied (the tie's other steps stay).
std::int64_t keyTap(std::int64_t slot);

// A live step holds notes when one of its note-on slots is taken.
bool liveStepHasNotes(const Tavex37SeqLive &step);
int liveStepsUsed(const Tavex37Usr &preset);
// Every live step free: no note starts or ends, no velocity.
void clearLive(Tavex37Usr &preset);

} // namespace tavex37seq
