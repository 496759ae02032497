#pragma once

#include "lib/core/bytes.h"
#include "lib/desktop/pages/kit/read_back.h"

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
    // The pad pages keep the page busy through the whole action, the file dialog included, so that no two
    // whole-block actions overlap; elsewhere an export sets no busy flag and an import sets it only once its
    // file has passed the length test.
    bool busyWhileChoosing = false;
    // Re-reads the preset records and shows them; what the reads gave, to check the import against.
    std::function<QCoro::Task<ReadBack>()> readBack;
    // The page's texts; %1 is the preset's number (and, for the size error, %1 the file's size, %2 the
    // record's).
    struct Texts {
        QString exportTitle = QStringLiteral("Export Preset %1");
        QString exported = QStringLiteral("Exported Preset %1");
        QString readFailed = QStringLiteral("Export failed: could not read config");
        QString importTitle = QStringLiteral("Import into Preset %1"); // empty: the open dialog has no title
        QString imported = QStringLiteral("Imported into Preset %1");
        QString sizeError = QStringLiteral("File format error (%1 B, expected %2)");

        // The pad pages' wording.
        static Texts padPages()
        {
            return {QStringLiteral("Export preset %1"), QStringLiteral("Exported preset %1"),
                    QStringLiteral("Export failed: could not read preset"), QString(),
                    QStringLiteral("Imported into preset %1"), QStringLiteral("File format error (%1 bytes, expected %2)")};
        }
    };
    Texts texts;
    // What fills %1 of the texts for preset p (none: its number, p + 1) and its suggested file name (none:
    // baseName + (p + 1) + "." + extension).
    std::function<QString(int p)> presetName;
    std::function<QString(int p)> fileName;
    // When set, a read-back that fails after a good write puts the written bytes into the model instead.
    std::function<void(const Bytes &written)> applyWritten;

    QString suggestedName(int p) const;
    QString nameOf(int p) const;
    // The chosen path with the extension appended unless it already ends in it, in any case.
    QString withExtension(const QString &path) const;
};

// Whole-block actions: each does nothing while the page is busy (its action buttons then show disabled) and
// holds the busy flag as `busyWhileChoosing` says.
// Reads preset p from the device and saves it where the user chooses.
QCoro::Task<void> exportPreset(EditorPage *page, PresetFiles files, int p);
// Loads a file the user chooses into preset p and re-reads the records, also after a failed write; a
// read-back that differs from the file is a failed import.
QCoro::Task<void> importPreset(EditorPage *page, PresetFiles files, int p);

} // namespace kit
