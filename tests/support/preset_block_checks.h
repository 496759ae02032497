#pragma once

#include "lib/core/data/image_walk.h"
#include "lib/core/midi/sysex_text.h"
#include "lib/desktop/pages/kit/kit_choosers.h"
#include "lib/desktop/pages/kit/midi_monitor.h"
#include "lib/desktop/pages/kit/sysex_field.h"
#include "tests/support/chain_faults.h"
#include "tests/support/color_dialog.h"
#include "tests/support/dialog_focus.h"
#include "tests/support/page_actions.h"
#include "tests/support/page_rig.h"
#include "tests/support/page_widgets.h"
#include "tests/support/scripted_chooser.h"
#include "tests/support/test_asset_root.h"
#include "tests/support/test_files.h"

#include <QCborValue>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

// The whole-block actions of a page of preset records over a global block (factory reset, preset files),
// checked the same way on every such page from a short description of it.

// What a page says about its preset files, %1 the preset's name.
struct PresetFileTexts {
    QString exportTitle = QStringLiteral("Export Preset %1");
    QString exported = QStringLiteral("Exported Preset %1");
    QString readFailed = QStringLiteral("Export failed: could not read config");
    QString importTitle = QStringLiteral("Import into Preset %1"); // empty: the open dialog has no title
    QString imported = QStringLiteral("Imported into Preset %1");
    QString sizeError = QStringLiteral("File format error (%1 B, expected %2)");

    // The pad pages' wording.
    static PresetFileTexts padPages()
    {
        return {.exportTitle = QStringLiteral("Export preset %1"),
                .exported = QStringLiteral("Exported preset %1"),
                .readFailed = QStringLiteral("Export failed: could not read preset"),
                .importTitle = QString(),
                .imported = QStringLiteral("Imported into preset %1"),
                .sizeError = QStringLiteral("File format error (%1 bytes, expected %2)")};
    }
};

// What the checks need to know of one page.
template <typename Page>
struct PresetBlockFacts {
    QString name = {};                                             // "tavex25": the files' and the pictures' stem
    QString extension = {};                                        // "qzc"
    QString factoryAsset = {};                                     // "assets/bin/TVXF.bin"
    std::uint32_t presetSize = 0;                                  // one record: a preset file's length
    std::uint32_t presetCount = 0;                                 // the records of the user block
    int goodFactorySize = 0;                                       // a factory image the page takes: the records, or more
    QString presetChoice = {};                                     // the object name of the shown preset's drop-down
    std::function<Bytes(unsigned seed)> usrImage = nullptr;        // the records, valid
    std::function<Bytes(std::uint8_t preset)> globImage = nullptr; // the global block showing that preset byte
    // A control of the records that can send a SysEx string: where it sits in record p, the type byte that makes
    // it do so, and how far past that byte the string's length byte is (the string follows).
    std::function<std::uint32_t(std::uint32_t p)> sysexControl = nullptr;
    std::uint8_t customType = 0;
    std::uint32_t stringAt = 0;
    // Shows that control of the shown record; its field.
    std::function<kit::SysExField *(Page *)> sysexField = nullptr;
    // Whether every editing control of the page is enabled (or, with false, every one disabled).
    std::function<bool(Page *, bool enabled)> editable = nullptr;
    // Shows the buttons of the whole-block actions and the preset drop-down.
    std::function<void(Page *)> showActions = [](Page *) {};
    // Shows the button that opens the pad calibration, and a colour swatch; none where the page has none.
    std::function<QWidget *(Page *)> calibrateButton = nullptr;
    std::function<QWidget *(Page *)> swatch = nullptr;
    // The preset the page shows around a factory reset.
    std::uint8_t resetPreset = 1;
    // The global block a factory reset writes after the records, where it writes one.
    std::optional<Bytes> factoryGlobal = std::nullopt;
    // Whether editing goes on while a whole-block action runs.
    bool editsWhileBusy = true;
    // Whether the monitor's "Clear" and the calibration wait while a whole-block action runs, as its buttons do.
    bool sideActionsWait = false;
    PresetFileTexts texts = {};
    // The preset's name in the texts (none: its number, p + 1) and its file's suggested name (none: the stem,
    // "-preset", the number and the extension).
    std::function<QString(int p)> presetName = nullptr;
    std::function<QString(int p)> fileName = nullptr;
    // The user block as the page's model encodes it from these bytes (none: the same bytes).
    std::function<Bytes(Bytes)> asShown = nullptr;

    QString nameOf(int p) const { return presetName ? presetName(p) : QString::number(p + 1); }
    QString suggestedName(int p) const
    {
        return fileName ? fileName(p) : QStringLiteral("%1-preset%2.%3").arg(name).arg(p + 1).arg(extension);
    }

