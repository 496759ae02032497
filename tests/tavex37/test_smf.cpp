/*
 * Holds SmfWriter to exact bytes and SmfReader to exact note lists. Small builders assemble the
 * input: track() wraps events in a chunk, file() puts a header before the chunks, and tracksOf()
 * reduces a read to its tracks. The reader rows tell two outcomes apart: no result when the data
 * ends inside an event, and a track list, possibly empty, when reading stops early but keeps what
 * it has. Writer and reader are also joined in varLen() and roundTrip(); the literal bytes are
 * still needed, since a round trip alone would not show a mistake both share.
 */
#include "lib/core/midi/smf.h"

#include <QTest>

#include <limits>


namespace {

using Tracks = std::vector<SmfTrack>;
using Ev = SmfWriter::Ev;

// The largest tick, where the reader saturates. Its 63 bits make nine groups of seven, hence the
// nine bytes expected in varLen_data().
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

Bytes join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes &part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// The length is given apart from the body, so that a row can announce more bytes than follow. Four
// characters of the tag are taken, without the terminating zero.
Bytes chunk(const char *tag, const Bytes &body, std::uint32_t length)
{
    return join({Bytes(tag, tag + 4), SmfWriter::_u32(length), body});
}

Bytes chunk(const char *tag, const Bytes &body)
{
    return chunk(tag, body, std::uint32_t(body.size()));
}

// A header announcing `announced` tracks (with `extra` bytes after its six), then the chunks.
Bytes file(const std::vector<Bytes> &chunks, int announced = -1, const Bytes &extra = {})
{
    // Format 1 with 480 ticks to the quarter note. A negative count stands for the true number of
    // chunks; any other value lets the header disagree with what follows it.
    Bytes header = join({SmfWriter::_u16(1), SmfWriter::_u16(announced < 0 ? std::uint32_t(chunks.size())
                                                                            : std::uint32_t(announced)),
                         SmfWriter::_u16(480), extra});
    // chunk() counts the extra bytes too, so two of them make a header length of 8.
    Bytes out = chunk("MThd", header);
    for (const Bytes &c : chunks)
        out.insert(out.end(), c.begin(), c.end());
    return out;
}

Bytes track(const Bytes &events)
{
    return chunk("MTrk", events);
}

// One note 60 lasting 96 ticks, in 41 bytes: a 14-byte header (format 0, one track, 96 ticks to
// the quarter), 8 bytes of tag and length, and a body of 0x13 = 19 bytes, made of tempo 7, note-on
// 4, note-off 4 and end of track 4. The tempo 0x07A120 is 500000 microseconds to the quarter note,
// or 120 beats a minute. Writer rows expect these bytes and reader rows cut them up, so a change
// here moves both.
const Bytes kOneNote{0x4D, 0x54, 0x68, 0x64, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0x01, 0x00, 0x60,
                     0x4D, 0x54, 0x72, 0x6B, 0x00, 0x00, 0x00, 0x13, 0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1,
                     0x20, 0x00, 0x90, 0x3C, 0x64, 0x60, 0x80, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00};

// An empty optional means that the reader gave no result, which is not the same as a list without
// tracks.
std::optional<Tracks> tracksOf(const Bytes &bytes)
{
    const std::optional<SmfData> data = SmfReader::read(bytes);
    if (!data)
        return std::nullopt;
    return data->tracks;
}

} // namespace

namespace QTest {
// The text for a note in Qt Test's failure messages. Qt Test releases it with delete[], so it has
// to be a qstrdup copy; the temporary byte array it is copied from ends with the statement.
template <>
char *toString(const SmfNoteOn &n)
{
    return qstrdup(QStringLiteral("{tick %1, duration %2, ch %3, note %4, vel %5}")
                       .arg(n.tick).arg(n.duration).arg(n.channel).arg(n.note).arg(n.velocity).toLatin1());
}
} // namespace QTest

