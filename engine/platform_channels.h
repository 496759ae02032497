#pragma once

// Names of the channels between the application and the host's plug-ins. Both sides include this.
namespace engine::channels {

// MIDI service. Methods: listDevices → [{id, name, type, connected}], connect {id}, disconnect {id},
// send {id (text, or null when no device), data (bytes)}.
inline constexpr auto kMidi = "veloran/midi";
// Events {device: id, data: bytes}, in order of arrival.
inline constexpr auto kMidiReceived = "veloran/midi/received";
// Events: a short text whenever the set of ports changed.
inline constexpr auto kMidiSetup = "veloran/midi/setup";

// Window manager. Methods: setSize {width, height}, center, setTitle {title}, setResizable {value},
// setMaximizable {value}, show, focus.
inline constexpr auto kWindow = "veloran/window";
// File chooser. Methods: openFile {title, extensions} → path or null;
// saveFile {title, suggestedName, extensions} → path or null.
inline constexpr auto kFileChooser = "veloran/file_chooser";
// Application version. Method: version → "x.y.z".
inline constexpr auto kVersion = "veloran/version";
// Display-sleep inhibitor. Method: enable.
inline constexpr auto kSleepInhibitor = "veloran/sleep_inhibitor";
// Screen information. Method: screens → [{name, x, y, width, height, scale}].
inline constexpr auto kScreen = "veloran/screen";

} // namespace engine::channels