    std::uint32_t imageSize() const { return presetCount * presetSize; }
    // Makes that control of record p send SysEx; with a string, that string.
    void customSysex(Bytes &usr, std::uint32_t p, const Bytes &sysex) const
    {
        const std::uint32_t control = sysexControl(p);
        usr[control] = customType;
        if (sysex.empty())
            return;
        usr[control + stringAt] = std::uint8_t(sysex.size());
        std::copy(sysex.begin(), sysex.end(), usr.begin() + control + stringAt + 1);
    }
    // What the SysEx field of record p shows for these bytes of the user block.
    QString sysexText(const Bytes &usr, std::uint32_t p) const
    {
        const std::uint32_t length = sysexControl(p) + stringAt;
        const auto from = usr.begin() + std::ptrdiff_t(length) + 1;
        return sysextext::toText(Bytes(from, from + usr[length]), usr[length]);
    }
    Bytes shownOf(const Bytes &usr) const { return asShown ? asShown(usr) : usr; }
    Bytes recordOf(const Bytes &usr, std::uint32_t p) const
    {
        if ((p + 1) * presetSize > usr.size())
            throw std::out_of_range("no such preset in the image");
        return Bytes(usr.begin() + p * presetSize, usr.begin() + (p + 1) * presetSize);
    }
};

template <typename Rig, typename Page>
struct PresetBlockChecks {
    using Facts = PresetBlockFacts<Page>;
    static constexpr std::uint32_t kWriteChunk = 1024; // the records go out in writes of this size

    // The writes a block of that many bytes goes out in.
    static int chunksOf(std::size_t size) { return int((size + kWriteChunk - 1) / kWriteChunk); }

    static QString lengthRefused(std::uint32_t size, const Facts &f)
    {
        return QStringLiteral("File format error (%1 B, expected %2)").arg(size).arg(f.presetSize);
    }

    // The text of the page's SysEx field, or "no SysEx field" when it shows none.
    static QString sysexShown(const Facts &f, Page *page)
    {
        kit::SysExField *field = f.sysexField(page);
        return field ? field->editor()->toPlainText() : QStringLiteral("no SysEx field");
    }

    // Types into the page's SysEx field, which must be there.
    static void typeSysex(const Facts &f, Page *page, const QString &text)
    {
        kit::SysExField *field = f.sysexField(page);
        QVERIFY(field);
        field->editor()->setPlainText(text);
    }

