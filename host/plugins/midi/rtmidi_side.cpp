/*
 * Reaches the ALSA sequencer through RtMidi. The side keeps one input and one output object just
 * for listing ports, and each opened device gets objects of its own inside an AlsaLink. An error
 * trap is installed on every RtMidi object, so failures are fetched with take after a call instead
 * of being printed or thrown. Received messages go straight from RtMidi's callback to the
 * receiver.
 */
#include "host/plugins/midi/rtmidi_side.h"

#include "host/plugins/midi/midi_port_names.h"

#include <QDebug>

#include <iostream>
#include <sstream>
#include <unistd.h>

namespace {

// RtMidi prints to std::cerr before an error callback can be installed: keep that out of our output.
class QuietCerr
{
public:
    // Swapping the buffer returns the old one, which the destructor puts back before m_capture is
    // destroyed. m_capture has to stay declared before m_old, because this initializer already
    // uses it.
    QuietCerr() : m_old(std::cerr.rdbuf(m_capture.rdbuf())) {}
    ~QuietCerr() { std::cerr.rdbuf(m_old); }
    std::string text() const { return m_capture.str(); }

private:
    std::ostringstream m_capture;
    std::streambuf *m_old;
};

// Creates an RtMidi object that reports to the given trap, or returns null with the reason in
// error. The trap must outlive the object, which keeps a pointer to it.
template <typename T>
std::unique_ptr<T> makePort(RtMidiErrorTrap *trap, QString *error)
{
    QuietCerr quiet;
    try {
        auto port = std::make_unique<T>(RtMidi::LINUX_ALSA, std::string(midi_port_names::kOwnClient));
        port->setErrorCallback(&RtMidiErrorTrap::callback, trap);
        // The constructor can report a problem by printing without throwing, so any captured text
        // counts as a failure and the object is discarded.
        if (!quiet.text().empty()) {
            *error = QString::fromStdString(quiet.text()).trimmed();
            return nullptr;
        }
        return port;
    } catch (const RtMidiError &failure) {
        *error = QString::fromStdString(failure.getMessage());
    } catch (const std::exception &failure) {
        *error = QString::fromLocal8Bit(failure.what());
    }
    return nullptr;
}

// The index of a port by its full name in the object's current list, or -1.
int indexOf(RtMidi &midi, const std::string &portName)
{
    // RtMidi opens ports by index, and indexes shift as devices come and go. The name is therefore
    // looked up again right before opening.
    const unsigned count = midi.getPortCount();
    for (unsigned i = 0; i < count; ++i) {
        if (midi.getPortName(i) == portName)
            return int(i);
    }
    return -1;
}

// Opens our port of one direction subscribed to the device's port.
bool openPort(RtMidi &port, RtMidiErrorTrap &trap, const std::string &devicePort, const char *ourName, QString *error)
{
    const int index = indexOf(port, devicePort);
    if (index < 0) {
        *error = QStringLiteral("The port %1 is gone").arg(QString::fromStdString(devicePort));
        return false;
    }
    port.openPort(unsigned(index), ourName);
    // With the callback installed RtMidi does not throw here, so the trap and isPortOpen are both
    // asked. The trap also holds whatever the lookup above reported, and that fails the open as
    // well.
    if (const QString failure = trap.take(); !failure.isEmpty() || !port.isPortOpen()) {
        *error = failure.isEmpty() ? QStringLiteral("Cannot open %1").arg(QString::fromStdString(devicePort)) : failure;
        return false;
    }
    return true;
}

// One open ALSA device: an input port subscribed to the device's output and an output port to its input.
class AlsaLink : public MidiLink
{
public:
    static std::unique_ptr<AlsaLink> open(const std::string &source, const std::string &sink,
                                          MidiSide::Receiver receiver, QString *error)
    {
        // The link lives on the heap from the start because RtMidi is given its address and those
        // of its traps. Any early return destroys it, so an input that was already open is closed
        // when the output fails.
        std::unique_ptr<AlsaLink> link(new AlsaLink);
        link->m_receiver = std::move(receiver);
        if (!source.empty()) {
            link->m_in = makePort<RtMidiIn>(&link->m_inTrap, error);
            if (!link->m_in)
                return nullptr;
            // SysEx is the protocol; timing clock and active sensing are noise here.
            link->m_in->ignoreTypes(false, true, true);
            // Set before the port opens, so the first message already finds the receiver.
            link->m_in->setCallback(&AlsaLink::onMessage, link.get());
            if (!openPort(*link->m_in, link->m_inTrap, source, "in", error))
                return nullptr;
        }
        if (!sink.empty()) {
            link->m_out = makePort<RtMidiOut>(&link->m_outTrap, error);
            if (!link->m_out || !openPort(*link->m_out, link->m_outTrap, sink, "out", error))
                return nullptr;
        }
        return link;
    }

