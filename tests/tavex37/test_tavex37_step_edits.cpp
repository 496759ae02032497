/*
 * Feeds MIDI chunks holding Tavex37 step edits to the handler and checks what they do to a stored
 * pattern. The helpers build a raw preset record of known bytes, the edit messages, and the list
 * of offsets expected to change. The chunk test loads the record, applies the chunk, encodes the
 * preset again and compares it whole with a patched copy, so a stray write fails as surely as a
 * missing one. The other tests cover the choice of pattern and the picking of edits out of a byte
 * stream. Both the pattern byte and the preset must be set before the handler is called.
 */
#include "lib/core/devices/tavex37/tavex37_step_edits.h"

#include <QTest>

#include <memory>

namespace {

// Where a drum step and a key slot sit in a preset record.
std::size_t drumAt(int track, int step)
{
    // A track takes 66 bytes, the first and last of which are not steps. Track 3, step 16 is 2691
    // + 198 + 1 + 16 = 2906, and track 15 ends at 3746, just before the key slots.
    return std::size_t(2691 + 66 * track + 1 + step);
}

std::size_t keyAt(int step, int slot)
{
    // Slots of one step are contiguous, while the same slot in the next step is 109 bytes on: step
    // 4, slot 48 is 3747 + 436 + 48 = 4231.
    return std::size_t(3747 + 109 * step + slot);
}

constexpr int kPattern = 2;
constexpr std::uint8_t kDrumByte = 5; // every drum step before the edit
constexpr std::uint8_t kKeyByte = 7;  // every key slot before the edit

// The fill values 5 and 7 differ from each other and from the 0, 127, 128 and 255 the rows expect,
// so a written byte stands out from an untouched one.
Bytes filledRecord()
{
    Bytes record(Tavex37UsrData::kPresetSize, 0);
    for (int t = 0; t < 16; ++t)
        for (int s = 0; s < 64; ++s)
            record[drumAt(t, s)] = kDrumByte;
    for (int s = 0; s < 64; ++s)
        for (int j = 0; j < 109; ++j)
            record[keyAt(s, j)] = kKeyByte;
    return record;
}

// The frame is nine bytes: three of header, the kind, four arguments and the closing F7. Drum
// edits use three arguments and leave the fourth zero.
Bytes edit(std::uint8_t kind, std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d = 0)
{
    return {0xF0, 0x35, 0x73, kind, a, b, c, d, 0xF7};
}

Bytes drum(std::uint8_t track, std::uint8_t step, std::uint8_t command)
{
    return edit(Tavex37StepEdits::kDrum, track, step, command);
}

Bytes key(std::uint8_t first, std::uint8_t last, std::uint8_t slot, std::uint8_t command)
{
    return edit(Tavex37StepEdits::kKey, first, last, slot, command);
}

// The message less its last byte.
Bytes cut(Bytes message)
{
    message.pop_back();
    return message;
}

Bytes join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes &part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// The offset counts from the start of one preset record, not of the whole user data.
struct Change {
    std::size_t at;
    std::uint8_t value;
};

std::vector<Change> allDrums(int fromTrack, int toTrack, std::uint8_t value)
{
    std::vector<Change> out;
    for (int t = fromTrack; t <= toTrack; ++t)
        for (int s = 0; s < 64; ++s)
            out.push_back({drumAt(t, s), value});
    return out;
}

// Both bounds are inclusive: allKeys(9, 9) gives the 109 slots of step 9, each expected to be
// zero.
std::vector<Change> allKeys(int fromStep, int toStep)
{
    std::vector<Change> out;
    for (int s = fromStep; s <= toStep; ++s)
        for (int j = 0; j < 109; ++j)
            out.push_back({keyAt(s, j), 0});
    return out;
}

} // namespace

