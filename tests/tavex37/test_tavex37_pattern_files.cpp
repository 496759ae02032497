/*
 * Checks import and export of the drum, key and live patterns of a preset as MIDI files, against a
 * device whose memory and requests can be inspected. A Fixture opens the page, scripts the file
 * chooser and calls the import or export directly; the toast marks the end of the work. An import
 * has to change the page's model, write the pattern's block to region 5 in chunks and then commit,
 * so the tests compare model, device memory and request log. Failures are injected by request
 * number, and the model must afterwards agree with the device or count as unread.
 */
#include "lib/core/data/image_walk.h"
#include "lib/core/devices/tavex37/tavex37_pattern_midi.h"
#include "lib/core/platform/file_chooser.h"
#include "lib/desktop/pages/tavex37/tavex37_pattern_files.h"
#include "lib/desktop/theme.h"
#include "lib/generated/l10n.h"
#include "tests/support/page_actions.h"
#include "tests/support/page_widgets.h"
#include "tests/support/scripted_chooser.h"
#include "tests/tavex37/tavex37_page_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using Page = Tavex37DesktopPage;
using tavex37midi::Mode;

// Lets Mode travel through a QTest column and QFETCH. The macro specialises a Qt template, so it
// has to stand outside any namespace.
Q_DECLARE_METATYPE(Mode)

namespace {

constexpr int kPreset = 2; // the shown preset: read with the page

// Where one mode's pattern lies inside a preset record.
struct Block {
    std::uint32_t offset; // in the preset record
    std::uint32_t size;
};

Block blockOf(Mode mode)
{
    switch (mode) {
    case tavex37midi::kDrum:
        return {2691, std::uint32_t(tavex37seq::kDrumBlockSize)};
    case tavex37midi::kKey:
        return {3747, std::uint32_t(tavex37seq::kKeyBlockSize)};
    case tavex37midi::kLive:
        // Live leaves the switch and takes the return below, so the function returns a block on
        // every path. A further mode without its own case would get the live block too.
        break;
    }
    return {10723, std::uint32_t(tavex37seq::kLiveBlockSize)};
}

// A file of notes: every one a sixteenth long, on the drum notes the generated record gives its tracks and on
// notes the key and live grids hold.
Bytes notesFile(const Tavex37Usr &preset, int count)
{
    SmfWriter writer;
    for (int i = 0; i < count; ++i) {
        // Even notes run through 40, 42, ... 98 and start over at i = 60; odd ones take the notes
        // of drum tracks 1, 3, ... 15. The mask keeps the low seven bits, the range of a MIDI note
        // number.
        const auto note = std::uint8_t(i % 2 ? preset.drums[std::size_t(i % 16)].note.data & 0x7F : 40 + i % 60);
        const std::int64_t tick = 24 * i;
        // The velocity runs from 1 to 127 and never reaches 0, because a note-on with velocity 0
        // means note-off.
        writer.events.push_back({tick, 0x93, note, std::uint8_t(1 + i % 127)});
        // Note i ends on the tick where note i + 1 starts: note 0 spans ticks 0 to 24, note 1
        // ticks 24 to 48. The off is stored before the next on, so a repeated pitch is not cut
        // short.
        writer.events.push_back({tick + 24, 0x83, note, 0});
    }
    return writer.write();
}

// Everything a test needs around one open page. toasts and files are built from page, and page
// from rig, so the members must stay in this order.
struct Fixture {
    QTemporaryDir dir;
    Rig rig;
    ScriptedChooser chooser{rig.env.messenger()};
    Page *page = rig.open();
    ToastLog toasts{page};
    Tavex37PatternFiles files{page};

    const Tavex37Usr &preset() const { return page->usr().presets[kPreset]; }

