/*
 * Copies windows of the box's memory to files, writes such files back, and restores the factory
 * presets. An export reads a window and then saves it; an import picks a file, erases first if it
 * covers the whole store, writes, and reads back to compare. These are coroutines during which the
 * page can be closed, so they hold it in a QPointer and test it after a wait before touching it
 * again. The outcome reaches the user as a toast.
 */
#include "lib/desktop/pages/oskel/oskel_files.h"

#include "lib/core/platform/file_chooser.h"
#include "lib/core/platform/file_stamp.h"
#include "lib/core/usb/usb_connect.h"
#include "lib/desktop/pages/kit/factory_reset.h"
#include "lib/desktop/pages/oskel/oskel_file_host.h"
#include "lib/desktop/platform_services.h"

#include <QDebug>
#include <QPointer>

#include <functional>

namespace oskelfiles {

namespace {

using PagePointer = QPointer<OskelFileHost>;

const QString kStale = QStringLiteral(", but reading it back failed: the values shown may be stale.");

// Throws instead of returning null. _saveFile calls it inside its own try, while _pickFile leaves
// the exception to importFile.
FileChooser &chooserOf(OskelFileHost *page)
{
    PlatformServices *services = PlatformServices::of(page);
    if (!services)
        throw FileError("No file chooser");
    return services->files();
}

bool open(const PagePointer &page)
{
    return kit::EditorPage::stillOpen(page);
}

// Keeps a reference to `kind` across its waits, so the caller must pass one that outlives the
// task, as the constants used below do. With `busy` both the read and the save run inside the
// overlay's action.
QCoro::Task<void> exportFile(OskelFileHost *page, const OskelFileKind &kind, bool busy)
{
    PagePointer self(page);
    // Named: GCC 12 destroys a lambda temporary inside a co_await expression twice.
    const std::function<QCoro::Task<void>()> readAndSave = [self, &kind]() -> QCoro::Task<void> {
        // The captures live in the readAndSave object, not in this coroutine's own frame. They
        // stay valid because exportFile keeps that object until the await has finished.
        const auto bytes = co_await self->readWindow(kind.window);
        if (!open(self))
            co_return;
        // A failed read ends here, before a save dialog opens.
        if (!bytes) {
            self->_toast(QStringLiteral("Read failed"), kit::Toast::Kind::Failure);
            co_return;
        }
        co_await _saveFile(self, kind, *bytes);
    };
    try {
        if (busy)
            co_await page->_runBusy(QStringLiteral("Exporting…"), readAndSave);
        else
            co_await readAndSave();
    } catch (const std::exception &e) {
        if (open(self))
            self->_toast(QStringLiteral("Export failed: ") + QString::fromUtf8(e.what()), kit::Toast::Kind::Failure);
    }
}

// Writes the file's bytes over the window; the whole store is erased first. Then reads back what the box
// shows and says how it ended.
QCoro::Task<void> writeImport(PagePointer self, const OskelFileKind &kind, Bytes bytes)
{
    const OskelWindow &w = kind.window;
    // The start address alone decides the flow: a match with the preset store means erasing first
    // and reloading everything afterwards, anything else means a patch refresh and a reload of the
    // patch buffer.
    const bool wholeStore = w.address == oskel::kPresetStore.address;
    if (wholeStore && !co_await _eraseAll(self)) {
        // _eraseAll also returns false when the page was closed, hence the test before the toast.
        // Nothing is written after a failed erase, but sectors already erased stay so.
        if (open(self))
            self->_toast(QStringLiteral("Erase failed"), kit::Toast::Kind::Failure);
        co_return;
    }
    if (!open(self))
        co_return;
    const QString failed = wholeStore ? QStringLiteral("Write failed") : QStringLiteral("Import failed");
    const bool ok = co_await self->_writeBlock(w.region, w.address, bytes);
    if (!open(self))
        co_return;
    if (!ok) {
        self->_toast(failed, kit::Toast::Kind::Failure);
        co_return;
    }
    // Sent before the read-back and not waited for. The whole-store path sends no refresh code
    // from here.
    if (!wholeStore)
        self->_refresh(OskelRefresh::Patch);
    // Not a conditional of two co_awaits: GCC 12 destroys the result of such an expression twice.
    kit::ReadBack reread;
    if (wholeStore)
        reread = co_await self->_reloadAll();
    else
        reread = co_await self->_reloadPatch();
    // From here, bytes that disagree count as a failed write, while a read-back that agrees but is
    // incomplete still counts as imported, with a warning added.
    if (!open(self))
        co_return;
    // A write taken by a status meant for the one before it: the box lacks what the read shows.
    if (!reread.agrees(w.region, w.address, bytes)) {
        self->_toast(failed, kit::Toast::Kind::Failure);
        co_return;
    }
    // Never "Imported" over values the box may no longer hold.
    self->_toast(reread.complete() ? QStringLiteral("Imported") : QStringLiteral("Imported") + kStale,
                 reread.complete() ? kit::Toast::Kind::Info : kit::Toast::Kind::Failure);
}

// Checks everything it can about the file before the box is touched, then runs writeImport under
// the busy overlay. Exceptions from picking and from writing both end in the same toast.
QCoro::Task<void> importFile(OskelFileHost *page, const OskelFileKind &kind)
{
    PagePointer self(page);
    try {
        const auto bytes = co_await _pickFile(page, kind);
        if (!open(self) || !bytes)
            co_return;
        // A short file is refused before any erase or write. _pickFile has already cut longer
        // ones, so past this test the size equals the window's length exactly.
        if (std::int64_t(bytes->size()) < kind.window.length) {
            self->_toast(QStringLiteral("File too small"), kit::Toast::Kind::Failure);
            co_return;
        }
        const Bytes data = *bytes;
        // This lambda is no coroutine: it hands copies of the pointer and the bytes to
        // writeImport, whose own frame keeps them across its waits.
        const std::function<QCoro::Task<void>()> write = [self, &kind, data]() { return writeImport(self, kind, data); };
        co_await self->_runBusy(QString::fromUtf8(kind.importBusy), write);
    } catch (const std::exception &e) {
        if (open(self))
            self->_toast(QStringLiteral("Import failed: ") + QString::fromUtf8(e.what()), kit::Toast::Kind::Failure);
    }
}

} // namespace

QString suggestedName(const OskelFileKind &kind, const QString &stamp)
{
    return QString::fromLatin1(kind.prefix) + QLatin1Char('_') + stamp + QLatin1Char('.') +
           QString::fromLatin1(kind.extension);
}

// Like the five wrappers after it, this is no coroutine; it passes on the task of the shared
// function, which differs only by the kind.
QCoro::Task<void> _exportPreset(OskelFileHost *page)
{
    return exportFile(page, kPreset, false);
}

QCoro::Task<void> _exportEq(OskelFileHost *page)
{
    return exportFile(page, kEq, false);
}

// The only export that runs under the busy overlay.
QCoro::Task<void> _exportAll(OskelFileHost *page)
{
    return exportFile(page, kAll, true);
}

QCoro::Task<void> _importPreset(OskelFileHost *page)
{
    return importFile(page, kPreset);
}

QCoro::Task<void> _importEq(OskelFileHost *page)
{
    return importFile(page, kEq);
}

QCoro::Task<void> _importAll(OskelFileHost *page)
{
    return importFile(page, kAll);
}

// Handles its own exceptions, so a failure while saving is reported here and not a second time by
// exportFile.
QCoro::Task<void> _saveFile(OskelFileHost *page, const OskelFileKind &kind, Bytes bytes)
{
    PagePointer self(page);
    try {
        const auto path = co_await chooserOf(page).saveBytes(QStringLiteral("Export"),
                                                             suggestedName(kind, fileTimeStampNow()), std::move(bytes));
        // A missing or empty path means nothing to report, so the export ends without a message.
        if (open(self) && path && !path->isEmpty())
            self->_toast(QStringLiteral("Saved to ") + *path);
    } catch (const std::exception &e) {
        if (open(self))
            self->_toast(QStringLiteral("Export failed: ") + QString::fromUtf8(e.what()), kit::Toast::Kind::Failure);
    }
}

// Returns nothing when the page closed, no file was chosen or the ending is wrong; only the last
// shows a toast. Exceptions pass on to the caller.
QCoro::Task<std::optional<Bytes>> _pickFile(OskelFileHost *page, const OskelFileKind &kind)
{
    PagePointer self(page);
    const auto file = co_await chooserOf(page).openFile(QStringLiteral("Import"));
    if (!open(self) || !file)
        co_return std::nullopt;
    const QString ending = QLatin1Char('.') + QString::fromLatin1(kind.extension);
    // Only the file's name is lowercased, so the kind's extension has to be lowercase itself to
    // match.
    if (!file->name.toLower().endsWith(ending)) {
        self->_toast(QStringLiteral("Pick a ") + ending + QStringLiteral(" file"), kit::Toast::Kind::Failure);
        co_return std::nullopt;
    }
    Bytes bytes = readFile(file->path, kind.window.length);
    // Bytes beyond the window are dropped, so an oversized file is imported by its leading part.
    // Short files pass through and are refused by importFile.
    if (std::int64_t(bytes.size()) > kind.window.length)
        bytes.resize(std::size_t(kind.window.length));
    co_return bytes;
}

// Erases the store sector by sector, each waiting for the one before, and stops at the first
// failure. False can also mean that the page was closed, so callers must test that before using
// it.
QCoro::Task<bool> _eraseAll(OskelFileHost *page)
{
    PagePointer self(page);
    for (int k = 0; k < oskel::kSectorCount; ++k) {
        const bool ok = co_await self->_conn().flashErase(oskel::sectorAddress(k));
        if (!open(self) || !ok)
            co_return false;
    }
    co_return true;
}

QCoro::Task<void> _factoryReset(OskelFileHost *page)
{
    PagePointer self(page);
    const OskelWindow &store = oskel::kPresetStore;
    kit::FactoryReset reset;
    reset.asset = QString::fromLatin1(kFactoryImage);
    // A single part spans the whole preset store, the same window that _eraseAll clears.
    reset.parts = {{store.region, store.address, 0, std::size_t(store.length)}};
    reset.title = QStringLiteral("Restore factory IR?");
    reset.body = QStringLiteral("Overwrites ALL presets with the factory defaults (OSKF.bin).");
    reset.confirmLabel = QStringLiteral("Restore");
    reset.prepare = [self]() { return _eraseAll(self); };
    reset.readBack = [self]() { return self->_reloadAll(); };
    reset.invalidText = QStringLiteral("Factory data invalid");
    reset.failedText = QStringLiteral("Write failed");
    reset.doneText = QStringLiteral("Factory restored");
    // The kit's flow sets the busy flag once confirmed; the overlay says what runs.
    page->setBusyLabel(QStringLiteral("Restoring…"));
    co_await kit::runFactoryReset(page, std::move(reset));
    // The label was set before the user confirmed, so it has to be cleared after a declined
    // restore as well.
    if (open(self))
        self->setBusyLabel(QString());
}

} // namespace oskelfiles
