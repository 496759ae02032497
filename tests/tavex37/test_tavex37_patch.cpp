/*
 * Checks the patch overlay of the Tavex37 page: a patch picked from the list or a .syx file chosen
 * for import must reach the device byte for byte, in one send. A PatchScene opens the page,
 * installs generated patch files and clicks the overlay open; each test then picks or imports,
 * waits for the toast that reports the outcome, and compares what the MIDI layer recorded with the
 * bytes of the file. The toast comes first because sending finishes some time after the click.
 * Refused, cancelled or abandoned actions must leave the record of sends empty.
 */
#include "lib/desktop/pages/kit/kit_choosers.h"
#include "lib/desktop/pages/kit/toast.h"
#include "lib/desktop/pages/tavex37/tavex37_dashboard.h"
#include "lib/desktop/pages/tavex37/tavex37_desktop_page.h"
#include "lib/desktop/pages/tavex37/tavex37_overlay.h"
#include "lib/desktop/pages/tavex37/tavex37_patch_panel.h"
#include "lib/desktop/pages/tavex37/tavex37_sequencer.h"
#include "lib/generated/l10n.h"
#include "tests/support/page_actions.h"
#include "tests/support/page_rig.h"
#include "tests/support/page_widgets.h"
#include "tests/support/scripted_chooser.h"
#include "tests/support/test_asset_root.h"
#include "tests/tavex37/tavex37_page_fixture.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

using Page = Tavex37DesktopPage;
using Patches = Tavex37PatchPanel;

namespace {

// A stream of SysEx messages of the given length, different for every seed; bytes of every value appear.
Bytes syxBytes(unsigned seed, std::size_t size)
{
    Bytes bytes = patternImage(size, seed, 256);
    for (std::size_t i = 0; i < size; i += 200) {
        // Each message is 200 bytes long, the last one shorter. With 1234 bytes the starts are 0,
        // 200, ... 1200, and the last end mark lands on byte 1233, since min() keeps it inside the
        // buffer. An empty buffer skips the loop.
        bytes[i] = 0xF0;
        bytes[std::min(size, i + 200) - 1] = 0xF7;
    }
    return bytes;
}

// The generated file of patch k (0..31): patch 0 is 1234 bytes long.
Bytes patchFile(int k)
{
    // Length and seed both depend on k, so sending the wrong patch shows up in the bytes and in
    // the byte count of the toast.
    return syxBytes(unsigned(k) + 7, std::size_t(1234 + 37 * k));
}

// The page open on its patch overlay over a keyboard that keeps what it is sent, with every generated patch
// file installed but the one left out (-1: none).
struct PatchScene {
    // The members are built before this body runs, so the page is already open while the files are
    // put in place. They must all be there before a test picks one.
    explicit PatchScene(int leftOut = -1)
    {
        for (int k = 0; k < int(Patches::kRomPatches.size()); ++k) {
            if (k != leftOut)
                assets.put(Patches::assetOf(QString::fromLatin1(Patches::kRomPatches[std::size_t(k)])),
                           toByteArray(patchFile(k)));
        }
        QTest::mouseClick(findIn<QPushButton>(page, QStringLiteral("patchButton")), Qt::LeftButton);
        // Taken after the click, so sent() leaves out whatever went out while the page and the
        // overlay were being opened.
        before = rig.env.midi().sent().size();
    }

    // What the device was sent since the overlay opened.
    std::vector<Bytes> sent()
    {
        std::vector<Bytes> out;
        const auto &all = rig.env.midi().sent();
        // The record covers every MIDI destination, so only the entries with this device's id
        // count.
        const QString id = rig.env.midi().idOf(rig.dev);
        for (std::size_t i = before; i < all.size(); ++i) {
            if (all[i].id == id)
                out.push_back(all[i].data);
        }
        return out;
    }
    // The same, once there are at least `count` sends (and a moment for any further one).
    std::vector<Bytes> sent(std::size_t count)
    {
        // The pause after the wait is what catches a send too many: with count 1, a second message
        // would make the returned list longer and fail the caller's comparison. With count 0 there
        // is only the pause.
        rig.waitUntil([&] { return sent().size() >= count; });
        settle(10);
        return sent();
    }

    // Looked up again on every call rather than kept, so it stays right after the overlay was
    // closed and reopened.
    kit::Dropdown *romList() const { return findIn<kit::Dropdown>(page, QStringLiteral("romPatchChooser")); }
    void importSyx() const
    {
        QTest::mouseClick(findIn<QPushButton>(page, QStringLiteral("importSyxButton")), Qt::LeftButton);
    }
    // findChild() gives null while the page has no toast, so call this only after
    // toasts.waitFor().
    kit::Toast::Kind toastKind() const { return page->findChild<kit::Toast *>()->kind(); }

    TestAssetRoot assets;
    Rig rig;
    ScriptedChooser chooser{rig.env.messenger()};
    Page *page = rig.open();
    // The declaration order matters: page comes from rig, and toasts needs page, so neither may
    // move above what it is built from.
    ToastLog toasts{page};
    std::size_t before = 0;
};

} // namespace

