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

    QString update_title() const;
    QString update_message(const QVariant &value) const;
    QString update_force_message(const QVariant &value) const;
    QString update_ok() const;
    QString firmware_update_message(const QVariant &value) const;
    QString firmware_update_force_message(const QVariant &value) const;
    QString firmware_update_back() const;
    QString search_available_devices() const;
    QString scanning() const;
    QString no_available_devices() const;
    QString tavex25_desktop_clear() const;
    QString tavex25_desktop_save() const;
    QString tavex25_desktop_export_config() const;
    QString tavex25_desktop_import_config() const;
    QString tavex25_desktop_factory_reset() const;
    QString tavex25ii_desktop_clear() const;
    QString tavex25ii_desktop_save() const;
    QString tavex25ii_desktop_export() const;
    QString tavex25ii_desktop_import() const;
    QString tavex25ii_desktop_reset() const;
    QString tavex25mini_desktop_clear() const;
    QString tavex25mini_desktop_save_config() const;
    QString tavex25mini_desktop_factory_reset() const;
    QString tavex37_desktop_clear() const;
    QString tavex37_desktop_import() const;
    QString tavex37_desktop_export() const;
    QString tavex37_desktop_save() const;
    QString zemra_pad_desktop_confirm() const;
    QString zemra_pad_desktop_cancel() const;
    QString zemra_pad_desktop_reset() const;
    QString zemra_pad_desktop_import() const;
    QString zemra_pad_desktop_export() const;
    QString zemra_pad_desktop_save() const;
    QString zemra_pad_desktop_clear() const;
    QString zemra_pad_min_desktop_confirm() const;
    QString zemra_pad_min_desktop_cancel() const;
    QString zemra_pad_min_desktop_reset() const;
    QString zemra_pad_min_desktop_import() const;
    QString zemra_pad_min_desktop_export() const;
    QString zemra_pad_min_desktop_save() const;
    QString zemra_pad_min_desktop_clear() const;
    QString lumo_pad_min_desktop_confirm() const;
    QString lumo_pad_min_desktop_cancel() const;
    QString lumo_pad_min_desktop_import() const;
    QString lumo_pad_min_desktop_export() const;
    QString lumo_pad_min_desktop_save() const;
    QString lumo_pad_min_desktop_clear() const;
    QString zemra_mixer_desktop_clear() const;
    QString zemra_mixer_desktop_save() const;
    QString zemra_mixer_desktop_export_config() const;
    QString zemra_mixer_desktop_import_config() const;
    QString zemra_mixer_desktop_factory_reset() const;
};

// Loads S for the locales the application supports: "en" and "zh", language only, English first.
class AppLocalizationDelegate
{
public:
    static const QStringList &supportedLocales();

    bool isSupported(const AppLocale &locale) const { return _isSupported(locale); }
    S load(const AppLocale &locale) const { return S::load(locale); }
    bool shouldReload(const AppLocalizationDelegate &) const { return false; }

    // The toolkit's choice from the system's preferred languages: the first that is English or Chinese,
    // whatever its script or region, as a language-only locale; English when none is.
    static AppLocale resolve(const QStringList &preferredLanguages);

private:
    static bool _isSupported(const AppLocale &locale);
};

// Chooses the locale from the system's preferred languages, loads it and installs the accessor for the
// whole application. Returns the locale chosen.
AppLocale localizeApplication();
