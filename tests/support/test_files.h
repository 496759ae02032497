#pragma once

#include "lib/core/platform/file_chooser.h"

#include <QString>
#include <QTemporaryDir>

// Puts a file of the bytes in the folder, through the editor's own write; its path.
inline QString writeFile(const QTemporaryDir &dir, const QString &name, const Bytes &bytes)
{
    const QString path = dir.filePath(name);
    writeFile(path, bytes);
    return path;
}
