/*
 * Reads a source tree and its CMake files, works out which file each include line reaches, and
 * reports includes that go against the layers, cycles between modules, and kit style rules aimed
 * at a single owner's widget. The constructor does the collecting in a fixed order: model folders,
 * include paths, then sources, whose includes are resolved and turned into a graph of modules. The
 * report methods are const and work on those results, though the style check reads the files of
 * lib again. Paths are held relative to the root, because the layer rules are tests on path
 * prefixes.
 */
#include "tests/layering/source_layers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

// Only these folders are scanned. An include that resolves to a file elsewhere under the root is
// reported as a problem instead of being followed.
const QStringList kSourceFolders = {QStringLiteral("engine"), QStringLiteral("host"), QStringLiteral("lib"),
                                    QStringLiteral("tests")};
// Suffixes are compared with case. Files ending in def or inc are scanned for includes too, but
// count as neither header nor source file when modules are formed.
const QStringList kSourceSuffixes = {QStringLiteral("h"),  QStringLiteral("hpp"), QStringLiteral("cpp"),
                                     QStringLiteral("cc"), QStringLiteral("def"), QStringLiteral("inc")};

// The closing slash keeps a prefix from matching a sibling folder whose name merely starts the
// same. Some prefixes lie inside others, such as kKit in kPages and kDevices in kCore, so a rule
// about the outer one may have to exclude the inner.
const QString kCore = QStringLiteral("lib/core/");
const QString kDevices = QStringLiteral("lib/core/devices/");
const QString kDesktop = QStringLiteral("lib/desktop/");
const QString kPages = QStringLiteral("lib/desktop/pages/");
const QString kKit = QStringLiteral("lib/desktop/pages/kit/");
const QString kFamilies = QStringLiteral("lib/desktop/pages/families/");
const QString kWidgets = QStringLiteral("lib/desktop/widgets/");

// A file that cannot be opened gives an empty text, the same as an empty file; readSources()
// checks readability separately so that it is reported.
QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// A module's name: its path from the root without the extension (a .h and its .cpp are one module).
QString stem(const QString &relativePath)
{
    // A dot counts only after the last slash, so "a.b/file" keeps its full name. With neither
    // present both searches give -1 and the path comes back whole.
    const int dot = relativePath.lastIndexOf(QLatin1Char('.'));
    return dot > relativePath.lastIndexOf(QLatin1Char('/')) ? relativePath.left(dot) : relativePath;
}

QString topOf(const QString &module)
{
    return module.section(QLatin1Char('/'), 0, 0);
}

// The segment after a folder prefix: "lib/core/devices/kanto/kanto_data" under kDevices is "kanto", but only
// for a file inside such a folder.
QString folderUnder(const QString &module, const QString &prefix)
{
    if (!module.startsWith(prefix))
        return {};
    const QString rest = module.mid(prefix.size());
    const int slash = rest.indexOf(QLatin1Char('/'));
    return slash > 0 ? rest.left(slash) : QString();
}

bool isHeader(const QString &path)
{
    return path.endsWith(QLatin1String(".h")) || path.endsWith(QLatin1String(".hpp"));
}

bool isCpp(const QString &path)
{
    return path.endsWith(QLatin1String(".cpp")) || path.endsWith(QLatin1String(".cc"));
}

// The classes a header declares with a body (forward declarations and enum classes left out).
QSet<QString> declaredClasses(const QString &text)
{
    // The class name may follow a template header and one all-capitals word, such as an export
    // macro: "class APP_API Foo final : public Bar {" gives Foo. The required brace rules out
    // "class Foo;", and the anchor at the line start rules out "enum class Foo {".
    static const QRegularExpression head(
        QStringLiteral("^[ \\t]*(?:template\\s*<[^>]*>\\s*)?(?:class|struct)\\s+(?:[A-Z][A-Z0-9_]+\\s+)?(\\w+)"
                       "(?:\\s+final)?\\s*(?::[^;{]*)?\\{"),
        QRegularExpression::MultilineOption);
    QSet<QString> names;
    for (auto m = head.globalMatch(text); m.hasNext();)
        names.insert(m.next().captured(1));
    return names;
}

