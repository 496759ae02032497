#pragma once

#include "lib/core/bytes.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>

namespace kit {

class EditorPage;

// A page's one-preset files: preset p is the raw record of `size` bytes at p times size in its region.
struct PresetFiles {
    std::uint8_t region = 5;
    std::size_t size = 0;
    QString baseName;  // "tavex25-preset": the suggested name is baseName + n + "." + extension
    QString extension; // "qzc"
    // Re-reads the preset records; true when the read gave bytes.
    std::function<QCoro::Task<bool>()> readBack;
    // When set, a read-back that fails after a good write puts the written bytes into the model instead.
    std::function<void(const Bytes &written)> applyWritten;

    QString suggestedName(int p) const;
    // The chosen path with the extension appended unless it already ends in it, in any case.
    QString withExtension(const QString &path) const;
};

// Reads preset p from the device and saves it where the user chooses.
QCoro::Task<void> exportPreset(EditorPage *page, PresetFiles files, int p);
// Loads a file the user chooses into preset p and re-reads the records (busy meanwhile); after a failed write
// too, since the chunks before the failure are written.
QCoro::Task<void> importPreset(EditorPage *page, PresetFiles files, int p);

} // namespace kit
