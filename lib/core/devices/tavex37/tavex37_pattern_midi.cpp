#include "lib/core/devices/tavex37/tavex37_pattern_midi.h"

#include <algorithm>
#include <optional>

namespace tavex37midi {

namespace {

constexpr std::uint8_t kNoteOn = 0x90;
constexpr std::uint8_t kNoteOff = 0x80;
constexpr int kHighestNote = 127;
constexpr int kKeyHighestNote = Tavex37SeqKey::kLowestNote + Tavex37SeqKey::kSlots - 1; // 120
constexpr std::int64_t kChordTicks = 5; // notes this close to a step's first join it
constexpr std::int64_t kOneStepFlag = 0x80;

std::uint8_t low7(std::int64_t value)
{
    return std::uint8_t(value & 0x7F);
}

// A note from start to end (in ticks) on the channel; none when its velocity is written as 0.
void addNote(std::vector<SmfWriter::Ev> &events, std::int64_t start, std::int64_t end, int channel,
             std::int64_t note, std::int64_t velocity)
{
    if (low7(velocity) == 0)
        return;
    const auto ch = std::uint8_t(channel & 0x0F);
    events.push_back({start, std::uint8_t(kNoteOn | ch), low7(note), low7(velocity)});
    events.push_back({end, std::uint8_t(kNoteOff | ch), low7(note), 0});
}

void exportDrum(const Tavex37Usr &preset, std::vector<SmfWriter::Ev> &events)
{
    for (const Tavex37SeqDrum &track : preset.drums) {
        for (std::size_t s = 0; s < track.steps.size(); ++s) {
            const std::int64_t velocity = track.steps[s].data;
            if (velocity > 0) {
                const std::int64_t start = std::int64_t(s) * kDrumStepTicks;
                addNote(events, start, start + kDrumStepTicks, int(track.channel.data), track.note.data, velocity);
            }
        }
    }
}

// A tied note's start is written as one step; its end marker is not a note.
void exportKey(const Tavex37Usr &preset, std::vector<SmfWriter::Ev> &events)
{
    for (std::size_t j = 0; j < std::size_t(Tavex37SeqKey::kSlots); ++j) {
        for (std::size_t k = 0; k < preset.keySteps.size(); ++k) {
            const std::int64_t value = preset.keySteps[k].noteSlots[j].data;
            if (value == 0 || value == Tavex37SeqKey::kTieEnd)
                continue;
            const std::int64_t start = std::int64_t(k) * kKeyStepTicks;
            addNote(events, start, start + kKeyStepTicks, 0, std::int64_t(j) + Tavex37SeqKey::kLowestNote, value);
        }
    }
}

bool holds(const std::array<AddrUnsigned8Data, Tavex37SeqLive::kSlots> &cells, std::int64_t note)
{
    return std::any_of(cells.begin(), cells.end(), [note](const AddrUnsigned8Data &c) { return c.data == note; });
}

// A note runs from its start step to the first step from there on whose note-offs hold it; without one it
// is not written.
void exportLive(const Tavex37Usr &preset, std::vector<SmfWriter::Ev> &events)
{
    const auto &steps = preset.liveSteps;
    for (std::size_t s = 0; s < steps.size(); ++s) {
        for (std::size_t k = 0; k < steps[s].on.size(); ++k) {
            const std::int64_t note = steps[s].on[k].data;
            const std::int64_t velocity = steps[s].vel[k].data;
            if (note == Tavex37SeqLive::kFree || velocity == 0)
                continue;
            const auto last = std::find_if(steps.begin() + std::ptrdiff_t(s), steps.end(),
                                           [note](const Tavex37SeqLive &step) { return holds(step.off, note); });
            if (last == steps.end())
                continue;
            const std::int64_t end = (last - steps.begin()) + 1;
            addNote(events, std::int64_t(s) * kLiveStepTicks, end * kLiveStepTicks, 0, note, velocity);
        }
    }
}

// The step nearest a tick, a remainder of exactly half a step staying on the earlier one; none before 0.
std::optional<std::int64_t> nearestStep(std::int64_t tick, std::int64_t stepTicks)
{
    if (tick < 0)
        return std::nullopt;
    return tick / stepTicks + (tick % stepTicks > stepTicks / 2 ? 1 : 0);
}

// Whole steps of a duration: an exact multiple as it is (0 for a note never closed), below one step one,
// otherwise the nearest, halves up. None for a note that takes no step.
std::optional<std::int64_t> lengthInSteps(std::int64_t duration, std::int64_t stepTicks)
{
    std::int64_t length = 0;
    if (duration < 0)
        return std::nullopt;
    if (duration % stepTicks == 0)
        length = duration / stepTicks;
    else if (duration < stepTicks)
        length = 1;
    else
        length = duration / stepTicks + (duration % stepTicks >= stepTicks / 2 ? 1 : 0);
    return length > 0 ? std::optional(length) : std::nullopt;
}

template <std::size_t N>
AddrUnsigned8Data *firstFree(std::array<AddrUnsigned8Data, N> &cells)
{
    const auto free = std::find_if(cells.begin(), cells.end(),
                                   [](const AddrUnsigned8Data &c) { return c.data == Tavex37SeqLive::kFree; });
    return free == cells.end() ? nullptr : &*free;
}

} // namespace

Mode modeOf(int mode)
{
    return Mode(std::clamp(mode, int(kDrum), int(kLive)));
}

std::vector<SmfWriter::Ev> exportEvents(const Tavex37Usr &preset, Mode mode)
{
    std::vector<SmfWriter::Ev> events;
    switch (mode) {
    case kDrum:
        exportDrum(preset, events);
        break;
    case kKey:
        exportKey(preset, events);
        break;
    case kLive:
        exportLive(preset, events);
        break;
    }
    return events;
}

Bytes exportFile(const Tavex37Usr &preset, Mode mode)
{
    SmfWriter writer;
    writer.events = exportEvents(preset, mode);
    return writer.write();
}

void _importDrum(Tavex37Usr &preset, const SmfTrack &notes)
{
    for (Tavex37SeqDrum &track : preset.drums) {
        for (AddrUnsigned8Data &step : track.steps)
            step.data = 0;
        track.channel.data = 0;
    }
    for (const SmfNoteOn &n : notes) {
        const std::optional<std::int64_t> step = nearestStep(n.tick, kDrumStepTicks);
        if (!step || *step >= Tavex37SeqDrum::kSteps)
            continue;
        // Every track on that note takes it; a later note on the same step overwrites an earlier one.
        for (Tavex37SeqDrum &track : preset.drums) {
            if (track.note.data == n.note) {
                track.steps[std::size_t(*step)].data = n.velocity;
                track.channel.data = n.channel;
            }
        }
    }
}

// Notes within a few ticks of a step's first share its step; a note further on moves on by its distance in
// key steps, at least one. Every note is one step long.
void _importKey(Tavex37Usr &preset, const SmfTrack &notes)
{
    for (Tavex37SeqKey &step : preset.keySteps) {
        for (AddrUnsigned8Data &slot : step.noteSlots)
            slot.data = 0;
    }
    std::optional<std::int64_t> anchor;
    std::int64_t current = 0;
    for (const SmfNoteOn &n : notes) {
        if (n.note < Tavex37SeqKey::kLowestNote || n.note > kKeyHighestNote || n.velocity < 1 || n.velocity > 127)
            continue;
        const std::int64_t tick = std::max<std::int64_t>(n.tick, 0);
        if (!anchor) {
            anchor = tick;
        } else if (const std::int64_t distance = tick - *anchor; distance > kChordTicks) {
            const std::int64_t next =
                current + std::max<std::int64_t>(1, distance / kKeyStepTicks + (distance % kKeyStepTicks ? 1 : 0));
            if (next >= Tavex37Usr::kKeySteps)
                continue;
            current = next;
            anchor = tick;
        }
        preset.keySteps[std::size_t(current)].noteSlots[std::size_t(n.note - Tavex37SeqKey::kLowestNote)].data =
            n.velocity | kOneStepFlag;
    }
}

// Each note takes a free note-on slot of its first step and a free note-off slot of its last; a note byte
// above 127 is dropped, as 255 marks a free slot.
void _importLive(Tavex37Usr &preset, const SmfTrack &notes)
{
    for (Tavex37SeqLive &step : preset.liveSteps) {
        for (auto *cells : {&step.on, &step.off}) {
            for (AddrUnsigned8Data &slot : *cells)
                slot.data = Tavex37SeqLive::kFree;
        }
        for (AddrUnsigned8Data &vel : step.vel)
            vel.data = 0;
        step.extra1.data = 0;
        step.extra2.data = 0;
    }
    constexpr std::int64_t kLastStep = Tavex37Usr::kLiveSteps - 1;
    for (const SmfNoteOn &n : notes) {
        const std::optional<std::int64_t> length = lengthInSteps(n.duration, kLiveStepTicks);
        const std::optional<std::int64_t> start = nearestStep(n.tick, kLiveStepTicks);
        if (!length || !start || *start > kLastStep || n.note < 0 || n.note > kHighestNote)
            continue;
        const std::int64_t end = std::min(*start + *length - 1, kLastStep);
        Tavex37SeqLive &first = preset.liveSteps[std::size_t(*start)];
        AddrUnsigned8Data *on = firstFree(first.on);
        AddrUnsigned8Data *off = firstFree(preset.liveSteps[std::size_t(end)].off);
        if (!on || !off)
            continue;
        on->data = n.note;
        first.vel[std::size_t(on - first.on.data())].data = n.velocity;
        off->data = n.note;
    }
}

Tavex37SeqBlock importBlock(Tavex37Usr &preset, Mode mode, const SmfTrack &notes)
{
    switch (mode) {
    case kDrum:
        _importDrum(preset, notes);
        return tavex37seq::_drumBlock(preset);
    case kKey:
        _importKey(preset, notes);
        return tavex37seq::_keyBlock(preset);
    case kLive:
        break;
    }
    _importLive(preset, notes);
    return tavex37seq::_liveBlock(preset);
}

} // namespace tavex37midi
