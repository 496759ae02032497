#pragma once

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
    // Preset p's name in the titles and messages (none: "Preset " + (p + 1)) and its suggested file name
    // (none: from baseName).
    std::function<QString(int p)> presetName;
    std::function<QString(int p)> fileName;
    // The unit of the wrong-size message: "File format error (100 B, expected 474)".
    QString sizeUnit = QStringLiteral("B");
    // Re-reads the preset records; true when the read gave bytes.
    std::function<QCoro::Task<bool>()> readBack;

    QString suggestedName(int p) const;
    QString nameOf(int p) const;
    // The chosen path with the extension appended unless it already ends in it, in any case.
    QString withExtension(const QString &path) const;
};

// Reads preset p from the device and saves it where the user chooses.
QCoro::Task<void> exportPreset(EditorPage *page, PresetFiles files, int p);
// Loads a file the user chooses into preset p and re-reads the records (busy meanwhile).
QCoro::Task<void> importPreset(EditorPage *page, PresetFiles files, int p);

} // namespace kit
