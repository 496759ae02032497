#pragma once

#include "lib/desktop/pages/kit/midi_monitor.h"
#include "lib/desktop/pages/kit/sysex_field.h"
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

// The whole-block actions of a keyboard page of eight preset records (factory reset, preset files), checked the
// same way on every such page from a short description of it.

// What the checks need to know of one page.
template <typename Page>
struct PresetPageFacts {
    QString name;                // "tavex25": the files' and the pictures' stem
    QString extension;           // "qzc"
    QString factoryAsset;        // "assets/bin/TVXF.bin"
    std::uint32_t presetSize;    // one record: a preset file's length
    int goodFactorySize;         // a factory image the page takes: the eight records, or more
    QString presetChoice;        // the object name of the shown preset's drop-down
    std::function<Bytes(unsigned seed)> usrImage;       // the eight records, valid
    std::function<Bytes(std::uint8_t preset)> globImage; // the global block showing that preset byte
    // A control of the records that can send a SysEx string: where it sits in record p, the type byte that makes
    // it do so, and how far past that byte the string's length byte is (the string follows).
    std::function<std::uint32_t(std::uint32_t p)> sysexControl;
    std::uint8_t customType;
    std::uint32_t stringAt;
    // Shows that control of the shown record; its field.
    std::function<kit::SysExField *(Page *)> sysexField;
    // Shows the buttons of the whole-block actions and the preset drop-down.
    std::function<void(Page *)> showActions = [](Page *) {};

    std::uint32_t imageSize() const { return 8 * presetSize; }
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
    Bytes recordOf(const Bytes &usr, std::uint32_t p) const
    {
        return Bytes(usr.begin() + p * presetSize, usr.begin() + (p + 1) * presetSize);
    }
};

template <typename Rig, typename Page>
struct PresetPageChecks {
    using Facts = PresetPageFacts<Page>;

    static QString lengthRefused(std::uint32_t size, const Facts &f)
    {
        return QStringLiteral("File format error (%1 B, expected %2)").arg(size).arg(f.presetSize);
    }

    static void factoryResetData(const Facts &f)
    {
        factoryResetRows(f.factoryAsset, int(f.imageSize()), f.goodFactorySize, false);
    }
    // The reset writes the records alone, never commits them, keeps the page busy meanwhile and shows what the
    // device holds afterwards: the shown SysEx string too, over text typed and not applied.
    static void factoryReset(const Facts &f)
    {
        QFETCH(int, imageSize);
        QFETCH(bool, refuseWrite);
        QFETCH(bool, failReadBack);
        QFETCH(QString, message);
        QFETCH(bool, written);
        TestAssetRoot assets;
        Bytes image = f.usrImage(7);
        f.customSysex(image, 1, Bytes{0xF0, 0xF7});
        assets.putSized(f.factoryAsset, image, imageSize, 0x11);
        Bytes before = f.usrImage(1);
        f.customSysex(before, 1, {});
        Rig rig(before, f.globImage(1));
        Page *page = rig.open();
        kit::SysExField *field = f.sysexField(page);
        QVERIFY(field);
        field->editor()->setPlainText(QStringLiteral("01 02"));
        f.showActions(page);
        ToastLog toasts(page);
        if (refuseWrite)
            rig.dev->failRequest(SysexCodec::kWrite, 5, 1);
        if (failReadBack)
            rig.dev->failRequest(SysexCodec::kRead, 5, 1);
        rig.dev->clearRequests();
        rig.dev->faults.delayMs = 5;
        answerFactoryReset(rig, page, "confirmButton", f.name + QStringLiteral("-reset-confirm"));
        if (imageSize >= int(f.imageSize())) {
            // Busy: the action buttons are disabled, editing is not.
            rig.waitUntil([page] { return page->isBusy(); }, 1000);
            for (const char *name :
                 {"saveButton", "exportButton", "importButton", "factoryResetButton", "calibrateButton"})
                QVERIFY2(!findIn<QPushButton>(page, QString::fromLatin1(name))->isEnabled(), name);
            QVERIFY(!page->monitor()->clearButton()->isEnabled());
            QVERIFY(findIn<kit::Dropdown>(page, f.presetChoice)->isEnabled());
        }
        toasts.waitForAny();
        QCOMPARE(toasts.first(), message);
        QVERIFY(!page->isBusy());
        QVERIFY(findIn<QPushButton>(page, QStringLiteral("saveButton"))->isEnabled());
        const bool wrote = !rig.writes(5).empty() && !refuseWrite;
        QCOMPARE(wrote, written);
        QCOMPARE(rig.writes(4).size(), std::size_t(0));
        QCOMPARE(rig.dev->commits(5), 0);
        if (written) {
            QVERIFY(rig.memory(5, 0, f.imageSize()) == image);
            const bool shown = imagewalk::encode(page->usr()) == image;
            QCOMPARE(shown, !failReadBack);
            if (!failReadBack)
                QCOMPARE(f.sysexField(page)->editor()->toPlainText(), QStringLiteral("F0 F7 "));
        }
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
        QVERIFY(rig.writes().empty());
        QVERIFY(!page->isBusy());
    }

