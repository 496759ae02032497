#pragma once

#include "lib/core/bytes.h"
#include "lib/core/platform/asset_loader.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>

// Where tests put the assets they make: a folder of their own, the asset root while the value lives.

class TestAssetRoot
{
public:
    TestAssetRoot() { AssetLoader::setRoot(m_dir.path()); }
    ~TestAssetRoot() { AssetLoader::setRoot({}); }
    TestAssetRoot(const TestAssetRoot &) = delete;
    TestAssetRoot &operator=(const TestAssetRoot &) = delete;

    // Writes an asset under its name ("assets/bin/TVXF.bin").
    void put(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
    // Writes a factory image cut or padded (with fill) to size bytes; a size below 0 writes nothing.
    void putSized(const QString &name, const Bytes &image, int size, std::uint8_t fill)
    {
        if (size < 0)
            return;
        QByteArray sized(size, char(fill));
        std::copy_n(image.begin(), std::min<std::size_t>(std::size_t(size), image.size()), sized.begin());
        put(name, sized);
    }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};
