/*
 * Helpers for pages that open and save the user's files: finding the chooser, completing a file
 * name and reading under a size limit, with FileError thrown on failure.
 */
#include "lib/desktop/pages/kit/user_files.h"

#include "lib/core/platform/file_chooser.h"
#include "lib/desktop/platform_services.h"

#include <QFileInfo>

#include <algorithm>

namespace kit {

FileChooser &chooserOf(const QWidget *page)
{
    PlatformServices *services = PlatformServices::of(page);
    if (!services)
        throw FileError("No file chooser");
    return services->files();
}

QString withExtension(const QString &path, const QString &extension)
{
    // Lower case serves the comparison only: with "lmq", "A.LMQ" is returned unchanged and "a"
    // becomes "a.lmq".
    const QString ending = QLatin1Char('.') + extension;
    return path.toLower().endsWith(ending.toLower()) ? path : path + ending;
}

Bytes readUserFile(const QString &path, qint64 limit)
{
    Bytes bytes = readFile(path, limit);
    if (qint64(bytes.size()) > limit) {
        // The message names the file's real size, not the part read.
        const qint64 size = std::max(QFileInfo(path).size(), qint64(bytes.size()));
        throw FileError(QStringLiteral("File too large (%1 bytes, at most %2)").arg(size).arg(limit).toStdString());
    }
    return bytes;
}

} // namespace kit
