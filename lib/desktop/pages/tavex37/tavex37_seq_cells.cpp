/*
 * Derives from a preset's step bytes what the pattern grids show and what a tap stores. The look
 * and tap functions take one byte and return a result without writing it, the has-data functions
 * scan a step page or a note range, and clearLive alone changes the preset it is given. Key slots
 * become notes by adding kLowestNote.
 */
#include "lib/desktop/pages/tavex37/tavex37_seq_cells.h"

#include "lib/core/midi/midi_names.h"

#include <algorithm>

namespace tavex37seq {

namespace {

template <typename It>
bool anyNonZero(It first, It last)
{
    return std::any_of(first, last, [](const AddrUnsigned8Data &c) { return c.data != 0; });
}

// A page out of range counts as the nearest one, so the iterators built from the result start at
// an existing page; page 1 starts at step 16.
int firstStep(int page)
{
    return std::clamp(page, 0, kStepPages - 1) * kStepsPerPage;
}

} // namespace

QString _keyNoteName(std::int64_t note)
{
    if (note < 0 || note > 127)
        return {};
    // The pitch class of the shared note names, the octave counted one lower.
    const QString pitch = midinames::noteName(note).section(QLatin1Char(' '), 0, 0);
    // Note 60 gives 60 / 12 - 2 = 3, and note 0 gives -2.
    return QStringLiteral("%1 (%2)").arg(pitch).arg(note / 12 - 2);
}

QString keyRangeLabel(const KeyRange &range)
{
    // end is one past the last slot, hence the - 1: the range 0 to 25 is named after slots 0 and
    // 24.
    return _keyNoteName(range.start + Tavex37SeqKey::kLowestNote) + QStringLiteral("–") +
           _keyNoteName(range.end - 1 + Tavex37SeqKey::kLowestNote);
}

QString stepPageLabel(int page)
{
    return QStringLiteral("%1-%2").arg(page * kStepsPerPage + 1).arg((page + 1) * kStepsPerPage);
}

bool _drumPageHasData(const Tavex37Usr &preset, int page)
{
    const int first = firstStep(page);
    return std::any_of(preset.drums.begin(), preset.drums.end(), [first](const Tavex37SeqDrum &track) {
        const auto from = track.steps.begin() + first;
        return anyNonZero(from, from + kStepsPerPage);
    });
}

bool _keyStepPageHasData(const Tavex37Usr &preset, int page)
{
    const auto from = preset.keySteps.begin() + firstStep(page);
    return std::any_of(from, from + kStepsPerPage,
                       [](const Tavex37SeqKey &step) { return anyNonZero(step.noteSlots.begin(), step.noteSlots.end()); });
}

bool keyRangeHasData(const Tavex37Usr &preset, const KeyRange &range)
{
    // Looks through the range in the whole pattern, so the result does not depend on the step page
    // shown.
    return std::any_of(preset.keySteps.begin(), preset.keySteps.end(), [&range](const Tavex37SeqKey &step) {
        const auto from = step.noteSlots.begin();
        return anyNonZero(from + range.start, from + range.end);
    });
}

CellLook drumLook(std::int64_t velocity)
{
    return velocity > 0 ? CellLook::On : CellLook::Off;
}

CellLook keyLook(std::int64_t slot)
{
    // kTieEnd divides the values: above it lies a one-step note, between 0 and it a tied one, and
    // kTieEnd itself is drawn like an empty slot.
    if (slot > Tavex37SeqKey::kTieEnd)
        return CellLook::On;
    if (slot > 0 && slot < Tavex37SeqKey::kTieEnd)
        return CellLook::Tied;
    return CellLook::Off;
}

std::int64_t drumTap(std::int64_t velocity)
{
    return velocity > 0 ? 0 : 127;
}

std::int64_t keyTap(std::int64_t slot)
{
    // Matches keyLook: both values drawn as Off take a note, and whatever is drawn lit goes to 0.
    return slot == 0 || slot == Tavex37SeqKey::kTieEnd ? 255 : 0;
}

bool liveStepHasNotes(const Tavex37SeqLive &step)
{
    return std::any_of(step.on.begin(), step.on.end(),
                       [](const AddrUnsigned8Data &c) { return c.data != Tavex37SeqLive::kFree; });
}

int liveStepsUsed(const Tavex37Usr &preset)
{
    return int(std::count_if(preset.liveSteps.begin(), preset.liveSteps.end(), liveStepHasNotes));
}

void clearLive(Tavex37Usr &preset)
{
    for (Tavex37SeqLive &step : preset.liveSteps) {
        // One index runs over on, off and vel, so off and vel must be at least as long as on. With
        // on back at kFree, liveStepHasNotes reports the step as empty.
        for (std::size_t j = 0; j < step.on.size(); ++j) {
            step.on[j].data = Tavex37SeqLive::kFree;
            step.off[j].data = Tavex37SeqLive::kFree;
            step.vel[j].data = 0;
        }
        step.extra1.data = 0;
        step.extra2.data = 0;
    }
}

} // namespace tavex37seq
