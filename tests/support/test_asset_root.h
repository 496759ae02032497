#pragma once

#include "lib/core/platform/asset_loader.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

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
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};