class TestTavex37Patch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { preparePageLook(QStringLiteral(VELORAN_SOURCE_DIR)); }

    void patchButtonOpensTheOverlayWithTheList()
    {
        PatchScene scene;
        Page *page = scene.page;
        QCOMPARE(page->overlay().value_or(-1), int(Page::kPatch));
        Tavex37Overlay *overlay = page->dashboard()->overlay();
        QVERIFY(overlay->isVisible());
        QCOMPARE(overlay->panel()->size(), QSize(560, 320));
        QVERIFY(page->dashboard()->patchPanel()->isVisible());
        QVERIFY(!page->dashboard()->sequencer()->isVisible());

        const kit::Options &options = scene.romList()->options();
        // The 32 patches plus the "— Select —" entry at 0. Entry n therefore stands for patch n -
        // 1, which is why the tests below compare entry 3 with patchFile(2).
        QCOMPARE(options.size(), std::size_t(33));
        QCOMPARE(options.front(), std::make_pair(0, QStringLiteral("— Select —")));
        QCOMPARE(options[1], std::make_pair(1, QStringLiteral("rom1a")));
        QCOMPARE(options[9], std::make_pair(9, QStringLiteral("vrc101a")));
        QCOMPARE(options.back(), std::make_pair(32, QStringLiteral("vrc112b")));
        QCOMPARE(scene.romList()->shownValue(), 0);
        QVERIFY(findIn<QPushButton>(page, QStringLiteral("importSyxButton")));
        // Opening sends nothing and writes nothing.
        settle(20);
        // Emptiness can only be checked after giving a late send time to happen, hence the pause
        // just before.
        QVERIFY(scene.sent().empty());
        QVERIFY(scene.rig.writes().empty());
        maybeRender(page, QStringLiteral("tavex37-patch"));
    }

    void pickingAPatchSendsItsFileUnchanged_data()
    {
        // Qt Test runs the slot of the same name without _data once for each row added here, and
        // QFETCH reads the columns by name.
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("message");
        QTest::newRow("first") << 1 << "Sent rom1a (1234 B)";
        // The sizes follow from patchFile(): entry 8 is patch 7, so 1234 + 37 * 7 = 1493, and
        // entry 32 is patch 31, so 1234 + 37 * 31 = 2381.
        QTest::newRow("rom4b") << 8 << "Sent rom4b (1493 B)";
        QTest::newRow("vrc101a") << 9 << "Sent vrc101a (1530 B)";
        QTest::newRow("last") << 32 << "Sent vrc112b (2381 B)";
    }
    void pickingAPatchSendsItsFileUnchanged()
    {
        QFETCH(int, entry);
        QFETCH(QString, message);
        PatchScene scene;
        scene.romList()->pick(entry);
        scene.toasts.waitFor(1);
        QCOMPARE(scene.toasts.last(), message);
        QCOMPARE(scene.toastKind(), kit::Toast::Kind::Info);
        // One send, the file's bytes as they are.
        QCOMPARE(scene.sent(1), std::vector<Bytes>{patchFile(entry - 1)});
        QCOMPARE(scene.romList()->shownValue(), entry);
        QVERIFY(scene.rig.writes().empty());
    }

    void theListKeepsItsPickAndEveryPickSends()
    {
        PatchScene scene;
        Page *page = scene.page;
        scene.romList()->pick(3);
        scene.romList()->pick(3); // the patch already shown is sent again
        scene.toasts.waitFor(2);
        QCOMPARE(scene.sent(2), (std::vector<Bytes>{patchFile(2), patchFile(2)}));

        // "— Select —" sends nothing and is shown.
        scene.romList()->pick(0);
        // No toast can be waited for here, so a fixed pause stands in before checking that both
        // counts are still 2.
        settle(20);
        QCOMPARE(scene.toasts.size(), 2);
        QCOMPARE(scene.sent().size(), std::size_t(2));
        QCOMPARE(scene.romList()->shownValue(), 0);

        // Closed and opened again, the list shows the last pick.
        scene.romList()->pick(12);
        QCOMPARE(scene.sent(3).back(), patchFile(11));
        QTest::keyClick(page->dashboard()->overlay()->panel(), Qt::Key_Escape);
        QVERIFY(!page->overlay());
        QTest::mouseClick(findIn<QPushButton>(page, QStringLiteral("patchButton")), Qt::LeftButton);
        QCOMPARE(scene.romList()->shownValue(), 12);
        QCOMPARE(page->dashboard()->patchPanel()->romPatch(), 12);
        maybeRender(page, QStringLiteral("tavex37-patch-picked"));
        QVERIFY(scene.rig.writes().empty());
    }

    void aMissingPatchFileSaysSoAndSendsNothing()
    {
        // Patch 3 is left out, which is entry 4 in the list.
        PatchScene scene(3);
        scene.romList()->pick(4);
        scene.toasts.waitFor(1);
        QCOMPARE(scene.toasts.last(), QStringLiteral("Patch load failed: Missing asset: assets/rom1b/rom2b.syx"));
        QCOMPARE(scene.toastKind(), kit::Toast::Kind::Failure);
        settle(20);
        QVERIFY(scene.sent().empty());
        QCOMPARE(scene.romList()->shownValue(), 0); // the patch that was not sent is not shown as picked

        // The installed ones still go; a failed pick after one leaves that one shown.
        scene.romList()->pick(5);
        // The toast log counts from the start of the scene, so the second message is awaited as 2,
        // while sent(1) still expects one send because the first pick sent nothing.
        scene.toasts.waitFor(2);
        QCOMPARE(scene.sent(1), std::vector<Bytes>{patchFile(4)});
        scene.romList()->pick(4);
        scene.toasts.waitFor(3);
        QCOMPARE(scene.romList()->shownValue(), 5);
    }

    void importSendsThePickedFileUnchanged_data()
    {
        QTest::addColumn<qint64>("size"); // of the picked file; -1: the file is gone, -2: a folder
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("sent");
        const qint64 limit = Patches::kMaxSyxBytes;
        // A row's values must have exactly the column's type, so a plain int would not do for the
        // qint64 column.
        QTest::newRow("a patch") << qint64(4000) << "Sent 4000 bytes" << true;
        QTest::newRow("empty") << qint64(0) << "Sent 0 bytes" << true;
        QTest::newRow("at the limit") << limit << "Sent 1048576 bytes" << true;
        QTest::newRow("above the limit") << limit + 1 << "Import failed: File too large (1048577 bytes, at most 1048576)" << false;
        QTest::newRow("gone") << qint64(-1) << "Import failed: Cannot read %1: No such file or directory" << false;
        QTest::newRow("a folder") << qint64(-2) << "Import failed: Cannot read %1: not a file" << false;
    }
    void importSendsThePickedFileUnchanged()
    {
        QFETCH(qint64, size);
        QFETCH(QString, message);
        QFETCH(bool, sent);
        QTemporaryDir dir;
        // The negative markers become a length of 0 here, so the "gone" and "a folder" rows also
        // write an empty file first, which is then removed.
        const Bytes bytes = syxBytes(3, std::size_t(std::max<qint64>(size, 0)));
        const QString path = writeFile(dir, QStringLiteral("mine.syx"), bytes);
        if (size < 0)
            QFile::remove(path);
        // The folder takes the name of the file just removed, so the chosen path exists but cannot
        // be read as a file.
        if (size == -2)
            QDir(dir.path()).mkdir(QStringLiteral("mine.syx"));
        PatchScene scene;
        scene.chooser.openPath = path;
        scene.importSyx();
        scene.toasts.waitFor(1);
        // Only the read failures name the path, and it is not known until the temporary folder
        // exists, so it is filled in here.
        QCOMPARE(scene.toasts.last(), message.contains(QLatin1String("%1")) ? message.arg(path) : message);
        QCOMPARE(scene.toastKind(), sent ? kit::Toast::Kind::Info : kit::Toast::Kind::Failure);
        QCOMPARE(scene.chooser.calls, QStringList(QStringLiteral("openFile:")));
        QCOMPARE(scene.chooser.extensions.last(), QVariantList{QStringLiteral("syx")});
        // The empty file must still give one send, of no bytes, which differs from the refused
        // rows, where the list itself is empty.
        QCOMPARE(scene.sent(sent ? 1 : 0), sent ? std::vector<Bytes>{bytes} : std::vector<Bytes>{});
        QVERIFY(scene.rig.writes().empty());
    }

    void aCancelledOrAbandonedImportSendsNothing()
    {
        QTemporaryDir dir;
        PatchScene scene;
        // openPath was never set, so the chooser answers as if cancelled.
        scene.importSyx();
        scene.rig.waitUntil([&] { return scene.chooser.calls.size() == 1; });
        settle(20);
        QVERIFY(scene.toasts.isEmpty());

        // The page closes while the chooser is open: the file picked afterwards is not sent.
        scene.chooser.hold = true;
        // With hold set the answer stays in chooser.held until the test gives it, which lets the
        // page close in between.
        scene.importSyx();
        scene.rig.waitUntil([&] { return scene.chooser.held.has_value(); });
        scene.rig.close();
        scene.chooser.held->success(QCborValue(writeFile(dir, QStringLiteral("late.syx"), syxBytes(5, 300))));
        settle(20);
        // sent() reads only the rig's MIDI record and device, not the page, so it can still be
        // asked after the close.
        QVERIFY(scene.sent().empty());
    }
};

// Supplies main(), so this test is a program of its own. The class is declared in a .cpp, so the
// moc output has to be included after it, or the Q_OBJECT members would be missing at link time.
QTEST_MAIN(TestTavex37Patch)
#include "test_tavex37_patch.moc"
