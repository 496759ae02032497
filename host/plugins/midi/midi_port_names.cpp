/*
 * Turns port names as ALSA and JACK list them into a client name and key, and sorts out the
 * clients that are not devices. deviceClient ties the steps together: it parses by the rules of
 * the API, then rejects our own and the system's clients.
 */
#include "host/plugins/midi/midi_port_names.h"

#include <QRegularExpression>

namespace midi_port_names {

std::optional<ClientOfPort> parseAlsa(const std::string &portName)
{
    // "Synth:Synth MIDI 1 28:0" splits into the head "Synth:Synth MIDI 1", client number 28 and
    // port number 0. The head up to its first colon gives the name Synth, and 28 becomes the key,
    // which keeps two clients of the same name apart.
    static const QRegularExpression numbered(QStringLiteral("^(.*)\\s(\\d+):(\\d+)$"));
    const QRegularExpressionMatch match = numbered.match(QString::fromStdString(portName));
    if (!match.hasMatch())
        return std::nullopt;
    const QString head = match.captured(1);
    const int colon = head.indexOf(QLatin1Char(':'));
    const QString client = (colon < 0 ? head : head.left(colon)).trimmed();
    if (client.isEmpty())
        return std::nullopt;
    return ClientOfPort{client, match.captured(2)};
}

std::optional<ClientOfPort> parseJack(const std::string &portName)
{
    const QString name = QString::fromStdString(portName);
    const int colon = name.indexOf(QLatin1Char(':'));
    // Covers both a missing colon (-1) and a name that starts with one (0), which would leave the
    // client empty.
    if (colon <= 0)
        return std::nullopt;
    const QString client = name.left(colon);
    return ClientOfPort{client, client};
}

bool isOwnClient(const QString &clientName)
{
    // Anchored at both ends: "Veloran" and "Veloran-01" are ours, while "Veloran Synth" is still a
    // device.
    static const QRegularExpression own(QStringLiteral("^%1(-\\d+)?$").arg(QLatin1String(kOwnClient)));
    return own.match(clientName).hasMatch();
}

bool isSystemClient(const QString &clientName, const QString &key, bool alsa)
{
    if (clientName.contains(QLatin1String("Midi Through"), Qt::CaseInsensitive))
        return true;
    if (alsa) // ALSA client 0 is the sequencer itself (timer, announce).
        return key == QLatin1String("0") || clientName == QLatin1String("System");
    // JACK's "system" and a2j ports bridge the ALSA hardware, which the ALSA side lists itself.
    return clientName == QLatin1String("system") || clientName == QLatin1String("a2j");
}

std::optional<ClientOfPort> deviceClient(const std::string &portName, bool alsa)
{
    auto client = alsa ? parseAlsa(portName) : parseJack(portName);
    if (!client || isOwnClient(client->name) || isSystemClient(client->name, client->key, alsa))
        return std::nullopt;
    return client;
}

} // namespace midi_port_names
