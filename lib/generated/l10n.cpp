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
        if (auto *holder = dynamic_cast<Holder *>(child))
            return holder;
    }
    return nullptr;
}

} // namespace

QString AppLocale::toString() const
{
    QString name = languageCode;
    if (scriptCode && !scriptCode->isEmpty())
        name += QLatin1Char('_') + *scriptCode;
    if (countryCode && !countryCode->isEmpty())
        name += QLatin1Char('_') + *countryCode;
    return name;
}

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
    if (!accessor)
        qFatal("S::of: no localized texts are installed (call localizeApplication() or S::install(S::load(...)))");
    return *accessor;
}

S S::load(const AppLocale &locale)
{
    const QString name = locale.countryCode && locale.countryCode->isEmpty() ? locale.languageCode : locale.toString();
    const QString localeName = intl::canonicalizedLocale(name);
    initializeMessages(localeName);
    intl::setCurrentLocale(localeName);
    return S();
}

void S::install(const S &accessor, QObject *root)
{
    QObject *owner = root ? root : QCoreApplication::instance();
    if (!owner)
        return;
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
        const QString code = intl::shortLocale(language);
        if (supportedLocales().contains(code))
            return AppLocale{code, std::nullopt, std::nullopt};
    }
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

QString S::update_title() const
{
    return intl::lookupMessage(QStringLiteral("New Version Available"), QStringLiteral("update_title"), {});
}

QString S::update_message(const QVariant &value) const
{
    const QString text = value.toString();
    return intl::lookupMessage(QStringLiteral("Version ") + text + QStringLiteral(" is available. Please update from your app store."), QStringLiteral("update_message"), {value});
}

QString S::update_force_message(const QVariant &value) const
{
    const QString text = value.toString();
    return intl::lookupMessage(QStringLiteral("Version ") + text + QStringLiteral(" is required. Please update from your app store and restart the app to continue."), QStringLiteral("update_force_message"), {value});
}

QString S::update_ok() const
{
    return intl::lookupMessage(QStringLiteral("Got it"), QStringLiteral("update_ok"), {});
}

QString S::firmware_update_message(const QVariant &value) const
{
    const QString text = value.toString();
    return intl::lookupMessage(QStringLiteral("New firmware v") + text + QStringLiteral(" is available. Please use RuvokOTA to update the device firmware."), QStringLiteral("firmware_update_message"), {value});
}

QString S::firmware_update_force_message(const QVariant &value) const
{
    const QString text = value.toString();
    return intl::lookupMessage(QStringLiteral("New firmware v") + text + QStringLiteral(" is available. Please use RuvokOTA to update the device firmware."), QStringLiteral("firmware_update_force_message"), {value});
}

QString S::firmware_update_back() const
{
    return intl::lookupMessage(QStringLiteral("Back"), QStringLiteral("firmware_update_back"), {});
}

QString S::search_available_devices() const
{
    return intl::lookupMessage(QStringLiteral("Search available devices"), QStringLiteral("search_available_devices"), {});
}

QString S::scanning() const
{
    return intl::lookupMessage(QStringLiteral("Scanning…"), QStringLiteral("scanning"), {});
}

QString S::no_available_devices() const
{
    return intl::lookupMessage(QStringLiteral("No available devices found"), QStringLiteral("no_available_devices"), {});
}

QString S::tavex25_desktop_clear() const
{
    return intl::lookupMessage(QStringLiteral("Clear"), QStringLiteral("tavex25_desktop_clear"), {});
}

QString S::tavex25_desktop_save() const
{
    return intl::lookupMessage(QStringLiteral("Save"), QStringLiteral("tavex25_desktop_save"), {});
}

QString S::tavex25_desktop_export_config() const
{
    return intl::lookupMessage(QStringLiteral("Export Config"), QStringLiteral("tavex25_desktop_export_config"), {});
}

QString S::tavex25_desktop_import_config() const
{
    return intl::lookupMessage(QStringLiteral("Import Config"), QStringLiteral("tavex25_desktop_import_config"), {});
}

QString S::tavex25_desktop_factory_reset() const
{
    return intl::lookupMessage(QStringLiteral("Factory Reset"), QStringLiteral("tavex25_desktop_factory_reset"), {});
}

QString S::tavex25ii_desktop_clear() const
{
    return intl::lookupMessage(QStringLiteral("Clear"), QStringLiteral("tavex25ii_desktop_clear"), {});
}

QString S::tavex25ii_desktop_save() const
{
    return intl::lookupMessage(QStringLiteral("Save"), QStringLiteral("tavex25ii_desktop_save"), {});
}

QString S::tavex25ii_desktop_export() const
{
    return intl::lookupMessage(QStringLiteral("Export"), QStringLiteral("tavex25ii_desktop_export"), {});
}

QString S::tavex25ii_desktop_import() const
{
    return intl::lookupMessage(QStringLiteral("Import"), QStringLiteral("tavex25ii_desktop_import"), {});
}

QString S::tavex25ii_desktop_reset() const
{
    return intl::lookupMessage(QStringLiteral("Reset"), QStringLiteral("tavex25ii_desktop_reset"), {});
}

QString S::tavex25mini_desktop_clear() const
{
    return intl::lookupMessage(QStringLiteral("Clear"), QStringLiteral("tavex25mini_desktop_clear"), {});
}

QString S::tavex25mini_desktop_save_config() const
{
    return intl::lookupMessage(QStringLiteral("Save Config"), QStringLiteral("tavex25mini_desktop_save_config"), {});
}

QString S::tavex25mini_desktop_factory_reset() const
{
    return intl::lookupMessage(QStringLiteral("Factory Reset"), QStringLiteral("tavex25mini_desktop_factory_reset"), {});
}