class TestSmf : public QObject
{
    Q_OBJECT

private slots:
    void writerBytes_data()
    {
        QTest::addColumn<std::vector<Ev>>("events");
        QTest::addColumn<Bytes>("expected");
        // A track without notes still holds the tempo and the end mark, 7 + 4 = 11 bytes, which
        // makes 14 + 8 + 11 = 33 for the file.
        const Bytes emptyTrack{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x2F, 0x00};
        const Bytes header(kOneNote.begin(), kOneNote.begin() + 14);
        QTest::newRow("no events: 33 bytes") << std::vector<Ev>{} << join({header, chunk("MTrk", emptyTrack)});
        QTest::newRow("one note") << std::vector<Ev>{{0, 0x90, 0x3C, 0x64}, {96, 0x80, 0x3C, 0x00}} << kOneNote;
        QTest::newRow("given in any order") << std::vector<Ev>{{96, 0x80, 0x3C, 0x00}, {0, 0x90, 0x3C, 0x64}}
                                            << kOneNote;
        // At one tick a note-off goes before a note-on, whichever came first.
        const Bytes offFirst = join({header, track({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x18, 0x80, 0x3C,
                                                   0x00, 0x00, 0x90, 0x3E, 0x50, 0x00, 0xFF, 0x2F, 0x00})});
        QTest::newRow("note-on then note-off at one tick") << std::vector<Ev>{{24, 0x90, 0x3E, 0x50}, {24, 0x80, 0x3C, 0}}
                                                           << offFirst;
        QTest::newRow("note-off then note-on at one tick") << std::vector<Ev>{{24, 0x80, 0x3C, 0}, {24, 0x90, 0x3E, 0x50}}
                                                           << offFirst;
        // A negative tick is the start of the track.
        QTest::newRow("negative tick")
            << std::vector<Ev>{{-50, 0x90, 0x3C, 0x64}, {96, 0x80, 0x3C, 0x00}} << kOneNote;
    }

    void writerBytes()
    {
        QFETCH(std::vector<Ev>, events);
        QFETCH(Bytes, expected);
        SmfWriter writer;
        writer.events = events;
        QCOMPARE(writer.write(), expected);
        // Writing leaves the list at its length: the tempo and end events that go out are not
        // added to it.
        QCOMPARE(writer.events.size(), events.size());
    }

