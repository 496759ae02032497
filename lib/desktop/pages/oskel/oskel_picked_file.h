#pragma once

#include <QString>

// A WAV file the user picked: shown by name, read from its path when loaded.
struct OskelPickedFile {
    QString name;
    QString path;
};