// The classes whose members a source file defines: "Type Class::member(" starting a line (no "=" before
// it: that is a call).
QSet<QString> definedClasses(const QString &text)
{
    // The name taken is the one directly before the member: "void kit::Foo::bar(" gives Foo,
    // because after "kit::Foo" no parenthesis follows. Indented lines are passed over, which
    // leaves out code inside function bodies.
    static const QRegularExpression definition(
        QStringLiteral("^(?![ \\t#/])[^;{}()=\\n]*?\\b(\\w+)::~?(?:\\w+|operator[^(\\s]*)\\s*\\("),
        QRegularExpression::MultilineOption);
    QSet<QString> names;
    for (auto m = definition.globalMatch(text); m.hasNext();)
        names.insert(m.next().captured(1));
    return names;
}

// The string literals of a C++ source, each run of adjacent ones (which the compiler joins) as one text.
// Comments and character literals are skipped; in a plain literal an escaped character stands for itself (a
// newline or tab for a blank), a raw literal is taken as written.
QStringList stringLiterals(const QString &text)
{
    static const QStringList rawPrefixes = {QStringLiteral("R"), QStringLiteral("u8R"), QStringLiteral("uR"),
                                            QStringLiteral("UR"), QStringLiteral("LR")};
    static const QStringList plainPrefixes = {QStringLiteral("u8"), QStringLiteral("u"), QStringLiteral("U"),
                                              QStringLiteral("L")};
    const auto isWord = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
    QStringList runs;
    QString run;
    bool inRun = false;
    // Tests inRun rather than the text, so an empty literal is still recorded as an empty string.
    // The exchange leaves run empty for the next literal.
    const auto endRun = [&] {
        if (inRun)
            runs.append(std::exchange(run, QString()));
        inRun = false;
    };
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        const QStringView two = QStringView(text).mid(i, 2);
        if (c.isSpace()) {
            ++i;
        } else if (two == u"//") {
            i = text.indexOf(u'\n', i);
            i = i < 0 ? n : i;
        } else if (two == u"/*") {
            const qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (isWord(c)) {
            qsizetype end = i;
            // In 1'000 the quote belongs to the number; without this test it would be read as the
            // start of a character literal.
            while (end < n && (isWord(text[end]) || (c.isDigit() && text[end] == u'\'')))
                ++end; // a number's digit separators are part of it
            const QString word = text.mid(i, end - i);
            i = end;
            if (i < n && text[i] == u'"' && rawPrefixes.contains(word)) {
                const qsizetype open = text.indexOf(u'(', i);
                if (open < 0)
                    break;
                // A raw literal ends at its own delimiter: for R"x(abc)x" the closing text is )x",
                // so quotes and backslashes within are plain content.
                const QString close = u')' + text.mid(i + 1, open - i - 1) + u'"';
                const qsizetype closing = text.indexOf(close, open);
                run += text.mid(open + 1, (closing < 0 ? n : closing) - open - 1);
                inRun = true;
                i = closing < 0 ? n : closing + close.size();
            } else if (i >= n || (text[i] != u'"' && text[i] != u'\'') || !plainPrefixes.contains(word)) {
                // Any word ends the run except an encoding prefix directly before a quote. In "a"
                // u8"b" the prefix is passed over and the next round reads the literal, which
                // joins the run.
                endRun();
            }
        } else if (c == u'"' || c == u'\'') {
            if (c == u'\'')
                endRun();
            // Also stops at a line end, so an unclosed quote cannot swallow the rest of the file.
            for (++i; i < n && text[i] != c && text[i] != u'\n'; ++i) {
                QChar taken = text[i];
                if (taken == u'\\' && i + 1 < n) {
                    // Moves past the escaped character as well, so that \" does not end the
                    // literal.
                    taken = text[++i];
                    if (taken == u'n' || taken == u't' || taken == u'r')
                        taken = u' ';
                }
                if (c == u'"')
                    run += taken;
            }
            ++i;
            // A string literal leaves the run open for a neighbour to join. A character literal
            // was only read to get past it, since a quote or slash inside it would mislead the
            // scan.
            inRun = c == u'"';
        } else {
            endRun();
            ++i;
        }
    }
    endRun();
    return runs;
}

