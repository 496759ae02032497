#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class QObject;

// A locale as the toolkit hands it to the localization delegate: a language code and, where present,
// a script code and a country code (a country code may be present and empty).
struct AppLocale {
    QString languageCode;
    std::optional<QString> scriptCode;
    std::optional<QString> countryCode;

    // "zh", "zh_Hans_CN": the parts that are present, joined with "_".
    QString toString() const;
};

// The localized texts of the current locale. Pages ask it anew each time they compose their screens:
// S::of(this).search_available_devices().
class S
{
public:
    // The accessor installed at the application root; a widget without one is a programming error.
    static const S &of(const QObject *context);
    static const S *maybeOf(const QObject *context);

    // Registers the locale's catalogue (when it has one), makes it current and gives a new accessor.
    static S load(const AppLocale &locale);

    // Makes the accessor the one that every widget below the root (or, with no root, every widget of
    // the application) finds.
    static void install(const S &accessor, QObject *root = nullptr);

    // One text per message key, named like the key.
#define VELORAN_TEXT(key, en, zh) QString key() const;
#define VELORAN_TEXT_ARG(key, enBefore, enAfter, zhBefore, zhAfter) QString key(const QVariant &value) const;
#include "lib/generated/message_table.def"
#undef VELORAN_TEXT
#undef VELORAN_TEXT_ARG
};

// Loads S for the locales the application supports: "en" and "zh", language only, English first.
class AppLocalizationDelegate
{
public:
    static const QStringList &supportedLocales();

    bool isSupported(const AppLocale &locale) const { return _isSupported(locale); }
    S load(const AppLocale &locale) const { return S::load(locale); }

    // The toolkit's choice from the system's preferred languages: the first that is English or Chinese,
    // whatever its script or region, as a language-only locale; English when none is.
    static AppLocale resolve(const QStringList &preferredLanguages);

private:
    static bool _isSupported(const AppLocale &locale);
};

// Chooses the locale from the system's preferred languages, loads it and installs the accessor for the
// whole application. Returns the locale chosen.
AppLocale localizeApplication();
