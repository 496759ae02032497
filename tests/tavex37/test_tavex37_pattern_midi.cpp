/*
 * Checks the conversion between one stored pattern and a standard MIDI file, in both directions
 * and for the drum, key and live blocks. Export tests start from an emptied pattern, apply a small
 * edit and compare the notes a reader finds in the file. Import tests start from a pattern with
 * every place filled, so whatever the import fails to clear shows up in the result. Helpers turn a
 * block into text lines holding just its filled places, which makes an expected list a statement
 * about the whole block. The last tests send a pattern out and back, and clamp mode numbers.
 */
#include "lib/core/devices/tavex37/tavex37_pattern_midi.h"

#include <QTest>

#include <functional>
#include <limits>
#include <memory>

using namespace tavex37midi;

// Qt Test hands column values over as QVariant, so each type used in addColumn and QFETCH that Qt
// doesn't know needs this declaration at global scope.
Q_DECLARE_METATYPE(SmfTrack)

namespace {

// With a pattern other than the first, a block address computed without the pattern's base would
// not match the expected one.
constexpr int kPattern = 2;
const std::int64_t kBase = Tavex37UsrData::presetBase(kPattern);

// A pattern read from a record where every drum track plays note 36 + track on channel 7 with hits of 5, every
// key slot holds 9 and every live slot is taken: an import must clear all of it.
std::unique_ptr<Tavex37UsrData> filledPatterns()
{
    // The three blocks lie back to back: 16 drum tracks of 66 bytes run from 2691 to 3747, 64 key
    // steps of 109 bytes from there to 10723, and the live steps follow. A drum track is its note,
    // 64 hits and its channel, hence the offsets 0, 1 and 65.
    Bytes record(Tavex37UsrData::kPresetSize, 0);
    for (std::size_t t = 0; t < 16; ++t) {
        const std::size_t at = 2691 + 66 * t;
        record[at] = std::uint8_t(36 + t);
        std::fill_n(record.begin() + std::ptrdiff_t(at + 1), 64, 5);
        record[at + 65] = 7;
    }
    std::fill(record.begin() + 3747, record.begin() + 10723, 9);
    // A live slot is free at 255 with velocity 0, so a 1 in every byte leaves no on, off, velocity
    // or extra byte in its empty state.
    std::fill(record.begin() + 10723, record.end(), 1);
    auto usr = std::make_unique<Tavex37UsrData>();
    usr->setData(kPattern, record);
    return usr;
}

// A pattern with nothing in it: no hits, no key notes, every live slot free.
std::unique_ptr<Tavex37UsrData> emptyPatterns()
{
    // Emptying goes through the import functions themselves with no notes, so the tests starting
    // here rely on those functions clearing their blocks. The drum tracks keep notes 36 to 51,
    // which the export tests count on.
    auto usr = filledPatterns();
    Tavex37Usr &p = usr->presets[kPattern];
    _importDrum(p, {});
    _importKey(p, {});
    _importLive(p, {});
    return usr;
}

// What the pattern holds, one line a filled place.
QStringList drumHits(const Tavex37Usr &p)
{
    // Zero hits are left out, so comparing the list with an expected one also proves that every
    // step not named is empty.
    QStringList out;
    for (int t = 0; t < 16; ++t) {
        for (int s = 0; s < 64; ++s) {
            if (const auto v = p.drums[std::size_t(t)].steps[std::size_t(s)].data)
                out << QStringLiteral("track %1 step %2: %3").arg(t).arg(s).arg(v);
        }
    }
    return out;
}

// Channel 0 produces no line, the same as a track that was cleared. A test that wants to see a
// channel has to use one from 1 up.
QStringList drumChannels(const Tavex37Usr &p)
{
    QStringList out;
    for (int t = 0; t < 16; ++t) {
        if (const auto c = p.drums[std::size_t(t)].channel.data)
            out << QStringLiteral("track %1: ch %2").arg(t).arg(c);
    }
    return out;
}

QStringList keyNotes(const Tavex37Usr &p)
{
    QStringList out;
    for (int s = 0; s < 64; ++s) {
        for (int j = 0; j < 109; ++j) {
            // A key slot stands for the note twelve above its index: slot 0 is note 12, slot 48 is
            // note 60 and slot 108 is note 120.
            if (const auto v = p.keySteps[std::size_t(s)].noteSlots[std::size_t(j)].data)
                out << QStringLiteral("step %1 note %2: %3").arg(s).arg(j + 12).arg(v);
        }
    }
    return out;
}

QStringList liveSlots(const Tavex37Usr &p)
{
    QStringList out;
    for (int s = 0; s < 256; ++s) {
        const Tavex37SeqLive &step = p.liveSteps[std::size_t(s)];
        for (int k = 0; k < 10; ++k) {
            // A slot counts as filled when either half differs from the free state. A cleared note
            // with a leftover velocity, or the reverse, is therefore listed too.
            if (step.on[std::size_t(k)].data != 255 || step.vel[std::size_t(k)].data != 0)
                out << QStringLiteral("step %1 on %2: %3 vel %4").arg(s).arg(k).arg(step.on[std::size_t(k)].data)
                               .arg(step.vel[std::size_t(k)].data);
            if (step.off[std::size_t(k)].data != 255)
                out << QStringLiteral("step %1 off %2: %3").arg(s).arg(k).arg(step.off[std::size_t(k)].data);
        }
        // The two extra bytes belong to no slot, but an import has to reset them as well. Listing
        // them makes a leftover fail the comparison.
        if (step.extra1.data != 0 || step.extra2.data != 0)
            out << QStringLiteral("step %1 extras").arg(s);
    }
    return out;
}

// What the mode's block holds.
QStringList heldIn(const Tavex37Usr &p, Mode mode)
{
    // The live case leaves the switch and shares the final return, so the function returns a value
    // on every path.
    switch (mode) {
    case kDrum:
        return drumHits(p) + drumChannels(p);
    case kKey:
        return keyNotes(p);
    case kLive:
        break;
    }
    return liveSlots(p);
}

// Where each block lies in the record.
struct BlockPlace {
    std::size_t offset;
    std::size_t size;
};
// Indexed directly by Mode, so the entries must stay in the order drum, key, live. The offsets are
// relative to the start of a pattern's record.
const BlockPlace kBlocks[] = {{2691, tavex37seq::kDrumBlockSize},
                              {3747, tavex37seq::kKeyBlockSize},
                              {10723, tavex37seq::kLiveBlockSize}};

// Takes the block's bytes afresh from the model, which lets a test compare them with the block an
// import returned.
Tavex37SeqBlock blockOf(const Tavex37Usr &p, Mode mode)
{
    switch (mode) {
    case kDrum:
        return tavex37seq::_drumBlock(p);
    case kKey:
        return tavex37seq::_keyBlock(p);
    case kLive:
        break;
    }
    return tavex37seq::_liveBlock(p);
}

// The record less the mode's block.
Bytes outside(Bytes record, Mode mode)
{
    // The block is cut out and the bytes behind it move up. Two records may be compared this way
    // as long as both lose the same block.
    const auto from = record.begin() + std::ptrdiff_t(kBlocks[mode].offset);
    record.erase(from, from + std::ptrdiff_t(kBlocks[mode].size));
    return record;
}

QStringList notesOf(const SmfTrack &notes)
{
    QStringList out;
    for (const SmfNoteOn &n : notes)
        out << QStringLiteral("%1+%2 ch %3 note %4 vel %5").arg(n.tick).arg(n.duration).arg(n.channel).arg(n.note)
                   .arg(n.velocity);
    return out;
}

// The notes of the file exported, as the reader finds them.
QStringList exported(const Tavex37Usr &p, Mode mode)
{
    // An unreadable file gets a line of its own. Returning an empty list would make it look like a
    // correctly exported empty pattern.
    const std::optional<SmfData> read = SmfReader::read(exportFile(p, mode));
    return read ? notesOf(read->firstNoteTrack()) : QStringList{QStringLiteral("unreadable")};
}

// A note and its velocity share a slot index. The note-off slots are separate: an end is matched
// to its start by note number, so the two may sit in different slots.
void setLive(Tavex37Usr &p, int step, int slot, int note, int velocity)
{
    p.liveSteps[std::size_t(step)].on[std::size_t(slot)].data = note;
    p.liveSteps[std::size_t(step)].vel[std::size_t(slot)].data = velocity;
}

void setLiveOff(Tavex37Usr &p, int step, int slot, int note)
{
    p.liveSteps[std::size_t(step)].off[std::size_t(slot)].data = note;
}

using Edit = std::function<void(Tavex37Usr &)>;

} // namespace