    ~AlsaLink() override
    {
        // The input first: after this no callback runs.
        m_in.reset();
        m_out.reset();
    }

    void send(const QByteArray &data, Done done) override
    {
        // A device opened without a sink has no output object; done still has to be called once.
        if (!m_out) {
            done(QStringLiteral("The device has no input port"));
            return;
        }
        if (!data.isEmpty())
            m_out->sendMessage(reinterpret_cast<const unsigned char *>(data.constData()), std::size_t(data.size()));
        done(m_outTrap.take());
    }

private:
    AlsaLink() = default;

    // Called by RtMidi with the link as its user data. The bytes are copied into a QByteArray,
    // since the vector belongs to RtMidi and is not ours to keep.
    static void onMessage(double, std::vector<unsigned char> *message, void *self)
    {
        if (!message || message->empty())
            return;
        static_cast<AlsaLink *>(self)->m_receiver(
            QByteArray(reinterpret_cast<const char *>(message->data()), qsizetype(message->size())));
    }

    MidiSide::Receiver m_receiver;
    // The traps are declared before the ports that report to them, so they are destroyed after
    // them.
    RtMidiErrorTrap m_inTrap;
    RtMidiErrorTrap m_outTrap;
    std::unique_ptr<RtMidiIn> m_in;
    std::unique_ptr<RtMidiOut> m_out;
};

} // namespace

void RtMidiErrorTrap::callback(RtMidiError::Type type, const std::string &text, void *trap)
{
    if (type == RtMidiError::DEBUG_WARNING)
        return;
    auto *self = static_cast<RtMidiErrorTrap *>(trap);
    const std::lock_guard lock(self->m_mutex);
    // A newer error replaces one that was not taken yet.
    self->m_last = text;
}

QString RtMidiErrorTrap::take()
{
    const std::lock_guard lock(m_mutex);
    // Taking empties the trap, so an error is reported once and does not spill over into the next
    // call's result.
    return QString::fromStdString(std::exchange(m_last, {}));
}

RtMidiSide::~RtMidiSide()
{
    stop();
}

void RtMidiSide::stop()
{
    m_sources.reset();
    m_sinks.reset();
}

// Once started, the side stays running until it is destroyed. A failed start leaves nothing
// behind, so each later call tries again from scratch.
bool RtMidiSide::refresh()
{
    if (isRunning())
        return true;
    // Without the sequencer device RtMidi would only fail loudly.
    if (::access("/dev/snd/seq", R_OK | W_OK) != 0)
        return false;
    QString error;
    m_sources = makePort<RtMidiIn>(&m_sourcesTrap, &error);
    if (m_sources)
        m_sinks = makePort<RtMidiOut>(&m_sinksTrap, &error);
    // isRunning looks at m_sources alone, so when only the output object failed, stop must clear
    // the input object too, or the side would pass for running.
    if (!m_sources || !m_sinks) {
        qDebug().noquote() << "MIDI:" << type() << "is not available:" << error;
        stop();
        return false;
    }
    ++m_generation;
    qDebug().noquote() << "MIDI:" << type() << "started";
    return true;
}

std::vector<MidiPortEntry> RtMidiSide::list(RtMidi &midi, RtMidiErrorTrap &trap)
{
    std::vector<MidiPortEntry> ports;
    const unsigned count = midi.getPortCount();
    for (unsigned i = 0; i < count; ++i) {
        const std::string name = midi.getPortName(i);
        if (name.empty()) // the port went away while we listed
            continue;
        if (const auto client = midi_port_names::deviceClient(name, true))
            ports.push_back(MidiPortEntry{client->name, client->key, name});
    }
    // Emptied after every listing, so that an old error is not logged again with the next one.
    const QString error = trap.take();
    if (!error.isEmpty())
        qDebug().noquote() << "MIDI: listing" << type() << "ports:" << error;
    return ports;
}

std::vector<MidiPortEntry> RtMidiSide::sources()
{
    return m_sources ? list(*m_sources, m_sourcesTrap) : std::vector<MidiPortEntry>{};
}

std::vector<MidiPortEntry> RtMidiSide::sinks()
{
    return m_sinks ? list(*m_sinks, m_sinksTrap) : std::vector<MidiPortEntry>{};
}

std::unique_ptr<MidiLink> RtMidiSide::open(const std::string &source, const std::string &sink, Receiver receiver,
                                           std::function<void()> ready, QString *error)
{
    // The subscriptions are in place when this returns, so ready runs at once. On failure it is
    // not called, and the caller goes by the null link and the error.
    auto link = AlsaLink::open(source, sink, std::move(receiver), error);
    if (link)
        ready();
    return link;
}
