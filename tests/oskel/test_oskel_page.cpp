/*
 * Drives the Oskel editor page against a simulated box and checks three things: the requests the
 * box received, the bytes it then holds, and what the page shows. A test builds a Rig, opens the
 * page in it, clears the request log so that the load's reads don't count, acts through widgets or
 * the page's own task methods, then compares. Faults are armed just before the step they should
 * hit, because they are counted by command and region from that moment. Slots ending in _data
 * supply the rows for the slot of the same name, which fetches them by column name.
 */
#include "lib/core/devices/oskel/wav_resampler.h"
#include "lib/desktop/editor_registry.h"
#include "lib/desktop/pages/kit/kit_choosers.h"
#include "lib/desktop/pages/kit/kit_switches.h"
#include "lib/desktop/pages/kit/number_field.h"
#include "lib/desktop/pages/oskel/oskel_busy_overlay.h"
#include "lib/desktop/pages/oskel/oskel_files.h"
#include "lib/desktop/pages/oskel/oskel_preset_panel.h"
#include "lib/desktop/pages/oskel/oskel_save_dialog.h"
#include "lib/generated/l10n.h"
#include "oskel_rig.h"
#include "tests/support/chain_faults.h"
#include "tests/support/dialog_focus.h"
#include "tests/support/page_widgets.h"
#include "tests/support/scripted_chooser.h"
#include "tests/support/stuck_fifo.h"
#include "tests/support/test_asset_root.h"
#include "tests/support/test_files.h"
#include "wav_builder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QToolButton>

using Page = OskelDesktopPage;

namespace {

constexpr std::uint8_t kRead = SysexCodec::kRead;
constexpr std::uint8_t kWrite = SysexCodec::kWrite;

// Adds a scripted file chooser, a log of toasts and a temporary folder to OskelRig. The chooser is
// built from the messenger of env, which comes from the base class and so exists before this
// member is initialised.
struct Rig : OskelRig {
    using OskelRig::OskelRig;
    ScriptedChooser chooser{env.messenger()};
    QStringList toasts;
    QTemporaryDir dir;

    Page *open(bool wait = true)
    {
        // The qualified call is needed: this open() hides the inherited one, and a plain open()
        // would call itself. Toasts are connected after it returns, so a message shown during the
        // load is not in the list.
        Page *page = OskelRig::open(wait);
        QObject::connect(page, &kit::EditorPage::toastShown, [this](const QString &t) { toasts << t; });
        return page;
    }
    // Waits for the next floating message and answers it.
    QString nextToast(int ms = 5000)
    {
        // The count is taken on entry, so a message that came before the call is not returned:
        // call this straight after the action that causes it. On a timeout value() gives an empty
        // string instead of an index error, and the caller's comparison then fails.
        const int seen = int(toasts.size());
        waitUntil([&] { return toasts.size() > seen; }, ms);
        return toasts.value(seen);
    }
    QString file(const QString &name, const Bytes &bytes) { return writeFile(dir, name, bytes); }
    // The writes to one address (a command or a block), with their bytes.
    std::vector<Bytes> writesAt(std::uint8_t region, std::uint32_t address) const
    {
        // Matches the start address exactly. A longer write that merely covers the address is not
        // found, so an empty result means that no write began there.
        std::vector<Bytes> out;
        for (const auto &r : requests(kWrite)) {
            if (r.region == region && r.address == address)
                out.push_back(r.data);
        }
        return out;
    }
    // Every write in order as (address, size).
    std::vector<std::pair<std::uint32_t, int>> writeSizes() const
    {
        // The region is left out, so two writes to the same address in different regions look
        // alike here. Tests that care about the region use writesAt().
        std::vector<std::pair<std::uint32_t, int>> out;
        for (const auto &r : requests(kWrite))
            out.emplace_back(r.address, int(r.data.size()));
        return out;
    }
    // Counts over every region, refused requests included: the failure tests expect the refused
    // write in their totals.
    int count(std::uint8_t command) const { return int(requests(command).size()); }
};

using Writes = std::vector<std::pair<std::uint32_t, int>>;
const std::uint32_t kRefreshAt = oskel::kRefreshCommand.address;

OskelPresetPanel *panel(Page *page)
{
    return page->findChild<OskelPresetPanel *>();
}

QString shownLabel(Page *page)
{
    kit::Dropdown *box = panel(page)->presets();
    return box->currentText();
}

} // namespace

// Lets the list be a column of a data table. The alias matters too: the type written out holds a
// comma, which the preprocessor would take as the start of a second macro argument.
Q_DECLARE_METATYPE(Writes)

class TestOskelPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { preparePageLook(QStringLiteral(VELORAN_SOURCE_DIR)); }

    void handlesOnlyTheOskel()
    {
        // The match ignores case but takes the whole name: "oskel" is handled, "OSKEL2" is not,
        // although it begins the same way.
        QVERIFY(Page::modelEntry().handles(DesktopFilterDevice{QStringLiteral("oskel"), {}}));
        QVERIFY(!Page::modelEntry().handles(DesktopFilterDevice{QStringLiteral("OSKEL2"), {}}));
        // Goes through the registry rather than the page's own entry, so it also proves that the
        // page is registered and can be made.
        const ModelEntry *row = modelFor(DesktopFilterDevice{QStringLiteral("OSKEL"), {}});
        QVERIFY(row && row->make);
        QCOMPARE(row->page, QStringLiteral("OskelDesktopPage"));
    }

    void loadReadsNamesPatchAndPreset_data()
    {
        QTest::addColumn<int>("byte");
        QTest::addColumn<int>("preset");
        QTest::newRow("3") << 3 << 3;
        // Presets are numbered from 0 to 31. A byte of 40 from the box must end as 31, shown as
        // "(32)Amp32", and not index past the last name.
        QTest::newRow("40 clamps") << 40 << 31;
    }
    void loadReadsNamesPatchAndPreset()
    {
        QFETCH(int, byte);
        QFETCH(int, preset);
        // The cast is required because braces refuse to narrow an int to a byte.
        Rig rig{std::uint8_t(byte)};
        Page *page = rig.open();
        std::vector<std::tuple<int, std::uint32_t, int>> reads;
        for (const auto &r : rig.requests(kRead))
            reads.emplace_back(r.region, r.address, int(r.count));
        // The patch buffer takes nine requests of at most 1009 bytes.
        QCOMPARE(reads.front(), std::make_tuple(5, oskel::kNameTable.address, 544));
        // The name table's 544 bytes are 32 names of 17 bytes and fit one request. The patch
        // follows from address 0, and its first request is as long as a request may be.
        QCOMPARE(reads[1], std::make_tuple(5, 0u, 1009));
        QCOMPARE(reads.back(), std::make_tuple(4, oskel::kCurrentPreset.address, 1));
        // One read for the names, nine for the patch and one for the preset byte. For 8192 bytes
        // of patch, eight full requests give 8 * 1009 = 8072 and the ninth takes the remaining
        // 120.
        QCOMPARE(int(reads.size()), 1 + 9 + 1);
        QCOMPARE(page->currentPreset(), preset);
        // arg() replaces both %1 markers with the same number, so preset 3 gives "(4)Amp4".
        QCOMPARE(shownLabel(page), QStringLiteral("(%1)Amp%1").arg(preset + 1));
        QCOMPARE(page->oskelEntry().cab.volume.data, 64);
        QVERIFY(page->saveButton()->isEnabled());
        QVERIFY(page->menuButton()->isEnabled());
        QVERIFY(page->isPollRunning());
        QVERIFY(page->findChild<OskelBusyOverlay *>()->isHidden());
    }

    // Nothing can store defaults into a box that was never read.
    void failedLoadLeavesSaveAndMenuOff()
    {
        Rig rig;
        // Armed before open(), since the load runs inside it. The names are the first thing read
        // from region 5.
        rig.dev->failRequest(kRead, 5);
        Page *page = rig.open();
        QCOMPARE(page->errorText().value_or(QString()), QStringLiteral("Failed to read Oskel data"));
        QVERIFY(!page->isPollRunning());
        QVERIFY(!page->saveButton()->isEnabled());
        QVERIFY(!page->menuButton()->isEnabled());
        rig.dev->clearRequests();
        // Called directly, past the disabled buttons: the methods themselves must refuse to run
        // when nothing was loaded.
        runTask(page->_showSaveDialog());
        runTask(page->_onMenu(QStringLiteral("imp_all")));
        // Gives a request that was queued by mistake time to reach the box; without the pause the
        // empty log would prove little.
        settle(20);
        QVERIFY(rig.dev->requests().empty());
        QVERIFY(rig.chooser.calls.isEmpty());
    }

    void pollFollowsThePresetOfTheBox()
    {
        Rig rig;
        Page *page = rig.open();
        // Kept only to compare addresses: a new preset must bring a newly built EQ editor, not the
        // old widget with old values. value(0) gives null rather than failing when the holder is
        // empty.
        QWidget *editor = page->eqHolder()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).value(0);
        rig.dev->clearRequests();
        rig.pollOnce(page);
        QCOMPARE(rig.count(kRead), 1); // unchanged: the byte only

        // The box changes preset by itself.
        Bytes other = OskelRig::patch(55);
        // Byte 43 of the patch is the volume. A value that differs from the loaded 64 shows that
        // the patch was read again and not just the preset byte.
        other[43] = 99;
        rig.dev->load(5, 0, other);
        rig.dev->load(4, oskel::kCurrentPreset.address, {9});
        rig.pollOnce(page);
        QCOMPARE(page->currentPreset(), 9);
        QCOMPARE(page->oskelEntry().cab.volume.data, 99);
        QCOMPARE(shownLabel(page), QStringLiteral("(10)Amp10"));
        QVERIFY(page->eqHolder()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).value(0) != editor);
        // A second poll must find nothing new. If the page had not remembered byte 9, it would
        // read the whole patch again on every poll.
        rig.dev->clearRequests();
        rig.pollOnce(page);
        QCOMPARE(rig.count(kRead), 1);
    }

    void pickingAPresetSelectsItOnTheBox()
    {
        Rig rig;
        Page *page = rig.open();
        rig.dev->clearRequests();
        panel(page)->presets()->pick(12);
        // Checked before the event loop runs again: loading starts inside pick() itself, so there
        // is no moment in which Save could store a half-changed preset.
        QVERIFY(page->isLoading());
        QVERIFY(!page->saveButton()->isEnabled());
        rig.waitUntil([page] { return !page->isLoading(); });
        QCOMPARE(rig.writesAt(4, oskel::selectAddress(12)), std::vector<Bytes>{Bytes{12}});
        QCOMPARE(page->currentPreset(), 12);
        // The frequency is two bytes, low byte first, at 7206 and 7207, the last two of the
        // 40-byte EQ block that starts at 7168. The page clamps it to its range, so the expected
        // value is clamped as well.
        QCOMPARE(page->oskelEntry().eqSet.lcFreq.data,
                 oskel::kHzRange.clamp(rig.memory(5, 7206, 1)[0] + 256 * rig.memory(5, 7207, 1)[0]));
        // The page sends only the select command; the box itself copies slot 12 into its working
        // buffer at address 0, and the page then reads it from there. No refresh command is needed
        // for this.
        QVERIFY(rig.memory(5, 0, 8192) == rig.memory(5, OskelRig::slotAddress(12), 8192));
        QVERIFY(rig.writesAt(5, kRefreshAt).empty());

        // A refused select puts the drop-down back.
        rig.dev->failRequest(kWrite, 4);
        panel(page)->presets()->pick(20);
        rig.waitUntil([page] { return !page->isLoading(); });
        QCOMPARE(rig.toasts.last(), QStringLiteral("Write failed"));
        QCOMPARE(page->currentPreset(), 12);
        QCOMPARE(shownLabel(page), QStringLiteral("(13)Amp13"));
        QVERIFY(page->saveButton()->isEnabled());
    }

    // Never the old preset's values under the new preset's name.
    void failedPatchReadAfterSelectIsRetried()
    {
        Rig rig;
        Page *page = rig.open();
        // The select is a region 4 write and still succeeds. The box is then on preset 6 while its
        // patch could not be read, so the page must take the new number but not claim a patch.
        rig.dev->failRequest(kRead, 5);
        panel(page)->presets()->pick(6);
        rig.waitUntil([page] { return !page->isLoading(); });
        QCOMPARE(page->currentPreset(), 6);
        QVERIFY(!page->patchLoaded());
        QCOMPARE(rig.toasts.last(), QStringLiteral("Failed to read preset 7: trying again"));
        QVERIFY(!page->saveButton()->isEnabled());
        QVERIFY(findIn<QWidget>(page, QStringLiteral("patchNotRead")));
        QVERIFY(!findIn<QWidget>(page, QStringLiteral("irGroup")));
        // The EQ holder is emptied as well, since an editor left there would still show and send
        // values of the preset before.
        QVERIFY(page->eqHolder()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).isEmpty());

        // The preset byte lies in region 4 and doesn't count here, so the second piece of the
        // patch is refused. The piece that did arrive must not make the patch count as loaded.
        rig.dev->failRequest(kRead, 5, 2); // the byte reads, the patch does not
        rig.pollOnce(page);
        QVERIFY(!page->patchLoaded());
        // The fault is used up by now, so this poll gets the whole patch although the preset byte
        // has not changed since the last one.
        rig.pollOnce(page);
        QVERIFY(page->patchLoaded());
        QVERIFY(page->saveButton()->isEnabled());
        // The volume is a seven-bit value: the page drops the top bit of the byte, so the same
        // mask is applied to the box's memory.
        QCOMPARE(page->oskelEntry().cab.volume.data, rig.memory(5, 43, 1)[0] & 0x7F);
        QVERIFY(findIn<QWidget>(page, QStringLiteral("irGroup")));
        rig.dev->clearRequests();
        rig.pollOnce(page);
        QCOMPARE(rig.count(kRead), 1);
    }

    void irSwitchWritesAndRefreshes()
    {
        Rig rig;
        Page *page = rig.open();
        rig.chooser.openPath = rig.file(QStringLiteral("cab.wav"), wavtest::wav(1, 1, 16, wavtest::pcm16({1, 2})));
        // A file is picked first so that its row exists; the end of the test checks that it is
        // still there after the section was hidden and shown again.
        runTask(page->_pickWav());
        rig.dev->clearRequests();
        QTest::mouseClick(panel(page)->irSwitch(), Qt::LeftButton);
        rig.drain(page);
        // The refresh is sent without waiting for its answer, so it can reach the log later than
        // drain() returns.
        rig.waitUntil([&] { return !rig.writesAt(5, kRefreshAt).empty(); });
        // Byte 17 holds the IR switch. The edit writes just that byte and then asks for a refresh
        // with 1, where a volume edit sends 3.
        QCOMPARE(rig.writeSizes(), (Writes{{17, 1}, {kRefreshAt, 1}}));
        QCOMPARE(rig.writesAt(5, kRefreshAt).front(), Bytes{1});
        QCOMPARE(rig.memory(5, 17, 1), Bytes{0});
        QVERIFY(!findIn<QWidget>(page, QStringLiteral("irSection")));
        QTest::mouseClick(panel(page)->irSwitch(), Qt::LeftButton);
        rig.drain(page);
        QVERIFY(findIn<QWidget>(page, QStringLiteral("irSection")));
        QVERIFY(panel(page)->fileRow(0)->isVisible());
    }

    void volumeIsSentOnReleaseAndCommit_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("sent");
        // Too large a number is clamped to 127, the top of the seven-bit range, and not refused.
        QTest::newRow("300") << "300" << 127;
        QTest::newRow("letters") << "abc" << 64; // refused as typed: an empty field
        // Committing the value that is already set still writes it and refreshes.
        QTest::newRow("same") << "64" << 64;
        QTest::newRow("5") << "5" << 5;
    }
    void volumeIsSentOnReleaseAndCommit()
    {
        QFETCH(QString, typed);
        QFETCH(int, sent);
        Rig rig;
        Page *page = rig.open();
        rig.dev->clearRequests();
        kit::NumberField *field = panel(page)->volumeField();
        field->box()->setFocus();
        // The loaded 64 is selected so that typing replaces it. Otherwise a typed 5 would be added
        // to the old digits.
        field->box()->selectAll();
        QTest::keyClicks(field->box(), typed);
        QTest::keyClick(field->box(), Qt::Key_Return);
        rig.drain(page);
        rig.waitUntil([&] { return !rig.writesAt(5, kRefreshAt).empty(); });
        QCOMPARE(rig.writeSizes(), (Writes{{43, 1}, {kRefreshAt, 1}}));
        QCOMPARE(rig.memory(5, 43, 1), Bytes{std::uint8_t(sent)});
        QCOMPARE(rig.writesAt(5, kRefreshAt).front(), Bytes{3});
    }

    void sliderSendsOnlyWhenReleased()
    {
        Rig rig;
        Page *page = rig.open();
        rig.dev->clearRequests();
        QSlider *slider = panel(page)->volumeSlider();
        // While the slider counts as held down, position changes are drags. The page follows them
        // in its own entry at once but must hold the write back until the release.
        slider->setSliderDown(true);
        for (int v : {70, 80, 90})
            slider->setSliderPosition(v);
        // Time for a write to escape if the drag sent one; the entry already holds 90, the last of
        // the three positions.
        settle(10);
        QCOMPARE(page->oskelEntry().cab.volume.data, 90);
        QVERIFY(rig.writes().empty());
        // Letting go sends one write with the final value, so 70 and 80 never reach the box.
        slider->setSliderDown(false);
        rig.drain(page);
        rig.waitUntil([&] { return !rig.writesAt(5, kRefreshAt).empty(); });
        QCOMPARE(rig.writeSizes(), (Writes{{43, 1}, {kRefreshAt, 1}}));
        QCOMPARE(rig.memory(5, 43, 1), Bytes{90});
    }

    void wavFileLoadsAsTheImpulseResponse()
    {
        Rig rig;
        Page *page = rig.open();
        // Two stereo frames: the left channel holds 16384 and -16384, the right one silence.
        const Bytes wav = wavtest::wav(1, 2, 16, wavtest::pcm16({16384, 0, -16384, 0}));
        rig.chooser.openPath = rig.file(QStringLiteral("Room.wav"), wav);
        runTask(page->_pickWav());
        // Picking the same file again adds a second row: the list does not drop duplicates. The
        // second row is the one clicked below.
        runTask(page->_pickWav());
        QCOMPARE(rig.chooser.extensions.first(), QVariantList{QStringLiteral("wav")});
        QCOMPARE(int(page->pickedFiles().size()), 2);
        QVERIFY(panel(page)->fileRow(1)->isVisible());
        rig.dev->clearRequests();
        QTest::mouseClick(panel(page)->fileRow(1), Qt::LeftButton);
        // The busy text is there as soon as the click returns, so the cover is up before any
        // resampling or writing takes time.
        QCOMPARE(page->busyText().value_or(QString()), QStringLiteral("Resampling…"));
        QCOMPARE(rig.nextToast(), QStringLiteral("IR loaded"));
        // The block is 20 bytes of header and 6144 of samples, 6164 in all, written from address
        // 24 in pieces of 1024. Six pieces cover 6144 bytes, the seventh starts at 24 + 6144 =
        // 6168 with the last 20, and the refresh must come after them.
        Writes expected;
        for (int k = 0; k < 6; ++k)
            expected.emplace_back(24 + 1024 * k, 1024);
        expected.emplace_back(24 + 6144, 20);
        expected.emplace_back(kRefreshAt, 1);
        // The refresh goes out after the last write's answer, unawaited: it may follow the message.
        rig.waitUntil([&] { return !rig.writesAt(5, kRefreshAt).empty(); });
        QCOMPARE(rig.writeSizes(), expected);
        const Bytes written = rig.memory(5, 24, 6164);
        // The header's last byte lands at 24 + 19 = 43, the volume's address. It has to carry the
        // current 64, or loading an IR would change the volume.
        QCOMPARE(Bytes(written.begin(), written.begin() + 20),
                 (Bytes{'C', 'A', 'B', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 64}));
        QCOMPARE(Bytes(written.begin() + 20, written.end()), *oskel::resampleWavToIr(wav));
        QVERIFY(!page->busyText());
    }

    void wavFailuresAreShownAndWriteNothing_data()
    {
        QTest::addColumn<Bytes>("wav");
        QTest::addColumn<QString>("message");
        QTest::newRow("refused") << wavtest::wav(0xFFFE, 1, 16, wavtest::pcm16({1, 2}))
                                 << "Resample failed (unsupported WAV)";
        Bytes longer = wavtest::wav(1, 1, 16, wavtest::pcm16({1, 2}));
        // Byte 40 is the low byte of the data chunk's size in this 44-byte header. It was 4, for
        // two 16-bit samples; 0xF0 makes the chunk claim 240 bytes.
        longer[40] = 0xF0;
        QTest::newRow("past the end") << longer << "Resample failed: the data chunk declares 240 bytes but the file holds 4";
        // Empty bytes stand for a file that doesn't exist: the test then picks a path it never
        // creates.
        QTest::newRow("missing file") << Bytes{} << "Resample failed: Cannot read";
    }
    void wavFailuresAreShownAndWriteNothing()
    {
        QFETCH(Bytes, wav);
        QFETCH(QString, message);
        Rig rig;
        Page *page = rig.open();
        rig.chooser.openPath = wav.empty() ? rig.dir.filePath(QStringLiteral("gone.wav"))
                                           : rig.file(QStringLiteral("bad.wav"), wav);
        runTask(page->_pickWav());
        rig.dev->clearRequests();
        // Cleared after the pick, so first() below is the message caused by the click on the row.
        rig.toasts.clear();
        QTest::mouseClick(panel(page)->fileRow(0), Qt::LeftButton);
        rig.waitUntil([&] { return !rig.toasts.isEmpty(); });
        // Only the start is compared, because the read error goes on after "Cannot read".
        QVERIFY2(rig.toasts.first().startsWith(message), qPrintable(rig.toasts.first()));
        QVERIFY(rig.writes().empty());
        QVERIFY(!page->isBusy());
    }

    // The WAV read is bounded: a file at the bound loads; one byte more is refused by its size, unread.
    void wavSizeIsBounded_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("message");
        QTest::newRow("at the bound") << qint64(oskel::kMaxWavBytes) << QStringLiteral("IR loaded");
        QTest::newRow("one more") << qint64(oskel::kMaxWavBytes + 1)
                                  << QStringLiteral("Resample failed: File too large (%1 bytes, at most %2)")
                                         .arg(oskel::kMaxWavBytes + 1)
                                         .arg(oskel::kMaxWavBytes);
        // 2 GiB is 2147483648, one more than a signed 32-bit number can hold, so a size squeezed
        // into an int would turn negative and slip under the bound. The shift is done on a qint64
        // for the same reason.
        QTest::newRow("2 GiB") << (qint64(2) << 30)
                               << QStringLiteral("Resample failed: File too large (%1 bytes, at most %2)")
                                      .arg(qint64(2) << 30)
                                      .arg(oskel::kMaxWavBytes);
    }
    void wavSizeIsBounded()
    {
        QFETCH(qint64, size);
        QFETCH(QString, message);
        Rig rig;
        Page *page = rig.open();
        // A header whose data chunk runs to the end of the file; the rest is a hole of zeros.
        Bytes head = wavtest::wav(1, 1, 16, wavtest::pcm16({1, 2}));
        // The header ends with the four-byte data size followed by the four sample bytes. In a
        // file of 48 bytes the size therefore sits at 48 - 8 = 40.
        const std::size_t sizeAt = head.size() - 8;
        // Everything after the 44 header bytes counts as data: size - 48 + 4 is size - 44. With a
        // correct size field the file is well formed, so the result depends on its length alone.
        const auto dataSize = std::uint32_t(size - qint64(head.size()) + 4);
        // Written low byte first, as WAV stores its numbers.
        for (int k = 0; k < 4; ++k)
            head[sizeAt + std::size_t(k)] = std::uint8_t(dataSize >> (8 * k));
        const QString path = rig.file(QStringLiteral("long.wav"), head);
        QVERIFY(QFile::resize(path, size));
        rig.chooser.openPath = path;
        runTask(page->_pickWav());
        rig.dev->clearRequests();
        rig.toasts.clear();
        QTest::mouseClick(panel(page)->fileRow(0), Qt::LeftButton);
        rig.waitUntil([&] { return !rig.toasts.isEmpty(); });
        QCOMPARE(rig.toasts.first(), message);
        // The one row that loads must have written something; the refused ones must have sent
        // nothing.
        QCOMPARE(rig.writes().empty(), message != QLatin1String("IR loaded"));
        // The message may come before the busy state ends, so wait for that before the rig is
        // taken down.
        rig.waitUntil([&] { return !page->isBusy(); });
    }

    // Only a regular file is read: a FIFO is refused at once rather than waited on, a device or a folder
    // rather than read for ever; nothing is written.
    void pickedFilesThatAreNotPlainAreRefusedAtOnce_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("what");
        // Each action with the extension it accepts. Four actions with three kinds of path make
        // twelve rows, such as "oskp fifo".
        const std::pair<const char *, const char *> actions[] = {
            {"wav", "wav"}, {"imp_preset", "oskp"}, {"imp_eq", "oskq"}, {"imp_all", "oska"}};
        for (const auto &[action, ext] : actions) {
            for (const char *what : {"fifo", "device", "folder"})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(ext), QLatin1String(what))))
                    << QString::fromLatin1(action) << QString::fromLatin1(what);
        }
    }
    void pickedFilesThatAreNotPlainAreRefusedAtOnce()
    {
        QFETCH(QString, action);
        QFETCH(QString, what);
        Rig rig;
        Page *page = rig.open();
        const bool wav = action == QLatin1String("wav");
        const QString ext = wav ? QStringLiteral("wav")
                            : action == QLatin1String("imp_all") ? QStringLiteral("oska")
                            : action == QLatin1String("imp_eq")  ? QStringLiteral("oskq")
                                                                 : QStringLiteral("oskp");
        const QString path = rig.dir.filePath(QStringLiteral("picked.") + ext);
        // Optional, because one kind of row needs the pipe, and declared out here so that it lives
        // until the page has tried to read it.
        std::optional<StuckFifo> fifo;
        if (what == QLatin1String("fifo")) {
            fifo.emplace(path);
            QVERIFY(fifo->made());
        } else if (what == QLatin1String("device")) {
            // A link with the right extension that leads to a device without an end: the page has
            // to look at what the path leads to, not at its name.
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        } else {
            // The folder also carries the right extension, so the refusal comes from the kind of
            // file and not from the name check.
            QVERIFY(QDir(rig.dir.path()).mkdir(QStringLiteral("picked.") + ext));
        }
        rig.chooser.openPath = path;
        rig.dev->clearRequests();
        QElapsedTimer clock;
        clock.start();
        if (wav) {
            runTask(page->_pickWav());
            QTest::mouseClick(panel(page)->fileRow(0), Qt::LeftButton);
            // A WAV is read only when its row is clicked, and the message comes later. A menu
            // action reads within its task, which is over when runTask() returns.
            rig.waitUntil([&] { return !rig.toasts.isEmpty(); });
        } else {
            runTask(page->_onMenu(action));
        }
        // A read that blocked on the pipe or went on through the device would run past this limit.
        // Picking and reading both count, since the clock starts before either.
        QVERIFY2(clock.elapsed() < 2000, "the page waited on the file");
        QCOMPARE(rig.toasts.size(), 1);
        const QString expected = (wav ? QStringLiteral("Resample failed: ") : QStringLiteral("Import failed: ")) +
                                 QStringLiteral("Cannot read %1: not a file").arg(path);
        QCOMPARE(rig.toasts.first(), expected);
        QVERIFY(rig.writes().empty());
        QVERIFY(!page->isBusy());
    }

    void saveDialogStoresTheBufferUnderAName()
    {
        Rig rig;
        Page *page = rig.open();
        // A label with a number at both ends: the dialog takes off "(4)" and "(2)" and leaves the
        // space between, giving "Amp ".
        page->oskelEntry().presetLabels[3] = QStringLiteral("(4)Amp (2)");
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QLineEdit *name = nullptr;
        // The dialog appears only after the event loop has run, so the lookup is repeated until it
        // finds the field. The assignment inside keeps the result.
        QTRY_VERIFY((name = rig.visible<QLineEdit>(QStringLiteral("effectName"))));
        QCOMPARE(name->text(), QStringLiteral("Amp "));
        auto *slot = rig.visible<kit::Dropdown>(QStringLiteral("Save to"));
        QVERIFY(slot);
        // Choosing another slot replaces the name with that slot's own, here "(7)Amp7" without its
        // number.
        slot->pick(6);
        QCOMPARE(name->text(), QStringLiteral("Amp7"));
        maybeRender(page, QStringLiteral("oskel-save-dialog"));
        // The name field stands as high as the drop-down above it.
        QCOMPARE(name->height(), slot->height());
        // Blanks only: Save does nothing.
        name->setText(QStringLiteral("   "));
        auto *save = rig.visible<QPushButton>(QStringLiteral("confirmButton"));
        QVERIFY(save);
        QTest::mouseClick(save, Qt::LeftButton);
        settle(20);
        QVERIFY(rig.env.view().findChild<QLineEdit *>(QStringLiteral("effectName")));
        name->setText(QStringLiteral("  Lead  "));
        rig.dev->clearRequests();
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(rig.nextToast(), QStringLiteral("Saved"));
        // Two writes are enough: the first 24 bytes of the working buffer, then the store command,
        // whose address names slot 6. The rest of the patch is already in the box. The order
        // matters, since the store copies the buffer as it stands.
        QCOMPARE(rig.writeSizes(), (Writes{{0, 24}, {oskel::storeAddress(6), 1}}));
        // 17 name bytes padded with zeros, then seven more: 17 + 7 = 24. The 1 right after the
        // name falls on address 17, the IR switch, so saving keeps it on.
        Bytes head(17, 0);
        head[0] = 'L', head[1] = 'e', head[2] = 'a', head[3] = 'd';
        head.insert(head.end(), {1, 1, 'p', 'a', 't', 'c', 'h'});
        QCOMPARE(rig.writes().front().second, head);
        QCOMPARE(page->oskelEntry().presetLabels[6], QStringLiteral("(7)Lead"));
        // Names are 17 bytes apart, so slot 6 starts 102 bytes into the table. The page never
        // wrote there: the box did it on the store command.
        QCOMPARE(rig.memory(5, oskel::kNameTable.address + 6 * 17, 5), (Bytes{'L', 'e', 'a', 'd', 0}));
    }

    void saveFailuresKeepTheLabels_data()
    {
        QTest::addColumn<int>("failing"); // which write is refused
        QTest::addColumn<Writes>("writes");
        // Once the head is refused the store command must not follow, or the box would save the
        // patch under its old name.
        QTest::newRow("head") << 1 << Writes{{0, 24}};
        QTest::newRow("store") << 2 << Writes{{0, 24}, {oskel::storeAddress(3), 1}};
    }
    void saveFailuresKeepTheLabels()
    {
        QFETCH(int, failing);
        QFETCH(Writes, writes);
        Rig rig;
        Page *page = rig.open();
        rig.dev->clearRequests();
        rig.dev->failRequest(kWrite, 5, failing);
        runTask(page->_saveEffect(3, QStringLiteral("X")));
        QCOMPARE(rig.toasts.last(), QStringLiteral("Write failed"));
        QCOMPARE(rig.writeSizes(), writes);
        // The label changes only after both writes were taken. A refused save leaves the name that
        // the box still has.
        QCOMPARE(page->oskelEntry().presetLabels[3], QStringLiteral("(4)Amp4"));
    }

    void stripPrefixAndNameBytes()
    {
        QCOMPARE(_stripPrefix(QStringLiteral("(7)UNKNOWN")), QStringLiteral("UNKNOWN"));
        QCOMPARE(_stripPrefix(QStringLiteral("(3)Amp (2)")), QStringLiteral("Amp "));
        // Empty brackets are not a number, so nothing is removed.
        QCOMPARE(_stripPrefix(QStringLiteral("Amp ()")), QStringLiteral("Amp ()"));
        // Nineteen letters are cut to the 17 bytes of a name, which leaves no room for a closing
        // zero. Shorter names are filled up with zeros.
        QCOMPARE(Page::_stringToBytes(QStringLiteral("ABCDEFGHIJKLMNOPQRS")).size(), std::size_t(17));
        QCOMPARE(Page::_stringToBytes(QStringLiteral("Hi")), (Bytes{'H', 'i', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    }

    void exportsReadTheirWindow_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<std::uint32_t>("address");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("prefix");
        // A preset file is 7168 bytes plus the 40 of the EQ block, and the EQ file is that last
        // part alone. The whole store is 32 slots of 8192 bytes, 262144 in all.
        QTest::newRow("preset") << "exp_preset" << 0u << 7208 << "OskelPreset_";
        QTest::newRow("eq") << "exp_eq" << 7168u << 40 << "OskelEQ_";
        QTest::newRow("all") << "exp_all" << oskel::kPresetStore.address << 262144 << "OskelAll_";
    }
    void exportsReadTheirWindow()
    {
        QFETCH(QString, value);
        QFETCH(std::uint32_t, address);
        QFETCH(int, length);
        QFETCH(QString, prefix);
        Rig rig;
        Page *page = rig.open();
        const QString path = rig.dir.filePath(QStringLiteral("out"));
        rig.chooser.savePath = path;
        rig.dev->clearRequests();
        runTask(page->_onMenu(value));
        QCOMPARE(rig.toasts.last(), QStringLiteral("Saved to ") + path);
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(toBytes(saved.readAll()) == rig.memory(5, address, std::uint32_t(length)));
        // The recorded call has the suggested name after its first colon. section() without an end
        // keeps everything behind it, so a colon inside the name would survive to be caught below.
        const QString name = rig.chooser.calls.last().section(QLatin1Char(':'), 1);
        QVERIFY(name.startsWith(prefix));
        QVERIFY(name.endsWith(QLatin1Char('.') + value.mid(4).replace(QStringLiteral("preset"), QStringLiteral("oskp"))
                                  .replace(QStringLiteral("eq"), QStringLiteral("oskq"))
                                  .replace(QStringLiteral("all"), QStringLiteral("oska"))));
        QVERIFY(!name.contains(QLatin1Char(':')));
        QCOMPARE(rig.chooser.titles.last(), QStringLiteral("Export"));
        // Rounds up to whole requests of 1009 bytes: 7208 takes 8, 40 takes 1 and 262144 takes
        // 260.
        QCOMPARE(rig.count(kRead), (length + 1008) / 1009);

        // A refused read must end in a message rather than a file with a gap in it.
        rig.dev->failRequest(kRead, 5);
        runTask(page->_onMenu(value));
        QCOMPARE(rig.toasts.last(), QStringLiteral("Read failed"));
    }

    void exportAllCoversThePanelsWhileItRuns()
    {
        Rig rig;
        Page *page = rig.open();
        // The chooser keeps its call unanswered, which stops the export in the middle so that the
        // busy state can be looked at.
        rig.chooser.hold = true;
        rig.chooser.savePath = rig.dir.filePath(QStringLiteral("all.oska"));
        // Started without runTask(), which would wait for an end that can't come before the
        // chooser answers.
        page->_onMenu(QStringLiteral("exp_all"));
        rig.waitUntil([&] { return rig.chooser.held.has_value(); });
        auto *overlay = page->findChild<OskelBusyOverlay *>();
        QVERIFY(overlay->isVisible());
        QCOMPARE(overlay->text(), QStringLiteral("Exporting…"));
        QVERIFY(!page->saveButton()->isEnabled());
        QVERIFY(!page->menuButton()->isEnabled());
        QVERIFY(!panel(page)->isEnabled() || !panel(page)->presets()->isEnabled());
        maybeRender(page, QStringLiteral("oskel-busy"));
        rig.dev->clearRequests();
        // A poll during the export must send nothing, since its reads would mix with a running
        // transfer.
        page->_poll();
        settle(20);
        QVERIFY(rig.dev->requests().empty());
        // A null answer means that the user cancelled; the export then ends and the page must be
        // usable again.
        rig.chooser.held->success(QCborValue(QCborValue::Null));
        rig.waitUntil([page] { return !page->isBusy(); });
        QVERIFY(overlay->isHidden());
        QVERIFY(page->menuButton()->isEnabled());
    }

    void importsWriteTheirWindow_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("message");
        QTest::addColumn<Writes>("writes");
        // Seven pieces of 1024 reach 7 * 1024 = 7168, and the 40 bytes of the EQ block are left
        // for the eighth. The refresh closes the list.
        Writes preset;
        for (int k = 0; k < 7; ++k)
            preset.emplace_back(1024 * k, 1024);
        preset.emplace_back(7168, 40);
        preset.emplace_back(kRefreshAt, 1);
        // The extension is compared without regard to case. The rows below try one byte too few,
        // which is refused, and a longer file, whose surplus is ignored.
        QTest::newRow("preset") << "imp_preset" << "PRESET.OSKP" << 7208 << "Imported" << preset;
        QTest::newRow("preset, longer") << "imp_preset" << "a.oskp" << 8192 << "Imported" << preset;
        QTest::newRow("preset, short") << "imp_preset" << "a.oskp" << 7207 << "File too small" << Writes{};
        // The length is right but .oskp is not the last extension, so the name alone decides.
        QTest::newRow("preset, .bak") << "imp_preset" << "preset.oskp.bak" << 7208 << "Pick a .oskp file" << Writes{};
        QTest::newRow("eq") << "imp_eq" << "x.oskq" << 40 << "Imported" << Writes{{7168, 40}, {kRefreshAt, 1}};
        QTest::newRow("eq, short") << "imp_eq" << "x.oskq" << 39 << "File too small" << Writes{};
        // The whole store takes 256 pieces of 1024 and, unlike the patch buffer, no refresh at the
        // end.
        Writes all;
        for (int k = 0; k < 256; ++k)
            all.emplace_back(oskel::kPresetStore.address + 1024 * k, 1024);
        QTest::newRow("all") << "imp_all" << "x.oska" << 262144 + 5 << "Imported" << all;
        QTest::newRow("all, short") << "imp_all" << "x.oska" << 262143 << "File too small" << Writes{};
    }
    void importsWriteTheirWindow()
    {
        QFETCH(QString, value);
        QFETCH(QString, name);
        QFETCH(int, size);
        QFETCH(QString, message);
        QFETCH(Writes, writes);
        Rig rig;
        Page *page = rig.open();
        Bytes file = patternImage(std::size_t(size), 77);
        // Gives the volume a known value different from the loaded 64, for the check after the
        // import. The size test keeps byte 43 inside the file.
        if (value == QLatin1String("imp_preset") && size >= 44)
            file[43] = 33; // volume
        rig.chooser.openPath = rig.file(name, file);
        rig.dev->clearRequests();
        runTask(page->_onMenu(value));
        QCOMPARE(rig.toasts.last(), message);
        QCOMPARE(rig.writeSizes(), writes);
        // The store is erased before it is written, in 64 sectors of 4096 bytes. A refused file
        // must not erase anything, so zero is expected whenever no write is.
        QCOMPARE(rig.count(SysexCodec::kErase), value == QLatin1String("imp_all") && !writes.empty() ? 64 : 0);
        if (writes.empty())
            return;
        const OskelWindow w = value == QLatin1String("imp_eq") ? oskel::kEqBlock
                              : value == QLatin1String("imp_all") ? oskel::kPresetStore
                                                                  : OskelWindow{5, 0, 7208};
        QVERIFY(rig.memory(5, w.address, std::uint32_t(w.length)) == Bytes(file.begin(), file.begin() + w.length));
        if (value == QLatin1String("imp_preset"))
            QCOMPARE(page->oskelEntry().cab.volume.data, 33);
        // The preset byte is the last thing a full load reads, so finding it at the end shows that
        // the page reloaded everything.
        if (value == QLatin1String("imp_all")) // names, patch and preset read back
            QCOMPARE(rig.requests(kRead).back().address, oskel::kCurrentPreset.address);
    }

    void presetExportImportsBackTheSameBytes()
    {
        Rig rig;
        Page *page = rig.open();
        const QString path = rig.dir.filePath(QStringLiteral("p.oskp"));
        rig.chooser.savePath = path;
        runTask(page->_onMenu(QStringLiteral("exp_preset")));
        const Bytes before = rig.memory(5, 0, 7208);
        // The buffer is blanked after the export. Without this the comparison would hold even if
        // the import wrote nothing.
        rig.dev->load(5, 0, Bytes(7208, 0));
        rig.dev->clearRequests();
        rig.chooser.openPath = path;
        runTask(page->_onMenu(QStringLiteral("imp_preset")));
        QCOMPARE(rig.toasts.last(), QStringLiteral("Imported"));
        QVERIFY(rig.memory(5, 0, 7208) == before);
        // The last 40 bytes of a preset file are the EQ block, so they must land at 7168.
        QVERIFY(Bytes(before.end() - 40, before.end()) == rig.memory(5, 7168, 40));
    }

    void importFailuresAreReported_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("region");
        QTest::addColumn<int>("k");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("erases");
        QTest::addColumn<int>("writes");
        QTest::addColumn<int>("taken"); // the file's bytes the patch buffer holds after it, at the window's start
        // The third piece is refused: three writes are logged, two were taken, 2 * 1024 = 2048
        // bytes. The import stops there and sends no refresh.
        QTest::newRow("preset write") << "imp_preset" << int(kWrite) << 5 << 3 << "Import failed" << 0 << 3 << 2048;
        QTest::newRow("eq write") << "imp_eq" << int(kWrite) << 5 << 1 << "Import failed" << 0 << 1 << 0;
        // Sectors count from 0, so the eleventh erase is sector 10. No write may follow, because
        // the store is only partly erased.
        QTest::newRow("erase at sector 10") << "imp_all" << int(SysexCodec::kErase) << 5 << 11 << "Erase failed" << 11
                                            << 0 << 0;
        QTest::newRow("store write") << "imp_all" << int(kWrite) << 5 << 2 << "Write failed" << 64 << 2 << 0;
        // Both writes, the block and the refresh, went through. The message has to say that the
        // import worked and only the values shown are in doubt.
        QTest::newRow("read-back") << "imp_eq" << int(kRead) << 5 << 1
                                   << "Imported, but reading it back failed: the values shown may be stale." << 0 << 2
                                   << 40;
        // After a whole-store import the first region 5 read is the name table and the second is
        // the start of the patch; that one fails.
        QTest::newRow("read-back all") << "imp_all" << int(kRead) << 5 << 2
                                       << "Imported, but reading it back failed: the values shown may be stale." << 64
                                       << 256 << 0;
    }
    void importFailuresAreReported()
    {
        QFETCH(QString, value);
        QFETCH(int, command);
        QFETCH(int, region);
        QFETCH(int, k);
        QFETCH(QString, message);
        QFETCH(int, erases);
        QFETCH(int, writes);
        QFETCH(int, taken);
        Rig rig;
        Page *page = rig.open();
        const QString ext = value == QLatin1String("imp_all") ? QStringLiteral("oska")
                            : value == QLatin1String("imp_eq") ? QStringLiteral("oskq") : QStringLiteral("oskp");
        // One file of the largest size serves all three kinds, as a longer file is cut to the
        // window its import needs.
        const Bytes file = patternImage(262144, 3);
        rig.chooser.openPath = rig.file(QStringLiteral("f.") + ext, file);
        const Bytes shownPatch = rig.memory(5, 0, 8192);
        rig.dev->clearRequests();
        rig.dev->failRequest(std::uint8_t(command), std::uint8_t(region), k);
        runTask(page->_onMenu(value));
        QCOMPARE(rig.toasts.last(), message);
        QCOMPARE(rig.count(SysexCodec::kErase), erases);
        QCOMPARE(rig.count(kWrite), writes);
        if (command == SysexCodec::kErase) // sectors 0..9 erased, the rest kept
            QCOMPARE(rig.memory(5, oskel::sectorAddress(9), 4), Bytes(4, 0xFF));
        // The box's working patch took what was written before the failure and nothing else (the whole store
        // lies elsewhere).
        Bytes patch = shownPatch;
        const std::size_t start = value == QLatin1String("imp_eq") ? oskel::kEqBlock.address : 0;
        // The expected buffer is the old one with the taken bytes laid over it at the window's
        // start. With nothing taken the copy is empty and the buffer must be unchanged.
        std::copy(file.begin(), file.begin() + taken, patch.begin() + std::ptrdiff_t(start));
        QVERIFY(rig.memory(5, 0, 8192) == patch);
        QVERIFY(!page->isBusy());
    }

    // The last chunk of a preset import refused, its refusal lost behind a repeated status so that every write
    // looks taken: the patch read back tells, the failure is shown and the page shows what the box holds.
    void lostRefusalOfAPresetImportIsShown()
    {
        Rig rig;
        Page *page = rig.open();
        const Bytes file = patternImage(7208, 3);
        rig.chooser.openPath = rig.file(QStringLiteral("f.oskp"), file);
        const Bytes eqBefore = rig.memory(5, oskel::kEqBlock.address, 40);
        rig.dev->clearRequests();
        // A preset import has eight pieces, so the refusal is placed on the eighth, the 40 bytes
        // of the EQ block.
        refuseLastBehindARepeat(*rig.dev, 5, 8);
        runTask(page->_onMenu(QStringLiteral("imp_preset")));
        QCOMPARE(rig.toasts.last(), QStringLiteral("Import failed"));
        QCOMPARE(rig.count(kWrite), 9); // the eight chunks and the refresh
        // The box took the first seven chunks; its EQ block (the last one) is as it was.
        QVERIFY(rig.memory(5, 0, 7168) == Bytes(file.begin(), file.begin() + 7168));
        QVERIFY(rig.memory(5, oskel::kEqBlock.address, 40) == eqBefore);
        OskelEntry held;
        // Decodes the box's own memory with the same class the page uses. The page must match
        // this, not the file it tried to write and not the values from before.
        held.setData(rig.memory(5, 0, 8192));
        QCOMPARE(page->oskelEntry().eqSet.bytes(), held.eqSet.bytes());
        QCOMPARE(page->oskelEntry().cab.volume.data, held.cab.volume.data);
        QVERIFY(page->patchLoaded());
        QVERIFY(!page->isBusy());
    }

    // A patch that was not read back after an import or a restore is in the state a failed read after a preset
    // change leaves: hidden behind the hint, Save off, read again by the next poll. Never the patch of the
    // preset shown before under the name of the one the box now holds.
    void failedReadBackLeavesThePatchUnread_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("failedRead"); // the region-5 read that fails, counted from the import's start
        QTest::addColumn<bool>("malformed"); // a reply cut short rather than refused
        QTest::newRow("all, box on another preset") << "imp_all" << 2 << false;
        QTest::newRow("all, malformed reply") << "imp_all" << 2 << true;
        QTest::newRow("eq") << "imp_eq" << 1 << false;
        QTest::newRow("eq, malformed reply") << "imp_eq" << 1 << true;
        QTest::newRow("preset, malformed reply") << "imp_preset" << 1 << true;
    }
    void failedReadBackLeavesThePatchUnread()
    {
        QFETCH(QString, value);
        QFETCH(int, failedRead);
        QFETCH(bool, malformed);
        Rig rig;
        Page *page = rig.open();
        const QString ext = value == QLatin1String("imp_all") ? QStringLiteral("oska")
                            : value == QLatin1String("imp_eq") ? QStringLiteral("oskq") : QStringLiteral("oskp");
        rig.chooser.openPath = rig.file(QStringLiteral("f.") + ext, patternImage(262144, 3));
        const bool wholeStore = value == QLatin1String("imp_all");
        // The page still believes in preset 3 at this point. Loading the byte behind its back
        // makes the reload meet another preset at the same time as the failed patch read.
        if (wholeStore) // the box now holds preset 10
            rig.dev->load(4, oskel::kCurrentPreset.address, {9});
        if (malformed)
            rig.dev->malformRead({SimDevice::MalformedRead::EchoOnly, 5, failedRead});
        else
            rig.dev->failRequest(kRead, 5, failedRead);
        runTask(page->_onMenu(value));
        QCOMPARE(rig.toasts.last(), QStringLiteral("Imported, but reading it back failed: the values shown may be stale."));
        // The preset byte is read even though the patch failed, so the number is already the new
        // one. An EQ import leaves the box on preset 3.
        QCOMPARE(page->currentPreset(), wholeStore ? 9 : 3);
        QVERIFY(!page->patchLoaded());
        QVERIFY(!page->saveButton()->isEnabled());
        QVERIFY(findIn<QWidget>(page, QStringLiteral("patchNotRead")));
        QVERIFY(!findIn<QWidget>(page, QStringLiteral("irGroup")));

        // The next poll reads the patch of the preset the box holds.
        rig.dev->clearRequests();
        rig.pollOnce(page);
        QVERIFY(page->patchLoaded());
        QVERIFY(page->saveButton()->isEnabled());
        QCOMPARE(page->oskelEntry().cab.volume.data, rig.memory(5, 43, 1)[0] & 0x7F);
        QVERIFY(findIn<QWidget>(page, QStringLiteral("irGroup")));
    }

    // Only the preset byte fails to read back after "Import all presets": the patch read may be another
    // preset's, so it is unread (Save off) until the poll has read the byte and the patch of that preset.
    void unreadPresetByteLeavesThePatchUnread()
    {
        Rig rig;
        Page *page = rig.open();
        rig.chooser.openPath = rig.file(QStringLiteral("f.oska"), patternImage(262144, 3));
        rig.dev->load(4, oskel::kCurrentPreset.address, {9}); // the box now holds preset 10
        // Region 4 holds the preset byte. The names and the patch, both in region 5, read back
        // well and still may not be trusted without it.
        rig.dev->failRequest(kRead, 4);
        runTask(page->_onMenu(QStringLiteral("imp_all")));
        QCOMPARE(rig.toasts.last(), QStringLiteral("Imported, but reading it back failed: the values shown may be stale."));
        QVERIFY(!page->patchLoaded());
        QVERIFY(!page->saveButton()->isEnabled());
        rig.pollOnce(page);
        QCOMPARE(page->currentPreset(), 9);
        QVERIFY(page->patchLoaded());
        QVERIFY(page->saveButton()->isEnabled());
    }

    // A patch edit the box refuses: "Write failed", and the next poll shows what the box holds.
    void refusedPatchEditShowsTheBoxAgain()
    {
        Rig rig;
        Page *page = rig.open();
        rig.dev->faults.failStatus = true;
        QTest::mouseClick(panel(page)->irSwitch(), Qt::LeftButton);
        rig.drain(page);
        QCOMPARE(rig.toasts, QStringList{QStringLiteral("Write failed")});
        // Right after the refusal the switch still shows the user's edit, off, although the box
        // kept it on.
        QVERIFY(!panel(page)->irSwitch()->isChecked());
        // The preset byte is unchanged, which would normally end a poll after one read. The
        // refused write has to make this one read the patch again.
        rig.pollOnce(page);
        QCOMPARE(page->oskelEntry().patchHead.irOn.data, 1);
        QVERIFY(panel(page)->irSwitch()->isChecked());
        QVERIFY(page->patchLoaded());
    }

    // A long file is read only as far as the import needs.
    void pickedFileIsReadToTheWindowOnly()
    {
        Rig rig;
        Page *page = rig.open();
        // A file of 1 MiB against the 40 bytes an EQ import takes.
        rig.chooser.openPath = rig.file(QStringLiteral("big.oskq"), patternImage(1 << 20, 5));
        const auto bytes = runTask(oskelfiles::_pickFile(page, oskelfiles::kEq));
        QVERIFY(bytes);
        QCOMPARE(bytes->size(), std::size_t(40));
        // Works because the pattern's bytes don't depend on the length asked for, so a short image
        // equals the start of a long one.
        QVERIFY(*bytes == Bytes(patternImage(40, 5)));
    }

    void pickingErrorsAreShown()
    {
        Rig rig;
        Page *page = rig.open();
        rig.chooser.openPath = rig.dir.filePath(QStringLiteral("vanished.oskp"));
        runTask(page->_onMenu(QStringLiteral("imp_preset")));
        QVERIFY(rig.toasts.last().startsWith(QStringLiteral("Import failed: Cannot read")));
        QVERIFY(!page->isBusy());
        // No path makes the chooser answer as if cancelled. That is the user's choice and not an
        // error, so no toast may appear.
        rig.chooser.openPath.reset(); // cancelled: nothing at all
        const int shown = int(rig.toasts.size());
        runTask(page->_onMenu(QStringLiteral("imp_eq")));
        QCOMPARE(int(rig.toasts.size()), shown);
    }

    void factoryRestore_data()
    {
        QTest::addColumn<int>("imageSize"); // -1: no asset
        QTest::addColumn<bool>("failReadBack");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("erases");
        QTest::addColumn<int>("writes");
        QTest::newRow("missing") << -1 << false
                                 << "The factory image is missing: copy it to {root}/assets/bin/OSKF.bin, then try again."
                                 << 0 << 0;
        QTest::newRow("short") << 262143 << false << "Factory data invalid" << 0 << 0;
        QTest::newRow("good") << 262144 << false << "Factory restored" << 64 << 256;
        // Six bytes more than the store needs: the surplus is ignored. The failing read is the
        // preset byte, after everything was written.
        QTest::newRow("read-back fails") << 262150 << true
                                         << "Factory restored, but reading it back failed: the values shown may be stale."
                                         << 64 << 256;
    }
    void factoryRestore()
    {
        QFETCH(int, imageSize);
        QFETCH(bool, failReadBack);
        QFETCH(QString, message);
        QFETCH(int, erases);
        QFETCH(int, writes);
        TestAssetRoot assets;
        Bytes image;
        if (imageSize >= 0) {
            image = OskelRig::store();
            // Reversed, so that the image differs from what the box already holds; otherwise a
            // restore that wrote nothing could pass. resize() then cuts it or pads it with 0x11.
            std::reverse(image.begin(), image.end());
            image.resize(std::size_t(imageSize), 0x11);
            assets.put(QStringLiteral("assets/bin/OSKF.bin"), toByteArray(image));
        }
        Rig rig;
        Page *page = rig.open();
        rig.dev->clearRequests();
        if (failReadBack)
            rig.dev->failRequest(kRead, 4);
        // Not wrapped in runTask(), because the action waits for the answer to its question, which
        // the test has to give.
        page->_onMenu(QStringLiteral("factory"));
        QTRY_VERIFY(rig.visible<QPushButton>(QStringLiteral("confirmButton")));
        maybeRender(page, QStringLiteral("oskel-restore-confirm"));
        QTest::mouseClick(rig.env.view().findChild<QPushButton *>(QStringLiteral("confirmButton")), Qt::LeftButton);
        // A longer wait than usual, as 64 erases and 256 writes come before the message.
        QCOMPARE(rig.nextToast(10000), QString(message).replace(QStringLiteral("{root}"), AssetLoader::root()));
        QCOMPARE(rig.count(SysexCodec::kErase), erases);
        QCOMPARE(rig.count(kWrite), writes);
        QVERIFY(!page->isBusy());
        if (writes == 0)
            return;
        QVERIFY(rig.memory(5, oskel::kPresetStore.address, 262144) == Bytes(image.begin(), image.begin() + 262144));
        // Names, patch and preset read back after the write.
        const auto reads = rig.requests(kRead);
        QCOMPARE(reads.front().address, oskel::kNameTable.address);
    }

    void restoreCancelledDoesNothing()
    {
        TestAssetRoot assets;
        // The image is complete, so the cancelled question is the only reason for nothing to
        // happen.
        assets.put(QStringLiteral("assets/bin/OSKF.bin"), QByteArray(262144, 1));
        Rig rig;
        Page *page = rig.open();
        rig.dev->clearRequests();
        page->_onMenu(QStringLiteral("factory"));
        QPushButton *cancel = nullptr;
        QTRY_VERIFY((cancel = rig.visible<QPushButton>(QStringLiteral("cancelButton"))));
        QTest::mouseClick(cancel, Qt::LeftButton);
        settle(50);
        QVERIFY(rig.dev->requests().empty());
        QVERIFY(!page->isBusy());
    }

    void menuListsTheActions()
    {
        Rig rig;
        Page *page = rig.open();
        QStringList values;
        for (QAction *a : page->menuButton()->menu()->actions())
            values << (a->isSeparator() ? QStringLiteral("-") : a->data().toString());
        QCOMPARE(values, QStringList({"imp_preset", "exp_preset", "-", "imp_eq", "exp_eq", "-", "imp_all", "exp_all",
                                      "-", "factory"}));
        // Pictures are made only on request, with the folder for them named in the environment; a
        // normal run ends with the check above.
        if (!qEnvironmentVariableIsEmpty("VELORAN_RENDER_DIR")) {
            maybeRender(page, QStringLiteral("oskel-ir-on"));
            // showMenu() returns only when the menu has closed. The timer is therefore set first:
            // it fires while the menu is open, takes the picture and closes it.
            QTimer::singleShot(100, [&] {
                maybeRender(page->menuButton()->menu(), QStringLiteral("oskel-menu"));
                page->menuButton()->menu()->close();
            });
            page->menuButton()->showMenu();
            QTest::mouseClick(panel(page)->irSwitch(), Qt::LeftButton);
            rig.drain(page);
            maybeRender(page, QStringLiteral("oskel-ir-off"));
        }
    }

    void closingDuringLoadLeavesNothingRunning()
    {
        Rig rig;
        // The load's first reply comes only once the page is gone.
        rig.dev->faults.holdAll = true;
        Page *page = rig.open(false);
        // Turns null when the page is deleted, which the last check relies on.
        QPointer<Page> alive(page);
        rig.waitUntil([&] { return rig.env.midi().held(rig.dev) > 0; });
        QVERIFY(page->isLoading());
        rig.close();
        rig.dev->faults.holdAll = false;
        // The reply arrives after the page was closed. The suspended load must end quietly here
        // instead of resuming on a page that is gone.
        rig.env.midi().release(rig.dev);
        settle(100);
        QVERIFY(!alive);
    }

    // Dialogs opened with the mouse give the focus back to what was clicked, however they close: the save
    // sheet to the app bar's Save, the IR file chooser to its button, and what the menu opens (a file chooser,
    // the factory question) to the menu's button, also after an import that disabled the menu while it ran.
    void clickedDialogsGiveTheFocusBack_data()
    {
        using dialog_focus::Close;
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("menuItem"); // the menu's item picked, none: the opener is a plain button
        QTest::addColumn<bool>("withFile");
        QTest::addColumn<Close>("close");
        const QString save = QStringLiteral("saveButton");
        const QString menu = QStringLiteral("menuButton");
        // Left empty on purpose: the test sees that no way of closing is given and waits for the
        // scripted chooser instead, which needs no click.
        const Close chooserDone;
        QTest::newRow("save, Cancel") << save << QString() << false << dialog_focus::click(QStringLiteral("cancelButton"));
        QTest::newRow("save, Escape") << save << QString() << false << dialog_focus::escape();
        QTest::newRow("save, tap outside") << save << QString() << false << dialog_focus::tapOutside();
        QTest::newRow("IR file, cancelled") << QStringLiteral("openWavButton") << QString() << false << chooserDone;
        QTest::newRow("menu, import preset cancelled") << menu << QStringLiteral("imp_preset") << false << chooserDone;
        QTest::newRow("menu, export EQ cancelled") << menu << QStringLiteral("exp_eq") << false << chooserDone;
        QTest::newRow("menu, import preset") << menu << QStringLiteral("imp_preset") << true << chooserDone;
        QTest::newRow("menu, restore factory, Cancel")
            << menu << QStringLiteral("factory") << false << dialog_focus::click(QStringLiteral("cancelButton"));
    }
    void clickedDialogsGiveTheFocusBack()
    {
        QFETCH(QString, opener);
        QFETCH(QString, menuItem);
        QFETCH(bool, withFile);
        QFETCH(dialog_focus::Close, close);
        TestAssetRoot assets;
        assets.put(QStringLiteral("assets/bin/OSKF.bin"), QByteArray(262144, 1));
        Rig rig;
        // Without a path the chooser answers as cancelled, so this alone tells the import row from
        // the cancelled ones.
        if (withFile)
            rig.chooser.openPath = rig.file(QStringLiteral("f.oskp"), patternImage(7208, 3));
        Page *page = rig.open();
        QVERIFY(rig.activate());
        QAbstractButton *button = rig.visible<QAbstractButton>(opener);
        QVERIFY(button);
        // Arranged before the click, since the menu opens inside it and the item has to be picked
        // while it is up.
        if (!menuItem.isEmpty())
            dialog_focus::pickFromMenuOnceShown(page->menuButton()->menu(), menuItem);
        if (!close) {
            close = [&](PageRig &) {
                // Done means that the chooser was asked, the page is idle and the menu works
                // again. With a file the toast is awaited too, as the page is also idle before the
                // import begins.
                rig.waitUntil([&] {
                    return !rig.chooser.calls.isEmpty() && !page->isBusy() && page->menuButton()->isEnabled() &&
                           (!withFile || !rig.toasts.isEmpty());
                });
            };
        }
        checkClickedOpenerTakesFocusBack(rig, page, button, close);
        QCOMPARE(rig.writes().empty(), !withFile);
    }

    // A picked IR file loaded from the keyboard (its row, Space): while the cover is up the page holds the focus,
    // off the app bar; once the IR is loaded the row has it again.
    void irLoadedByKeyboardLeavesTheFocusOnItsFileRow()
    {
        Rig rig;
        Page *page = rig.open();
        rig.chooser.openPath = rig.file(QStringLiteral("Room.wav"), wavtest::wav(1, 2, 16, wavtest::pcm16({16384, 0, -16384, 0})));
        runTask(page->_pickWav());
        QVERIFY(rig.activate());
        QPushButton *row = panel(page)->fileRow(0);
        QVERIFY(row && row->isVisible());
        row->setFocus();
        QTRY_VERIFY(row->hasFocus());
        QTest::keyClick(row, Qt::Key_Space);
        QCOMPARE(page->busyText().value_or(QString()), QStringLiteral("Resampling…"));
        const QWidget *held = QApplication::focusWidget();
        // The file row can't keep the focus while the page is covered. Focus that moved on to the
        // app bar would let the next Space press a button there.
        QVERIFY2(held && (held == page || page->isAncestorOf(held)) && !AppBar::of(held),
                 held ? held->metaObject()->className() : "nothing has the focus");
        QCOMPARE(rig.nextToast(), QStringLiteral("IR loaded"));
        rig.waitUntil([page] { return !page->isBusy(); });
        // Checked once the page is idle, because the row can take the focus again only when the
        // cover is gone.
        QCOMPARE(QApplication::focusWidget(), row);
    }
};

// Supplies main() with an application object that widgets need. The generated file is included
// after it because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestOskelPage)
#include "test_oskel_page.moc"