// The object names a style sheet's selectors name, as "#name" or "[objectName=name]" (quoted or not): the
// text before each "{", comments left out; a declaration's value (a colour "#abc") is no selector.
QSet<QString> styledNames(QString sheet)
{
    // The dot must match line ends here, or a comment over several lines would stay in the sheet.
    static const QRegularExpression comment(QStringLiteral("/\\*.*?\\*/"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression name(
        QStringLiteral("#([A-Za-z_][\\w-]*)|\\[\\s*objectName\\s*[~|]?=\\s*[\"']?([\\w-]+)[\"']?\\s*\\]"));
    sheet.remove(comment);
    QSet<QString> names;
    qsizetype from = 0;
    // Only the stretch from the last "}" to the next "{" is searched. In "#ok { color: #abc } #no
    // { }" that yields ok and no, while #abc lies inside the braces.
    for (qsizetype open = sheet.indexOf(u'{'); open >= 0; open = sheet.indexOf(u'{', from)) {
        for (auto m = name.globalMatch(QStringView(sheet).mid(from, open - from)); m.hasNext();) {
            const auto match = m.next();
            names.insert(match.hasCaptured(1) ? match.captured(1) : match.captured(2));
        }
        // A rule that is never closed ends the search, as what follows cannot be told apart from
        // its declarations.
        from = sheet.indexOf(u'}', open);
        if (from < 0)
            break;
    }
    return names;
}

// The headers a file reaches through its includes, however deep.
QStringList reachedHeaders(const QString &file, const QHash<QString, QStringList> &targets)
{
    // The set of files already seen lets the walk end when headers include each other.
    QSet<QString> seen;
    QStringList todo = targets.value(file);
    while (!todo.isEmpty()) {
        const QString next = todo.takeLast();
        if (!seen.contains(next)) {
            seen.insert(next);
            todo += targets.value(next);
        }
    }
    QStringList headers;
    for (const QString &reached : std::as_const(seen)) {
        // Files that are no headers are still followed for their own includes, but are left out of
        // the result.
        if (isHeader(reached))
            headers.append(reached);
    }
    // A QSet has no dependable order. Sorting keeps the order of a file's modules, which is built
    // from this list, the same from run to run.
    headers.sort();
    return headers;
}

// The strongly connected groups of more than one module (Tarjan).
QList<QStringList> cyclesOf(const QMap<QString, QSet<QString>> &graph)
{
    // index is the order of the first visit; low is the smallest index found reachable through
    // modules still on the stack. For a -> b -> c -> a the indexes are 0, 1 and 2, c gets low 0
    // from a, and b takes it over, so all three leave the stack together when a finishes.
    QHash<QString, int> index, low;
    QSet<QString> onStack;
    QStringList stack;
    QList<QStringList> cycles;
    int next = 0;
    // Held in a std::function so that the lambda can call itself.
    std::function<void(const QString &)> visit = [&](const QString &v) {
        index[v] = low[v] = next++;
        stack.append(v);
        onStack.insert(v);
        for (const QString &w : graph.value(v)) {
            if (!index.contains(w)) {
                visit(w);
                low[v] = std::min(low[v], low[w]);
            } else if (onStack.contains(w)) {
                // A visited module that has left the stack belongs to a finished group and must
                // not lower the value, or separate groups would merge.
                low[v] = std::min(low[v], index[w]);
            }
        }
        // Unequal values mean that v can reach an earlier module on the stack; v stays there until
        // that module closes the group.
        if (low[v] != index[v])
            return;
        QStringList group;
        QString w;
        do {
            w = stack.takeLast();
            onStack.remove(w);
            group.append(w);
        } while (w != v);
        // A group of one is no cycle; readSources() adds no edge from a module to itself.
        if (group.size() > 1) {
            group.sort();
            cycles.append(group);
        }
    };
    // Starts from each module not yet visited, as no single one need reach all the others.
    for (auto it = graph.cbegin(); it != graph.cend(); ++it) {
        if (!index.contains(it.key()))
            visit(it.key());
    }
    return cycles;
}

} // namespace

// Cleaning removes a trailing slash, on which the later steps rely: they cut m_root.size() + 1
// characters to make a path relative.
SourceLayers::SourceLayers(QString root)
    : m_root(QDir::cleanPath(std::move(root)))
{
    const QDir pages(m_root + QLatin1Char('/') + kPages);
    for (const QString &folder : pages.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // Every other folder among the pages counts as a model, so a new shared folder there must
        // be named here or it would be held to the rules for models.
        if (folder != QLatin1String("kit") && folder != QLatin1String("families"))
            m_models.insert(folder);
    }
    // Must come before readSources(), which resolves includes against the list filled here.
    readIncludePaths();
    readSources();
}

// The include paths of every target, as the CMake files give them. A path into the build tree holds only
// generated files (moc, uic), which are not part of the layers.
void SourceLayers::readIncludePaths()
{
    // The arguments run to the first closing parenthesis. The word boundary keeps the shorter
    // command from matching inside the longer one, as an underscore counts as a word character.
    static const QRegularExpression command(QStringLiteral("\\b(target_include_directories|include_directories)"
                                                           "\\s*\\(([^)]*)\\)"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression space(QStringLiteral("\\s+"));
    static const QSet<QString> keywords = {QStringLiteral("SYSTEM"),  QStringLiteral("BEFORE"),
                                           QStringLiteral("AFTER"),   QStringLiteral("PUBLIC"),
                                           QStringLiteral("PRIVATE"), QStringLiteral("INTERFACE")};
    std::function<void(const QString &)> visit = [&](const QString &dir) {
        const QDir here(dir);
        // Returning here leaves out the folders below it as well.
        if (here.exists(QStringLiteral("CMakeCache.txt")))
            return; // a build tree
        const QString listFile = here.filePath(QStringLiteral("CMakeLists.txt"));
        QStringList cmakeFiles = here.entryList({QStringLiteral("*.cmake")}, QDir::Files);
        for (QString &name : cmakeFiles)
            name = here.filePath(name);
        // The list file goes first, so its paths stand before those of the .cmake files beside it;
        // resolve() takes the first match.
        if (QFileInfo::exists(listFile))
            cmakeFiles.prepend(listFile);
        for (const QString &path : std::as_const(cmakeFiles)) {
            const QString relative = path.mid(m_root.size() + 1);
            for (auto m = command.globalMatch(readText(path)); m.hasNext();) {
                const auto match = m.next();
                QStringList words = match.captured(2).split(space, Qt::SkipEmptyParts);
                // CMake command names ignore case, so the comparison does too. The first argument
                // names the target and would otherwise be taken for a folder.
                if (match.captured(1).compare(QLatin1String("target_include_directories"), Qt::CaseInsensitive) == 0 &&
                    !words.isEmpty())
                    words.removeFirst(); // the target
                for (QString word : std::as_const(words)) {
                    word.remove(QLatin1Char('"'));
                    if (keywords.contains(word))
                        continue;
                    if (word.contains(QLatin1String("_BINARY_DIR}")))
                        continue;
                    word.replace(QLatin1String("${CMAKE_SOURCE_DIR}"), m_root);
                    word.replace(QLatin1String("${PROJECT_SOURCE_DIR}"), m_root);
                    word.replace(QLatin1String("${CMAKE_CURRENT_SOURCE_DIR}"), dir);
                    word.replace(QLatin1String("${CMAKE_CURRENT_LIST_DIR}"), dir);
                    // A variable or generator expression still left cannot be turned into a
                    // folder. It is reported, because dropping it silently could leave includes
                    // unresolved for no visible reason.
                    if (word.contains(QLatin1Char('$'))) {
                        m_problems.append(QStringLiteral("%1: cannot read the include path %2").arg(relative, word));
                        continue;
                    }
                    // A relative path counts from the folder of the CMake file. Cleaning makes two
                    // spellings of one folder equal, so the list keeps it once, at its first
                    // place. All targets share this one list.
                    const QString absolute = QDir::cleanPath(QDir(dir).absoluteFilePath(word));
                    if (!m_includePaths.contains(absolute))
                        m_includePaths.append(absolute);
                }
            }
        }
        for (const QString &sub : here.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            visit(here.filePath(sub));
    };
    visit(m_root);
}

void SourceLayers::readSources()
{
    static const QRegularExpression include(QStringLiteral("^[ \\t]*#[ \\t]*include[ \\t]*([<\"])([^>\"]+)[>\"]"),
                                            QRegularExpression::MultilineOption);
    // Keeps every text in memory, since it is searched again for classes once all files are known.
    QHash<QString, QString> texts;
    std::function<void(const QString &)> visit = [&](const QString &dir) {
        const QDir here(dir);
        for (const QFileInfo &info : here.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            if (info.isDir()) {
                visit(info.filePath());
            } else if (kSourceSuffixes.contains(info.suffix())) {
                const QString relative = info.filePath().mid(m_root.size() + 1);
                // The file is still entered below, with whatever text could be read, so includes
                // of it resolve.
                if (!info.isReadable())
                    m_problems.append(QStringLiteral("%1: cannot read it").arg(relative));
                m_files.append(relative);
                m_fileNames.insert(info.fileName());
                texts.insert(relative, readText(info.filePath()));
            }
        }
    };
    for (const QString &folder : kSourceFolders)
        visit(m_root + QLatin1Char('/') + folder);
    // Built only after all folders are read, since a file may include one that is visited later.
    const QSet<QString> files(m_files.cbegin(), m_files.cend());

    for (const QString &file : std::as_const(m_files)) {
        const QString &text = texts[file];
        for (auto m = include.globalMatch(text); m.hasNext();) {
            const auto match = m.next();
            Include line;
            line.file = file;
            // Counts the line ends before the match; the match itself begins on the line of the
            // include.
            line.line = int(text.left(match.capturedStart()).count(QLatin1Char('\n'))) + 1;
            line.written = match.captured(2);
            const bool quoted = match.captured(1) == QLatin1String("\"");
            const QString found = resolve(file, line.written, quoted);
            // Empty when nothing was found or when the file lies outside the root. The added slash
            // keeps a neighbour such as "/src/app2" from passing for a part of "/src/app".
            const QString relative = found.startsWith(m_root + QLatin1Char('/')) ? found.mid(m_root.size() + 1)
                                                                                  : QString();
            // An include of a scanned file is kept. One that lands elsewhere in the root, or that
            // is not found but looks like a tree file, becomes a problem. Anything else, such as a
            // system header, is passed over.
            if (files.contains(relative)) {
                line.target = relative;
                m_includes.append(line);
            } else if (!relative.isEmpty()) {
                m_problems.append(QStringLiteral("%1: the compiler takes %2, a file the check does not read")
                                      .arg(where(line), relative));
            } else if (found.isEmpty() && namesTreeFile(line.written)) {
                m_problems.append(QStringLiteral("%1: names a file of the tree that no include path reaches")
                                      .arg(where(line)));
            }
        }
    }

    // A source file belongs to its own header's module and to the module of every header whose classes it
    // defines members of, however the declaration reaches it (a class the file declares itself is its own);
    // one with neither is a module of its own.
    QHash<QString, QSet<QString>> classes;
    for (const QString &file : std::as_const(m_files)) {
        if (isHeader(file))
            classes.insert(file, declaredClasses(texts[file]));
    }
    QHash<QString, QStringList> targets;
    for (const Include &line : std::as_const(m_includes))
        targets[line.file].append(line.target);
    for (const QString &file : std::as_const(m_files)) {
        QStringList modules;
        if (isCpp(file)) {
            // The file's own header must lie beside it under the same name, and its module comes
            // first in the list.
            const QString own = stem(file);
            if (files.contains(own + QLatin1String(".h")) || files.contains(own + QLatin1String(".hpp")))
                modules.append(own);
            // Classes the file declares are taken out, so a local helper that shares its name with
            // a class in some header does not tie the two together.
            const QSet<QString> defined = definedClasses(texts[file]) - declaredClasses(texts[file]);
            for (const QString &header : reachedHeaders(file, targets)) {
                // A file can so belong to several modules: if a.cpp has a.h and also defines
                // members of a class from b.h, its includes count for both a and b.
                if (classes.value(header).intersects(defined) && !modules.contains(stem(header)))
                    modules.append(stem(header));
            }
        }
        if (modules.isEmpty())
            modules.append(stem(file));
        m_modules.insert(file, modules);
        // Indexing creates the entry, so a module without includes is in the graph too.
        for (const QString &module : std::as_const(modules))
            m_graph[module];
    }
    // Runs only when m_modules is complete: modulesOf() falls back to the bare path of a file not
    // entered yet, which would draw edges to the wrong module.
    for (const Include &line : std::as_const(m_includes)) {
        for (const QString &from : m_modules.value(line.file)) {
            for (const QString &to : modulesOf(line.target)) {
                if (from != to)
                    m_graph[from].insert(to);
            }
        }
    }
}

// The file the compiler takes for an include: a quoted name is looked for beside the including file first,
// then on the include paths; a bracketed one on the include paths alone. Absolute; empty when none is found.
QString SourceLayers::resolve(const QString &file, const QString &written, bool quoted) const
{
    QStringList folders;
    if (quoted)
        folders.append(QFileInfo(m_root + QLatin1Char('/') + file).absolutePath());
    folders += m_includePaths;
    for (const QString &folder : std::as_const(folders)) {
        // Cleaning resolves any "../", so that the result can be compared with the paths in
        // m_files.
        const QString candidate = QDir::cleanPath(folder + QLatin1Char('/') + written);
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return {};
}

// Whether an include the compiler would not find here names a file of the tree by the end of its path
// (a system header of the same file name in another folder does not).
bool SourceLayers::namesTreeFile(const QString &written) const
{
    QString tail = QDir::cleanPath(written);
    while (tail.startsWith(QLatin1String("../")))
        tail = tail.mid(3);
    // A cheap lookup that spares most system headers the pass over all files.
    if (!m_fileNames.contains(QFileInfo(tail).fileName()))
        return false;
    return std::any_of(m_files.cbegin(), m_files.cend(), [&](const QString &file) {
        // The slash makes the match start at a whole name: "field.h" matches "kit/field.h" but not
        // "kit/number_field.h".
        return file == tail || file.endsWith(QLatin1Char('/') + tail);
    });
}

QStringList SourceLayers::modulesOf(const QString &file) const
{
    // For a file without an entry the path without its extension serves as the module.
    return m_modules.value(file, {stem(file)});
}

QString SourceLayers::where(const Include &include) const
{
    return QStringLiteral("%1:%2: #include %3").arg(include.file).arg(include.line).arg(include.written);
}

// A model is a folder of its own among the pages; its memory map lives in the core's folder of the same name.
QString SourceLayers::modelOf(const QString &module) const
{
    // A core device folder counts as a model's only if the pages have a folder of that name. An
    // empty folder name is never in m_models, so modules outside both prefixes give an empty
    // result.
    for (const QString &prefix : {kPages, kDevices}) {
        const QString folder = folderUnder(module, prefix);
        if (m_models.contains(folder))
            return folder;
    }
    return {};
}

// What several models share: a folder under the pages' families, or a core folder that is no model's.
QString SourceLayers::familyOf(const QString &module) const
{
    const QString pageFamily = folderUnder(module, kFamilies);
    if (!pageFamily.isEmpty())
        return pageFamily;
    const QString device = folderUnder(module, kDevices);
    // For a module outside the device folders device is empty, and that empty name is returned as
    // "no family".
    return m_models.contains(device) ? QString() : device;
}

// Takes module names and returns why the include is not allowed, or an empty text if no rule
// forbids it. The first rule that matches supplies the reason, so the order decides the wording
// when several apply.
QString SourceLayers::upwardReason(const QString &from, const QString &to) const
{
    const QString fromTop = topOf(from);
    const QString toTop = topOf(to);
    if (fromTop == QLatin1String("engine") && toTop != fromTop)
        return QStringLiteral("the engine sits under everything and includes only itself");
    if (fromTop != QLatin1String("tests") && toTop == QLatin1String("tests"))
        return QStringLiteral("the program includes a test");
    if (fromTop == QLatin1String("host") && toTop == QLatin1String("lib"))
        return QStringLiteral("the host includes the app library, which it only loads");
    if (fromTop == QLatin1String("lib") && toTop == QLatin1String("host"))
        return QStringLiteral("the app library includes the host");
    if (from.startsWith(kCore) && to.startsWith(kDesktop))
        return QStringLiteral("the core includes the desktop");
    if (from.startsWith(kCore) && !from.startsWith(kDevices) && to.startsWith(kDevices))
        return QStringLiteral("the core's shared code includes a device");
    const QString toModel = modelOf(to);
    if (from.startsWith(kKit) && to.startsWith(kFamilies))
        return QStringLiteral("the kit includes a family");
    if (from.startsWith(kKit) && !toModel.isEmpty())
        return QStringLiteral("the kit includes a model");
    const QString fromModel = modelOf(from);
    // Equal names are allowed: a model's pages may include the memory map in the core folder of
    // the same name.
    if (!fromModel.isEmpty() && !toModel.isEmpty() && fromModel != toModel)
        return QStringLiteral("the model %1 includes the model %2").arg(fromModel, toModel);
    // Reached for page families and for core device folders without a model, since familyOf()
    // covers both.
    if (!familyOf(from).isEmpty() && !toModel.isEmpty())
        return QStringLiteral("a family includes a model");
    if (from.startsWith(kWidgets) && to.startsWith(kPages))
        return QStringLiteral("the shell's widgets include the page kit");
    return {};
}

QStringList SourceLayers::unplacedIncludes() const
{
    return m_problems;
}

QStringList SourceLayers::cycles() const
{
    QStringList report;
    // The graph knows only modules, so the include lines behind each cycle are looked up again to
    // show where it can be broken.
    for (const QStringList &cycle : cyclesOf(m_graph)) {
        const QSet<QString> members(cycle.cbegin(), cycle.cend());
        QStringList edges;
        for (const Include &line : m_includes) {
            const QStringList from = m_modules.value(line.file);
            const QStringList to = modulesOf(line.target);
            const auto inCycle = [&](const QString &m) { return members.contains(m); };
            // Leaves out lines whose two ends have the same list of modules, such as a source file
            // including its own header, as they draw no edge.
            if (std::any_of(from.cbegin(), from.cend(), inCycle) && std::any_of(to.cbegin(), to.cend(), inCycle) &&
                from != to)
                edges.append(QStringLiteral("  ") + where(line));
        }
        report.append(QStringLiteral("cycle between %1:\n%2").arg(cycle.join(QStringLiteral(", ")),
                                                                  edges.join(QLatin1Char('\n'))));
    }
    return report;
}

QStringList SourceLayers::upwardIncludes() const
{
    // The shell's modules that the pages include are services under them: they may not include a page.
    QSet<QString> services;
    // This pass must finish before the next begins: whether a module is a service is known only
    // once all includes from the pages have been seen.
    for (const Include &line : m_includes) {
        if (!line.file.startsWith(kPages))
            continue;
        for (const QString &to : modulesOf(line.target)) {
            if (to.startsWith(kDesktop) && !to.startsWith(kPages))
                services.insert(to);
        }
    }
    QStringList report;
    for (const Include &line : m_includes) {
        for (const QString &from : m_modules.value(line.file)) {
            for (const QString &to : modulesOf(line.target)) {
                if (from == to)
                    continue;
                QString reason = upwardReason(from, to);
                // Applies only where no fixed rule gave a reason, so an include is not reported
                // twice for the same pair of modules.
                if (reason.isEmpty() && services.contains(from) && to.startsWith(kPages))
                    reason = QStringLiteral("%1 is a service the pages include").arg(from);
                if (reason.isEmpty())
                    continue;
                const QString fault = QStringLiteral("%1 (%2): %3").arg(where(line), line.target, reason);
                // A file or target in several modules can give the same text more than once; only
                // the first is kept.
                if (!report.contains(fault))
                    report.append(fault);
            }
        }
    }
    return report;
}

// A style rule of the kit, in any of its files, for an object name that one model or family alone gives its
// widgets: the kit would be styling that owner's widget.
QStringList SourceLayers::ownersStyledByTheKit() const
{
    QMap<QString, QSet<QString>> stylers; // object name -> the kit files whose rules name it
    QHash<QString, QStringList> literals;
    for (const QString &file : m_files) {
        if (file.startsWith(QLatin1String("lib/")))
            literals.insert(file, stringLiterals(readText(m_root + QLatin1Char('/') + file)));
    }
    // Gathers all names the kit styles before owners are counted, because the loop after it keeps
    // only literals found in this map.
    for (auto it = literals.cbegin(); it != literals.cend(); ++it) {
        if (!it.key().startsWith(kKit))
            continue;
        for (const QString &sheet : it.value()) {
            for (const QString &name : styledNames(sheet))
                stylers[name].insert(it.key());
        }
    }
    QHash<QString, QSet<QString>> owners;
    for (auto it = literals.cbegin(); it != literals.cend(); ++it) {
        for (const QString &literal : it.value()) {
            // The whole literal must equal the name, as in a call that sets an object name; a
            // style sheet that merely contains the name does not count. The kit and the shell are
            // entered too, with an empty owner.
            if (stylers.contains(literal))
                owners[literal].insert(ownerOf(stem(it.key())));
        }
    }
    QStringList report;
    for (auto it = owners.cbegin(); it != owners.cend(); ++it) {
        // A name used by a model and also by the kit has two owners, one of them empty, and is
        // left alone. A single empty owner means that only the kit or the shell uses it.
        if (it.value().size() != 1 || it.value().cbegin()->isEmpty())
            continue;
        for (const QString &styler : stylers.value(it.key()))
            report.append(QStringLiteral("%1 styles #%2, which %3 alone names: give it a look or move the rule there")
                              .arg(styler, it.key(), *it.value().cbegin()));
    }
    // The hash gives its entries in no fixed order, so the report is sorted to stay the same
    // between runs.
    report.sort();
    return report;
}

// The model or family a file belongs to; empty for the kit and the shell.
QString SourceLayers::ownerOf(const QString &module) const
{
    // The kind stands before the name, so a model and a family that share a name still count as
    // two owners.
    const QString model = modelOf(module);
    if (!model.isEmpty())
        return QStringLiteral("the model ") + model;
    const QString family = familyOf(module);
    return family.isEmpty() ? QString() : QStringLiteral("the family ") + family;
}
