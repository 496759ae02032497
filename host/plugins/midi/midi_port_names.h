#pragma once

#include <QString>

#include <optional>
#include <string>

// How the listed port names become devices.
namespace midi_port_names {

// The name of the plug-in's own clients (JACK renames a second one "Veloran-01").
inline constexpr auto kOwnClient = "Veloran";

struct ClientOfPort {
    QString name; // the client's name: what the device advertises
    QString key;  // unique per client within its API
};

// ALSA: "client:port C:P" (RtMidi adds the client and port numbers). The key is the client number.
std::optional<ClientOfPort> parseAlsa(const std::string &portName);
// JACK: "client:port". The key is the client name, unique on a JACK server.
std::optional<ClientOfPort> parseJack(const std::string &portName);

// Our own clients and the system's (Midi Through, the announce and timer ports, JACK's bridges of
// the ALSA hardware) are not devices.
bool isOwnClient(const QString &clientName);
bool isSystemClient(const QString &clientName, const QString &key, bool alsa);

// The device client of a listed port, or none for a port that is ours, the system's or unreadable.
std::optional<ClientOfPort> deviceClient(const std::string &portName, bool alsa);

} // namespace midi_port_names
