#pragma once

#include "lib/core/bytes.h"

#include <QString>

class FileChooser;
class QWidget;

namespace kit {

// The file chooser of the platform services installed at the view that shows the page. Throws FileError
// when there is none.
FileChooser &chooserOf(const QWidget *page);

// The chosen path with ".extension" appended unless it already ends in it, in any case.
QString withExtension(const QString &path, const QString &extension);

// A file the user picked, read whole when it is at most `limit` bytes. Throws FileError when it cannot be
// read or is not a regular file (a FIFO is refused at once, never waited on), or naming its size when it is
// larger (then no more than limit + 1 bytes are taken).
Bytes readUserFile(const QString &path, qint64 limit);

} // namespace kit
