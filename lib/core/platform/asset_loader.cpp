/*
 * Turns relative asset names into file paths under one root, reads the files and renders pictures
 * from their bytes. Both loaders share a single path: the name is checked, joined to the root and
 * read by load(), and picture() then decodes what load() returned. The root is process-wide state,
 * so a change through setRoot() affects every later call but nothing already loaded.
 */
#include "lib/core/platform/asset_loader.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

namespace {

// Kept in a function-local static, so it is built on first use and does not depend on the order in
// which globals are initialised.
QString &overrideRoot()
{
    static QString root;
    return root;
}

// Names are relative and stay inside the root.
bool acceptableName(const QString &name)
{
    // The cleaned name must equal the given one, so "assets/../x" and "assets//x" are refused even
    // though they stay inside the root; "../x" is already clean and needs the separate test for
    // "..".
    if (name.isEmpty() || QDir::isAbsolutePath(name))
        return false;
    const QString clean = QDir::cleanPath(name);
    return !clean.startsWith(QLatin1String("..")) && clean == name;
}

} // namespace

QString AssetLoader::root()
{
    if (!overrideRoot().isEmpty())
        return overrideRoot();
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/veloran"));
}

void AssetLoader::setRoot(const QString &folder)
{
    overrideRoot() = folder;
}

// Joins without checking the name; load() does the check before it calls this.
QString AssetLoader::pathOf(const QString &name)
{
    return root() + QLatin1Char('/') + name;
}

std::optional<QByteArray> AssetLoader::load(const QString &name, QString *error)
{
    auto fail = [&](const QString &why) -> std::optional<QByteArray> {
        qWarning().noquote() << why;
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (!acceptableName(name))
        return fail(QStringLiteral("Bad asset name: %1").arg(name));
    QFile file(pathOf(name));
    // Tested apart from open() so that an absent file gets its own message, while an unreadable
    // one carries the system's reason.
    if (!file.exists())
        return fail(QStringLiteral("Missing asset: %1").arg(name));
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Cannot read asset %1: %2").arg(name, file.errorString()));
    return file.readAll();
}

std::optional<QPixmap> AssetLoader::picture(const QString &name, int width, qreal devicePixelRatio)
{
    if (width <= 0)
        return std::nullopt;
    const auto bytes = load(name);
    if (!bytes)
        return std::nullopt;
    // A ratio of zero or less counts as 1.
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    if (name.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        QSvgRenderer renderer(*bytes);
        if (!renderer.isValid()) {
            qWarning().noquote() << "Cannot draw picture" << name;
            return std::nullopt;
        }
        // A drawing without a usable size of its own is treated as square, which also keeps the
        // division below away from zero.
        const QSizeF natural = renderer.defaultSize().isEmpty() ? QSizeF(width, width) : QSizeF(renderer.defaultSize());
        // Width 100 for a 200x50 drawing gives height 25; at ratio 2 the image is then 200x50
        // pixels. The minimum of 1 keeps a very flat drawing from yielding an empty image.
        const int height = qMax(1, qRound(width * natural.height() / natural.width()));
        QImage image(QSize(width, height) * ratio, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
        // The painter must finish with the image before it is converted.
        painter.end();
        QPixmap pixmap = QPixmap::fromImage(image);
        // Marks the extra pixels as density, so the pixmap still lays out at the requested width.
        pixmap.setDevicePixelRatio(ratio);
        return pixmap;
    }
    QImage image;
    if (!image.loadFromData(*bytes)) {
        qWarning().noquote() << "Cannot decode picture" << name;
        return std::nullopt;
    }
    QPixmap pixmap = QPixmap::fromImage(image.scaledToWidth(qRound(width * ratio), Qt::SmoothTransformation));
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}
