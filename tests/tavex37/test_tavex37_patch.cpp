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
        bytes[i] = 0xF0;
        bytes[std::min(size, i + 200) - 1] = 0xF7;
    }
    return bytes;
}

// The generated file of patch k (0..31): patch 0 is 1234 bytes long.
Bytes patchFile(int k)
{
    return syxBytes(unsigned(k) + 7, std::size_t(1234 + 37 * k));
}

// Every patch file in the asset folder, but the one left out (-1: none).
void putPatches(TestAssetRoot &assets, int leftOut = -1)
{
    for (int k = 0; k < int(Patches::kRomPatches.size()); ++k) {
        if (k != leftOut)
            assets.put(Patches::assetOf(QString::fromLatin1(Patches::kRomPatches[std::size_t(k)])),
                       toByteArray(patchFile(k)));
    }
}

// The sends to the device from the given one on.
std::vector<Bytes> sentSince(Rig &rig, std::size_t from)
{
    std::vector<Bytes> out;
    const auto &sent = rig.env.midi().sent();
    const QString id = rig.env.midi().idOf(rig.dev);
    for (std::size_t i = from; i < sent.size(); ++i) {
        if (sent[i].id == id)
            out.push_back(sent[i].data);
    }
    return out;
}

// Waits until the device has seen `count` sends from the given one on; those sends.
std::vector<Bytes> sendsSince(Rig &rig, std::size_t from, std::size_t count)
{
    rig.waitUntil([&] { return sentSince(rig, from).size() >= count; });
    settle(10);
    return sentSince(rig, from);
}

Patches *openPatches(Page *page)
{
    QTest::mouseClick(findIn<QPushButton>(page, QStringLiteral("patchButton")), Qt::LeftButton);
    return page->dashboard()->patchPanel();
}

kit::Dropdown *romList(Page *page)
{
    return findIn<kit::Dropdown>(page, QStringLiteral("romPatchChooser"));
}

kit::Toast::Kind toastKind(Page *page)
{
    return page->findChild<kit::Toast *>()->kind();
}

} // namespace

