/*
 * Turns received bytes into changes of the pattern held in memory. handle picks the current
 * pattern, messages cuts the chunk into framed spans, and apply passes each one by its kind byte
 * to applyDrum or applyKey, where a command byte chooses between setting, clearing part and
 * clearing everything. Data bytes become array indexes, so they are compared with the pattern's
 * sizes before use.
 */
#include "lib/core/devices/tavex37/tavex37_step_edits.h"

#include <algorithm>

namespace {

constexpr std::uint8_t kStart = 0xF0;
constexpr std::uint8_t kEnd = 0xF7;
constexpr int kDrumTracks = Tavex37Usr::kDrumTracks;
constexpr int kDrumSteps = Tavex37SeqDrum::kSteps;
constexpr int kKeySteps = Tavex37Usr::kKeySteps;
constexpr std::int64_t kHit = 127;
constexpr std::int64_t kTieStart = 127;
constexpr std::int64_t kOneStep = 255; // a one-step note of velocity 127

void clearSteps(Tavex37SeqDrum &track)
{
    for (AddrUnsigned8Data &step : track.steps)
        step.data = 0;
}

void clearSlots(Tavex37SeqKey &step)
{
    for (AddrUnsigned8Data &slot : step.noteSlots)
        slot.data = 0;
}

// Slot j of key step k, when that step exists: steps from 64 on are passed over.
void setKeySlot(Tavex37Usr &preset, int step, int slot, std::int64_t value)
{
    if (step < kKeySteps)
        preset.keySteps[std::size_t(step)].noteSlots[std::size_t(slot)].data = value;
}

} // namespace

std::vector<Bytes> Tavex37StepEdits::messages(const Bytes &chunk)
{
    std::vector<Bytes> out;
    auto from = chunk.begin();
    while (true) {
        const auto start = std::find(from, chunk.end(), kStart);
        if (start == chunk.end())
            break;
        const auto end = std::find(start, chunk.end(), kEnd);
        if (end == chunk.end())
            break;
        Bytes message(start, end + 1);
        if (isStepEdit(message))
            out.push_back(std::move(message));
        // Resuming after the F7 skips a rejected span whole; bytes before the next F0 are ignored.
        from = end + 1;
    }
    return out;
}

// Checks the frame only; kind, command and ranges are left to apply. The size test comes first so
// that an empty or short message is never indexed.
bool Tavex37StepEdits::isStepEdit(const Bytes &message)
{
    return message.size() == kSize && message.front() == kStart && message[1] == 0x35 && message[2] == 0x73
           && message.back() == kEnd;
}

// Needs neither the full length nor the closing F7, just the three leading bytes.
bool Tavex37StepEdits::isStepReport(const Bytes &message)
{
    return message.size() >= 3 && message.front() == kStart && message[1] == 0x35 && message[2] == 0x73;
}

bool Tavex37StepEdits::apply(Tavex37Usr &preset, const Bytes &message)
{
    // The exact size checked here is what lets the code below read message[3] to message[7]
    // without further tests.
    if (!preset.loaded || !isStepEdit(message))
        return false;
    switch (message[3]) {
    case kDrum:
        return applyDrum(preset, message);
    case kKey:
        return applyKey(preset, message);
    default:
        return false;
    }
}

bool Tavex37StepEdits::applyDrum(Tavex37Usr &preset, const Bytes &message)
{
    const int track = message[4];
    const int step = message[5];
    // The commands need different bytes: 0 and 1 a track and a step, 3 a track alone, 2 neither.
    // So each case tests just the range it depends on.
    const bool hasTrack = track < kDrumTracks;
    const bool hasStep = hasTrack && step < kDrumSteps;
    switch (message[6]) {
    case 0:
    case 1:
        if (!hasStep)
            return false;
        preset.drums[std::size_t(track)].steps[std::size_t(step)].data = message[6] == 1 ? kHit : 0;
        return true;
    case 2:
        for (Tavex37SeqDrum &each : preset.drums)
            clearSteps(each);
        return true;
    case 3:
        if (!hasTrack)
            return false;
        clearSteps(preset.drums[std::size_t(track)]);
        return true;
    default:
        return false;
    }
}

bool Tavex37StepEdits::applyKey(Tavex37Usr &preset, const Bytes &message)
{
    const int first = message[4];
    const int last = message[5]; // 0: the edit is on the first step alone
    const int slot = message[6];
    if (slot >= Tavex37SeqKey::kSlots)
        return false;
    switch (message[7]) {
    case 0:
        for (int step = first; step <= (last != 0 ? last : first); ++step)
            setKeySlot(preset, step, slot, 0);
        return true;
    case 1:
        if (last == 0) {
            setKeySlot(preset, first, slot, kOneStep);
            return true;
        }
        // With first 4 and last 7, step 4 gets 127, steps 5 and 6 get 0 and step 7 gets the tie
        // end.
        setKeySlot(preset, first, slot, kTieStart);
        for (int step = first + 1; step < last; ++step)
            setKeySlot(preset, step, slot, 0);
        setKeySlot(preset, last, slot, Tavex37SeqKey::kTieEnd);
        return true;
    case 2:
        for (Tavex37SeqKey &step : preset.keySteps)
            clearSlots(step);
        return true;
    case 3:
        if (first < kKeySteps)
            clearSlots(preset.keySteps[std::size_t(first)]);
        return true;
    default:
        return false;
    }
}

bool Tavex37StepEdits::handle(const Tavex37GlobData &glob, Tavex37UsrData &usr, const Bytes &chunk)
{
    Tavex37Usr &pattern = usr.presets[std::size_t(glob.patternIndex())];
    bool applied = false;
    for (const Bytes &message : messages(chunk))
        applied = apply(pattern, message) || applied;
    return applied;
}
