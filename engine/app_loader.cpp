/*
 * Opens the application's shared library, looks up its entry point by name and calls it with the
 * view. Each failing stage returns false and gives a reason.
 */
#include "engine/app_loader.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace engine {

QString AppLoader::defaultLibraryPath()
{
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../lib/libapp.so"));
}

bool AppLoader::loadAndRun(EngineView *view, const QString &libraryPath, QString *error)
{
    // The error pointer may be null, so the reason is stored only when the caller asked for it.
    auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    // Never unloaded: the application's code runs for the life of the process.
    QLibrary library(libraryPath);
    if (!library.load())
        return fail(QStringLiteral("Cannot load %1: %2").arg(libraryPath, library.errorString()));
    const auto entry = reinterpret_cast<AppEntry>(library.resolve(kAppEntryName));
    if (!entry)
        return fail(QStringLiteral("%1 has no entry point %2").arg(libraryPath, QString::fromLatin1(kAppEntryName)));
    // Any non-zero status is a failure: an entry point returning 3 gives false and a reason ending
    // in 3.
    const int status = entry(view);
    if (status != 0)
        return fail(QStringLiteral("The application's entry point failed with %1").arg(status));
    return true;
}

} // namespace engine