// The declaration specialises a template of Qt's global namespace, so the unnamed namespace has to
// be closed before it.
Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(Mode)

class TestTavex37PatternMidi : public QObject
{
    Q_OBJECT

private slots:
    // Each row edits an emptied pattern and names the notes expected in the file as tick+length.
    // Drum and live steps are 24 ticks apart, key steps 96.
    void exportMapping_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QStringList>("notes");

        // Step 4 starts at 4 * 24 = 96. The note number 36 is the one track 0 holds from the
        // filled record.
        QTest::newRow("drum: a hit on its track's note and channel")
            << kDrum << Edit([](Tavex37Usr &p) {
                   p.drums[0].channel.data = 9;
                   p.drums[0].steps[4].data = 127;
               })
            << QStringList{"96+24 ch 9 note 36 vel 127"};
        // Note 200 becomes 200 - 128 = 72 and velocity 130 becomes 2. The channel keeps just four
        // bits, so 17 becomes 1. Step 63 starts at 63 * 24 = 1512.
        QTest::newRow("drum: bytes above 127 as their low seven bits")
            << kDrum << Edit([](Tavex37Usr &p) {
                   p.drums[3].note.data = 200;
                   p.drums[3].channel.data = 17;
                   p.drums[3].steps[63].data = 130;
                   // Written as velocity 0 it would read back as a note-off: left out.
                   p.drums[4].steps[0].data = 128;
               })
            << QStringList{"1512+24 ch 1 note 72 vel 2"};
        // The pattern is stored track by track, but the file runs by time: track 15 at step 0 has
        // to come before track 0 at step 1.
        QTest::newRow("drum: every track, in time order")
            << kDrum << Edit([](Tavex37Usr &p) {
                   p.drums[15].steps[0].data = 1;
                   p.drums[0].steps[1].data = 64;
               })
            << QStringList{"0+24 ch 0 note 51 vel 1", "24+24 ch 0 note 36 vel 64"};

