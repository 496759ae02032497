#include "lib/generated/messages_en.h"

namespace messages_en {

namespace {

MessageLookup::MessageFunction simpleMessage(QString text)
{
    return [text = std::move(text)](const QVariantList &) { return text; };
}

// firmware_update_force_message
QString m3(const QVariantList &args)
{
    const QString value = args.isEmpty() ? QString() : args.first().toString();
    return QStringLiteral("New firmware v") + value + QStringLiteral(" is available. Please use RuvokOTA to update the device firmware.");
}

// firmware_update_message
QString m4(const QVariantList &args)
{
    const QString value = args.isEmpty() ? QString() : args.first().toString();
    return QStringLiteral("New firmware v") + value + QStringLiteral(" is available. Please use RuvokOTA to update the device firmware.");
}

// update_force_message
QString m6(const QVariantList &args)
{
    const QString value = args.isEmpty() ? QString() : args.first().toString();
    return QStringLiteral("Version ") + value + QStringLiteral(" is required. Please update from your app store and restart the app to continue.");
}

// update_message
QString m7(const QVariantList &args)
{
    const QString value = args.isEmpty() ? QString() : args.first().toString();
    return QStringLiteral("Version ") + value + QStringLiteral(" is available. Please update from your app store.");
}
} // namespace

MessageLookup::MessageLookup()
{
    _notInlinedMessages();
}

std::function<QString(const QVariantList &)> MessageLookup::lookup(const QString &key) const
{
    const auto found = messages.find(key);
    if (found == messages.end())
        return {};
    return found->second;
}

void MessageLookup::_notInlinedMessages()
{
    // Keys in ascending code-point order.
    auto add = [this](const QString &key, MessageFunction function) { messages.emplace(key, std::move(function)); };
    add(QStringLiteral("firmware_update_back"), simpleMessage(QStringLiteral("Back")));
    add(QStringLiteral("firmware_update_force_message"), &m3);
    add(QStringLiteral("firmware_update_message"), &m4);
    add(QStringLiteral("lumo_pad_min_desktop_cancel"), simpleMessage(QStringLiteral("Cancel")));
    add(QStringLiteral("lumo_pad_min_desktop_clear"), simpleMessage(QStringLiteral("Clear")));
    add(QStringLiteral("lumo_pad_min_desktop_confirm"), simpleMessage(QStringLiteral("OK")));
    add(QStringLiteral("lumo_pad_min_desktop_export"), simpleMessage(QStringLiteral("Export")));
    add(QStringLiteral("lumo_pad_min_desktop_import"), simpleMessage(QStringLiteral("Import")));
    add(QStringLiteral("lumo_pad_min_desktop_save"), simpleMessage(QStringLiteral("Save")));
    add(QStringLiteral("no_available_devices"), simpleMessage(QStringLiteral("No available devices found")));
    add(QStringLiteral("scanning"), simpleMessage(QStringLiteral("Scanning…")));
    add(QStringLiteral("search_available_devices"), simpleMessage(QStringLiteral("Search available devices")));
    add(QStringLiteral("tavex25_desktop_clear"), simpleMessage(QStringLiteral("Clear")));
    add(QStringLiteral("tavex25_desktop_export_config"), simpleMessage(QStringLiteral("Export Config")));
    add(QStringLiteral("tavex25_desktop_factory_reset"), simpleMessage(QStringLiteral("Factory Reset")));
    add(QStringLiteral("tavex25_desktop_import_config"), simpleMessage(QStringLiteral("Import Config")));
    add(QStringLiteral("tavex25_desktop_save"), simpleMessage(QStringLiteral("Save")));
    add(QStringLiteral("tavex25ii_desktop_clear"), simpleMessage(QStringLiteral("Clear")));
    add(QStringLiteral("tavex25ii_desktop_export"), simpleMessage(QStringLiteral("Export")));
    add(QStringLiteral("tavex25ii_desktop_import"), simpleMessage(QStringLiteral("Import")));
    add(QStringLiteral("tavex25ii_desktop_reset"), simpleMessage(QStringLiteral("Reset")));
    add(QStringLiteral("tavex25ii_desktop_save"), simpleMessage(QStringLiteral("Save")));
    add(QStringLiteral("tavex25mini_desktop_clear"), simpleMessage(QStringLiteral("Clear")));
    add(QStringLiteral("tavex25mini_desktop_factory_reset"), simpleMessage(QStringLiteral("Factory Reset")));
    add(QStringLiteral("tavex25mini_desktop_save_config"), simpleMessage(QStringLiteral("Save Config")));
    add(QStringLiteral("tavex37_desktop_clear"), simpleMessage(QStringLiteral("Clear")));
    add(QStringLiteral("tavex37_desktop_export"), simpleMessage(QStringLiteral("Export")));
    add(QStringLiteral("tavex37_desktop_import"), simpleMessage(QStringLiteral("Import")));
    add(QStringLiteral("tavex37_desktop_save"), simpleMessage(QStringLiteral("Save")));
    add(QStringLiteral("update_force_message"), &m6);
    add(QStringLiteral("update_message"), &m7);
    add(QStringLiteral("update_ok"), simpleMessage(QStringLiteral("Got it")));
    add(QStringLiteral("update_title"), simpleMessage(QStringLiteral("New Version Available")));
    add(QStringLiteral("zemra_mixer_desktop_clear"), simpleMessage(QStringLiteral("Clear")));
    add(QStringLiteral("zemra_mixer_desktop_export_config"), simpleMessage(QStringLiteral("Export Config")));
    add(QStringLiteral("zemra_mixer_desktop_factory_reset"), simpleMessage(QStringLiteral("Factory Reset")));
    add(QStringLiteral("zemra_mixer_desktop_import_config"), simpleMessage(QStringLiteral("Import Config")));
    add(QStringLiteral("zemra_mixer_desktop_save"), simpleMessage(QStringLiteral("Save")));
    add(QStringLiteral("zemra_pad_desktop_cancel"), simpleMessage(QStringLiteral("Cancel")));
    add(QStringLiteral("zemra_pad_desktop_clear"), simpleMessage(QStringLiteral("Clear")));
    add(QStringLiteral("zemra_pad_desktop_confirm"), simpleMessage(QStringLiteral("OK")));
    add(QStringLiteral("zemra_pad_desktop_export"), simpleMessage(QStringLiteral("Export")));
    add(QStringLiteral("zemra_pad_desktop_import"), simpleMessage(QStringLiteral("Import")));
    add(QStringLiteral("zemra_pad_desktop_reset"), simpleMessage(QStringLiteral("Reset")));
    add(QStringLiteral("zemra_pad_desktop_save"), simpleMessage(QStringLiteral("Save")));
    add(QStringLiteral("zemra_pad_min_desktop_cancel"), simpleMessage(QStringLiteral("Cancel")));
    add(QStringLiteral("zemra_pad_min_desktop_clear"), simpleMessage(QStringLiteral("Clear")));
    add(QStringLiteral("zemra_pad_min_desktop_confirm"), simpleMessage(QStringLiteral("OK")));
    add(QStringLiteral("zemra_pad_min_desktop_export"), simpleMessage(QStringLiteral("Export")));
    add(QStringLiteral("zemra_pad_min_desktop_import"), simpleMessage(QStringLiteral("Import")));
    add(QStringLiteral("zemra_pad_min_desktop_reset"), simpleMessage(QStringLiteral("Reset")));
    add(QStringLiteral("zemra_pad_min_desktop_save"), simpleMessage(QStringLiteral("Save")));
}

const MessageLookup &messages()
{
    static const MessageLookup instance;
    return instance;
}

} // namespace messages_en
