#pragma once

#include "lib/core/bytes.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <stdexcept>

namespace engine {
class Messenger;
class MethodChannel;
} // namespace engine

// Reading or writing a file failed; the text says which file and why.
class FileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A file the user picked.
struct ChosenFile {
    QString name;
    QString path;
};

// The application's client of the host's file chooser. A channel failure is thrown as
// engine::ChannelException; a cancelled dialog is none.
class FileChooser
{
public:
    explicit FileChooser(engine::Messenger *messenger);
    ~FileChooser();

    // One file, of the given extensions (none: any type).
    QCoro::Task<std::optional<ChosenFile>> openFile(QString title, QStringList extensions = {});
    // The path the user chose to save to.
    QCoro::Task<std::optional<QString>> saveFile(QString title, QString suggestedName, QStringList extensions = {});
    // Asks where to save and writes the bytes there; the path once they are written. Throws FileError when
    // they cannot be written.
    QCoro::Task<std::optional<QString>> saveBytes(QString title, QString suggestedName, Bytes bytes,
                                                  QStringList extensions = {});

private:
    std::unique_ptr<engine::MethodChannel> m_channel;
};

// A regular file's bytes, at most limit + 1 of them (enough to see that it is longer than limit without taking
// all of a large file into memory). Never waits on a FIFO: a path that is not a regular file throws FileError,
// as does one that cannot be read.
Bytes readFile(const QString &path, qint64 limit);
// Replaces the file with the bytes, all or nothing. Throws FileError.
void writeFile(const QString &path, const Bytes &bytes);