        // 0xE4 is 128 + 100: the high bit marks a note of one step, the low seven bits are its
        // velocity. Slot 48 is note 60, and step 2 starts at 2 * 96 = 192.
        QTest::newRow("key: a one-step note")
            << kKey << Edit([](Tavex37Usr &p) { p.keySteps[2].noteSlots[48].data = 0xE4; })
            << QStringList{"192+96 ch 0 note 60 vel 100"};
        // A value without the high bit starts a tie, and a bare 128 marks its end. The tie over
        // steps 0 to 3 still comes out 96 ticks long, so its length is not carried into the file.
        QTest::newRow("key: a tied note is its first step, its end is no note")
            << kKey << Edit([](Tavex37Usr &p) {
                   p.keySteps[0].noteSlots[10].data = 100;
                   p.keySteps[3].noteSlots[10].data = 128;
               })
            << QStringList{"0+96 ch 0 note 22 vel 100"};
        QTest::newRow("key: lowest and highest slot, a chord")
            << kKey << Edit([](Tavex37Usr &p) {
                   p.keySteps[63].noteSlots[0].data = 0x81;
                   p.keySteps[63].noteSlots[108].data = 0xFF;
               })
            << QStringList{"6048+96 ch 0 note 12 vel 1", "6048+96 ch 0 note 120 vel 127"};