class TestTavex37StepEdits : public QObject
{
    Q_OBJECT

private slots:
    // A received chunk against a pattern whose every drum step and key slot held a known byte: what changed,
    // and whether the page should redraw.
    void chunks_data()
    {
        QTest::addColumn<Bytes>("chunk");
        QTest::addColumn<bool>("applied");
        QTest::addColumn<std::vector<Change>>("changes");

        QTest::newRow("drum hit") << drum(3, 16, 1) << true << std::vector<Change>{{drumAt(3, 16), 127}};
        QTest::newRow("drum clear") << drum(3, 16, 0) << true << std::vector<Change>{{drumAt(3, 16), 0}};
        // Command 2 takes a track of 0x7F, whereas command 3 below ignores only the step and still
        // refuses track 16.
        QTest::newRow("drum every track cleared") << drum(0x7F, 0x7F, 2) << true << allDrums(0, 15, 0);
        QTest::newRow("drum one track cleared") << drum(5, 0x7F, 3) << true << allDrums(5, 5, 0);
        QTest::newRow("drum track 16") << drum(16, 0, 1) << false << std::vector<Change>{};
        QTest::newRow("drum step 64") << drum(3, 64, 1) << false << std::vector<Change>{};
        QTest::newRow("drum track 16 cleared") << drum(16, 0, 3) << false << std::vector<Change>{};
        QTest::newRow("drum command 4") << drum(3, 16, 4) << false << std::vector<Change>{};
        // Bytes of 128 and more are large numbers, never negative indices.
        QTest::newRow("drum track byte 0xF3") << drum(0xF3, 16, 1) << false << std::vector<Change>{};
        QTest::newRow("drum step byte 0x90") << drum(3, 0x90, 0) << false << std::vector<Change>{};

        // A tie writes 127 on its first step, 0 on those between and 128 on its last.
        QTest::newRow("key tied note") << key(4, 7, 48, 1) << true
                                       << std::vector<Change>{{keyAt(4, 48), 127}, {keyAt(5, 48), 0},
                                                              {keyAt(6, 48), 0}, {keyAt(7, 48), 128}};
        // A last step of 0 means the first step alone, which then gets start and end together: 127
        // + 128 = 255.
        QTest::newRow("key one-step note") << key(4, 0, 48, 1) << true << std::vector<Change>{{keyAt(4, 48), 255}};
        QTest::newRow("key range removed") << key(4, 7, 48, 0) << true
                                           << std::vector<Change>{{keyAt(4, 48), 0}, {keyAt(5, 48), 0},
                                                                  {keyAt(6, 48), 0}, {keyAt(7, 48), 0}};
        QTest::newRow("key one step removed") << key(4, 0, 48, 0) << true << std::vector<Change>{{keyAt(4, 48), 0}};
        // Steps past 63 are dropped without refusing the edit. The end at 65 is never reached, so
        // no 128 is written and step 63 gets the 0 of a middle step.
        QTest::newRow("key tie past the last step") << key(62, 65, 48, 1) << true
                                                    << std::vector<Change>{{keyAt(62, 48), 127}, {keyAt(63, 48), 0}};
        QTest::newRow("key removal past the last step") << key(62, 0x90, 108, 0) << true
                                                        << std::vector<Change>{{keyAt(62, 108), 0},
                                                                               {keyAt(63, 108), 0}};
        QTest::newRow("key every step cleared") << key(0x7F, 0x7F, 108, 2) << true << allKeys(0, 63);
        QTest::newRow("key one step cleared") << key(9, 0, 0, 3) << true << allKeys(9, 9);
        // True means the edit was accepted, not that a byte changed: this step is out of range, so
        // nothing is written.
        QTest::newRow("key step 0xC0 cleared") << key(0xC0, 0, 0, 3) << true << std::vector<Change>{};
        // The slot must be below 109 whatever the command, even though command 2 clears all slots.
        QTest::newRow("key slot 109, even for a full clear") << key(0, 0, 109, 2) << false << std::vector<Change>{};
        QTest::newRow("key slot byte 0xEE") << key(4, 0, 0xEE, 1) << false << std::vector<Change>{};
        QTest::newRow("key command 5") << key(4, 0, 48, 5) << false << std::vector<Change>{};
        QTest::newRow("another kind") << edit(0x65, 3, 16, 1) << false << std::vector<Change>{};

        QTest::newRow("two in one chunk, among other MIDI")
            << join({Bytes{0x90, 0x3C, 0x64}, drum(3, 16, 1), Bytes{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7},
                     key(4, 0, 48, 1), Bytes{0x80, 0x3C, 0x00}})
            << true << std::vector<Change>{{drumAt(3, 16), 127}, {keyAt(4, 48), 255}};
        QTest::newRow("cut by the chunk's end") << cut(drum(3, 16, 1)) << false
                                                << std::vector<Change>{};
        // A message runs to the first F7, so the drum edit's own F0 starts nothing new. It is lost
        // inside the unrecognised message, and only the key edit after it counts.
        QTest::newRow("an unterminated F0 swallows the next edit")
            << join({Bytes{0xF0, 0x01, 0x02}, drum(3, 16, 1), key(4, 0, 48, 1)}) << true
            << std::vector<Change>{{keyAt(4, 48), 255}};
        // Header and F7 are right here; the one extra byte alone makes it no edit.
        QTest::newRow("ten bytes") << join({cut(drum(3, 16, 1)), {0x00, 0xF7}})
                                   << false << std::vector<Change>{};
        Bytes other = drum(3, 16, 1);
        other[2] = 0x74;
        QTest::newRow("F0 35 74") << other << false << std::vector<Change>{};
    }

