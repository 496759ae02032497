#pragma once

#include "lib/core/devices/tavex37/tavex37_seq_blocks.h"
#include "lib/core/midi/smf.h"

#include <vector>

// A sequencer pattern as the notes of a Standard MIDI File at 96 ticks per quarter note: a drum or live step
// is a sixteenth note (24 ticks), a key step a quarter note (96 ticks), whatever the pattern's time setting.
namespace tavex37midi {

enum Mode { kDrum = 0, kKey = 1, kLive = 2 };

constexpr std::int64_t kDrumStepTicks = 24;
constexpr std::int64_t kKeyStepTicks = 96;
constexpr std::int64_t kLiveStepTicks = 24;

// A mode index outside 0..2 taken as the nearest mode.
Mode modeOf(int mode);

// A note-on and a note-off for every note of the pattern in that mode. A note whose velocity would be
// written as 0 is left out: a note-on of velocity 0 would read back as a note-off.
std::vector<SmfWriter::Ev> exportEvents(const Tavex37Usr &preset, Mode mode);
// The one-track file of those events.
Bytes exportFile(const Tavex37Usr &preset, Mode mode);

// Each rebuilds one block of the preset from a track's notes; notes the block cannot hold are dropped.
void _importDrum(Tavex37Usr &preset, const SmfTrack &notes);
void _importKey(Tavex37Usr &preset, const SmfTrack &notes);
void _importLive(Tavex37Usr &preset, const SmfTrack &notes);
// Rebuilds the mode's block and returns it, ready for one write.
Tavex37SeqBlock importBlock(Tavex37Usr &preset, Mode mode, const SmfTrack &notes);

} // namespace tavex37midi