QString S::tavex37_desktop_clear() const
{
    return intl::lookupMessage(QStringLiteral("Clear"), QStringLiteral("tavex37_desktop_clear"), {});
}

QString S::tavex37_desktop_import() const
{
    return intl::lookupMessage(QStringLiteral("Import"), QStringLiteral("tavex37_desktop_import"), {});
}

QString S::tavex37_desktop_export() const
{
    return intl::lookupMessage(QStringLiteral("Export"), QStringLiteral("tavex37_desktop_export"), {});
}

QString S::tavex37_desktop_save() const
{
    return intl::lookupMessage(QStringLiteral("Save"), QStringLiteral("tavex37_desktop_save"), {});
}

QString S::zemra_pad_desktop_confirm() const
{
    return intl::lookupMessage(QStringLiteral("OK"), QStringLiteral("zemra_pad_desktop_confirm"), {});
}

QString S::zemra_pad_desktop_cancel() const
{
    return intl::lookupMessage(QStringLiteral("Cancel"), QStringLiteral("zemra_pad_desktop_cancel"), {});
}

QString S::zemra_pad_desktop_reset() const
{
    return intl::lookupMessage(QStringLiteral("Reset"), QStringLiteral("zemra_pad_desktop_reset"), {});
}

QString S::zemra_pad_desktop_import() const
{
    return intl::lookupMessage(QStringLiteral("Import"), QStringLiteral("zemra_pad_desktop_import"), {});
}

QString S::zemra_pad_desktop_export() const
{
    return intl::lookupMessage(QStringLiteral("Export"), QStringLiteral("zemra_pad_desktop_export"), {});
}

QString S::zemra_pad_desktop_save() const
{
    return intl::lookupMessage(QStringLiteral("Save"), QStringLiteral("zemra_pad_desktop_save"), {});
}

QString S::zemra_pad_desktop_clear() const
{
    return intl::lookupMessage(QStringLiteral("Clear"), QStringLiteral("zemra_pad_desktop_clear"), {});
}

QString S::zemra_pad_min_desktop_confirm() const
{
    return intl::lookupMessage(QStringLiteral("OK"), QStringLiteral("zemra_pad_min_desktop_confirm"), {});
}

QString S::zemra_pad_min_desktop_cancel() const
{
    return intl::lookupMessage(QStringLiteral("Cancel"), QStringLiteral("zemra_pad_min_desktop_cancel"), {});
}

QString S::zemra_pad_min_desktop_reset() const
{
    return intl::lookupMessage(QStringLiteral("Reset"), QStringLiteral("zemra_pad_min_desktop_reset"), {});
}

QString S::zemra_pad_min_desktop_import() const
{
    return intl::lookupMessage(QStringLiteral("Import"), QStringLiteral("zemra_pad_min_desktop_import"), {});
}

QString S::zemra_pad_min_desktop_export() const
{
    return intl::lookupMessage(QStringLiteral("Export"), QStringLiteral("zemra_pad_min_desktop_export"), {});
}

QString S::zemra_pad_min_desktop_save() const
{
    return intl::lookupMessage(QStringLiteral("Save"), QStringLiteral("zemra_pad_min_desktop_save"), {});
}

QString S::zemra_pad_min_desktop_clear() const
{
    return intl::lookupMessage(QStringLiteral("Clear"), QStringLiteral("zemra_pad_min_desktop_clear"), {});
}

QString S::lumo_pad_min_desktop_confirm() const
{
    return intl::lookupMessage(QStringLiteral("OK"), QStringLiteral("lumo_pad_min_desktop_confirm"), {});
}

QString S::lumo_pad_min_desktop_cancel() const
{
    return intl::lookupMessage(QStringLiteral("Cancel"), QStringLiteral("lumo_pad_min_desktop_cancel"), {});
}

QString S::lumo_pad_min_desktop_import() const
{
    return intl::lookupMessage(QStringLiteral("Import"), QStringLiteral("lumo_pad_min_desktop_import"), {});
}

QString S::lumo_pad_min_desktop_export() const
{
    return intl::lookupMessage(QStringLiteral("Export"), QStringLiteral("lumo_pad_min_desktop_export"), {});
}

QString S::lumo_pad_min_desktop_save() const
{
    return intl::lookupMessage(QStringLiteral("Save"), QStringLiteral("lumo_pad_min_desktop_save"), {});
}

QString S::lumo_pad_min_desktop_clear() const
{
    return intl::lookupMessage(QStringLiteral("Clear"), QStringLiteral("lumo_pad_min_desktop_clear"), {});
}

QString S::zemra_mixer_desktop_clear() const
{
    return intl::lookupMessage(QStringLiteral("Clear"), QStringLiteral("zemra_mixer_desktop_clear"), {});
}

QString S::zemra_mixer_desktop_save() const
{
    return intl::lookupMessage(QStringLiteral("Save"), QStringLiteral("zemra_mixer_desktop_save"), {});
}

QString S::zemra_mixer_desktop_export_config() const
{
    return intl::lookupMessage(QStringLiteral("Export Config"), QStringLiteral("zemra_mixer_desktop_export_config"), {});
}

QString S::zemra_mixer_desktop_import_config() const
{
    return intl::lookupMessage(QStringLiteral("Import Config"), QStringLiteral("zemra_mixer_desktop_import_config"), {});
}

QString S::zemra_mixer_desktop_factory_reset() const
{
    return intl::lookupMessage(QStringLiteral("Factory Reset"), QStringLiteral("zemra_mixer_desktop_factory_reset"), {});
}