    static void factoryResetData(const Facts &f)
    {
        QTest::addColumn<int>("imageSize"); // -1: no asset
        // The write of the records that the device refuses, 1 = the first; 0: none; -1: the last, its refusal lost
        // behind a repeated first status.
        QTest::addColumn<int>("refused");
        QTest::addColumn<int>("readBack");  // 0: good, 1: the records' read refused, 2: its reply malformed
        QTest::addColumn<QString>("message");
        const int size = int(f.imageSize());
        const auto invalid = [](int n) { return QStringLiteral("Factory data invalid (%1 bytes)").arg(n); };
        const QString restored = QStringLiteral("Factory restored. Click Save to make it persistent.");
        const QString stale = QStringLiteral("Factory restored, but reading it back failed: the values shown may be stale.");
        QTest::newRow("missing") << -1 << 0 << 0
                                  << QStringLiteral("The factory image is missing: copy it to {root}/") + f.factoryAsset +
                                         QStringLiteral(", then try again.");
        QTest::newRow("short") << size - 1 << 0 << 0 << invalid(size - 1);
        if (f.goodFactorySize > size)
            QTest::newRow("long, taken") << f.goodFactorySize << 0 << 0 << restored;
        else
            QTest::newRow("long") << size + 1 << 0 << 0 << invalid(size + 1);
        QTest::newRow("good") << size << 0 << 0 << restored;
        QTest::newRow("refused") << size << 1 << 0 << QStringLiteral("Factory reset failed");
        QTest::newRow("refused midway") << size << 2 << 0 << QStringLiteral("Factory reset failed");
        QTest::newRow("last refused behind a repeated status") << size << -1 << 0 << QStringLiteral("Factory reset failed");
        QTest::newRow("read-back fails") << size << 0 << 1 << stale;
        QTest::newRow("read-back malformed") << size << 0 << 2 << stale;
    }
    // A cancelled question sends nothing. The reset writes the records alone (and the page's factory global
    // block after them, also after a refusal), never commits them, keeps the page busy meanwhile with no other
    // whole-block action or poll starting, and shows what the device holds afterwards (a refusal lost behind a
    // repeated status is told by the read-back): the shown SysEx string too, over text typed and not applied.
    // Without a read-back the page keeps what it showed.
    static void factoryReset(const Facts &f)
    {
        QFETCH(int, imageSize);
        QFETCH(int, refused);
        QFETCH(int, readBack);
        QFETCH(QString, message);
        const bool taken = imageSize >= int(f.imageSize()) && imageSize <= f.goodFactorySize;
        const bool failReadBack = readBack != 0;
        const std::uint32_t shownRecord = f.resetPreset;
        TestAssetRoot assets;
        Bytes image = f.usrImage(7);
        f.customSysex(image, shownRecord, Bytes{0xF0, 0xF7});
        assets.putSized(f.factoryAsset, image, imageSize, 0x11);
        image.resize(f.imageSize());
        Bytes before = f.usrImage(1);
        f.customSysex(before, shownRecord, Bytes{0xF0, 0x02, 0xF7});
        Rig rig(before, f.globImage(f.resetPreset));
        ScriptedChooser chooser(rig.env.messenger());
        Page *page = rig.open();
        kit::SysExField *field = f.sysexField(page);
        QVERIFY(field);
        field->editor()->setPlainText(QStringLiteral("01 02"));
        f.showActions(page);
        ToastLog toasts(page);
        if (refused > 0)
            rig.dev->failRequest(SysexCodec::kWrite, 5, refused);
        if (readBack == 1)
            rig.dev->failRequest(SysexCodec::kRead, 5, 1);
        if (readBack == 2)
            rig.dev->malformRead({SimDevice::MalformedRead::EchoOnly, 5});
        rig.dev->clearRequests();
        if (refused < 0)
            refuseLastBehindARepeat(*rig.dev, 5, chunksOf(f.imageSize()));
        // The reset's first answer waits at the device while the test looks at the busy page.
        rig.dev->faults.holdAll = taken;
        answerFactoryReset(rig, page, "cancelButton");
        rig.waitUntil([&] { return !rig.template visible<QPushButton>(QStringLiteral("confirmButton")); });
        QVERIFY(toasts.isEmpty());
        QVERIFY(rig.dev->requests().empty());
        answerFactoryReset(rig, page, "confirmButton", f.name + QStringLiteral("-reset-confirm"));
        if (taken) {
            rig.waitUntil([&] { return rig.env.midi().held(rig.dev) == 1; });
            QVERIFY(page->isBusy());
            for (const char *name : {"saveButton", "exportButton", "importButton", "factoryResetButton"})
                QVERIFY2(buttonIs(page, name, false), name);
            if (auto *calibrate = findIn<QPushButton>(page, QStringLiteral("calibrateButton")))
                QCOMPARE(calibrate->isEnabled(), !f.sideActionsWait);
            QCOMPARE(page->monitor()->clearButton()->isEnabled(), !f.sideActionsWait);
            QVERIFY(f.editable(page, f.editsWhileBusy));
            // No other whole-block action starts meanwhile, nor a poll.
            page->_export();
            page->_import();
            page->_factoryReset();
            page->_poll();
            QVERIFY(!page->isPolling());
            settle(20);
            QVERIFY(chooser.calls.isEmpty());
            QVERIFY(!rig.template visible<QPushButton>(QStringLiteral("confirmButton")));
            rig.dev->faults.holdAll = false;
            rig.env.midi().release(rig.dev);
        }
        toasts.waitForAny();
        QCOMPARE(toasts.first(), QString(message).replace(QStringLiteral("{root}"), AssetLoader::root()));
        QVERIFY(!page->isBusy());
        QVERIFY(buttonIs(page, "saveButton", true));
        QVERIFY(f.editable(page, true));
        QCOMPARE(rig.dev->commits(5), 0);
        QCOMPARE(rig.dev->commits(4), 0);
        if (!taken) {
            QVERIFY(rig.dev->requests().empty());
            QCOMPARE(field->editor()->toPlainText(), QStringLiteral("01 02"));
            return;
        }

        // The records, then the global block, then the read-back of what was written.
        std::vector<int> order;
        for (const auto &r : rig.dev->requests())
            if (r.command == SysexCodec::kWrite || r.command == SysexCodec::kRead)
                order.push_back((r.command == SysexCodec::kWrite ? 10 : 20) + r.region);
        order.erase(std::unique(order.begin(), order.end()), order.end());
        const std::vector<int> expected = f.factoryGlobal ? std::vector<int>{15, 14, 24, 25} : std::vector<int>{15, 25};
        QCOMPARE(order, expected);
        const std::size_t chunks = std::size_t(chunksOf(f.imageSize()));
        QCOMPARE(rig.writes(5).size(), refused > 0 ? std::size_t(refused) : chunks);
        if (!refused) {
            std::vector<PageRig::BlockWrite> whole{{5, 0, int(f.imageSize())}};
            if (f.factoryGlobal)
                whole.emplace_back(4, 0, int(f.factoryGlobal->size()));
            QCOMPARE(rig.blockWrites(), whole);
        }
        std::size_t recordReads = 0;
        for (const auto &r : rig.requests(SysexCodec::kRead))
            recordReads += r.region == 5 ? 1 : 0;
        QCOMPARE(recordReads, failReadBack ? std::size_t(1) : (f.imageSize() + 1008) / 1009);

        // The device holds what it took: all, nothing, or the writes before the refused one.
        const Bytes device = rig.memory(5, 0, f.imageSize());
        Bytes held = before;
        const std::size_t kept = refused > 0 ? std::size_t(refused - 1) * kWriteChunk
                                 : refused < 0 ? (chunks - 1) * kWriteChunk
                                               : f.imageSize();
        std::copy_n(image.begin(), kept, held.begin());
        QVERIFY(device == held);
        if (f.factoryGlobal) {
            QVERIFY(rig.memory(4, 0, std::uint32_t(f.factoryGlobal->size())) == *f.factoryGlobal);
            QVERIFY(imagewalk::encode(page->glob()) == *f.factoryGlobal);
        } else {
            QVERIFY(rig.writes(4).empty());
        }
        QCOMPARE(imagewalk::encode(page->usr()) == device, !failReadBack);
        QCOMPARE(sysexShown(f, page),
                 failReadBack ? QStringLiteral("01 02") : f.sysexText(device, shownRecord));
        if (!failReadBack && !refused)
            QCOMPARE(sysexShown(f, page), QStringLiteral("F0 F7 "));
    }

