#pragma once

#include <RtMidi.h>

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

typedef struct _jack_client jack_client_t;

// Keeps the last error that an RtMidi object reported, instead of letting RtMidi print or throw.
// RtMidi may report from its own threads.
class RtMidiErrorTrap
{
public:
    static void callback(RtMidiError::Type type, const std::string &text, void *trap);
    // The error reported since the last take, or empty.
    QString take();

private:
    std::mutex m_mutex;
    std::string m_last;
};

// One port as an RtMidi API lists it.
struct MidiPortEntry {
    QString client; // the advertised client name
    QString key;    // unique per client within the API
    std::string portName;
};

// One RtMidi API (the ALSA sequencer or JACK): starts when it can, lists ports, makes port objects.
// JACK's ports are listed through one idle client of our own rather than RtMidi's, which would each
// join the process graph.
class RtMidiSide
{
public:
    explicit RtMidiSide(RtMidi::Api api);
    ~RtMidiSide();
    RtMidiSide(const RtMidiSide &) = delete;
    RtMidiSide &operator=(const RtMidiSide &) = delete;

    RtMidi::Api api() const { return m_api; }
    bool isAlsa() const { return m_api == RtMidi::LINUX_ALSA; }
    // "ALSA" or "JACK": the type of the devices.
    QString type() const;
    // "alsa" or "jack": the first part of every device id.
    QString idPrefix() const;

    // Starts the API if it is not running and can start now; drops it when its server went away.
    // Returns whether it runs. Never prints, never throws. Each start bumps the generation.
    bool refresh();
    bool isRunning() const { return isAlsa() ? m_sources != nullptr : m_jackMonitor != nullptr; }
    int generation() const { return m_generation; }

    // Ports we can read from (their outputs) and ports we can write to (their inputs).
    std::vector<MidiPortEntry> sources();
    std::vector<MidiPortEntry> sinks();

    // The JACK period in milliseconds (at least 1); 0 for ALSA.
    int periodMs() const;
    // JACK's frame clock and period in frames; 0 for ALSA. A connection made now is live once the
    // clock has moved on by two periods.
    std::uint64_t frameTime() const;
    std::uint64_t periodFrames() const;

    // Connects our JACK port of this short name with a device's port, by name.
    bool joinJackPorts(const std::string &ourShortName, const std::string &devicePort, bool ourPortIsInput,
                       QString *error) const;

    // A new port object of this API with its error trap installed; null with a reason on failure.
    std::unique_ptr<RtMidiIn> makeIn(RtMidiErrorTrap *trap, QString *error) const;
    std::unique_ptr<RtMidiOut> makeOut(RtMidiErrorTrap *trap, QString *error) const;

private:
    void stop();
    std::vector<MidiPortEntry> list(RtMidi &midi, RtMidiErrorTrap &trap);
    std::vector<MidiPortEntry> listJack(unsigned long direction);
    bool keep(const std::string &portName, std::vector<MidiPortEntry> *ports) const;

    RtMidi::Api m_api;
    int m_generation = 0;
    jack_client_t *m_jackMonitor = nullptr;
    std::atomic<bool> m_jackGone{false};
    RtMidiErrorTrap m_sourcesTrap;
    RtMidiErrorTrap m_sinksTrap;
    std::unique_ptr<RtMidiIn> m_sources;
    std::unique_ptr<RtMidiOut> m_sinks;
};

// One open device: an input port subscribed to the device's output and an output port to its input.
class MidiConnection : public QObject
{
    Q_OBJECT

public:
    // Called on RtMidi's thread with each received message.
    using Receiver = std::function<void(const QByteArray &data)>;

    // Null with a reason when a port cannot be opened. An empty port name leaves that direction out.
    static std::unique_ptr<MidiConnection> open(const RtMidiSide &side, const std::string &source,
                                                const std::string &sink, Receiver receiver, QString *error);
    ~MidiConnection() override;

    // Forgets the ports without closing them: closing a port of a JACK server that went away
    // crashes inside libjack, so those few objects are left behind.
    void abandon();

    // False with a reason when the bytes cannot go out now.
    bool send(const QByteArray &data, QString *error);

    int references = 1;

private:
    MidiConnection() = default;
    static void onMessage(double, std::vector<unsigned char> *message, void *self);
    void pace();
    bool write(const QByteArray &data, QString *error);

    Receiver m_receiver;
    RtMidiErrorTrap m_inTrap;
    RtMidiErrorTrap m_outTrap;
    std::unique_ptr<RtMidiIn> m_in;
    std::unique_ptr<RtMidiOut> m_out;
    // JACK carries each message in one period through a small buffer: big bursts are spread over periods.
    int m_periodMs = 0;
    int m_sentThisPeriod = 0;
    std::deque<QByteArray> m_queue;
    QTimer m_pacer;
};
