#pragma once

#include <QString>
#include <QVariantList>

#include <functional>
#include <map>
#include <optional>

// The message-catalogue service: one process-wide current locale name and a registry of catalogues,
// filled through finders. Used only by the localized texts.
namespace intl {

using MessageFunction = QString (*)(const QVariantList &args);

// One language's table from message key to text.
class MessageCatalogue
{
public:
    virtual ~MessageCatalogue() = default;
    virtual QString localeName() const = 0;
    // The entry of the key, or none.
    virtual std::function<QString(const QVariantList &)> lookup(const QString &key) const = 0;
};

// A catalogue held as a table from message key to the function that gives its text.
class TableCatalogue : public MessageCatalogue
{
public:
    using Entry = std::function<QString(const QVariantList &args)>;

    std::function<QString(const QVariantList &)> lookup(const QString &key) const override;

    std::map<QString, Entry> messages;

protected:
    void add(const QString &key, const QString &text);
    // A text with the message's one argument between two fixed parts.
    void add(const QString &key, const QString &before, const QString &after);
};

using Finder = std::function<const MessageCatalogue *(const QString &localeName)>;

// 1: "zh-cn" → "zh_CN"; "zh_Hans_CN" and "en" stay as they are.
QString canonicalizedLocale(const QString &name);
// The language part in lower case: "zh_Hans_CN" → "zh".
QString shortLocale(const QString &name);
// 2: the first of the name, its canonical form and its language-only form that the test accepts.
std::optional<QString> verifiedLocale(const QString &name, const std::function<bool(const QString &)> &exists);
// 3: installs the registry once.
void initializeInternalMessageLookup();
bool hasMessageLookup();
// 4: registers the catalogue that the finder gives for the name's canonical form, under both names.
void addLocale(const QString &name, const Finder &finder);
// 5
void setCurrentLocale(const QString &name);
QString currentLocale();
// 6: the current catalogue's text for the key, or the default.
QString lookupMessage(const QString &defaultText, const QString &key, const QVariantList &args);

// Tests only: back to no registry and no current locale.
void resetForTesting();

} // namespace intl
