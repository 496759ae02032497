#pragma once

#include "lib/core/bytes.h"
#include "lib/core/devices/oskel/oskel_windows.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class OskelFileHost;

// One kind of Oskel file: a raw copy of a window of the box's memory, no header. An import takes a file of at
// least the window's length and writes its first bytes there.
struct OskelFileKind {
    const char *extension;
    const char *prefix;     // of the suggested name
    OskelWindow window;
    const char *importBusy; // the overlay's text while an import writes
};

namespace oskelfiles {

// The patch buffer's first 7208 bytes: name, flags, cab head, volume, impulse response and EQ block.
inline constexpr OskelFileKind kPreset{"oskp", "OskelPreset", {5, 0, 7208}, "Importing…"};
inline constexpr OskelFileKind kEq{"oskq", "OskelEQ", oskel::kEqBlock, "Importing…"};
inline constexpr OskelFileKind kAll{"oska", "OskelAll", oskel::kPresetStore, "Importing all…"};
inline constexpr auto kFactoryImage = "assets/bin/OSKF.bin";

// prefix_stamp.extension
QString suggestedName(const OskelFileKind &kind, const QString &stamp);

// The menu's actions.
QCoro::Task<void> _exportPreset(OskelFileHost *page);
QCoro::Task<void> _exportEq(OskelFileHost *page);
QCoro::Task<void> _exportAll(OskelFileHost *page);
QCoro::Task<void> _importPreset(OskelFileHost *page);
QCoro::Task<void> _importEq(OskelFileHost *page);
QCoro::Task<void> _importAll(OskelFileHost *page);
QCoro::Task<void> _factoryReset(OskelFileHost *page);

// Offers the bytes for saving under the suggested name; says where they went.
QCoro::Task<void> _saveFile(OskelFileHost *page, const OskelFileKind &kind, Bytes bytes);
// The chosen file's first bytes, as many as the kind's window (the rest of the file is not read); none when
// nothing was chosen or the name lacks the extension. Throws what reading the file throws.
QCoro::Task<std::optional<Bytes>> _pickFile(OskelFileHost *page, const OskelFileKind &kind);
// Erases the preset store sector by sector; false at the first sector the box refuses.
QCoro::Task<bool> _eraseAll(OskelFileHost *page);

} // namespace oskelfiles