    // Seven bits go in each byte, highest group first, with the top bit set on every byte but the
    // last: 128 is 1 * 128 + 0, so 81 00. A negative value is written as 0.
    void varLen_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<Bytes>("expected");
        QTest::newRow("0") << qint64(0) << Bytes{0x00};
        QTest::newRow("96") << qint64(96) << Bytes{0x60};
        QTest::newRow("127") << qint64(127) << Bytes{0x7F};
        QTest::newRow("128") << qint64(128) << Bytes{0x81, 0x00};
        QTest::newRow("16383") << qint64(16383) << Bytes{0xFF, 0x7F};
        QTest::newRow("16384") << qint64(16384) << Bytes{0x81, 0x80, 0x00};
        QTest::newRow("four bytes") << qint64(0x0FFFFFFF) << Bytes{0xFF, 0xFF, 0xFF, 0x7F};
        QTest::newRow("negative") << qint64(-5) << Bytes{0x00};
        QTest::newRow("largest") << qint64(kMax)
                                 << Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};
    }

    void varLen()
    {
        QFETCH(qint64, value);
        QFETCH(Bytes, expected);
        // The byte already there shows that _varLen appends and leaves earlier output alone.
        Bytes out{0xAA};
        SmfWriter::_varLen(out, value);
        QCOMPARE(out, join({Bytes{0xAA}, expected}));
        // Read back as a delta time, the value comes back whole.
        const std::optional<Tracks> read = tracksOf(file({track(join({expected, {0x90, 0x3C, 0x64}}))}));
        // front() on an empty vector is undefined, so both sizes are checked first; a failed
        // QVERIFY leaves the method.
        QVERIFY(read && read->size() == 1 && read->front().size() == 1);
        QCOMPARE(read->front().front().tick, std::max<std::int64_t>(value, 0));
    }

    void reader_data()
    {
        QTest::addColumn<Bytes>("bytes");
        QTest::addColumn<std::optional<Tracks>>("expected");
        // The fields are tick, duration, channel, note and velocity.
        const SmfNoteOn c4{0, 96, 0, 60, 100};
        const Bytes tempo{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20};
        const Bytes end{0x00, 0xFF, 0x2F, 0x00};

        QTest::newRow("the written one-note file") << kOneNote << std::optional<Tracks>{{{c4}}};
        // One byte short of a whole header gives an empty list, not a missing result.
        QTest::newRow("13 bytes") << Bytes(kOneNote.begin(), kOneNote.begin() + 13) << std::optional<Tracks>{Tracks{}};
        QTest::newRow("not MThd") << join({Bytes{'R', 'I', 'F', 'F'}, Bytes(kOneNote.begin() + 4, kOneNote.end())})
                                  << std::optional<Tracks>{Tracks{}};
        QTest::newRow("velocity 0 closes") << file({track({0x00, 0x90, 0x3C, 0x64, 0x60, 0x90, 0x3C, 0x00})})
                                           << std::optional<Tracks>{{{c4}}};
        // The notes start at 0 and 10 and the note-offs come at 20 and 30. Closing the oldest
        // first gives 20 and 20; closing the newest first would give 30 and 10.
        QTest::newRow("oldest open note closed first")
            << file({track({0x00, 0x90, 0x3C, 0x64, 0x0A, 0x90, 0x3C, 0x50, 0x0A, 0x80, 0x3C, 0x00, 0x0A, 0x80,
                            0x3C, 0x00})})
            << std::optional<Tracks>{{{{0, 20, 0, 60, 100}, {10, 20, 0, 60, 80}}}};
        // The first note-off is on channel 1 and the second is for note 61, so note 60 on channel
        // 0 stays open and keeps duration 0.
        QTest::newRow("note-off of a note not open, or on another channel")
            << file({track({0x00, 0x90, 0x3C, 0x64, 0x10, 0x81, 0x3C, 0x00, 0x10, 0x80, 0x3D, 0x00})})
            << std::optional<Tracks>{{{{0, 0, 0, 60, 100}}}};
        // After the first note-on, three more events leave out the 0x90; the two with velocity 0
        // close notes 60 and 62 at tick 96.
        QTest::newRow("running status")
            << file({track({0x00, 0x90, 0x3C, 0x64, 0x00, 0x3E, 0x64, 0x60, 0x3C, 0x00, 0x00, 0x3E, 0x00})})
            << std::optional<Tracks>{{{c4, {0, 96, 0, 62, 100}}}};
        // The end mark comes 127 ticks later, yet an open note gets duration 0, not the time up to
        // the end.
        QTest::newRow("open at the track's end") << file({track({0x00, 0x9F, 0x24, 0x7F, 0x7F, 0xFF, 0x2F, 0x00})})
                                                 << std::optional<Tracks>{{{{0, 0, 15, 36, 127}}}};
        // The two extra bytes are the letters MT. A reader that took the header as 6 bytes would
        // look for the track tag two bytes early and find MTMT.
        QTest::newRow("header of 8 skips two bytes")
            << file({track({0x00, 0x90, 0x3C, 0x64, 0x60, 0x80, 0x3C, 0x00})}, -1, Bytes{0x4D, 0x54})
            << std::optional<Tracks>{{{c4}}};
        const Bytes noteTrack = track({0x00, 0x90, 0x3C, 0x64, 0x60, 0x80, 0x3C, 0x00});
        // The announced count is an upper limit: with too few chunks the reader returns those it
        // found, and with too many it stops at the count.
        QTest::newRow("three announced, two held") << file({noteTrack, noteTrack}, 3)
                                                   << std::optional<Tracks>{{{c4}, {c4}}};
        QTest::newRow("one announced, two held") << file({noteTrack, noteTrack}, 1) << std::optional<Tracks>{{{c4}}};
        QTest::newRow("a chunk that is not a track ends the reading")
            << file({noteTrack, chunk("XFIH", {1, 2, 3}), noteTrack}) << std::optional<Tracks>{{{c4}}};
        // Each passed-over event must be skipped by its exact size or the note after it is
        // misread: C0 and D0 carry one data byte, F8 none, and F0 and F7 a length. The two 0x90
        // bytes inside the F7 event would start a false note if its length were ignored.
        QTest::newRow("SysEx, meta, controllers and programs passed over")
            << file({track(join({tempo,
                                 {0x00, 0xFF, 0x03, 0x04, 'b', 'e', 'a', 't', 0x00, 0xF0, 0x03, 0x7E, 0x09, 0xF7,
                                  0x00, 0xF7, 0x02, 0x90, 0x90, 0x00, 0xB0, 0x07, 0x64, 0x00, 0xC0, 0x05, 0x00, 0xD0,
                                  0x40, 0x00, 0xE0, 0x00, 0x40, 0x00, 0xA0, 0x3C, 0x10, 0x00, 0xF8, 0x00, 0x90, 0x3C,
                                  0x64, 0x60, 0x80, 0x3C, 0x00},
                                 end}))})
            << std::optional<Tracks>{{{c4}}};
        // With no status to run on, 0x3C is left in place and read again as a delta of 60, and the
        // 0x00 after it likewise as a delta of 0. The note-on thus lands at 0 + 60 + 0 = 60.
        QTest::newRow("data bytes before any status start the next delta")
            << file({track({0x00, 0x3C, 0x00, 0x90, 0x3C, 0x64})}) << std::optional<Tracks>{{{{60, 0, 0, 60, 100}}}};
        QTest::newRow("a four-byte delta") << file({track({0xFF, 0xFF, 0xFF, 0x7F, 0x90, 0x3C, 0x64})})
                                           << std::optional<Tracks>{{{{0x0FFFFFFF, 0, 0, 60, 100}}}};
        // The body lacks the velocity, which is taken from the M (0x4D = 77) of the next chunk's
        // tag. That chunk is still found whole, because its start comes from the announced length
        // and not from where the events stopped.
        QTest::newRow("events past the chunk's end are read, the next chunk starts at its end")
            << file({track({0x00, 0x90, 0x3C}), noteTrack})
            << std::optional<Tracks>{{{{0, 0, 0, 60, 0x4D}}, {c4}}};
        // A track without notes keeps its place as an empty entry, so track numbers match the
        // file.
        QTest::newRow("first note track after a meta-only track")
            << file({track(join({tempo, {0x00, 0xFF, 0x03, 0x01, 'x'}, end})), noteTrack})
            << std::optional<Tracks>{{{}, {c4}}};

        // Cut inside an event: no result.
        QTest::newRow("cut inside a note") << file({track({0x00, 0x90, 0x3C})}) << std::optional<Tracks>{};
        QTest::newRow("cut after a delta time") << file({track({0x00, 0x90, 0x3C, 0x64, 0x60})})
                                                << std::optional<Tracks>{};
        QTest::newRow("cut inside a meta event") << file({track({0x00, 0xFF})}) << std::optional<Tracks>{};

        // Lengths beyond the data stop at its end; what was read stays.
        QTest::newRow("chunk length past the end")
            << join({file({}, 1), chunk("MTrk", {0x00, 0x90, 0x3C, 0x64}, 0xFFFFFFFF)})
            << std::optional<Tracks>{{{{0, 0, 0, 60, 100}}}};
        QTest::newRow("header length past the end") << join({chunk("MThd", {0, 0, 0, 1, 0, 96}, 0xFFFFFFFF),
                                                             noteTrack})
                                                    << std::optional<Tracks>{Tracks{}};
        // The length bytes 8F FF FF FF 7F make 0xFFFFFFFF. Added to a 32-bit position this would
        // wrap back into data already read, so the skip has to stop at the end of the data
        // instead.
        QTest::newRow("meta length past the end")
            << file({track({0x00, 0x90, 0x3C, 0x64, 0x00, 0xFF, 0x01, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 'x'})})
            << std::optional<Tracks>{{{{0, 0, 0, 60, 100}}}};
        QTest::newRow("SysEx length of 20 bytes")
            << file({track(join({{0x00, 0x90, 0x3C, 0x64, 0x00, 0xF0}, Bytes(19, 0xFF), {0x7F, 0x01}}))})
            << std::optional<Tracks>{{{{0, 0, 0, 60, 100}}}};

        // Overlong numbers saturate: ticks stay at the largest, never wrap below zero.
        QTest::newRow("overlong delta saturates")
            << file({track(join({Bytes(20, 0xFF), {0x7F, 0x90, 0x3C, 0x64, 0x7F, 0x80, 0x3C, 0x00, 0x00, 0x90, 0x3E,
                                                   0x64}}))})
            << std::optional<Tracks>{{{{kMax, 0, 0, 60, 100}, {kMax, 0, 0, 62, 100}}}};
        // Unlike a length, a delta that never reaches its last byte belongs to an unfinished
        // event, so the note before it is lost with the rest.
        QTest::newRow("delta time running into the end of the data")
            << file({track({0x00, 0x90, 0x3C, 0x64, 0x81, 0x80})}) << std::optional<Tracks>{};

        // A note byte of 128 or more is its own key: channel 0 note 200 is not channel 1 note 72.
        QTest::newRow("note bytes above 127 stay on their channel")
            << file({track({0x00, 0x90, 0xC8, 0x64, 0x00, 0x91, 0x48, 0x50, 0x10, 0x81, 0x48, 0x00, 0x10, 0x80, 0xC8,
                            0x00})})
            << std::optional<Tracks>{{{{0, 32, 0, 200, 100}, {0, 16, 1, 72, 80}}}};
    }

    void reader()
    {
        QFETCH(Bytes, bytes);
        QFETCH(std::optional<Tracks>, expected);
        const std::optional<Tracks> read = tracksOf(bytes);
        QCOMPARE(read.has_value(), expected.has_value());
        // The rest dereferences both optionals, so a row that expects no result ends here.
        if (!expected)
            return;
        // Equal sizes are needed before the loop indexes both lists.
        QCOMPARE(read->size(), expected->size());
        for (std::size_t t = 0; t < expected->size(); ++t)
            QCOMPARE((*read)[t], (*expected)[t]);
    }

    void firstNoteTrack()
    {
        SmfData data;
        QVERIFY(data.firstNoteTrack().empty());
        data.tracks = {{}, {{5, 1, 2, 3, 4}}, {{6, 1, 2, 3, 4}}};
        QCOMPARE(data.firstNoteTrack(), (SmfTrack{{5, 1, 2, 3, 4}}));
        data.tracks = {{}, {}};
        QVERIFY(data.firstNoteTrack().empty());
    }

    // What the writer makes the reader reads back note for note: chords, overlaps, every channel.
    void roundTrip()
    {
        // The last note has no length. Its note-off is written before its note-on at tick 200,
        // closes nothing, and the note is read as open at the end, which again gives 0. The two
        // notes at 200 also have falling channel and note numbers, so events of equal rank must
        // keep the order they were added in.
        const SmfTrack notes{{0, 24, 9, 36, 127}, {0, 96, 0, 60, 100}, {0, 96, 0, 64, 90},
                             {24, 48, 9, 36, 64}, {200, 1000, 15, 127, 1}, {200, 0, 3, 0, 5}};
        SmfWriter writer;
        for (const SmfNoteOn &n : notes) {
            writer.events.push_back({n.tick, std::uint8_t(0x90 | n.channel), std::uint8_t(n.note),
                                     std::uint8_t(n.velocity)});
            writer.events.push_back({n.tick + n.duration, std::uint8_t(0x80 | n.channel), std::uint8_t(n.note), 0});
        }
        const std::optional<Tracks> read = tracksOf(writer.write());
        QVERIFY(read && read->size() == 1);
        QCOMPARE(read->front(), notes);
    }
};

QTEST_MAIN(TestSmf)
#include "test_smf.moc"
