/*
 * Keeps a process-wide registry of message catalogues and the name of the current locale, and
 * looks texts up through both. The registry has to be installed before addLocale has an effect. A
 * lookup resolves the current name to a registered one, asks that catalogue for the key and runs
 * the entry found; when a step finds nothing, the caller's default text is returned.
 */
#include "lib/generated/intl.h"

#include <QHash>

namespace intl {

std::function<QString(const QVariantList &)> TableCatalogue::lookup(const QString &key) const
{
    const auto found = messages.find(key);
    if (found == messages.end())
        return {};
    return found->second;
}

void TableCatalogue::add(const QString &key, const QString &text)
{
    // emplace leaves an existing entry alone, so the first text added for a key stays.
    messages.emplace(key, [text](const QVariantList &) { return text; });
}

void TableCatalogue::add(const QString &key, const QString &before, const QString &after)
{
    messages.emplace(key, [before, after](const QVariantList &args) {
        // Without an argument the two fixed parts are simply joined; arguments after the first are
        // ignored.
        return before + (args.isEmpty() ? QString() : args.first().toString()) + after;
    });
}

namespace {

struct Service {
    bool installed = false;
    QHash<QString, const MessageCatalogue *> registry;
    QString current;
};

Service &service()
{
    static Service instance;
    return instance;
}

int separatorIndex(const QString &name)
{
    // A dash anywhere wins over an underscore; −1 means the name has neither.
    const int dash = name.indexOf(QLatin1Char('-'));
    return dash >= 0 ? dash : name.indexOf(QLatin1Char('_'));
}

} // namespace

QString canonicalizedLocale(const QString &name)
{
    const int at = separatorIndex(name);
    if (at < 0)
        return name;
    QString rest = name.mid(at + 1);
    // Only a rest of under four characters is upper-cased: "cn" becomes "CN", while "Hans_CN"
    // keeps its case.
    if (rest.size() < 4)
        rest = rest.toUpper();
    return name.left(at) + QLatin1Char('_') + rest;
}

QString shortLocale(const QString &name)
{
    const int at = separatorIndex(name);
    return (at < 0 ? name : name.left(at)).toLower();
}

std::optional<QString> verifiedLocale(const QString &name, const std::function<bool(const QString &)> &exists)
{
    // The order goes from exact to general, so a regional catalogue is preferred to the plain
    // language one.
    for (const QString &candidate : {name, canonicalizedLocale(name), shortLocale(name)}) {
        if (exists(candidate))
            return candidate;
    }
    return std::nullopt;
}

void initializeInternalMessageLookup()
{
    service().installed = true;
}

bool hasMessageLookup()
{
    return service().installed;
}

void addLocale(const QString &name, const Finder &finder)
{
    Service &s = service();
    // A name already registered keeps its catalogue, and the finder is not called again.
    if (!s.installed || s.registry.contains(name))
        return;
    const QString canonical = canonicalizedLocale(name);
    if (const MessageCatalogue *catalogue = finder ? finder(canonical) : nullptr) {
        s.registry.insert(name, catalogue);
        s.registry.insert(canonical, catalogue);
    }
}

void setCurrentLocale(const QString &name)
{
    service().current = name;
}

QString currentLocale()
{
    return service().current;
}

QString lookupMessage(const QString &defaultText, const QString &key, const QVariantList &args)
{
    const Service &s = service();
    if (!s.installed)
        return defaultText;
    // With "zh_CN" current and only "zh" registered, the first two candidates fail and "zh" is
    // used. If all fail, the name itself is kept and finds no catalogue below.
    const QString name =
        verifiedLocale(s.current, [&s](const QString &n) { return s.registry.contains(n); }).value_or(s.current);
    const MessageCatalogue *catalogue = s.registry.value(name);
    if (!catalogue)
        return defaultText;
    const auto entry = catalogue->lookup(key);
    // A missing key comes back as an empty std::function, which tests false and must not be
    // called.
    if (!entry)
        return defaultText;
    return entry(args);
}

void resetForTesting()
{
    service() = Service{};
}

} // namespace intl