class TestTavex37Patch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { preparePageLook(QStringLiteral(VELORAN_SOURCE_DIR)); }

    void patchButtonOpensTheOverlayWithTheList()
    {
        Rig rig;
        Page *page = rig.open();
        const std::size_t before = rig.env.midi().sent().size();
        Patches *patches = openPatches(page);
        QCOMPARE(page->overlay().value_or(-1), int(Page::kPatch));
        Tavex37Overlay *overlay = page->dashboard()->overlay();
        QVERIFY(overlay->isVisible());
        QCOMPARE(overlay->panel()->size(), Tavex37Dashboard::kPatchSize);
        QVERIFY(patches->isVisible());
        QVERIFY(!page->dashboard()->sequencer()->isVisible());

        const kit::Options &options = romList(page)->options();
        QCOMPARE(options.size(), std::size_t(33));
        QCOMPARE(options.front(), std::make_pair(0, QStringLiteral("— Select —")));
        QCOMPARE(options[1], std::make_pair(1, QStringLiteral("rom1a")));
        QCOMPARE(options[9], std::make_pair(9, QStringLiteral("vrc101a")));
        QCOMPARE(options.back(), std::make_pair(32, QStringLiteral("vrc112b")));
        QCOMPARE(romList(page)->shownValue(), 0);
        QVERIFY(findIn<QPushButton>(page, QStringLiteral("importSyxButton")));
        // Opening sends nothing and writes nothing.
        QVERIFY(sentSince(rig, before).empty());
        maybeRender(page, QStringLiteral("tavex37-patch"));
    }

    void pickingAPatchSendsItsFileUnchanged_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("message");
        QTest::newRow("first") << 1 << "Sent rom1a (1234 B)";
        QTest::newRow("rom4b") << 8 << "Sent rom4b (1493 B)";
        QTest::newRow("vrc101a") << 9 << "Sent vrc101a (1530 B)";
        QTest::newRow("last") << 32 << "Sent vrc112b (2381 B)";
    }
    void pickingAPatchSendsItsFileUnchanged()
    {
        QFETCH(int, entry);
        QFETCH(QString, message);
        TestAssetRoot assets;
        putPatches(assets);
        Rig rig;
        Page *page = rig.open();
        openPatches(page);
        ToastLog toasts(page);
        const std::size_t before = rig.env.midi().sent().size();
        romList(page)->pick(entry);
        toasts.waitFor(1);
        QCOMPARE(toasts.last(), message);
        QCOMPARE(toastKind(page), kit::Toast::Kind::Info);
        // One send, the file's bytes as they are.
        QCOMPARE(sendsSince(rig, before, 1), std::vector<Bytes>{patchFile(entry - 1)});
        QCOMPARE(romList(page)->shownValue(), entry);
        QVERIFY(rig.writes().empty());
    }

    void theListKeepsItsPickAndEveryPickSends()
    {
        TestAssetRoot assets;
        putPatches(assets);
        Rig rig;
        Page *page = rig.open();
        openPatches(page);
        ToastLog toasts(page);
        const std::size_t before = rig.env.midi().sent().size();
        romList(page)->pick(3);
        romList(page)->pick(3); // the patch already shown is sent again
        toasts.waitFor(2);
        QCOMPARE(sendsSince(rig, before, 2), (std::vector<Bytes>{patchFile(2), patchFile(2)}));

        // "— Select —" sends nothing and is shown.
        romList(page)->pick(0);
        settle(20);
        QCOMPARE(toasts.size(), 2);
        QCOMPARE(sentSince(rig, before).size(), std::size_t(2));
        QCOMPARE(romList(page)->shownValue(), 0);

        // Closed and opened again, the list shows the last pick.
        romList(page)->pick(12);
        QCOMPARE(sendsSince(rig, before, 3).back(), patchFile(11));
        QTest::keyClick(page->dashboard()->overlay()->panel(), Qt::Key_Escape);
        QVERIFY(!page->overlay());
        openPatches(page);
        QCOMPARE(romList(page)->shownValue(), 12);
        QCOMPARE(page->dashboard()->patchPanel()->romPatch(), 12);
        maybeRender(page, QStringLiteral("tavex37-patch-picked"));
        QVERIFY(rig.writes().empty());
    }

    void aMissingPatchFileSaysSoAndSendsNothing()
    {
        TestAssetRoot assets;
        putPatches(assets, 3);
        Rig rig;
        Page *page = rig.open();
        openPatches(page);
        ToastLog toasts(page);
        const std::size_t before = rig.env.midi().sent().size();
        romList(page)->pick(4);
        toasts.waitFor(1);
        QCOMPARE(toasts.last(), QStringLiteral("Patch load failed: Missing asset: assets/rom1b/rom2b.syx"));
        QCOMPARE(toastKind(page), kit::Toast::Kind::Failure);
        settle(20);
        QVERIFY(sentSince(rig, before).empty());

        // The installed ones still go.
        romList(page)->pick(5);
        toasts.waitFor(2);
        QCOMPARE(sendsSince(rig, before, 1), std::vector<Bytes>{patchFile(4)});
    }

    void importSendsThePickedFileUnchanged_data()
    {
        QTest::addColumn<qint64>("size"); // of the picked file; -1: the file is gone, -2: a folder
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("sent");
        const qint64 limit = Patches::kMaxSyxBytes;
        QTest::newRow("a patch") << qint64(4000) << "Sent 4000 bytes" << true;
        QTest::newRow("empty") << qint64(0) << "Sent 0 bytes" << true;
        QTest::newRow("at the limit") << limit << "Sent 1048576 bytes" << true;
        QTest::newRow("above the limit") << limit + 1 << "File too large (1048577 B, at most 1048576 B)" << false;
        QTest::newRow("gone") << qint64(-1) << "Import failed: Cannot read %1: No such file or directory" << false;
        QTest::newRow("a folder") << qint64(-2) << "Import failed: Cannot read %1: not a file" << false;
    }
    void importSendsThePickedFileUnchanged()
    {
        QFETCH(qint64, size);
        QFETCH(QString, message);
        QFETCH(bool, sent);
        QTemporaryDir dir;
        const Bytes bytes = syxBytes(3, std::size_t(std::max<qint64>(size, 0)));
        QString path = writeFile(dir, QStringLiteral("mine.syx"), bytes);
        if (size == -1)
            QFile::remove(path);
        if (size == -2) {
            QFile::remove(path);
            QDir(dir.path()).mkdir(QStringLiteral("mine.syx"));
        }
        Rig rig;
        Page *page = rig.open();
        ScriptedChooser chooser(rig.env.messenger());
        chooser.openPath = path;
        openPatches(page);
        ToastLog toasts(page);
        const std::size_t before = rig.env.midi().sent().size();
        QTest::mouseClick(findIn<QPushButton>(page, QStringLiteral("importSyxButton")), Qt::LeftButton);
        toasts.waitFor(1);
        QCOMPARE(toasts.last(), message.contains(QLatin1String("%1")) ? message.arg(path) : message);
        QCOMPARE(toastKind(page), sent ? kit::Toast::Kind::Info : kit::Toast::Kind::Failure);
        QCOMPARE(chooser.calls, QStringList(QStringLiteral("openFile:")));
        QCOMPARE(chooser.extensions.last(), QVariantList{QStringLiteral("syx")});
        QCOMPARE(sendsSince(rig, before, sent ? 1 : 0), sent ? std::vector<Bytes>{bytes} : std::vector<Bytes>{});
        QVERIFY(rig.writes().empty());
    }

    void aCancelledOrAbandonedImportSendsNothing()
    {
        QTemporaryDir dir;
        Rig rig;
        Page *page = rig.open();
        ScriptedChooser chooser(rig.env.messenger());
        openPatches(page);
        ToastLog toasts(page);
        const std::size_t before = rig.env.midi().sent().size();
        QTest::mouseClick(findIn<QPushButton>(page, QStringLiteral("importSyxButton")), Qt::LeftButton);
        rig.waitUntil([&] { return chooser.calls.size() == 1; });
        settle(20);
        QVERIFY(toasts.isEmpty());

        // The page closes while the chooser is open: the file picked afterwards is not sent.
        chooser.hold = true;
        QTest::mouseClick(findIn<QPushButton>(page, QStringLiteral("importSyxButton")), Qt::LeftButton);
        rig.waitUntil([&] { return chooser.held.has_value(); });
        rig.close();
        chooser.held->success(QCborValue(writeFile(dir, QStringLiteral("late.syx"), syxBytes(5, 300))));
        settle(20);
        QVERIFY(sentSince(rig, before).empty());
    }
};

QTEST_MAIN(TestTavex37Patch)
#include "test_tavex37_patch.moc"
