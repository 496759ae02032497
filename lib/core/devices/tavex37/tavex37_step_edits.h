#pragma once

#include "lib/core/bytes.h"
#include "lib/core/devices/tavex37/tavex37_data.h"

#include <vector>

// The drum and key step edits the keyboard reports while its own sequencer is used: nine-byte messages
// F0 35 73, a kind byte (drum or key), four data bytes, F7. They change the model only; nothing is written.
class Tavex37StepEdits
{
public:
    static constexpr std::size_t kSize = 9;
    static constexpr std::uint8_t kDrum = 0x64;
    static constexpr std::uint8_t kKey = 0x6B;

    // The step edits of one received chunk, in order. A message is the span from an F0 to the next F7 of the
    // same chunk; one cut by the chunk's end is not joined with the next chunk.
    static std::vector<Bytes> messages(const Bytes &chunk);

    // Applies one message to a preset's pattern. False, and nothing changed, when the preset was never read or
    // the message is not a step edit this keyboard sends (unknown kind or command, a track, step or slot out
    // of range).
    static bool apply(Tavex37Usr &preset, const Bytes &message);

    // Applies a chunk's step edits to the sequencer's current pattern; true when any was applied.
    static bool handle(const Tavex37GlobData &glob, Tavex37UsrData &usr, const Bytes &chunk);

    // Whether a span from F0 to F7 is a step edit this keyboard applies.
    static bool isStepEdit(const Bytes &message);
    // Whether a span from F0 to F7 is one of the keyboard's step reports, of any length: the monitor leaves
    // these out.
    static bool isStepReport(const Bytes &message);

private:
    static bool applyDrum(Tavex37Usr &preset, const Bytes &message);
    static bool applyKey(Tavex37Usr &preset, const Bytes &message);
};
