/*
 * Moves a preset's pattern between the model and a MIDI file. Export turns the pattern into bytes
 * and saves them where the user chooses; import reads a file, takes its first track with notes and
 * passes the resulting block to storeBlock(), which writes it to the device and then commits it.
 * The page can close during any wait, so each function holds a QPointer to it and asks stillOpen()
 * before using the page again.
 */
#include "lib/desktop/pages/tavex37/tavex37_pattern_files.h"

#include "lib/core/devices/tavex37/tavex37_pattern_midi.h"
#include "lib/core/platform/file_chooser.h"
#include "lib/core/usb/usb_connect.h"
#include "lib/desktop/pages/kit/busy_scope.h"
#include "lib/desktop/pages/kit/user_files.h"
#include "lib/desktop/pages/tavex37/tavex37_model_host.h"

#include <QDebug>
#include <QPointer>

#include <array>

namespace {

using Page = Tavex37ModelHost;
using kit::Toast;

// Indexed by the value of the mode in modeName(), so the order has to follow that enum.
const std::array<QString, 3> kModeNames{QStringLiteral("Drum"), QStringLiteral("Key"), QStringLiteral("Live")};
const QString kExtension = QStringLiteral("mid");

QString modeName(tavex37midi::Mode mode)
{
    return kModeNames[std::size_t(mode)];
}

bool isPreset(int p)
{
    return p >= 0 && p < Tavex37UsrData::kPresets;
}

} // namespace

QCoro::Task<void> Tavex37PatternFiles::_exportMid(int mode, int preset)
{
    if (!isPreset(preset))
        co_return;
    QPointer<Page> self(m_page);
    const tavex37midi::Mode m = tavex37midi::modeOf(mode);
    const QString name = modeName(m);
    // Built before the dialog: the pattern as it was when the user asked.
    const Bytes bytes = tavex37midi::exportFile(m_page->usr().presets[std::size_t(preset)], m);
    try {
        const auto path = co_await kit::chooserOf(m_page).saveFile(
            QStringLiteral("Export ") + name + QStringLiteral(" pattern"),
            QStringLiteral("tavex37-") + name.toLower() + QLatin1Char('.') + kExtension, QStringList(kExtension));
        if (!path)
            co_return;
        // Needs only the path and the bytes built earlier, so the file is written even if the page
        // closed during the dialog; just the message depends on the page.
        writeFile(kit::withExtension(*path, kExtension), bytes);
        if (Page::stillOpen(self))
            self->_toast(QStringLiteral("Exported ") + name + QStringLiteral(" pattern"));
    } catch (const std::exception &e) {
        if (Page::stillOpen(self))
            self->_toast(QStringLiteral("Export failed: ") + QString::fromUtf8(e.what()), Toast::Kind::Failure);
    }
}

QCoro::Task<void> Tavex37PatternFiles::_importMid(int mode, int preset)
{
    if (!isPreset(preset))
        co_return;
    QPointer<Page> self(m_page);
    const tavex37midi::Mode m = tavex37midi::modeOf(mode);
    std::optional<SmfData> data;
    try {
        const auto file = co_await kit::chooserOf(m_page).openFile(QString(), QStringList(kExtension));
        if (!Page::stillOpen(self) || !file || file->path.isEmpty())
            co_return;
        data = SmfReader::read(kit::readUserFile(file->path, kFileLimit));
    } catch (const std::exception &e) {
        if (Page::stillOpen(self))
            self->_toast(QStringLiteral("Import failed: ") + QString::fromUtf8(e.what()), Toast::Kind::Failure);
        co_return;
    }
    // A file cut inside an event changes nothing.
    if (!data)
        co_return;
    const SmfTrack notes = data->firstNoteTrack();
    if (notes.empty()) {
        self->_toast(QStringLiteral("No notes found in file"), Toast::Kind::Failure);
        co_return;
    }
    // Looked up after the dialog, so the loaded flag tested is the one that holds when the write
    // is about to start.
    Tavex37Usr &target = self->usr().presets[std::size_t(preset)];
    // Its cells carry no addresses until the record was read.
    if (!target.loaded)
        co_return;

    // Lives to the end of the function, and so spans the write, the commit and any reading back.
    const kit::BusyScope busy(self);
    const Stored stored = co_await storeBlock(self, preset, tavex37midi::importBlock(target, m, notes));
    if (!Page::stillOpen(self))
        co_return;
    // Needed after a failure as well: storeBlock() may have read the preset again or cleared its
    // loaded flag.
    self->rebuild();
    switch (stored) {
    case Stored::Committed:
        self->_toast(QStringLiteral("Imported %1 notes").arg(notes.size()));
        break;
    case Stored::CommitFailed:
        self->_toast(QStringLiteral("Import save failed"), Toast::Kind::Failure);
        break;
    case Stored::WriteFailed:
        self->_toast(QStringLiteral("Import write failed"), Toast::Kind::Failure);
        break;
    case Stored::WriteFailedUnread:
        self->_toast(QStringLiteral("Import write failed, and reading the pattern back failed too"),
                     Toast::Kind::Failure);
        break;
    }
}

// Works in two steps, write and commit, and the result names the one that failed. An exception in
// either counts as a plain failure, so a write that throws still gets the preset read back.
QCoro::Task<Tavex37PatternFiles::Stored> Tavex37PatternFiles::storeBlock(Page *page, int preset, Tavex37SeqBlock block)
{
    QPointer<Page> self(page);
    bool written = false;
    try {
        written = co_await page->_writeBlock(Tavex37UsrData::kRegion, block.address, std::move(block.bytes));
    } catch (const std::exception &e) {
        qDebug().noquote() << "pattern block write failed:" << e.what();
    }
    // With the page gone nothing more is sent: a block already written is reported as not
    // committed. _importMid() makes the same check and shows no message then.
    if (!Page::stillOpen(self))
        co_return written ? Stored::CommitFailed : Stored::WriteFailed;
    if (!written) {
        // Some chunks may have landed: show what the device holds now.
        const bool reread = co_await page->_loadPreset(preset);
        if (reread)
            co_return Stored::WriteFailed;
        // Neither the old nor the new pattern can be taken for what the device holds. With the
        // flag cleared, a later import stops at its own check and the global panel disables the
        // preset's rows.
        if (Page::stillOpen(self))
            self->usr().presets[std::size_t(preset)].loaded = false;
        co_return Stored::WriteFailedUnread;
    }
    bool committed = false;
    try {
        committed = co_await page->_conn().flashSave0(Tavex37UsrData::kRegion);
    } catch (const std::exception &e) {
        qDebug().noquote() << "pattern commit failed:" << e.what();
    }
    // No check of the page is needed after this last wait, as only the local result is used.
    co_return committed ? Stored::Committed : Stored::CommitFailed;
}
