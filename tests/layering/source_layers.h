#pragma once

// The layers of a source tree read from its #include lines, each resolved as the compiler resolves it.
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

class SourceLayers
{
public:
    // Reads the tree under root: the include paths its CMake files give, and every source file of the
    // program's folders.
    explicit SourceLayers(QString root);

    // Each check answers one line per fault; empty when the tree keeps the rule.
    QStringList unplacedIncludes() const;
    QStringList cycles() const;
    QStringList upwardIncludes() const;
    QStringList ownersStyledByTheKit() const;

private:
    struct Include {
        QString file;    // from the root
        int line = 0;
        QString written; // as between the quotes or brackets
        QString target;  // the file the compiler takes, from the root; empty when none in the tree
    };

    void readIncludePaths();
    void readSources();
    QString resolve(const QString &file, const QString &written, bool quoted) const;
    bool namesTreeFile(const QString &written) const;
    QStringList modulesOf(const QString &file) const;
    QString where(const Include &include) const;
    QString upwardReason(const QString &from, const QString &to) const;
    QString modelOf(const QString &module) const;
    QString familyOf(const QString &module) const;
    QString ownerOf(const QString &file) const;

    QString m_root;
    QStringList m_includePaths;       // absolute, in the order the CMake files give them
    QStringList m_problems;           // what the test could not read
    QStringList m_files;              // every source file, from the root
    QSet<QString> m_fileNames;        // their names without a folder
    QSet<QString> m_models;           // the model folders' names
    QList<Include> m_includes;
    QHash<QString, QStringList> m_modules; // file -> the modules it belongs to
    QMap<QString, QSet<QString>> m_graph;  // module -> modules it includes
};
