#pragma once

#include <QByteArray>
#include <QPixmap>
#include <QString>

#include <optional>

// The application's asset files, loaded by name: "assets/images/kanto.svg", "assets/bin/TVXF.bin".
// They live in the bundle at <bin>/../share/veloran/<name>; tests point the root elsewhere.
class AssetLoader
{
public:
    // The folder that holds "assets/".
    static QString root();
    // Empty: back to the bundle's folder.
    static void setRoot(const QString &folder);

    static QString pathOf(const QString &name);

    // The file's bytes, or none with the reason in error ("Missing asset: assets/bin/TVXF.bin").
    static std::optional<QByteArray> load(const QString &name, QString *error = nullptr);

    // An SVG (or bitmap) picture drawn at the given width, its height after the picture's own
    // proportions, for the given device pixel ratio. None when it cannot be loaded or drawn.
    static std::optional<QPixmap> picture(const QString &name, int width, qreal devicePixelRatio = 1.0);
};
