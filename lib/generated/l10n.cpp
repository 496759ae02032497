/*
 * Chooses a locale, loads its catalogue and hands out the accessor through which widgets get their
 * texts. The accessor is kept in a child object of the application or of a chosen root, and a
 * lookup climbs the parent chain to find it. The accessor has no locale of its own: its text
 * methods, generated from the message table, ask the intl service, so loading another locale also
 * changes what installed accessors return.
 */
#include "lib/generated/l10n.h"

#include "lib/generated/intl.h"
#include "lib/generated/messages_all.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLocale>
#include <QObject>

namespace {

// Holds the accessor on the object it was installed at.
class Holder : public QObject
{
public:
    // The parent owns the holder, so the accessor lives as long as the object it is installed on.
    Holder(const S &accessor, QObject *parent) : QObject(parent), value(accessor)
    {
        setObjectName(QStringLiteral("veloran_localizations"));
    }
    S value;
};

Holder *holderOn(const QObject *object)
{
    if (!object)
        return nullptr;
    for (QObject *child : object->children()) {
        // Holder has no Q_OBJECT macro, so qobject_cast cannot pick it out; dynamic_cast can.
        if (auto *holder = dynamic_cast<Holder *>(child))
            return holder;
    }
    return nullptr;
}

} // namespace

QString AppLocale::toString() const
{
    // Parts that are present but empty are skipped, so no stray underscore appears.
    QString name = languageCode;
    if (scriptCode && !scriptCode->isEmpty())
        name += QLatin1Char('_') + *scriptCode;
    if (countryCode && !countryCode->isEmpty())
        name += QLatin1Char('_') + *countryCode;
    return name;
}

// The nearest holder wins, which lets an accessor installed on a subtree's root take the place of
// the application's. A null context goes straight to the application.
const S *S::maybeOf(const QObject *context)
{
    for (const QObject *o = context; o; o = o->parent()) {
        if (Holder *holder = holderOn(o))
            return &holder->value;
    }
    if (Holder *holder = holderOn(QCoreApplication::instance()))
        return &holder->value;
    return nullptr;
}

const S &S::of(const QObject *context)
{
    const S *accessor = maybeOf(context);
    // qFatal ends the program, so the dereference below is reached only with an accessor.
    if (!accessor)
        qFatal("S::of: no localized texts are installed (call localizeApplication() or S::install(S::load(...)))");
    return *accessor;
}

S S::load(const AppLocale &locale)
{
    // A country code that is present but empty reduces the name to the language and drops the
    // script as well: "zh", "Hans" and "" give "zh". With no country code at all the result is
    // "zh_Hans".
    const QString name = locale.countryCode && locale.countryCode->isEmpty() ? locale.languageCode : locale.toString();
    const QString localeName = intl::canonicalizedLocale(name);
    // The result is not checked: a locale without a catalogue still becomes current, and its texts
    // then fall back to the English defaults.
    initializeMessages(localeName);
    intl::setCurrentLocale(localeName);
    return S();
}

void S::install(const S &accessor, QObject *root)
{
    QObject *owner = root ? root : QCoreApplication::instance();
    if (!owner)
        return;
    // An existing holder is updated in place, so references already given out by of() stay valid
    // and the owner never gets a second holder from here.
    if (Holder *holder = holderOn(owner))
        holder->value = accessor;
    else
        new Holder(accessor, owner);
}

const QStringList &AppLocalizationDelegate::supportedLocales()
{
    static const QStringList locales{QStringLiteral("en"), QStringLiteral("zh")};
    return locales;
}

bool AppLocalizationDelegate::_isSupported(const AppLocale &locale)
{
    for (const QString &supported : supportedLocales()) {
        if (supported == locale.languageCode)
            return true;
    }
    return false;
}

AppLocale AppLocalizationDelegate::resolve(const QStringList &preferredLanguages)
{
    for (const QString &language : preferredLanguages) {
        // Only the language part is compared, so "zh-Hans-CN" counts as "zh". The user's order
        // decides between the supported languages.
        const QString code = intl::shortLocale(language);
        if (supportedLocales().contains(code))
            return AppLocale{code, std::nullopt, std::nullopt};
    }
    // This relies on English being first in supportedLocales().
    return AppLocale{supportedLocales().first(), std::nullopt, std::nullopt};
}

AppLocale localizeApplication()
{
    const AppLocalizationDelegate delegate;
    const AppLocale locale = AppLocalizationDelegate::resolve(QLocale::system().uiLanguages());
    if (delegate.isSupported(locale))
        S::install(delegate.load(locale));
    return locale;
}

// Each text asks the current catalogue with its key and its English default.
#define VELORAN_TEXT(key, en, zh)                                                                               \
    QString S::key() const { return intl::lookupMessage(QStringLiteral(en), QStringLiteral(#key), {}); }
// The default is put together with the value already in it, because lookupMessage returns it
// unchanged; a catalogue entry gets the value as its argument instead.
#define VELORAN_TEXT_ARG(key, enBefore, enAfter, zhBefore, zhAfter)                                            \
    QString S::key(const QVariant &value) const                                                               \
    {                                                                                                         \
        return intl::lookupMessage(QStringLiteral(enBefore) + value.toString() + QStringLiteral(enAfter),      \
                                   QStringLiteral(#key), {value});                                            \
    }
#include "lib/generated/message_table.def"
#undef VELORAN_TEXT
#undef VELORAN_TEXT_ARG
