#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>

namespace kit {

class EditorPage;

// A page's one-preset files: preset p is the raw record of `size` bytes at p times size in its region.
struct PresetFiles {
    // The messages; %1 is the preset's number (1..), in sizeError the file's size and %2 the record's.
    struct Texts {
        QString exportTitle = QStringLiteral("Export Preset %1");
        QString exported = QStringLiteral("Exported Preset %1");
        QString importTitle = QStringLiteral("Import into Preset %1");
        QString imported = QStringLiteral("Imported into Preset %1");
        QString readFailed = QStringLiteral("Export failed: could not read config");
        QString sizeError = QStringLiteral("File format error (%1 B, expected %2)");
    };

    std::uint8_t region = 5;
    std::size_t size = 0;
    QString baseName;  // "tavex25-preset": the suggested name is baseName + n + "." + extension
    QString extension; // "qzc"
    // Re-reads the preset records; true when the read gave bytes.
    std::function<QCoro::Task<bool>()> readBack;
    Texts texts;

    QString suggestedName(int p) const;
    // The chosen path with the extension appended unless it already ends in it, in any case.
    QString withExtension(const QString &path) const;
    QString sizeError(qint64 fileSize) const { return texts.sizeError.arg(fileSize).arg(size); }
};

// Reads preset p from the device and saves it where the user chooses.
QCoro::Task<void> exportPreset(EditorPage *page, PresetFiles files, int p);
// Loads a file the user chooses into preset p and re-reads the records (busy meanwhile).
QCoro::Task<void> importPreset(EditorPage *page, PresetFiles files, int p);

} // namespace kit
