#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// One port as a MIDI API lists it.
struct MidiPortEntry {
    QString client; // the advertised client name
    QString key;    // unique per client within the API
    std::string portName;
};

// One open device: our ports joined to the device's.
class MidiLink
{
public:
    // Called once a message went out, or could not: an empty error means it went out.
    using Done = std::function<void(const QString &error)>;

    virtual ~MidiLink() = default;
    // Every send ends in exactly one call of done, possibly before send returns.
    virtual void send(const QByteArray &data, Done done) = 0;
    // Forgets the ports without closing them, for an API whose server went away.
    virtual void abandon() {}

    int references = 1;
};

// One MIDI API (the ALSA sequencer or JACK): starts when it can, lists ports, opens devices.
class MidiSide
{
public:
    // Called with each received message, on any thread, in order of arrival.
    using Receiver = std::function<void(const QByteArray &data)>;

    virtual ~MidiSide() = default;

    // "ALSA" or "JACK": the type of the devices.
    virtual QString type() const = 0;
    // "alsa" or "jack": the first part of every device id.
    virtual QString idPrefix() const = 0;

    // Starts the API if it is not running and can start now; drops it when its server went away.
    // Returns whether it runs. Never prints, never throws. Each start bumps the generation.
    virtual bool refresh() = 0;
    virtual bool isRunning() const = 0;
    virtual int generation() const = 0;

    // Ports we can read from (their outputs) and ports we can write to (their inputs).
    virtual std::vector<MidiPortEntry> sources() = 0;
    virtual std::vector<MidiPortEntry> sinks() = 0;

    // Opens a device by its port names (an empty name leaves that direction out); null with a reason.
    // ready runs once data sent through the link reaches the device, possibly before open returns.
    virtual std::unique_ptr<MidiLink> open(const std::string &source, const std::string &sink, Receiver receiver,
                                           std::function<void()> ready, QString *error) = 0;
};
