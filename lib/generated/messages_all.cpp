/*
 * Ties locale names to the built-in English and Chinese catalogues. initializeMessages reduces a
 * name to one that has a catalogue, then registers it with a finder that returns the matching
 * static object.
 */
#include "lib/generated/messages_all.h"

#include "lib/generated/messages_en.h"
#include "lib/generated/messages_zh.h"

const QStringList &_deferredLibraries()
{
    static const QStringList names{QStringLiteral("en"), QStringLiteral("zh")};
    return names;
}

// The catalogues are static objects, so the pointer stays valid until the program exits and the
// caller must not delete it.
const intl::MessageCatalogue *_findExact(const QString &localeName)
{
    if (localeName == QLatin1String("en"))
        return &messages_en::messages();
    if (localeName == QLatin1String("zh"))
        return &messages_zh::messages();
    return nullptr;
}

bool _messagesExistFor(const QString &localeName)
{
    try {
        return _findExact(localeName) != nullptr;
    } catch (...) {
        return false;
    }
}

const intl::MessageCatalogue *_findGeneratedMessagesFor(const QString &localeName)
{
    const auto actual = intl::verifiedLocale(localeName, &_messagesExistFor);
    return actual ? _findExact(*actual) : nullptr;
}

bool initializeMessages(const QString &localeName)
{
    // "zh_CN" is not in the list, but its language part "zh" is, so "zh" gets registered.
    const auto available = intl::verifiedLocale(
        localeName, [](const QString &name) { return _deferredLibraries().contains(name); });
    if (!available)
        return false;
    // This has to come first, as addLocale does nothing while no registry is installed.
    intl::initializeInternalMessageLookup();
    intl::addLocale(*available, &_findGeneratedMessagesFor);
    return true;
}
