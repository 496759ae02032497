// The layers of the source tree, checked on its #include lines: no two modules (a .h and its .cpp as one)
// include each other, however long the way round, and no include runs up the layers.
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <functional>

namespace {

// A module's name: its path from the source root without the extension.
QString moduleOf(const QString &relativePath)
{
    return relativePath.left(relativePath.lastIndexOf(QLatin1Char('.')));
}

using Graph = QMap<QString, QSet<QString>>; // module -> modules it includes
using Includes = QMap<QString, QList<std::pair<QString, QString>>>; // module -> (file, included path)

struct Tree {
    Graph graph;
    Includes lines;
};

// Every quoted include of a file under the source root that names another file under it.
Tree readTree(const QString &root, const QStringList &folders)
{
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*\"([^\"]+)\""),
                                            QRegularExpression::MultilineOption);
    Tree tree;
    for (const QString &folder : folders) {
        QDirIterator it(root + QLatin1Char('/') + folder, {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = path.mid(root.size() + 1);
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                qFatal("cannot read %s", qPrintable(path));
            const QString text = QString::fromUtf8(file.readAll());
            const QString from = moduleOf(relative);
            tree.graph[from];
            for (auto m = include.globalMatch(text); m.hasNext();) {
                const QString target = m.next().captured(1);
                if (!QFileInfo::exists(root + QLatin1Char('/') + target))
                    continue; // a generated file (moc) or a header from outside the tree
                const QString to = moduleOf(target);
                if (to == from)
                    continue;
                tree.graph[from].insert(to);
                tree.lines[from].append({relative, target});
            }
        }
    }
    return tree;
}

// The strongly connected groups of more than one module (Tarjan).
QList<QStringList> cyclesOf(const Graph &graph)
{
    QHash<QString, int> index, low;
    QSet<QString> onStack;
    QStringList stack;
    QList<QStringList> cycles;
    int next = 0;
    std::function<void(const QString &)> visit = [&](const QString &v) {
        index[v] = low[v] = next++;
        stack.append(v);
        onStack.insert(v);
        for (const QString &w : graph.value(v)) {
            if (!index.contains(w)) {
                visit(w);
                low[v] = std::min(low[v], low[w]);
            } else if (onStack.contains(w)) {
                low[v] = std::min(low[v], index[w]);
            }
        }
        if (low[v] != index[v])
            return;
        QStringList group;
        QString w;
        do {
            w = stack.takeLast();
            onStack.remove(w);
            group.append(w);
        } while (w != v);
        if (group.size() > 1) {
            group.sort();
            cycles.append(group);
        }
    };
    for (auto it = graph.cbegin(); it != graph.cend(); ++it) {
        if (!index.contains(it.key()))
            visit(it.key());
    }
    return cycles;
}

const QString kCore = QStringLiteral("lib/core/");
const QString kDesktop = QStringLiteral("lib/desktop/");
const QString kPages = QStringLiteral("lib/desktop/pages/");
const QString kKit = QStringLiteral("lib/desktop/pages/kit/");
const QString kFamilies = QStringLiteral("lib/desktop/pages/families/");
const QString kWidgets = QStringLiteral("lib/desktop/widgets/");

bool isModelPage(const QString &module)
{
    return module.startsWith(kPages) && !module.startsWith(kKit) && !module.startsWith(kFamilies);
}

// Why an include from one module of the library to another runs up the layers; empty when it does not.
QString upwardReason(const QString &from, const QString &to)
{
    if (from.startsWith(kCore) && to.startsWith(kDesktop))
        return QStringLiteral("the core includes the desktop");
    if (from.startsWith(kKit) && to.startsWith(kFamilies))
        return QStringLiteral("the kit includes a family");
    if (from.startsWith(kKit) && isModelPage(to))
        return QStringLiteral("the kit includes a model");
    if (from.startsWith(kFamilies) && isModelPage(to))
        return QStringLiteral("a family includes a model");
    if (from.startsWith(kWidgets) && to.startsWith(kPages))
        return QStringLiteral("the shell's widgets include the page kit");
    return {};
}

} // namespace

class TestLayering : public QObject
{
    Q_OBJECT

    const QString m_root = QStringLiteral(VELORAN_SOURCE_DIR);
    Tree m_tree;

private slots:
    void initTestCase()
    {
        m_tree = readTree(m_root, {QStringLiteral("lib"), QStringLiteral("engine"), QStringLiteral("host"),
                                   QStringLiteral("tests")});
        QVERIFY2(m_tree.graph.contains(QStringLiteral("lib/desktop/editor_registry")), qPrintable(m_root));
    }

    void noIncludeCycles()
    {
        QStringList report;
        for (const QStringList &cycle : cyclesOf(m_tree.graph)) {
            QStringList edges;
            const QSet<QString> members(cycle.cbegin(), cycle.cend());
            for (const QString &from : cycle) {
                for (const auto &[file, target] : m_tree.lines.value(from)) {
                    if (members.contains(moduleOf(target)) && m_tree.graph.value(from).contains(moduleOf(target)))
                        edges.append(QStringLiteral("  %1 includes %2").arg(file, target));
                }
            }
            report.append(QStringLiteral("cycle between %1:\n%2").arg(cycle.join(QStringLiteral(", ")),
                                                                      edges.join(QLatin1Char('\n'))));
        }
        QVERIFY2(report.isEmpty(), qPrintable(report.join(QLatin1Char('\n'))));
    }

    void noUpwardIncludes()
    {
        QStringList report;
        for (auto it = m_tree.lines.cbegin(); it != m_tree.lines.cend(); ++it) {
            for (const auto &[file, target] : it.value()) {
                const QString reason = upwardReason(it.key(), moduleOf(target));
                if (!reason.isEmpty())
                    report.append(QStringLiteral("%1 includes %2: %3").arg(file, target, reason));
            }
        }
        QVERIFY2(report.isEmpty(), qPrintable(report.join(QLatin1Char('\n'))));
    }
};

QTEST_APPLESS_MAIN(TestLayering)
#include "test_layering.moc"