    // Region 5 holds the records one after another, so a block's address is the start of its
    // record plus the block's offset; the drum block is at 2 * kRecord + 2691.
    std::uint32_t address(Mode mode) const { return kPreset * kRecord + blockOf(mode).offset; }
    // What the device really holds, as opposed to modelBlock(), which encodes what the page
    // believes. Most tests turn on whether the two agree.
    Bytes deviceBlock(Mode mode) const { return rig.memory(5, address(mode), blockOf(mode).size); }
    Bytes modelBlock(Mode mode) const
    {
        const Bytes record = imagewalk::encode(preset());
        const auto from = record.begin() + blockOf(mode).offset;
        return Bytes(from, from + blockOf(mode).size);
    }

    // Picks the file and imports it; waits for the message.
    void import(Mode mode, const QString &path)
    {
        chooser.openPath = path;
        // Counted before the import starts, so toasts from earlier imports in the same test do not
        // end the wait. An import that says nothing must not go through this helper, as there
        // would be no toast to wait for.
        const qsizetype before = toasts.size();
        files._importMid(mode, kPreset);
        toasts.waitFor(before + 1);
    }
    void import(Mode mode, const Bytes &bytes) { import(mode, writeFile(dir, QStringLiteral("in.mid"), bytes)); }

    // The region-5 writes, joined: one block from its address on.
    bool wroteOneBlockAt(std::uint32_t address, const Bytes &bytes) const
    {
        Bytes joined;
        std::uint32_t next = address;
        // Every write must start where the previous one ended: after 1024 bytes at address A the
        // next must be at A + 1024. A gap, an overlap or a changed order fails even if the joined
        // bytes would match.
        for (const auto &[at, data] : rig.writes(5)) {
            if (at != next)
                return false;
            joined.insert(joined.end(), data.begin(), data.end());
            next += std::uint32_t(data.size());
        }
        return joined == bytes;
    }
    // The commit came after every block write.
    bool committedLast() const
    {
        const auto &requests = rig.dev->requests();
        // A commit is recorded as a write request with a count of 0 on region 5. Being the last
        // request also means that nothing was read or written after it.
        return !requests.empty() && requests.back().command == SysexCodec::kWrite && requests.back().count == 0 &&
               requests.back().region == 5;
    }
};

// Everything of the device's record but one block.
Bytes outside(const Bytes &record, Mode mode)
{
    Bytes rest = record;
    const Block b = blockOf(mode);
    rest.erase(rest.begin() + b.offset, rest.begin() + b.offset + b.size);
    return rest;
}

// Rows shared by the tests that run once for each mode; it must be called from a _data slot, where
// QTest accepts columns and rows.
void modes()
{
    QTest::addColumn<Mode>("mode");
    QTest::newRow("drum") << tavex37midi::kDrum;
    QTest::newRow("key") << tavex37midi::kKey;
    QTest::newRow("live") << tavex37midi::kLive;
}

int chunksOf(Mode mode)
{
    // Rounds up to whole chunks of 1024 bytes: a block of 1024 takes one, a block of 1025 takes
    // two.
    return int((blockOf(mode).size + 1023) / 1024);
}

} // namespace

