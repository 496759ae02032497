// A Standard MIDI File as a user might pick it: any bytes at all.
#include "lib/core/devices/tavex37/tavex37_pattern_midi.h"
#include "lib/core/midi/smf.h"
#include "tests/fuzz/fuzz_check.h"

#include <limits>
#include <memory>

// Reads the bytes as a MIDI file, checks what the reader promises of each note, then sends the
// first note track through the writer and through each sequencer block and reads the results back.
// Input the reader refuses ends the run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const Bytes bytes(data, data + size);
    const std::optional<SmfData> read = SmfReader::read(bytes);
    if (!read)
        return 0;
    for (const SmfTrack &track : read->tracks) {
        // A note-on costs at least three bytes, a delta time and two data bytes under running
        // status, so 30 bytes hold at most 10 notes.
        check(track.size() <= size / 3);
        std::int64_t previous = 0;
        for (const SmfNoteOn &n : track) {
            check(n.tick >= previous && n.duration >= 0);
            // Written as a subtraction because tick + duration could itself overflow; the writer
            // below relies on that sum.
            check(n.duration <= std::numeric_limits<std::int64_t>::max() - n.tick);
            check(n.channel >= 0 && n.channel <= 15);
            check(n.note >= 0 && n.note <= 255 && n.velocity >= 1 && n.velocity <= 255);
            previous = n.tick;
        }
    }

    // Written back, the notes read again start where they did, in the same order, with the same bytes.
    const SmfTrack notes = read->firstNoteTrack();
    SmfWriter writer;
    for (const SmfNoteOn &n : notes) {
        writer.events.push_back({n.tick, std::uint8_t(0x90 | n.channel), std::uint8_t(n.note), std::uint8_t(n.velocity)});
        // Pushed in pairs, events are not in tick order: notes at 0 lasting 100 and at 10 give 0,
        // 100, 10. The writer has to order them.
        writer.events.push_back({n.tick + n.duration, std::uint8_t(0x80 | n.channel), std::uint8_t(n.note), 0});
    }
    const std::optional<SmfData> again = SmfReader::read(writer.write());
    check(again && again->tracks.size() == 1 && again->tracks[0].size() == notes.size());
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const SmfNoteOn &a = notes[i];
        const SmfNoteOn &b = again->tracks[0][i];
        // Durations are not compared, only starts and note bytes.
        check(a.tick == b.tick && a.channel == b.channel && a.note == b.note && a.velocity == b.velocity);
    }

    if (notes.empty())
        return 0;
    // Placed into each sequencer block, the notes keep to the block's size and the live grid's free mark.
    static const auto preset = std::make_unique<Tavex37Usr>();
    for (const tavex37midi::Mode mode : {tavex37midi::kDrum, tavex37midi::kKey, tavex37midi::kLive}) {
        const Tavex37SeqBlock block = tavex37midi::importBlock(*preset, mode, notes);
        check(block.bytes.size() == (mode == tavex37midi::kDrum  ? tavex37seq::kDrumBlockSize
                                     : mode == tavex37midi::kKey ? tavex37seq::kKeyBlockSize
                                                                 : tavex37seq::kLiveBlockSize));
        const std::optional<SmfData> exported = SmfReader::read(tavex37midi::exportFile(*preset, mode));
        check(exported && exported->tracks.size() == 1);
    }
    for (const Tavex37SeqLive &step : preset->liveSteps) {
        // A free slot must carry velocity 0; a used one must hold a 7-bit note.
        for (std::size_t k = 0; k < step.on.size(); ++k)
            check(step.on[k].data == Tavex37SeqLive::kFree ? step.vel[k].data == 0 : step.on[k].data <= 127);
    }
    return 0;
}