    static void exportData()
    {
        QTest::addColumn<int>("presetByte");
        QTest::addColumn<int>("shown"); // the preset named, 1..8
        QTest::newRow("preset 7") << 6 << 7;
        QTest::newRow("byte above seven") << 9 << 8;
    }
    // Export saves the shown record as the device holds it; a path that cannot be written is reported, never
    // "Exported".
    static void exportWritesTheShownRecord(const Facts &f)
    {
        QFETCH(int, presetByte);
        QFETCH(int, shown);
        QTemporaryDir dir;
        Rig rig(f.usrImage(1), f.globImage(std::uint8_t(presetByte)));
        ScriptedChooser chooser(rig.env.messenger());
        Page *page = rig.open();
        ToastLog toasts(page);
        chooser.savePath = dir.filePath(QStringLiteral("mine"));
        page->_export();
        toasts.waitForAny();
        QCOMPARE(toasts.last(), QStringLiteral("Exported Preset %1").arg(shown));
        QCOMPARE(chooser.calls.last(),
                 QStringLiteral("saveFile:%1-preset%2.%3").arg(f.name).arg(shown).arg(f.extension));
        QFile file(dir.filePath(QStringLiteral("mine.") + f.extension));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(toBytes(file.readAll()) == rig.memory(5, std::uint32_t(shown - 1) * f.presetSize, f.presetSize));

        chooser.savePath = dir.filePath(QStringLiteral("no/such/folder/x.") + f.extension.toUpper());
        page->_export();
        toasts.waitFor(2);
        QVERIFY2(toasts.last().startsWith(QStringLiteral("Export failed: ")), qPrintable(toasts.last()));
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
        findIn<kit::Dropdown>(page, f.presetChoice)->pick(2);
        rig.drain(page);
        rig.dev->clearRequests();
        f.sysexField(page)->editor()->setPlainText(QStringLiteral("01 02"));
        Bytes record = f.recordOf(f.usrImage(9), 2);
        f.customSysex(record, 0, Bytes{0xF0, 0xF7});
        chooser.openPath = writeFile(dir, QStringLiteral("good.") + f.extension, record);
        page->_import();
        toasts.waitFor(++shownToasts);
        QCOMPARE(toasts.last(), QStringLiteral("Imported into Preset 3"));
        QVERIFY(rig.memory(5, 2 * f.presetSize, f.presetSize) == record);
        QVERIFY(rig.memory(5, 4 * f.presetSize, f.presetSize) == f.recordOf(usr, 4));
        QCOMPARE(f.sysexField(page)->editor()->toPlainText(), QStringLiteral("F0 F7 "));
        QCOMPARE(rig.writes(4).size(), std::size_t(0));
        QVERIFY(!page->isBusy());
    }

    // An export sets no busy flag, its file dialog included; an import sets it only once its file passed the
    // length test.
    static void fileDialogsLeaveThePageIdle(const Facts &f)
    {
        QTemporaryDir dir;
        Rig rig(f.usrImage(1), f.globImage(4));
        ScriptedChooser chooser(rig.env.messenger());
        Page *page = rig.open();
        f.showActions(page);
        ToastLog toasts(page);
        chooser.hold = true;
        QTest::mouseClick(findIn<QPushButton>(page, QStringLiteral("exportButton")), Qt::LeftButton);
        rig.waitUntil([&] { return chooser.held.has_value(); });
        QVERIFY(!page->isBusy());
        for (const char *name : {"saveButton", "exportButton", "importButton", "factoryResetButton"})
            QVERIFY2(findIn<QPushButton>(page, QString::fromLatin1(name))->isEnabled(), name);
        rig.dev->clearRequests();
        rig.dev->load(4, 3, {101}); // the poll goes on meanwhile
        page->_poll();
        rig.waitUntil([page] { return !page->isPolling(); });
        QCOMPARE(rig.requests(SysexCodec::kRead).size(), std::size_t(1));
        QCOMPARE(page->glob().pitchStep.data, 101);
        chooser.held->success(QCborValue(QCborValue::Null));
        chooser.held.reset();
        settle(10);
        QVERIFY(toasts.isEmpty());

        // The import's dialog and a wrong length: never busy.
        QTest::mouseClick(findIn<QPushButton>(page, QStringLiteral("importButton")), Qt::LeftButton);
        rig.waitUntil([&] { return chooser.held.has_value(); });
        QCOMPARE(chooser.titles.last(), QStringLiteral("Import into Preset 5"));
        QVERIFY(!page->isBusy());
        QVERIFY(findIn<QPushButton>(page, QStringLiteral("factoryResetButton"))->isEnabled());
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
        QTest::mouseClick(findIn<QPushButton>(page, QStringLiteral("importButton")), Qt::LeftButton);
        toasts.waitFor(2);
        QCOMPARE(toasts.last(), QStringLiteral("Imported into Preset 5"));
        QVERIFY(busyWhileWriting);
        QVERIFY(!page->isBusy());
    }
};