        // The step holding the end counts as played, so steps 10 to 13 are four steps: (13 - 10 +
        // 1) * 24 = 96 ticks from tick 240.
        QTest::newRow("live: from its note-on step to the step that ends it")
            << kLive << Edit([](Tavex37Usr &p) {
                   setLive(p, 10, 0, 60, 90);
                   setLiveOff(p, 13, 4, 60);
               })
            << QStringList{"240+96 ch 0 note 60 vel 90"};
        // Start and end on step 255 give (255 - 255 + 1) * 24 = 24 ticks at 255 * 24 = 6120. Note
        // 0 is a real note here, since a free slot is 255.
        QTest::newRow("live: ended in its own step, one step long")
            << kLive << Edit([](Tavex37Usr &p) {
                   setLive(p, 255, 9, 0, 1);
                   setLiveOff(p, 255, 0, 0);
               })
            << QStringList{"6120+24 ch 0 note 0 vel 1"};
        // The end on step 1 lies before the start and is skipped. The one on step 5 closes the
        // note after (5 - 2 + 1) * 24 = 96 ticks, and the one on step 9 no longer matters.
        QTest::newRow("live: the first end on or after the start counts")
            << kLive << Edit([](Tavex37Usr &p) {
                   setLiveOff(p, 1, 0, 64);
                   setLive(p, 2, 0, 64, 50);
                   setLiveOff(p, 5, 0, 64);
                   setLiveOff(p, 9, 0, 64);
               })
            << QStringList{"48+96 ch 0 note 64 vel 50"};
        // Note 60 finds no end, because step 0 ends note 61 only. The next note has velocity 0,
        // and the last has 128, whose low seven bits are 0.
        QTest::newRow("live: no end, velocity 0 or a velocity written as 0: not written")
            << kLive << Edit([](Tavex37Usr &p) {
                   setLive(p, 0, 0, 60, 90);
                   setLiveOff(p, 0, 0, 61);
                   setLive(p, 1, 0, 61, 0);
                   setLiveOff(p, 1, 0, 61);
                   setLive(p, 2, 0, 61, 128);
                   setLiveOff(p, 2, 0, 61);
               })
            << QStringList{};
        QTest::newRow("live: an empty pattern") << kLive << Edit([](Tavex37Usr &) {}) << QStringList{};
    }

    void exportMapping()
    {
        QFETCH(Mode, mode);
        QFETCH(Edit, edit);
        QFETCH(QStringList, notes);
        auto usr = emptyPatterns();
        Tavex37Usr &p = usr->presets[kPattern];
        edit(p);
        QCOMPARE(exported(p, mode), notes);
    }

    // The one-note file: a key note 60 of velocity 100 on step 0.
    void exportedFileBytes()
    {
        // The other export tests read the file back with SmfReader, where a mistake shared by
        // writer and reader would go unseen. Here the bytes are compared with a literal.
        auto usr = emptyPatterns();
        Tavex37Usr &p = usr->presets[kPattern];
        p.keySteps[0].noteSlots[48].data = 0xE4;
        const Bytes expected{0x4D, 0x54, 0x68, 0x64, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0x01, 0x00, 0x60,
                             0x4D, 0x54, 0x72, 0x6B, 0x00, 0x00, 0x00, 0x13, 0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1,
                             0x20, 0x00, 0x90, 0x3C, 0x64, 0x60, 0x80, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00};
        QCOMPARE(exportFile(p, kKey), expected);
        // The drum hit of the example: note-on 99 24 7F at tick 96, note-off 89 24 00 at 120.
        p.drums[0].channel.data = 9;
        // The key note set above stays in the pattern. Exporting in drum mode must yield just the
        // two events of this hit, at 4 * 24 = 96 and one step later at 120.
        p.drums[0].steps[4].data = 127;
        const auto events = exportEvents(p, kDrum);
        QCOMPARE(events.size(), std::size_t(2));
        QCOMPARE((std::vector<int>{int(events[0].tick), events[0].status, events[0].data1, events[0].data2}),
                 (std::vector<int>{96, 0x99, 0x24, 0x7F}));
        QCOMPARE((std::vector<int>{int(events[1].tick), events[1].status, events[1].data1, events[1].data2}),
                 (std::vector<int>{120, 0x89, 0x24, 0x00}));
    }

    // Each import rebuilds its block only: a drum track keeps its note, the other blocks and the rest of the
    // record stay as they were. Every drum track plays note 36 + track but track 15, which plays 40.
    void import_data()
    {
        // Notes are given as tick, length, channel, note and velocity. The held lists follow the
        // order in which the helpers walk the block, not the order of the notes.
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<SmfTrack>("notes");
        QTest::addColumn<QStringList>("held");
        // Tick 36 is 12 past step 1, exactly half a step, and stays there. Tick 37 is 13 past and
        // moves to step 2. The track's channel is that of its last note, 4.
        QTest::newRow("drum: a remainder of half a step stays, more goes on") << kDrum
            << SmfTrack{{36, 10, 3, 38, 100}, {37, 10, 4, 38, 90}}
            << QStringList{"track 2 step 1: 100", "track 2 step 2: 90", "track 2: ch 4"};
        // The test sets track 15 to note 40, which track 4 already plays as 36 + 4. One incoming
        // note must therefore fill both tracks.
        QTest::newRow("drum: every track on the note takes it") << kDrum
            << SmfTrack{{0, 0, 9, 40, 7}}
            << QStringList{"track 4 step 0: 7", "track 15 step 0: 7", "track 4: ch 9", "track 15: ch 9"};
        // Ticks 24 and 30 both land on step 1, so the second velocity and the second channel win.
        QTest::newRow("drum: a later note on the same step overwrites") << kDrum
            << SmfTrack{{24, 5, 1, 36, 20}, {30, 5, 2, 36, 30}} << QStringList{"track 0 step 1: 30", "track 0: ch 2"};
        // Tick 63 * 24 + 12 still rounds down to step 63, while one tick more would be step 64.
        // Even -1, though close to step 0, is dropped. Note 164 must not be masked down to 36.
        QTest::newRow("drum: steps outside 0..63 and notes on no track are dropped") << kDrum
            << SmfTrack{{63 * 24 + 12, 1, 1, 37, 1}, {63 * 24 + 13, 1, 1, 37, 2}, {-24, 1, 1, 37, 3},
                        {-1, 1, 1, 37, 4}, {0, 1, 1, 35, 5}, {0, 1, 1, 128 + 36, 6}, {kMaxTick, 1, 1, 37, 7}}
            << QStringList{"track 1 step 63: 1", "track 1: ch 1"};
        QTest::newRow("drum: no notes clears every track") << kDrum << SmfTrack{} << QStringList{};

        // Tick 483 is 3 from 480 and joins step 0. Tick 600 is 120 from 480, which is 1.25 steps
        // and rounds up to 2. Velocities are stored with the high bit, 100 as 228. The first note
        // always opens step 0, whatever its tick.
        QTest::newRow("key: a chord within five ticks, then the distance in steps rounded up") << kKey
            << SmfTrack{{480, 96, 0, 60, 100}, {483, 96, 0, 64, 90}, {600, 96, 0, 67, 80}}
            << QStringList{"step 0 note 60: 228", "step 0 note 64: 218", "step 2 note 67: 208"};
        // Five ticks still belong to the chord, six open step 1. Tick 11 is five from tick 6 and
        // joins step 1, and tick 102 is 96 from tick 6, exactly one step on.
        QTest::newRow("key: a step apart at least, measured from the last step's first note") << kKey
            << SmfTrack{{0, 0, 0, 60, 1}, {5, 0, 0, 61, 1}, {6, 0, 0, 62, 1}, {11, 0, 5, 63, 1}, {102, 0, 0, 64, 1}}
            << QStringList{"step 0 note 60: 129", "step 0 note 61: 129", "step 1 note 62: 129",
                           "step 1 note 63: 129", "step 2 note 64: 129"};
        // Tick -50 is taken as 0, so the notes at tick 0 share its step. Notes 11, 121 and 200
        // have no slot. Velocity 127 is stored as 255, while 0 and 128 are refused instead of
        // being masked.
        QTest::newRow("key: notes 12 and 120 are the grid's ends; velocities 1..127 only; a negative tick is 0") << kKey
            << SmfTrack{{-50, 0, 0, 11, 100}, {-50, 0, 0, 12, 100}, {0, 0, 0, 121, 100}, {0, 0, 0, 120, 127},
                        {0, 0, 0, 60, 0}, {0, 0, 0, 61, 128}, {0, 0, 0, 200, 100}}
            << QStringList{"step 0 note 12: 228", "step 0 note 120: 255"};
        SmfTrack melody;
        for (int i = 0; i < 70; ++i)
            melody.push_back({i * 96, 96, 0, 48 + i % 12, 100});
        QStringList first64;
        for (int i = 0; i < 64; ++i)
            first64 << QStringLiteral("step %1 note %2: 228").arg(i).arg(48 + i % 12);
        QTest::newRow("key: a melody past step 63 keeps the first 64 steps") << kKey << melody << first64;
        // The notes at step 100 and at the largest tick are dropped without moving the reference.
        // Tick 3 is thus still measured from tick 0 and joins step 0, and tick 96 lands on step 1.
        QTest::newRow("key: a note too far leaves the step where it was") << kKey
            << SmfTrack{{0, 0, 0, 60, 1}, {100 * 96, 0, 0, 61, 1}, {kMaxTick, 0, 0, 62, 1}, {3, 0, 0, 63, 1},
                        {96, 0, 0, 64, 1}}
            << QStringList{"step 0 note 60: 129", "step 0 note 63: 129", "step 1 note 64: 129"};
        // Adding anything to the largest tick would overflow, so the chord test must not do that.
        // A later note with a smaller tick has a negative distance and joins the current step.
        QTest::newRow("key: a first note at the largest tick, and notes after it")
            << kKey << SmfTrack{{kMaxTick, 0, 0, 60, 1}, {kMaxTick, 0, 0, 61, 2}, {0, 0, 0, 62, 3}}
            << QStringList{"step 0 note 60: 129", "step 0 note 61: 130", "step 0 note 62: 131"};

        // Tick 240 is step 10. A length of 96 is four steps, so the end goes to step 10 + 4 - 1 =
        // 13.
        QTest::newRow("live: whole steps: from the start step to its last") << kLive
            << SmfTrack{{240, 96, 0, 60, 90}} << QStringList{"step 10 on 0: 60 vel 90", "step 13 off 0: 60"};
        // Tick 37 is 13 past step 1 and moves to step 2. The 30 ticks are 1.25 steps and round to
        // one, which puts the end on the starting step.
        QTest::newRow("live: below a step: one step, ending where it starts") << kLive
            << SmfTrack{{37, 30, 0, 61, 5}} << QStringList{"step 2 on 0: 61 vel 5", "step 2 off 0: 61"};
        // 36 ticks are 1.5 steps and become 2, 60 are 2.5 and become 3, 59 are just under 2.5 and
        // become 2. The ends lie on steps 1, 2 and 1, each in the first free note-off slot of its
        // step.
        QTest::newRow("live: lengths rounded halves up: 36 two steps, 60 three, 59 two") << kLive
            << SmfTrack{{0, 36, 0, 1, 1}, {0, 60, 0, 2, 2}, {0, 59, 0, 3, 3}}
            << QStringList{"step 0 on 0: 1 vel 1", "step 0 on 1: 2 vel 2", "step 0 on 2: 3 vel 3",
                           "step 1 off 0: 1", "step 1 off 1: 3", "step 2 off 0: 2"};
        QTest::newRow("live: never closed, or a negative length: dropped") << kLive
            << SmfTrack{{0, 0, 0, 60, 90}, {0, -24, 0, 61, 90}, {0, -5, 0, 62, 90}} << QStringList{};
        // 480 ticks would be 20 steps from step 255, and the largest length must not overflow when
        // rounded or added. Both ends are held at step 255. A start 13 ticks past step 255 rounds
        // to 256 and is dropped.
        QTest::newRow("live: ends past the last step are held at it; starts past it are dropped") << kLive
            << SmfTrack{{255 * 24, 480, 0, 70, 1}, {254 * 24, kMaxTick, 0, 71, 2}, {255 * 24 + 13, 24, 0, 72, 3},
                        {kMaxTick, 24, 0, 73, 4}, {-30, 24, 0, 74, 5}}
            << QStringList{"step 254 on 0: 71 vel 2", "step 255 on 0: 70 vel 1", "step 255 off 0: 70",
                           "step 255 off 1: 71"};
        // 255 marks a free slot: a note byte above 127 would be one, or be taken for one.
        QTest::newRow("live: note bytes above 127 are dropped") << kLive
            << SmfTrack{{0, 24, 0, 255, 1}, {0, 24, 0, 128, 1}, {0, 24, 0, 127, 1}, {0, 24, 0, 0, 1}}
            << QStringList{"step 0 on 0: 127 vel 1", "step 0 off 0: 127", "step 0 on 1: 0 vel 1", "step 0 off 1: 0"};
        // Notes 40..50 start on step 2, every other one ending on step 3.
        SmfTrack eleven;
        // Even notes last one step and end on step 2, odd ones two steps and end on step 3. The
        // eleventh, note 50, would still find a free note-off on step 2, so its absence there
        // shows that a dropped note leaves nothing behind.
        for (int i = 0; i < 11; ++i)
            eleven.push_back({48, 24 * (1 + i % 2), 0, 40 + i, 100});
        QStringList ten;
        for (int k = 0; k < 10; ++k) {
            ten << QStringLiteral("step 2 on %1: %2 vel 100").arg(k).arg(40 + k);
            if (k < 5)
                ten << QStringLiteral("step 2 off %1: %2").arg(k).arg(40 + 2 * k);
        }
        for (int k = 0; k < 5; ++k)
            ten << QStringLiteral("step 3 off %1: %2").arg(k).arg(41 + 2 * k);
        QTest::newRow("live: an eleventh note on one step is dropped") << kLive << eleven << ten;
        // Ten notes from steps 0..9 all end on step 9; one more starting there finds no free note-off.
        SmfTrack endsFull;
        QStringList endsFullSlots;
        // Note i starts on step i and lasts 10 - i steps, so each ends on step i + (10 - i) - 1 =
        // 9. Step 9 then has nine free note-on slots but no note-off left, and note 99 must not be
        // entered halfway.
        for (int i = 0; i < 10; ++i) {
            endsFull.push_back({i * 24, (10 - i) * 24, 0, 50 + i, 1});
            endsFullSlots << QStringLiteral("step %1 on 0: %2 vel 1").arg(i).arg(50 + i);
        }
        endsFull.push_back({9 * 24, 24, 0, 99, 1});
        for (int k = 0; k < 10; ++k)
            endsFullSlots << QStringLiteral("step 9 off %1: %2").arg(k).arg(50 + k);
        QTest::newRow("live: a note whose last step has no free note-off is dropped")
            << kLive << endsFull << endsFullSlots;
    }

    void import()
    {
        QFETCH(Mode, mode);
        QFETCH(SmfTrack, notes);
        QFETCH(QStringList, held);
        auto usr = filledPatterns();
        Tavex37Usr &p = usr->presets[kPattern];
        // Has to come before the snapshot: the changed note is part of the state that the import
        // must preserve.
        p.drums[15].note.data = 40;
        const Bytes before = imagewalk::encode(p);
        // The import changes the model and returns the block to send. The checks below tie the two
        // together: the returned address and bytes must match the model's own block.
        const Tavex37SeqBlock block = importBlock(p, mode, notes);
        QCOMPARE(heldIn(p, mode), held);
        QCOMPARE(block.address, std::uint32_t(kBase + kBlocks[mode].offset));
        QVERIFY(block.bytes == blockOf(p, mode).bytes);
        const Bytes after = imagewalk::encode(p);
        // The comparison below cuts out the whole block of the mode, which for drums includes the
        // track notes. They are checked here one by one.
        for (std::size_t t = 0; t < 16; ++t)
            QCOMPARE(p.drums[t].note.data, before[2691 + 66 * t]);
        QVERIFY(outside(after, mode) == outside(before, mode));
    }

    // Exported and imported again, a pattern of one-step notes comes back as it was.
    void roundTrip_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::newRow("drum") << kDrum;
        QTest::newRow("key") << kKey;
        QTest::newRow("live") << kLive;
    }

    void roundTrip()
    {
        QFETCH(Mode, mode);
        auto usr = emptyPatterns();
        Tavex37Usr &p = usr->presets[kPattern];
        // All three blocks are filled whatever the mode, so each row starts from the same pattern.
        // The hits are 1, 9, 17 up to 121, all within the seven bits that survive an export.
        for (int t = 0; t < 16; ++t) {
            p.drums[std::size_t(t)].channel.data = 9;
            p.drums[std::size_t(t)].steps[std::size_t((t * 5) % 64)].data = 1 + t * 8;
        }
        // Step 0 has to hold a note, since an import puts the first note there whatever its tick.
        // The notes are 3 * 96 ticks apart and come back three steps apart.
        for (int s = 0; s < 64; s += 3)
            p.keySteps[std::size_t(s)].noteSlots[std::size_t(s % 109)].data = 0x80 | (s + 1);
        // A note lasts one to four steps: from step 7 it ends on 7 + 7 % 4 = 10. With starts seven
        // steps apart no two notes share a step, so slot 0 is the one an import picks again.
        for (int s = 0; s < 256; s += 7) {
            setLive(p, s, 0, s % 128, 1 + s % 127);
            setLiveOff(p, std::min(s + s % 4, 255), 0, s % 128);
        }
        // Taken before the import, which rebuilds the same pattern in place.
        const Tavex37SeqBlock original = blockOf(p, mode);
        const std::optional<SmfData> read = SmfReader::read(exportFile(p, mode));
        QVERIFY(read);
        const Tavex37SeqBlock back = importBlock(p, mode, read->firstNoteTrack());
        QVERIFY(back.bytes == original.bytes);
    }

    void modeOutsideTheListIsTheNearest()
    {
        // A number below the list gives the first mode and one above it the last, so a stray
        // stored byte still selects a real mode.
        QCOMPARE(modeOf(-1), kDrum);
        QCOMPARE(modeOf(1), kKey);
        QCOMPARE(modeOf(9), kLive);
    }

private:
    static constexpr std::int64_t kMaxTick = std::numeric_limits<std::int64_t>::max();
};

// The class is declared in a source file, so the moc output that Q_OBJECT needs has to be included
// here, after the class.
QTEST_MAIN(TestTavex37PatternMidi)
#include "test_tavex37_pattern_midi.moc"
