#include "lib/core/platform/file_chooser.h"

#include "engine/method_channel.h"
#include "engine/platform_channels.h"

#include <QCborArray>
#include <QCborMap>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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

FileChooser::~FileChooser() = default;

QCoro::Task<std::optional<ChosenFile>> FileChooser::openFile(QString title, QStringList extensions)
{
    QCborMap args;
    args.insert(QStringLiteral("title"), title);
    args.insert(QStringLiteral("extensions"), extensionList(extensions));
    const engine::MethodResult result = co_await m_channel->invoke(QStringLiteral("openFile"), args);
    const QCborValue value = result.valueOrThrow();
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
    const auto path = co_await saveFile(title, suggestedName, extensions);
    if (!path)
        co_return std::nullopt;
    writeFile(*path, bytes);
    co_return path;
}

Bytes readFile(const QString &path, qint64 limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()).toStdString());
    const QByteArray data = limit < 0 ? file.readAll() : file.read(limit + 1);
    if (file.error() != QFileDevice::NoError)
        throw FileError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()).toStdString());
    return toBytes(data);
}

void writeFile(const QString &path, const Bytes &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw FileError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()).toStdString());
    if (file.write(toByteArray(bytes)) != qint64(bytes.size()) || !file.commit())
        throw FileError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()).toStdString());
}