class TestTavex37PatternFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { preparePageLook(QStringLiteral(VELORAN_SOURCE_DIR)); }

    // One write of the rebuilt block, then the commit; the message counts every note of the track.
    void importWritesTheBlockAndCommits_data() { modes(); }
    void importWritesTheBlockAndCommits()
    {
        QFETCH(Mode, mode);
        Fixture f;
        const Bytes recordBefore = f.rig.memory(5, kPreset * kRecord, kRecord);
        bool busyWhileWriting = false;
        // Runs when the device gets the write at the block's address, the only moment at which the
        // busy state during the import can be observed.
        f.rig.dev->onWrite(5, f.address(mode), [&] { busyWhileWriting = f.page->isBusy(); });
        // Drops the requests made while opening the page, so the counts below cover the import
        // alone.
        f.rig.dev->clearRequests();
        f.import(mode, notesFile(f.preset(), 300));

        QCOMPARE(f.toasts.last(), QStringLiteral("Imported 300 notes"));
        QCOMPARE(f.chooser.calls.last(), QStringLiteral("openFile:"));
        QCOMPARE(f.chooser.titles.last(), QString());
        QCOMPARE(f.chooser.extensions.last(), QVariantList{QStringLiteral("mid")});
        QVERIFY(busyWhileWriting);
        QVERIFY(!f.page->isBusy());
        QCOMPARE(f.rig.requests(SysexCodec::kWrite).size(), std::size_t(chunksOf(mode)));
        QVERIFY(f.wroteOneBlockAt(f.address(mode), f.modelBlock(mode)));
        QCOMPARE(f.rig.dev->commits(5), 1);
        QVERIFY(f.committedLast());
        // The device holds the model's block; nothing else of the record changed.
        QVERIFY(f.deviceBlock(mode) == f.modelBlock(mode));
        // Without this check, an import that wrote the old pattern back unchanged would pass the
        // comparisons above.
        QVERIFY(f.deviceBlock(mode) != Bytes(recordBefore.begin() + blockOf(mode).offset,
                                             recordBefore.begin() + blockOf(mode).offset + blockOf(mode).size));
        QVERIFY(outside(f.rig.memory(5, kPreset * kRecord, kRecord), mode) == outside(recordBefore, mode));
    }

    // What export writes, import reads back into the same block.
    void exportRoundTripsThroughImport_data() { modes(); }
    void exportRoundTripsThroughImport()
    {
        QFETCH(Mode, mode);
        Fixture f;
        f.import(mode, notesFile(f.preset(), 40));
        const Bytes imported = f.deviceBlock(mode);
        // Uses the mode as an index, so the enum values must stay 0, 1 and 2 in the order drum,
        // key, live.
        const QString name = QStringList{"Drum", "Key", "Live"}[int(mode)];

        // Given without an ending; the export has to add .mid, and the file is looked for under
        // that name below.
        f.chooser.savePath = f.dir.filePath(QStringLiteral("mine"));
        f.files._exportMid(mode, kPreset);
        f.toasts.waitFor(2);
        QCOMPARE(f.toasts.last(), QStringLiteral("Exported ") + name + QStringLiteral(" pattern"));
        QCOMPARE(f.chooser.calls.last(), QStringLiteral("saveFile:tavex37-") + name.toLower() + QStringLiteral(".mid"));
        QCOMPARE(f.chooser.titles.last(), QStringLiteral("Export ") + name + QStringLiteral(" pattern"));
        QCOMPARE(f.chooser.extensions.last(), QVariantList{QStringLiteral("mid")});
        const QString saved = f.dir.filePath(QStringLiteral("mine.mid"));
        QVERIFY(readFile(saved, 1 << 20) == tavex37midi::exportFile(f.preset(), mode));

        // Another pattern on the device, then the exported one again.
        f.import(mode, notesFile(f.preset(), 7));
        // Shows that the 7 notes really replaced the 40, so the match after the next import comes
        // from the exported file and not from leftover data.
        QVERIFY(f.deviceBlock(mode) != imported);
        f.import(mode, saved);
        QVERIFY(f.deviceBlock(mode) == imported);
        // Three imports, three commits: the export in between only reads.
        QCOMPARE(f.rig.dev->commits(5), 3);
    }

    void exportKeepsAnEndingOfAnyCase()
    {
        Fixture f;
        f.chooser.savePath = f.dir.filePath(QStringLiteral("Beat.MID"));
        f.files._exportMid(tavex37midi::kDrum, kPreset);
        f.toasts.waitFor(1);
        QVERIFY(QFile::exists(f.dir.filePath(QStringLiteral("Beat.MID"))));
        // The only file in the folder, so no second ending was added, as in Beat.MID.mid.
        QCOMPARE(QDir(f.dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Beat.MID")});
        // Cancelled: nothing written, nothing said.
        f.chooser.savePath.reset();
        f.files._exportMid(tavex37midi::kDrum, kPreset);
        settle(30);
        QCOMPARE(f.toasts.size(), 1);
        QCOMPARE(QDir(f.dir.path()).entryList(QDir::Files).size(), 1);
    }

    void failedExportWriteIsReported()
    {
        Fixture f;
        // The folders do not exist, so the file cannot be created.
        f.chooser.savePath = f.dir.filePath(QStringLiteral("no/such/folder/x.mid"));
        f.files._exportMid(tavex37midi::kKey, kPreset);
        f.toasts.waitFor(1);
        QVERIFY2(f.toasts.last().startsWith(QStringLiteral("Export failed: ")), qPrintable(f.toasts.last()));
        QVERIFY(f.toasts.last().contains(QStringLiteral("x.mid")));
    }

    // A commit that fails after a good block write is a failure, never "Imported N notes".
    void failedCommitIsReported()
    {
        Fixture f;
        const Mode mode = tavex37midi::kLive;
        // The block takes chunksOf(mode) writes and the commit is the write after them, so this
        // number hits the commit and lets the whole block through.
        f.rig.dev->failRequest(SysexCodec::kWrite, 5, chunksOf(mode) + 1);
        f.import(mode, notesFile(f.preset(), 12));
        QCOMPARE(f.toasts.last(), QStringLiteral("Import save failed"));
        // The block did arrive, so the model rightly keeps the import; only the commit is missing.
        QVERIFY(f.deviceBlock(mode) == f.modelBlock(mode));
        QVERIFY(!f.page->isBusy());
    }

    // After a failed block write the model is read again: it shows what the device holds, not the import.
    void failedBlockWriteRereadsThePreset_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<bool>("rereadFails");
        QTest::addColumn<QString>("message");
        QTest::newRow("drum") << tavex37midi::kDrum << false << "Import write failed";
        QTest::newRow("key") << tavex37midi::kKey << false << "Import write failed";
        QTest::newRow("live, and the read fails too")
            << tavex37midi::kLive << true
            << "Import write failed, and reading the pattern back failed too";
    }
    void failedBlockWriteRereadsThePreset()
    {
        QFETCH(Mode, mode);
        QFETCH(bool, rereadFails);
        QFETCH(QString, message);
        Fixture f;
        // Kept to show later that the preset was replaced by a fresh read.
        const int generation = f.page->presetGeneration(kPreset);
        // The first chunk lands, the second is refused.
        f.rig.dev->failRequest(SysexCodec::kWrite, 5, 2);
        if (rereadFails)
            f.rig.dev->failRequest(SysexCodec::kRead, 5, 1);
        f.rig.dev->clearRequests();
        f.import(mode, notesFile(f.preset(), 200));
        QCOMPARE(f.toasts.last(), message);
        QCOMPARE(f.rig.dev->commits(5), 0);
        QVERIFY(!f.page->isBusy());
        QVERIFY(!f.rig.reads(5).empty());
        QCOMPARE(f.page->usr().presets[kPreset].loaded, !rereadFails); // never an import the device lacks
        if (!rereadFails) {
            QVERIFY(f.rig.readPreset(kPreset));
            // The device now holds a mixture, the first chunk of the import and the rest of the
            // old pattern, and the model has to show exactly that.
            QVERIFY(imagewalk::encode(f.preset()) == f.rig.memory(5, kPreset * kRecord, kRecord));
            QVERIFY(f.page->presetGeneration(kPreset) > generation);
            return;
        }
        // Unread, the shown preset is read again by the next poll, though the global block did not change.
        f.rig.dev->clearRequests();
        f.rig.pollOnce(f.page);
        QVERIFY(f.rig.readPreset(kPreset));
        QVERIFY(f.preset().loaded);
        QVERIFY(imagewalk::encode(f.preset()) == f.rig.memory(5, kPreset * kRecord, kRecord));
        QVERIFY(!findIn<QLabel>(f.page, QString::fromLatin1(theme::kErrorText)));
    }

    void importRefusesWhatItCannotUse_data()
    {
        QTest::addColumn<QString>("file"); // a name in the folder; "" cancels
        QTest::addColumn<QString>("message"); // the start of the message; "" none
        QTest::newRow("cancelled") << "" << "";
        QTest::newRow("missing") << "gone.mid" << "Import failed: Cannot read ";
        QTest::newRow("a folder") << "folder.mid" << "Import failed: Cannot read ";
        QTest::newRow("too large") << "large.mid"
                                   << QStringLiteral("Import failed: File too large (%1 bytes, at most %2)")
                                          .arg(Tavex37PatternFiles::kFileLimit + 1)
                                          .arg(Tavex37PatternFiles::kFileLimit);
        QTest::newRow("no notes") << "meta.mid" << "No notes found in file";
        QTest::newRow("not a MIDI file") << "text.mid" << "No notes found in file";
        // A truncated file ends like a cancelled choice: no message, no busy state and no write.
        QTest::newRow("cut inside an event") << "cut.mid" << "";
    }
    void importRefusesWhatItCannotUse()
    {
        QFETCH(QString, file);
        QFETCH(QString, message);
        Fixture f;
        QVERIFY(QDir(f.dir.path()).mkpath(QStringLiteral("folder.mid")));
        const Bytes oneNote = notesFile(f.preset(), 1);
        // A file just over the limit that would otherwise import: the whole note file, then padding chunks.
        Bytes large = oneNote;
        large.resize(std::size_t(Tavex37PatternFiles::kFileLimit + 1), 0);
        writeFile(f.dir, QStringLiteral("large.mid"), large);
        writeFile(f.dir, QStringLiteral("meta.mid"), SmfWriter{}.write());
        writeFile(f.dir, QStringLiteral("text.mid"), Bytes(100, 'x'));
        writeFile(f.dir, QStringLiteral("cut.mid"), Bytes(oneNote.begin(), oneNote.end() - 6));
        // An empty optional makes the chooser answer as cancelled.
        f.chooser.openPath = file.isEmpty() ? std::nullopt : std::optional(f.dir.filePath(file));
        // All of region 5 is kept, so a stray change to another preset would be noticed too.
        const Bytes before = f.rig.memory(5, 0, Tavex37UsrData::kSize);
        f.rig.dev->clearRequests();
        bool busy = false;
        f.files._importMid(tavex37midi::kKey, kPreset);
        if (message.isEmpty()) {
            // With no message to mark the end, the busy flag is sampled over 20 short pauses and
            // remembered, so even a brief busy spell between two samples' work is caught if any
            // sample sees it.
            for (int i = 0; i < 20; ++i) {
                busy = busy || f.page->isBusy();
                settle(2);
            }
            QVERIFY(f.toasts.isEmpty());
            QVERIFY(!busy);
        } else {
            f.toasts.waitFor(1);
            QVERIFY2(f.toasts.last().startsWith(message), qPrintable(f.toasts.last()));
        }
        QVERIFY(f.rig.writes().empty());
        QVERIFY(f.rig.memory(5, 0, Tavex37UsrData::kSize) == before);
    }

    // A pattern whose record was never read has no addresses to write to.
    void importIntoAnUnreadPresetWritesNothing()
    {
        Fixture f;
        // Opening the page read only the shown preset, so 5 is still unread; the test means
        // nothing if that changes.
        QVERIFY(!f.page->usr().presets[5].loaded);
        f.chooser.openPath = writeFile(f.dir, QStringLiteral("in.mid"), notesFile(f.preset(), 3));
        f.rig.dev->clearRequests();
        // Called directly, since the fixture's import() would wait for a toast and this test does
        // not rely on one.
        f.files._importMid(tavex37midi::kDrum, 5);
        settle(50);
        QVERIFY(f.rig.writes().empty());
        QVERIFY(!f.page->isBusy());
    }
};

QTEST_MAIN(TestTavex37PatternFiles)
#include "test_tavex37_pattern_files.moc"