    void chunks()
    {
        QFETCH(Bytes, chunk);
        QFETCH(bool, applied);
        QFETCH(std::vector<Change>, changes);
        auto usr = std::make_unique<Tavex37UsrData>();
        const Bytes before = filledRecord();
        QVERIFY(usr->setData(kPattern, before));
        Tavex37GlobData glob;
        Bytes block(Tavex37GlobData::kSize, 0);
        block[29] = kPattern;
        glob.setData(block);

        QCOMPARE(Tavex37StepEdits::handle(glob, *usr, chunk), applied);
        Bytes expected = before;
        // Patching a copy of the original record lets the comparison below cover the untouched
        // bytes too.
        for (const Change &change : changes)
            expected[change.at] = change.value;
        QCOMPARE(imagewalk::encode(usr->presets[kPattern]), expected);
    }

    // The current pattern is the sequencer's pattern byte clamped to 0..7; a preset never read takes nothing.
    void targetPattern()
    {
        auto usr = std::make_unique<Tavex37UsrData>();
        QVERIFY(usr->setData(7, filledRecord()));
        QVERIFY(usr->setData(0, filledRecord()));
        Tavex37GlobData glob;
        Bytes block(Tavex37GlobData::kSize, 0);
        block[0] = 0; // the played preset does not matter
        // 9 clamps to 7. Preset 0 is loaded as well, so an edit that followed the played preset
        // would show there.
        block[29] = 9;
        glob.setData(block);
        QVERIFY(Tavex37StepEdits::handle(glob, *usr, drum(3, 16, 1)));
        QCOMPARE(usr->presets[7].drums[3].steps[16].data, 127);
        QCOMPARE(usr->presets[0].drums[3].steps[16].data, kDrumByte);
        // The address is absolute and must survive the edit; 17 is the track's leading byte plus
        // step 16.
        QCOMPARE(usr->presets[7].drums[3].steps[16].addr, Tavex37UsrData::presetBase(7) + 2691 + 66 * 3 + 17);

        // Pattern 4 is in range but was never given data, so both the drum hit and the full key
        // clear must be refused.
        block[29] = 4;
        glob.setData(block);
        QVERIFY(!Tavex37StepEdits::handle(glob, *usr, join({drum(3, 16, 1), key(0, 0, 0, 2)})));
        QVERIFY(!usr->presets[4].loaded);
        QCOMPARE(usr->presets[4].drums[3].steps[16].data, 0);
    }

    void recognisesStepEdits()
    {
        QVERIFY(Tavex37StepEdits::isStepEdit(drum(3, 16, 1)));
        QVERIFY(Tavex37StepEdits::isStepEdit(edit(0x65, 0, 0, 0))); // any kind: the monitor hides it too
        // The right header and terminator are not enough; a message this short has no kind or
        // arguments.
        QVERIFY(!Tavex37StepEdits::isStepEdit(Bytes{0xF0, 0x35, 0x73, 0xF7}));
        // Edits come back whole and in order, with the empty F0 F7 between them left out.
        QCOMPARE(Tavex37StepEdits::messages(join({drum(1, 2, 1), Bytes{0xF0, 0xF7}, key(3, 0, 5, 1)})),
                 (std::vector<Bytes>{drum(1, 2, 1), key(3, 0, 5, 1)}));
    }
};

QTEST_MAIN(TestTavex37StepEdits)
#include "test_tavex37_step_edits.moc"
