/*
 * Saves one preset record from the device to a file, and loads one from a file into the device.
 * Export reads the device before asking for a path; import asks for the file, tests its length,
 * writes the block, and judges the result by both the write's status and a read-back. Both
 * coroutines take PresetFiles by value, so its texts and callbacks live across the awaits. After
 * each await they check that the page is still open before using it.
 */
#include "lib/desktop/pages/kit/preset_files.h"

#include "lib/core/platform/file_chooser.h"
#include "lib/core/usb/usb_connect.h"
#include "lib/desktop/pages/kit/busy_scope.h"
#include "lib/desktop/pages/kit/device_reads.h"
#include "lib/desktop/pages/kit/editor_page.h"
#include "lib/desktop/pages/kit/user_files.h"

#include <QDebug>
#include <QFileInfo>

#include <optional>

namespace kit {

// Presets count from 0 here and from 1 for the user: p = 0 with "tavex25-preset" and "qzc" gives
// "tavex25-preset1.qzc". A fileName callback supplies the whole name, extension included.
QString PresetFiles::suggestedName(int p) const
{
    return fileName ? fileName(p) : baseName + QString::number(p + 1) + QLatin1Char('.') + extension;
}

QString PresetFiles::nameOf(int p) const
{
    return presetName ? presetName(p) : QString::number(p + 1);
}

QString PresetFiles::withExtension(const QString &path) const
{
    return kit::withExtension(path, extension);
}

namespace {

const QString kStale = QStringLiteral(", but reading it back failed: the values shown may be stale.");

} // namespace

QCoro::Task<void> exportPreset(EditorPage *page, PresetFiles files, int p)
{
    if (page->isBusy())
        co_return;
    // Becomes null when the page is destroyed, which the raw pointer cannot tell after an await.
    QPointer<EditorPage> self(page);
    // A local of the coroutine, so the scope ends on every way out, early returns and exceptions
    // included.
    std::optional<BusyScope> busy;
    if (files.busyWhileChoosing)
        busy.emplace(page);
    const QString n = files.nameOf(p);
    try {
        // Records lie end to end: preset 2 with a size of 512 starts at 1024.
        const auto bytes = co_await readOrNothing(page->_conn(), files.region, std::uint32_t(p * files.size),
                                                  std::int64_t(files.size));
        if (!EditorPage::stillOpen(self))
            co_return;
        if (!bytes) {
            page->_toast(files.texts.readFailed, Toast::Kind::Failure);
            co_return;
        }
        const QStringList extensions(files.extension);
        const auto path =
            co_await chooserOf(page).saveFile(files.texts.exportTitle.arg(n), files.suggestedName(p), extensions);
        // No path means the user chose none; that ends the export without a message.
        if (!EditorPage::stillOpen(self) || !path)
            co_return;
        writeFile(files.withExtension(*path), *bytes);
        page->_toast(files.texts.exported.arg(n));
    } catch (const std::exception &e) {
        if (EditorPage::stillOpen(self))
            page->_toast(QStringLiteral("Export failed: ") + QString::fromUtf8(e.what()), Toast::Kind::Failure);
    }
}

QCoro::Task<void> importPreset(EditorPage *page, PresetFiles files, int p)
{
    if (page->isBusy())
        co_return;
    QPointer<EditorPage> self(page);
    std::optional<BusyScope> busy;
    if (files.busyWhileChoosing)
        busy.emplace(page);
    const QString n = files.nameOf(p);
    try {
        const QStringList extensions(files.extension);
        // Calling arg() on an empty string makes Qt warn about a missing place marker, so an empty
        // title is passed on as it is.
        const QString title = files.texts.importTitle.isEmpty() ? QString() : files.texts.importTitle.arg(n);
        const auto file = co_await chooserOf(page).openFile(title, extensions);
        if (!EditorPage::stillOpen(self) || !file)
            co_return;
        // The size test uses the file's size on disk: a file of another size is never read.
        const QFileInfo info(file->path);
        // Thrown to the handler below, which shows it after "Import failed: ".
        if (!info.isFile())
            throw FileError(QStringLiteral("Cannot read %1").arg(file->path).toStdString());
        if (info.size() != qint64(files.size)) {
            page->_toast(files.texts.sizeError.arg(info.size()).arg(files.size), Toast::Kind::Failure);
            co_return;
        }
        const Bytes bytes = readFile(file->path, qint64(files.size));
        // The file may change between the size test and the read, so the bytes actually read are
        // measured too; a record of the wrong length must not reach the device.
        if (bytes.size() != files.size) {
            page->_toast(files.texts.sizeError.arg(bytes.size()).arg(files.size), Toast::Kind::Failure);
            co_return;
        }
        // Without busyWhileChoosing the page turns busy only here, once the file is accepted and
        // before the device is written.
        if (!busy)
            busy.emplace(page);
        const std::uint32_t address = std::uint32_t(p * files.size);
        const bool written = co_await page->_writeBlock(files.region, address, bytes);
        if (!EditorPage::stillOpen(self))
            co_return;
        // Also after a failed write: some chunks may have been taken, so show what the device now holds.
        const ReadBack readBack = co_await files.readBack();
        if (!EditorPage::stillOpen(self))
            co_return;
        const bool reread = readBack.complete();
        // A write taken by a status meant for the one before it: the device lacks what the read shows.
        const bool ok = written && readBack.agrees(files.region, address, bytes);
        // agrees() passes bytes that no read covered, so after an incomplete read-back ok means
        // only that nothing contradicted the write. The callback then puts the written bytes into
        // the model and the stale warning is left out; without it, success is reported with the
        // warning.
        if (ok && !reread && files.applyWritten) {
            files.applyWritten(bytes);
            page->_toast(files.texts.imported.arg(n));
        } else if (ok) {
            // Reached by a refused write and by a read-back that differs from the file alike; the
            // text depends only on whether the reads were complete.
            page->_toast(reread ? files.texts.imported.arg(n) : files.texts.imported.arg(n) + kStale);
        } else {
            page->_toast(reread ? QStringLiteral("Import failed")
                                : QStringLiteral("Import failed, and reading the device back failed too: the values "
                                                 "shown may be stale."),
                         Toast::Kind::Failure);
        }
    } catch (const std::exception &e) {
        if (EditorPage::stillOpen(self))
            page->_toast(QStringLiteral("Import failed: ") + QString::fromUtf8(e.what()), Toast::Kind::Failure);
    }
}

} // namespace kit
