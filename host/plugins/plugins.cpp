/*
 * Connects six platform plug-ins to the engine's registry: each static registerWith is called with
 * the registrar that the registry returns for that plug-in's kName.
 */
#include "host/plugins/plugins.h"

#include "engine/plugin_registry.h"
#include "host/plugins/file_chooser/file_chooser_plugin.h"
#include "host/plugins/midi/midi_plugin.h"
#include "host/plugins/screen/screen_plugin.h"
#include "host/plugins/sleep_inhibitor/sleep_inhibitor_plugin.h"
#include "host/plugins/version/version_plugin.h"
#include "host/plugins/window/window_plugin.h"

void registerPlugins(engine::PluginRegistry *registry)
{
    // A plain function pointer is enough because each registerWith is static; the names go through
    // fromLatin1, so a kName must stay within Latin-1.
    auto add = [registry](const char *name, void (*registerWith)(engine::PluginRegistrar *)) {
        registerWith(registry->registrarFor(QString::fromLatin1(name)));
    };
    // The two Bluetooth LE services and the web view have no use on this desktop and are left out.
    add(FileChooserPlugin::kName, &FileChooserPlugin::registerWith);
    add(MidiPlugin::kName, &MidiPlugin::registerWith);
    add(VersionPlugin::kName, &VersionPlugin::registerWith);
    add(ScreenPlugin::kName, &ScreenPlugin::registerWith);
    add(SleepInhibitorPlugin::kName, &SleepInhibitorPlugin::registerWith);
    add(WindowPlugin::kName, &WindowPlugin::registerWith);
}
