/*
 * Asks the host for paths through a method channel and does the file work itself with plain
 * blocking calls. The two dialog methods send their arguments as a CBOR map and wait for the
 * answer; saveBytes() chains a dialog with writeFile(). Reading and writing report trouble by
 * throwing FileError, with the path and the reason in its text.
 */
#include "lib/core/platform/file_chooser.h"

#include "engine/method_channel.h"
#include "engine/platform_channels.h"

#include <QCborArray>
#include <QCborMap>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

QCborArray extensionList(const QStringList &extensions)
{
    QCborArray list;
    for (const QString &extension : extensions)
        list.append(extension);
    return list;
}

} // namespace

FileChooser::FileChooser(engine::Messenger *messenger)
    : m_channel(std::make_unique<engine::MethodChannel>(messenger, QString::fromLatin1(engine::channels::kFileChooser)))
{
}

// Defined here because unique_ptr needs the complete MethodChannel type to delete it; the header
// only declares that type.
FileChooser::~FileChooser() = default;

// The parameters are taken by value so that the coroutine owns them while it is suspended.
QCoro::Task<std::optional<ChosenFile>> FileChooser::openFile(QString title, QStringList extensions)
{
    QCborMap args;
    args.insert(QStringLiteral("title"), title);
    args.insert(QStringLiteral("extensions"), extensionList(extensions));
    const engine::MethodResult result = co_await m_channel->invoke(QStringLiteral("openFile"), args);
    const QCborValue value = result.valueOrThrow();
    // Any answer but a non-empty string counts as a cancelled dialog; a failed call has already
    // thrown in the line above.
    if (!value.isString() || value.toString().isEmpty())
        co_return std::nullopt;
    const QString path = value.toString();
    co_return ChosenFile{QFileInfo(path).fileName(), path};
}

QCoro::Task<std::optional<QString>> FileChooser::saveFile(QString title, QString suggestedName, QStringList extensions)
{
    QCborMap args;
    args.insert(QStringLiteral("title"), title);
    args.insert(QStringLiteral("suggestedName"), suggestedName);
    args.insert(QStringLiteral("extensions"), extensionList(extensions));
    const engine::MethodResult result = co_await m_channel->invoke(QStringLiteral("saveFile"), args);
    const QCborValue value = result.valueOrThrow();
    if (!value.isString() || value.toString().isEmpty())
        co_return std::nullopt;
    co_return value.toString();
}

QCoro::Task<std::optional<QString>> FileChooser::saveBytes(QString title, QString suggestedName, Bytes bytes,
                                                           QStringList extensions)
{
    // A cancelled or failed dialog leaves here before anything is written. A FileError from
    // writeFile() reaches whoever awaits the task.
    const auto path = co_await saveFile(title, suggestedName, extensions);
    if (!path)
        co_return std::nullopt;
    writeFile(*path, bytes);
    co_return path;
}

Bytes readFile(const QString &path, qint64 limit)
{
    const auto fail = [&path](const QString &why) {
        return FileError(QStringLiteral("Cannot read %1: %2").arg(path, why).toStdString());
    };
    // Opened without blocking: opening a FIFO for reading would wait for a writer on the caller's thread.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        throw fail(QString::fromLocal8Bit(std::strerror(errno)));
    QFile file;
    // Once this succeeds the QFile owns the descriptor and closes it on every later exit, throws
    // included. Until then it has to be closed by hand.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw fail(file.errorString());
    }
    // Only a regular file has an end: a pipe, a socket or a device could be read for ever.
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        throw fail(QStringLiteral("not a file"));
    // With limit 1024 up to 1025 bytes are read, so a result of 1025 tells the caller the file is
    // too long. A negative limit counts as 0 and reads at most one byte.
    const QByteArray data = file.read(std::max<qint64>(limit, 0) + 1);
    // An empty result can mean an empty file or a failed read; only the error state tells them
    // apart.
    if (file.error() != QFileDevice::NoError)
        throw fail(file.errorString());
    return toBytes(data);
}

void writeFile(const QString &path, const Bytes &bytes)
{
    // QSaveFile writes to a temporary file and puts it in place on commit(). Leaving by a throw
    // before that discards the temporary and keeps the old file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw FileError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()).toStdString());
    // A short write skips commit(), so a partial file never replaces the target.
    if (file.write(toByteArray(bytes)) != qint64(bytes.size()) || !file.commit())
        throw FileError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()).toStdString());
}