    static void resetCancelledSendsNothing(const Facts &f)
    {
        TestAssetRoot assets;
        assets.put(f.factoryAsset, QByteArray(int(f.imageSize()), 1));
        Rig rig(f.usrImage(1), f.globImage(1));
        Page *page = rig.open();
        f.showActions(page);
        rig.dev->clearRequests();
        answerFactoryReset(rig, page, "cancelButton");
        settle(50);
        QVERIFY(rig.dev->requests().empty());
        QVERIFY(!page->isBusy());
    }

    static void exportData()
    {
        QTest::addColumn<int>("presetByte");
        QTest::addColumn<int>("shown"); // the preset named, 1..8
        QTest::newRow("preset 7") << 6 << 7;
        QTest::newRow("byte above seven") << 9 << 8;
    }
    // Export reads the shown preset, then saves it as the device holds it where the user chooses, under the
    // page's names; the extension is added when the path lacks it, in any case. A path that cannot be written
    // is reported, never "Exported"; a refused read and a malformed reply open no dialog.
    static void exportSavesTheShownPreset(const Facts &f, std::uint8_t presetByte = 1, int shown = 2)
    {
        const int p = shown - 1;
        QTemporaryDir dir;
        Rig rig(f.usrImage(1), f.globImage(presetByte));
        ScriptedChooser chooser(rig.env.messenger());
        Page *page = rig.open();
        f.showActions(page);
        ToastLog toasts(page);
        const auto exportTo = [&](const QString &name) {
            chooser.savePath = dir.filePath(name);
            const qsizetype before = toasts.size();
            clickButton(page, QStringLiteral("exportButton"));
            rig.waitUntil([&] { return toasts.size() > before; });
        };
        rig.dev->clearRequests();
        const QString upper = QStringLiteral("BACKUP.") + f.extension.toUpper();
        exportTo(upper);
        QCOMPARE(toasts.last(), f.texts.exported.arg(f.nameOf(p)));
        QCOMPARE(chooser.calls, QStringList{QStringLiteral("saveFile:") + f.suggestedName(p)});
        QCOMPARE(chooser.titles, QStringList{f.texts.exportTitle.arg(f.nameOf(p))});
        QCOMPARE(chooser.extensions.first(), QVariantList{f.extension});
        const auto reads = rig.requests(SysexCodec::kRead);
        QVERIFY(!reads.empty());
        QCOMPARE(int(reads.front().region), 5);
        QCOMPARE(reads.front().address, std::uint32_t(p) * f.presetSize);
        QVERIFY(rig.writes().empty());
        QFile saved(dir.filePath(upper));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(toBytes(saved.readAll()) == rig.memory(5, std::uint32_t(p) * f.presetSize, f.presetSize));

        exportTo(QStringLiteral("backup"));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("backup.") + f.extension)));
        exportTo(QStringLiteral("no/such/folder/x.") + f.extension);
        QVERIFY2(toasts.last().startsWith(QStringLiteral("Export failed: ")), qPrintable(toasts.last()));

        for (const bool malformed : {false, true}) {
            if (malformed)
                rig.dev->malformRead({SimDevice::MalformedRead::EchoOnly, 5});
            else
                rig.dev->failRequest(SysexCodec::kRead, 5);
            const qsizetype dialogs = chooser.calls.size();
            exportTo(QStringLiteral("unread.") + f.extension);
            QCOMPARE(toasts.last(), f.texts.readFailed);
            QCOMPARE(chooser.calls.size(), dialogs);
            QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("unread.") + f.extension)));
        }
        QVERIFY(!page->isBusy());
    }
    static void exportWritesTheShownRecord(const Facts &f)
    {
        QFETCH(int, presetByte);
        QFETCH(int, shown);
        exportSavesTheShownPreset(f, std::uint8_t(presetByte), shown);
    }

    static void importData(const Facts &f)
    {
        QTest::addColumn<int>("size");   // -1: the path is a folder
        // 0: none, 1: the write, 2: the read-back, 3: its reply malformed, 4: the write and the read-back, 5: the
        // last write, its refusal lost behind a repeated first status
        QTest::addColumn<int>("refuse");
        QTest::addColumn<QString>("message");
        const int n = int(f.presetSize);
        const auto sizeError = [&f](int size) { return f.texts.sizeError.arg(size).arg(f.presetSize); };
        const QString imported = f.texts.imported.arg(f.nameOf(1));
        const QString stale = QStringLiteral(", but reading it back failed: the values shown may be stale.");
        QTest::newRow("one byte long") << n + 1 << 0 << sizeError(n + 1);
        QTest::newRow("one byte short") << n - 1 << 0 << sizeError(n - 1);
        QTest::newRow("far too big") << 1000000 << 0 << sizeError(1000000);
        QTest::newRow("unreadable") << -1 << 0 << QStringLiteral("Import failed: ");
        QTest::newRow("good") << n << 0 << imported;
        QTest::newRow("write refused") << n << 1 << QStringLiteral("Import failed");
        QTest::newRow("read-back fails") << n << 2 << imported + stale;
        QTest::newRow("read-back malformed") << n << 3 << imported + stale;
        QTest::newRow("write refused, read-back fails")
            << n << 4 << QStringLiteral("Import failed, and reading the device back failed too: the values shown may be stale.");
        if (chunksOf(f.presetSize) > 1)
            QTest::newRow("last write refused behind a repeated status") << n << 5 << QStringLiteral("Import failed");
    }
    // Import into the shown preset (the second): the size refusal with the file's real size, an unreadable
    // file, a refused write (also the last of the chunks, its refusal lost behind a repeated status: the
    // read-back shows it) and a failed read-back are reported. The file is written whole into that preset
    // alone, never committed, and the records read again, also after a refused write (of which the device kept
    // the chunks before the refused one): what is shown is what the device holds, the SysEx string over text
    // typed and not applied. Without a read-back the page keeps what it showed.
    static void importIntoTheShownPreset(const Facts &f)
    {
        QFETCH(int, size);
        QFETCH(int, refuse);
        QFETCH(QString, message);
        const std::uint32_t p = 1;
        Bytes usr = f.usrImage(1);
        f.customSysex(usr, p, Bytes{0xF0, 0x03, 0xF7});
        Rig rig(usr, f.globImage(std::uint8_t(p)));
        ScriptedChooser chooser(rig.env.messenger());
        Page *page = rig.open();
        f.showActions(page);
        typeSysex(f, page, QStringLiteral("AA BB"));
        ToastLog toasts(page);
        QTemporaryDir dir;
        Bytes file = size == int(f.presetSize) ? f.recordOf(f.usrImage(9), 0) : patternImage(std::size_t(std::max(size, 0)), 5);
        if (size == int(f.presetSize))
            f.customSysex(file, 0, Bytes{0xF0, 0xF7});
        chooser.openPath = size < 0 ? dir.path() : writeFile(dir, QStringLiteral("in.") + f.extension, file);
        // A write of more than one chunk is refused at its second: the device keeps the first.
        const int refusedChunk = f.presetSize > kWriteChunk ? 2 : 1;
        if (refuse == 1 || refuse == 4)
            rig.dev->failRequest(SysexCodec::kWrite, 5, refusedChunk);
        if (refuse == 2 || refuse == 4)
            rig.dev->failRequest(SysexCodec::kRead, 5);
        if (refuse == 3)
            rig.dev->malformRead({SimDevice::MalformedRead::EchoOnly, 5});
        if (refuse == 5)
            refuseLastBehindARepeat(*rig.dev, 5, chunksOf(f.presetSize));
        rig.dev->clearRequests();
        clickButton(page, QStringLiteral("importButton"));
        toasts.waitForAny();
        QVERIFY2(toasts.last().startsWith(message), qPrintable(toasts.last()));
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(chooser.extensions.first(), QVariantList{f.extension});
        QCOMPARE(chooser.titles.first(), f.texts.importTitle.isEmpty() ? QString() : f.texts.importTitle.arg(f.nameOf(int(p))));
        QVERIFY(!page->isBusy());
        QCOMPARE(rig.dev->commits(5), 0);
        QVERIFY(rig.writes(4).empty());
        const bool sent = size == int(f.presetSize);
        QCOMPARE(!rig.writes(5).empty(), sent);
        if (!sent) {
            QVERIFY(rig.dev->requests().empty());
            QCOMPARE(sysexShown(f, page), QStringLiteral("AA BB"));
            return;
        }
        QCOMPARE(rig.writes(5).front().first, p * f.presetSize);
        if (refuse != 1 && refuse != 4)
            QCOMPARE(rig.blockWrites(), (std::vector<PageRig::BlockWrite>{{5, p * f.presetSize, int(f.presetSize)}}));
        const Bytes device = rig.memory(5, 0, f.imageSize());
        Bytes held = usr;
        const std::uint32_t taken = refuse == 1 || refuse == 4 ? (refusedChunk - 1) * kWriteChunk
                                    : refuse == 5          ? std::uint32_t(chunksOf(f.presetSize) - 1) * kWriteChunk
                                                           : f.presetSize;
        std::copy_n(file.begin(), taken, held.begin() + p * f.presetSize);
        QVERIFY(device == held);
        if (refuse >= 2 && refuse <= 4) {
            // Nothing read back: the screen keeps what it showed.
            QVERIFY(imagewalk::encode(page->usr()) == f.shownOf(usr));
            return;
        }
        QVERIFY(imagewalk::encode(page->usr()) == f.shownOf(device));
        QCOMPARE(sysexShown(f, page), f.sysexText(device, p));
        if (!refuse)
            QCOMPARE(sysexShown(f, page), QStringLiteral("F0 F7 "));
    }

    // Import refuses a file of another length or none, and writes a good one into the preset the page shows
    // (not the one the device shows), then shows what the device holds, the SysEx string over text typed and
    // not applied.
    static void importWritesTheShownPresetAndReReads(const Facts &f)
    {
        QTemporaryDir dir;
        Bytes usr = f.usrImage(1);
        f.customSysex(usr, 2, {});
        Rig rig(usr, f.globImage(4));
        ScriptedChooser chooser(rig.env.messenger());
        Page *page = rig.open();
        ToastLog toasts(page);

        int shownToasts = 0;
        for (const std::uint32_t size : {f.presetSize - 1, f.presetSize + 1}) {
            chooser.openPath = writeFile(dir, QStringLiteral("wrong.") + f.extension, Bytes(size, 1));
            page->_import();
            toasts.waitFor(++shownToasts);
            QCOMPARE(toasts.last(), lengthRefused(size, f));
        }
        chooser.openPath = dir.filePath(QStringLiteral("missing.") + f.extension);
        page->_import();
        toasts.waitFor(++shownToasts);
        QVERIFY2(toasts.last().startsWith(QStringLiteral("Import failed: ")), qPrintable(toasts.last()));
        QVERIFY(rig.writes().empty());

        // The device's preset is 5; the page was moved to preset 3 before the import.
        f.showActions(page);
        kit::Dropdown *presets = findIn<kit::Dropdown>(page, f.presetChoice);
        QVERIFY(presets);
        presets->pick(2);
        rig.drain(page);
        rig.dev->clearRequests();
        typeSysex(f, page, QStringLiteral("01 02"));
        Bytes record = f.recordOf(f.usrImage(9), 0);
        f.customSysex(record, 0, Bytes{0xF0, 0xF7});
        chooser.openPath = writeFile(dir, QStringLiteral("good.") + f.extension, record);
        page->_import();
        toasts.waitFor(++shownToasts);
        QCOMPARE(toasts.last(), QStringLiteral("Imported into Preset 3"));
        QVERIFY(rig.memory(5, 2 * f.presetSize, f.presetSize) == record);
        QVERIFY(rig.memory(5, 4 * f.presetSize, f.presetSize) == f.recordOf(usr, 4));
        QCOMPARE(sysexShown(f, page), QStringLiteral("F0 F7 "));
        QCOMPARE(rig.writes(4).size(), std::size_t(0));
        QVERIFY(!page->isBusy());
    }

    // While an export or an import waits in its file dialog the page is busy: the other whole-block actions do
    // nothing, their buttons show it, and editing waits as the page says; all comes back once the dialog is
    // closed. A factory reset with its image at hand stays out too.
    static void wholeBlockActionsDoNotOverlap(const Facts &f)
    {
        TestAssetRoot assets;
        if (!f.factoryAsset.isEmpty())
            assets.put(f.factoryAsset, QByteArray(int(f.imageSize()), 1));
        Rig rig(f.usrImage(1), f.globImage(1));
        ScriptedChooser chooser(rig.env.messenger());
        Page *page = rig.open();
        f.showActions(page);
        chooser.hold = true;
        const char *const names[] = {"exportButton", "importButton", "factoryResetButton", "saveButton"};
        for (const char *dialog : {"exportButton", "importButton"}) {
            clickButton(page, QString::fromLatin1(dialog));
            rig.waitUntil([&] { return chooser.held.has_value(); });
            QVERIFY(page->isBusy());
            for (const char *name : names) {
                QPushButton *b = page->template findChild<QPushButton *>(QString::fromLatin1(name));
                if (f.factoryAsset.isEmpty() && qstrcmp(name, "factoryResetButton") == 0) {
                    QVERIFY(!b); // the page has none
                    continue;
                }
                QVERIFY2(b && !b->isEnabled(), name);
            }
            QVERIFY(f.editable(page, f.editsWhileBusy));
            const qsizetype dialogs = chooser.calls.size();
            rig.dev->clearRequests();
            page->_export();
            page->_import();
            page->_factoryReset();
            settle(20);
            QCOMPARE(chooser.calls.size(), dialogs);
            QVERIFY(rig.dev->requests().empty());
            QVERIFY(!rig.env.view().template findChild<QPushButton *>(QStringLiteral("confirmButton")));
            chooser.held->success(QCborValue(QCborValue::Null));
            chooser.held.reset();
            rig.waitUntil([page] { return !page->isBusy(); });
            for (const char *name : names) {
                if (QPushButton *b = page->template findChild<QPushButton *>(QString::fromLatin1(name)))
                    QVERIFY2(b->isEnabled(), name);
            }
            QVERIFY(f.editable(page, true));
        }
    }

    // An export sets no busy flag, its file dialog included; an import sets it only once its file passed the
    // length test. The host's chooser is a window of its own: the page's window may get the activation back only
    // after the page is idle again.
    static void clickedDialogsGiveTheFocusBackData(const Facts &f)
    {
        using dialog_focus::Close;
        QTest::addColumn<QString>("opener");
        QTest::addColumn<Close>("close");
        QTest::addColumn<bool>("withFile");
        QTest::addColumn<bool>("elsewhere"); // another window active from the chooser's answer until the page is idle
        if (!f.factoryAsset.isEmpty()) {
            const QString reset = QStringLiteral("factoryResetButton");
            QTest::newRow("factory reset, Cancel") << reset << dialog_focus::click(QStringLiteral("cancelButton")) << false << false;
            QTest::newRow("factory reset, Escape") << reset << dialog_focus::escape() << false << false;
            QTest::newRow("factory reset, tap outside") << reset << dialog_focus::tapOutside() << false << false;
        }
        const QString import = QStringLiteral("importButton");
        const QString exportButton = QStringLiteral("exportButton");
        QTest::newRow("import, chooser cancelled") << import << Close() << false << false;
        QTest::newRow("export, chooser cancelled") << exportButton << Close() << false << false;
        QTest::newRow("import, a file") << import << Close() << true << false;
        QTest::newRow("import, chooser cancelled, activated late") << import << Close() << false << true;
        QTest::newRow("export, chooser cancelled, activated late") << exportButton << Close() << false << true;
        QTest::newRow("import, a file, activated late") << import << Close() << true << true;
        if (f.calibrateButton) {
            QTest::newRow("calibration, Escape") << QStringLiteral("calibrate") << dialog_focus::escape() << false << false;
            QTest::newRow("calibration, close") << QStringLiteral("calibrate") << dialog_focus::click(QStringLiteral("Close")) << false << false;
        }
        if (f.swatch) {
            QTest::newRow("colour, Escape") << QStringLiteral("swatch") << dialog_focus::escape() << false << false;
            QTest::newRow("colour, OK") << QStringLiteral("swatch") << dialog_focus::click(QStringLiteral("confirmButton")) << false << false;
        }
    }
    // Every dialog opened with the mouse, closed any way, gives the focus back to the control clicked, not to the
    // back arrow (which Space would press, leaving the page). A file picked keeps the page busy meanwhile.
    static void clickedDialogsGiveTheFocusBack(const Facts &f)
    {
        QFETCH(QString, opener);
        QFETCH(dialog_focus::Close, close);
        QFETCH(bool, withFile);
        QFETCH(bool, elsewhere);
        QTemporaryDir dir;
        Rig rig(f.usrImage(1), f.globImage(4));
        ScriptedChooser chooser(rig.env.messenger());
        chooser.hold = elsewhere;
        if (withFile)
            chooser.openPath = writeFile(dir, QStringLiteral("good.") + f.extension, f.recordOf(f.usrImage(3), 0));
        Page *page = rig.open();
        QVERIFY(rig.activate());
        QWidget *control = nullptr;
        if (opener == QLatin1String("calibrate")) {
            control = f.calibrateButton(page);
        } else if (opener == QLatin1String("swatch")) {
            control = f.swatch(page);
        } else {
            f.showActions(page);
            control = findIn<QPushButton>(page, opener);
        }
        // A picked file is written before the page is idle again: an import that has not begun is not idle.
        const auto idle = [&] {
            return !chooser.calls.isEmpty() && !page->isBusy() && page->pendingWrites() == 0 &&
                   (!withFile || !rig.writes().empty());
        };
        if (elsewhere)
            close = dialog_focus::answeredInAnotherWindow(chooser, idle);
        else if (!close)
            close = [&](PageRig &) { rig.waitUntil(idle); };
        checkClickedOpenerTakesFocusBack(rig, page, control, close);
        QCOMPARE(rig.writes().empty(), !withFile);
    }

    // Import with its chooser cancelled, then the calibration closed with Escape, both by mouse: Space then
    // opens the calibration again instead of leaving the page.
    static void spaceAfterClickedDialogsStaysOnThePage(const Facts &f)
    {
        Rig rig(f.usrImage(1), f.globImage(4));
        ScriptedChooser chooser(rig.env.messenger());
        Page *page = rig.open();
        QVERIFY(rig.activate());
        f.showActions(page);
        checkClickedOpenerTakesFocusBack(rig, page, findIn<QPushButton>(page, QStringLiteral("importButton")),
                                         [&](PageRig &) { rig.waitUntil([&] { return !chooser.calls.isEmpty(); }); });
        QWidget *calibrate = f.calibrateButton(page);
        QVERIFY(calibrate);
        QTest::mouseClick(calibrate, Qt::LeftButton);
        dialog_focus::escape()(rig);
        rig.waitUntil([&rig] { return !rig.dialogShown(); });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        rig.waitUntil([&rig] { return rig.dialogShown(); });
        QVERIFY(page->isVisible());
        dialog_focus::escape()(rig);
        QTRY_COMPARE(QApplication::focusWidget(), calibrate);
        QVERIFY(page->isVisible());
    }

    static void fileDialogsLeaveThePageIdle(const Facts &f)
    {
        QTemporaryDir dir;
        Rig rig(f.usrImage(1), f.globImage(4));
        ScriptedChooser chooser(rig.env.messenger());
        Page *page = rig.open();
        f.showActions(page);
        ToastLog toasts(page);
        chooser.hold = true;
        clickButton(page, QStringLiteral("exportButton"));
        rig.waitUntil([&] { return chooser.held.has_value(); });
        QVERIFY(!page->isBusy());
        for (const char *name : {"saveButton", "exportButton", "importButton", "factoryResetButton"})
            QVERIFY2(buttonIs(page, name, true), name);
        rig.dev->clearRequests();
        rig.dev->load(4, 3, {101}); // the poll goes on meanwhile
        rig.pollOnce(page);
        QCOMPARE(rig.requests(SysexCodec::kRead).size(), std::size_t(1));
        QCOMPARE(page->glob().pitchStep.data, 101);
        chooser.held->success(QCborValue(QCborValue::Null));
        chooser.held.reset();
        settle(10);
        QVERIFY(toasts.isEmpty());

        // The import's dialog and a wrong length: never busy.
        clickButton(page, QStringLiteral("importButton"));
        rig.waitUntil([&] { return chooser.held.has_value(); });
        QCOMPARE(chooser.titles.last(), QStringLiteral("Import into Preset 5"));
        QVERIFY(!page->isBusy());
        QVERIFY(buttonIs(page, "factoryResetButton", true));
        const Bytes shortFile(f.presetSize - 1, 1);
        chooser.held->success(QCborValue(writeFile(dir, QStringLiteral("wrong.") + f.extension, shortFile)));
        chooser.held.reset();
        toasts.waitFor(1);
        QCOMPARE(toasts.last(), lengthRefused(f.presetSize - 1, f));
        QVERIFY(!page->isBusy());

        // A good file: busy while it is written.
        chooser.hold = false;
        chooser.openPath = writeFile(dir, QStringLiteral("good.") + f.extension, Bytes(f.presetSize, 2));
        bool busyWhileWriting = false;
        rig.dev->onWrite(5, 4 * f.presetSize, [&] { busyWhileWriting = page->isBusy(); });
        clickButton(page, QStringLiteral("importButton"));
        toasts.waitFor(2);
        QCOMPARE(toasts.last(), QStringLiteral("Imported into Preset 5"));
        QVERIFY(busyWhileWriting);
        QVERIFY(!page->isBusy());
    }
};
