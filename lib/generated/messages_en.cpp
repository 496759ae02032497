#include "lib/generated/messages_en.h"

namespace messages_en {

MessageLookup::MessageLookup()
{
    _notInlinedMessages();
}

void MessageLookup::_notInlinedMessages()
{
    // Keys in ascending code-point order.
    add(QStringLiteral("firmware_update_back"), QStringLiteral("Back"));
    add(QStringLiteral("firmware_update_force_message"), QStringLiteral("New firmware v"), QStringLiteral(" is available. Please use RuvokOTA to update the device firmware."));
    add(QStringLiteral("firmware_update_message"), QStringLiteral("New firmware v"), QStringLiteral(" is available. Please use RuvokOTA to update the device firmware."));
    add(QStringLiteral("lumo_pad_min_desktop_cancel"), QStringLiteral("Cancel"));
    add(QStringLiteral("lumo_pad_min_desktop_clear"), QStringLiteral("Clear"));
    add(QStringLiteral("lumo_pad_min_desktop_confirm"), QStringLiteral("OK"));
    add(QStringLiteral("lumo_pad_min_desktop_export"), QStringLiteral("Export"));
    add(QStringLiteral("lumo_pad_min_desktop_import"), QStringLiteral("Import"));
    add(QStringLiteral("lumo_pad_min_desktop_save"), QStringLiteral("Save"));
    add(QStringLiteral("no_available_devices"), QStringLiteral("No available devices found"));
    add(QStringLiteral("scanning"), QStringLiteral("Scanning…"));
    add(QStringLiteral("search_available_devices"), QStringLiteral("Search available devices"));
    add(QStringLiteral("tavex25_desktop_clear"), QStringLiteral("Clear"));
    add(QStringLiteral("tavex25_desktop_export_config"), QStringLiteral("Export Config"));
    add(QStringLiteral("tavex25_desktop_factory_reset"), QStringLiteral("Factory Reset"));
    add(QStringLiteral("tavex25_desktop_import_config"), QStringLiteral("Import Config"));
    add(QStringLiteral("tavex25_desktop_save"), QStringLiteral("Save"));
    add(QStringLiteral("tavex25ii_desktop_clear"), QStringLiteral("Clear"));
    add(QStringLiteral("tavex25ii_desktop_export"), QStringLiteral("Export"));
    add(QStringLiteral("tavex25ii_desktop_import"), QStringLiteral("Import"));
    add(QStringLiteral("tavex25ii_desktop_reset"), QStringLiteral("Reset"));
    add(QStringLiteral("tavex25ii_desktop_save"), QStringLiteral("Save"));
    add(QStringLiteral("tavex25mini_desktop_clear"), QStringLiteral("Clear"));
    add(QStringLiteral("tavex25mini_desktop_factory_reset"), QStringLiteral("Factory Reset"));
    add(QStringLiteral("tavex25mini_desktop_save_config"), QStringLiteral("Save Config"));
    add(QStringLiteral("tavex37_desktop_clear"), QStringLiteral("Clear"));
    add(QStringLiteral("tavex37_desktop_export"), QStringLiteral("Export"));
    add(QStringLiteral("tavex37_desktop_import"), QStringLiteral("Import"));
    add(QStringLiteral("tavex37_desktop_save"), QStringLiteral("Save"));
    add(QStringLiteral("update_force_message"), QStringLiteral("Version "), QStringLiteral(" is required. Please update from your app store and restart the app to continue."));
    add(QStringLiteral("update_message"), QStringLiteral("Version "), QStringLiteral(" is available. Please update from your app store."));
    add(QStringLiteral("update_ok"), QStringLiteral("Got it"));
    add(QStringLiteral("update_title"), QStringLiteral("New Version Available"));
    add(QStringLiteral("zemra_mixer_desktop_clear"), QStringLiteral("Clear"));
    add(QStringLiteral("zemra_mixer_desktop_export_config"), QStringLiteral("Export Config"));
    add(QStringLiteral("zemra_mixer_desktop_factory_reset"), QStringLiteral("Factory Reset"));
    add(QStringLiteral("zemra_mixer_desktop_import_config"), QStringLiteral("Import Config"));
    add(QStringLiteral("zemra_mixer_desktop_save"), QStringLiteral("Save"));
    add(QStringLiteral("zemra_pad_desktop_cancel"), QStringLiteral("Cancel"));
    add(QStringLiteral("zemra_pad_desktop_clear"), QStringLiteral("Clear"));
    add(QStringLiteral("zemra_pad_desktop_confirm"), QStringLiteral("OK"));
    add(QStringLiteral("zemra_pad_desktop_export"), QStringLiteral("Export"));
    add(QStringLiteral("zemra_pad_desktop_import"), QStringLiteral("Import"));
    add(QStringLiteral("zemra_pad_desktop_reset"), QStringLiteral("Reset"));
    add(QStringLiteral("zemra_pad_desktop_save"), QStringLiteral("Save"));
    add(QStringLiteral("zemra_pad_min_desktop_cancel"), QStringLiteral("Cancel"));
    add(QStringLiteral("zemra_pad_min_desktop_clear"), QStringLiteral("Clear"));
    add(QStringLiteral("zemra_pad_min_desktop_confirm"), QStringLiteral("OK"));
    add(QStringLiteral("zemra_pad_min_desktop_export"), QStringLiteral("Export"));
    add(QStringLiteral("zemra_pad_min_desktop_import"), QStringLiteral("Import"));
    add(QStringLiteral("zemra_pad_min_desktop_reset"), QStringLiteral("Reset"));
    add(QStringLiteral("zemra_pad_min_desktop_save"), QStringLiteral("Save"));
}

const MessageLookup &messages()
{
    static const MessageLookup instance;
    return instance;
}

} // namespace messages_en
