#include "host/plugins/midi/rtmidi_side.h"

#include "host/plugins/midi/midi_port_names.h"

#include <QDebug>

#include <jack/jack.h>

#include <cerrno>
#include <iostream>
#include <sstream>
#include <unistd.h>

namespace {

// Bytes handed to RtMidi's JACK output per period, and the largest piece of one message; both
// well inside its 16 KiB buffer and a JACK MIDI buffer.
constexpr int kJackBytesPerPeriod = 4096;
constexpr int kJackPiece = 4096;

// RtMidi prints to std::cerr before an error callback can be installed: keep that out of our output.
class QuietCerr
{
public:
    QuietCerr() : m_old(std::cerr.rdbuf(m_capture.rdbuf())) {}
    ~QuietCerr() { std::cerr.rdbuf(m_old); }
    std::string text() const { return m_capture.str(); }

private:
    std::ostringstream m_capture;
    std::streambuf *m_old;
};

void quietJack(const char *) {}

void silenceJackOnce()
{
    static const bool silenced = [] {
        jack_set_error_function(quietJack);
        jack_set_info_function(quietJack);
        return true;
    }();
    Q_UNUSED(silenced);
}

template <typename T>
std::unique_ptr<T> makePort(RtMidi::Api api, RtMidiErrorTrap *trap, QString *error)
{
    QuietCerr quiet;
    try {
        auto port = std::make_unique<T>(api, std::string(midi_port_names::kOwnClient));
        port->setErrorCallback(&RtMidiErrorTrap::callback, trap);
        // A JACK client that could not reach its server only warns: that is a failure here.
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

} // namespace

void RtMidiErrorTrap::callback(RtMidiError::Type type, const std::string &text, void *trap)
{
    if (type == RtMidiError::DEBUG_WARNING)
        return;
    auto *self = static_cast<RtMidiErrorTrap *>(trap);
    const std::lock_guard lock(self->m_mutex);
    self->m_last = text;
}

QString RtMidiErrorTrap::take()
{
    const std::lock_guard lock(m_mutex);
    return QString::fromStdString(std::exchange(m_last, {}));
}

RtMidiSide::RtMidiSide(RtMidi::Api api) : m_api(api)
{
    if (!isAlsa())
        silenceJackOnce();
}

RtMidiSide::~RtMidiSide()
{
    stop();
}

QString RtMidiSide::type() const
{
    return isAlsa() ? QStringLiteral("ALSA") : QStringLiteral("JACK");
}

QString RtMidiSide::idPrefix() const
{
    return isAlsa() ? QStringLiteral("alsa") : QStringLiteral("jack");
}

void RtMidiSide::stop()
{
    m_sources.reset();
    m_sinks.reset();
    if (m_jackMonitor) {
        jack_client_close(m_jackMonitor);
        m_jackMonitor = nullptr;
    }
    m_jackGone = false;
}

bool RtMidiSide::refresh()
{
    if (m_jackGone) {
        qInfo() << "MIDI: the JACK server went away";
        stop();
    }
    if (isRunning())
        return true;

    if (isAlsa()) {
        // Without the sequencer device RtMidi would only fail loudly.
        if (::access("/dev/snd/seq", R_OK | W_OK) != 0)
            return false;
    } else {
        // A client of our own, never activated, tells whether a server runs (never starting one),
        // lists its ports and learns when it goes away.
        m_jackMonitor = jack_client_open(midi_port_names::kOwnClient, JackNoStartServer, nullptr);
        if (!m_jackMonitor)
            return false;
        jack_on_info_shutdown(
            m_jackMonitor,
            [](jack_status_t, const char *, void *gone) { static_cast<std::atomic<bool> *>(gone)->store(true); },
            &m_jackGone);
        ++m_generation;
        qDebug().noquote() << "MIDI:" << type() << "started";
        return true;
    }
    QString error;
    m_sources = makePort<RtMidiIn>(m_api, &m_sourcesTrap, &error);
    if (m_sources)
        m_sinks = makePort<RtMidiOut>(m_api, &m_sinksTrap, &error);
    if (!m_sources || !m_sinks) {
        qDebug().noquote() << "MIDI:" << type() << "is not available:" << error;
        stop();
        return false;
    }
    ++m_generation;
    qDebug().noquote() << "MIDI:" << type() << "started";
    return true;
}

int RtMidiSide::periodMs() const
{
    if (!m_jackMonitor)
        return 0;
    const jack_nframes_t rate = jack_get_sample_rate(m_jackMonitor);
    if (rate == 0)
        return 1;
    return std::max(1, int((periodFrames() * 1000 + rate - 1) / rate));
}

std::uint64_t RtMidiSide::frameTime() const
{
    return m_jackMonitor ? jack_frame_time(m_jackMonitor) : 0;
}

std::uint64_t RtMidiSide::periodFrames() const
{
    return m_jackMonitor ? jack_get_buffer_size(m_jackMonitor) : 0;
}

bool RtMidiSide::keep(const std::string &portName, std::vector<MidiPortEntry> *ports) const
{
    const auto client = isAlsa() ? midi_port_names::parseAlsa(portName) : midi_port_names::parseJack(portName);
    if (!client || midi_port_names::isOwnClient(client->name)
        || midi_port_names::isSystemClient(client->name, client->key, isAlsa()))
        return false;
    ports->push_back(MidiPortEntry{client->name, client->key, portName});
    return true;
}

std::vector<MidiPortEntry> RtMidiSide::list(RtMidi &midi, RtMidiErrorTrap &trap)
{
    std::vector<MidiPortEntry> ports;
    const unsigned count = midi.getPortCount();
    for (unsigned i = 0; i < count; ++i) {
        const std::string name = midi.getPortName(i);
        if (!name.empty()) // empty: the port went away while we listed
            keep(name, &ports);
    }
    const QString error = trap.take();
    if (!error.isEmpty())
        qDebug().noquote() << "MIDI: listing" << type() << "ports:" << error;
    return ports;
}

std::vector<MidiPortEntry> RtMidiSide::listJack(unsigned long direction)
{
    std::vector<MidiPortEntry> ports;
    if (!m_jackMonitor || m_jackGone)
        return ports;
    const char **names = jack_get_ports(m_jackMonitor, nullptr, JACK_DEFAULT_MIDI_TYPE, direction);
    for (const char **name = names; name && *name; ++name)
        keep(*name, &ports);
    jack_free(names);
    return ports;
}

std::vector<MidiPortEntry> RtMidiSide::sources()
{
    if (!isAlsa())
        return listJack(JackPortIsOutput);
    return m_sources ? list(*m_sources, m_sourcesTrap) : std::vector<MidiPortEntry>{};
}

std::vector<MidiPortEntry> RtMidiSide::sinks()
{
    if (!isAlsa())
        return listJack(JackPortIsInput);
    return m_sinks ? list(*m_sinks, m_sinksTrap) : std::vector<MidiPortEntry>{};
}

std::unique_ptr<RtMidiIn> RtMidiSide::makeIn(RtMidiErrorTrap *trap, QString *error) const
{
    return makePort<RtMidiIn>(m_api, trap, error);
}

std::unique_ptr<RtMidiOut> RtMidiSide::makeOut(RtMidiErrorTrap *trap, QString *error) const
{
    return makePort<RtMidiOut>(m_api, trap, error);
}

namespace {

// The index of a port by its full name in the object's current list, or -1.
int indexOf(RtMidi &midi, const std::string &portName)
{
    const unsigned count = midi.getPortCount();
    for (unsigned i = 0; i < count; ++i) {
        if (midi.getPortName(i) == portName)
            return int(i);
    }
    return -1;
}

// Opens our port of one direction and joins it to the device's port. JACK ports are joined by name
// (the list can change between finding an index and using it, with other clients coming and going);
// ALSA ports by index, as RtMidi subscribes them itself.
template <typename Port>
bool openPort(const RtMidiSide &side, Port &port, RtMidiErrorTrap &trap, const std::string &devicePort,
              bool ourPortIsInput, QString *error)
{
    const QString deviceName = QString::fromStdString(devicePort);
    if (side.isAlsa()) {
        const int index = indexOf(port, devicePort);
        if (index < 0) {
            *error = QStringLiteral("The port %1 is gone").arg(deviceName);
            return false;
        }
        port.openPort(unsigned(index), ourPortIsInput ? "in" : "out");
    } else {
        static std::atomic<int> serial{0};
        const std::string ours = (ourPortIsInput ? "in-" : "out-") + std::to_string(::getpid()) + "-"
                                 + std::to_string(++serial);
        port.openVirtualPort(ours);
        if (const QString failure = trap.take(); !failure.isEmpty()) {
            *error = failure;
            return false;
        }
        if (!side.joinJackPorts(ours, devicePort, ourPortIsInput, error))
            return false;
    }
    // RtMidi counts only ports it connected itself as open.
    if (const QString failure = trap.take(); !failure.isEmpty() || (side.isAlsa() && !port.isPortOpen())) {
        *error = failure.isEmpty() ? QStringLiteral("Cannot open %1").arg(deviceName) : failure;
        return false;
    }
    return true;
}

} // namespace

bool RtMidiSide::joinJackPorts(const std::string &ourShortName, const std::string &devicePort, bool ourPortIsInput,
                               QString *error) const
{
    if (!m_jackMonitor) {
        *error = QStringLiteral("JACK is not running");
        return false;
    }
    // Our port is the one with this short name on one of our clients (JACK may have renamed the client).
    const std::string pattern = std::string("^") + midi_port_names::kOwnClient + "(-[0-9]+)?:" + ourShortName + "$";
    const char **found = jack_get_ports(m_jackMonitor, pattern.c_str(), JACK_DEFAULT_MIDI_TYPE, 0);
    const std::string ours = found && found[0] ? found[0] : "";
    jack_free(found);
    if (ours.empty()) {
        *error = QStringLiteral("Our JACK port %1 did not appear").arg(QString::fromStdString(ourShortName));
        return false;
    }
    const int result = ourPortIsInput ? jack_connect(m_jackMonitor, devicePort.c_str(), ours.c_str())
                                      : jack_connect(m_jackMonitor, ours.c_str(), devicePort.c_str());
    if (result != 0 && result != EEXIST) {
        *error = QStringLiteral("Cannot connect to %1").arg(QString::fromStdString(devicePort));
        return false;
    }
    return true;
}

std::unique_ptr<MidiConnection> MidiConnection::open(const RtMidiSide &side, const std::string &source,
                                                     const std::string &sink, Receiver receiver, QString *error)
{
    std::unique_ptr<MidiConnection> connection(new MidiConnection);
    connection->m_receiver = std::move(receiver);
    connection->m_periodMs = side.periodMs();
    if (!source.empty()) {
        connection->m_in = side.makeIn(&connection->m_inTrap, error);
        if (!connection->m_in)
            return nullptr;
        // SysEx is the protocol; timing clock and active sensing are noise here.
        connection->m_in->ignoreTypes(false, true, true);
        connection->m_in->setCallback(&MidiConnection::onMessage, connection.get());
        if (!openPort(side, *connection->m_in, connection->m_inTrap, source, true, error))
            return nullptr;
    }
    if (!sink.empty()) {
        connection->m_out = side.makeOut(&connection->m_outTrap, error);
        if (!connection->m_out || !openPort(side, *connection->m_out, connection->m_outTrap, sink, false, error))
            return nullptr;
    }
    connection->m_pacer.setInterval(std::max(1, connection->m_periodMs));
    QObject::connect(&connection->m_pacer, &QTimer::timeout, connection.get(), &MidiConnection::pace);
    return connection;
}

MidiConnection::~MidiConnection()
{
    // The input first: after this no callback runs.
    m_in.reset();
    m_out.reset();
}

void MidiConnection::abandon()
{
    m_pacer.stop();
    m_queue.clear();
    (void)m_in.release();
    (void)m_out.release();
}

void MidiConnection::onMessage(double, std::vector<unsigned char> *message, void *self)
{
    if (!message || message->empty())
        return;
    static_cast<MidiConnection *>(self)->m_receiver(
        QByteArray(reinterpret_cast<const char *>(message->data()), qsizetype(message->size())));
}

bool MidiConnection::write(const QByteArray &data, QString *error)
{
    m_out->sendMessage(reinterpret_cast<const unsigned char *>(data.constData()), std::size_t(data.size()));
    const QString failure = m_outTrap.take();
    if (failure.isEmpty())
        return true;
    if (error)
        *error = failure;
    return false;
}

bool MidiConnection::send(const QByteArray &data, QString *error)
{
    if (!m_out) {
        *error = QStringLiteral("The device has no input port");
        return false;
    }
    if (data.isEmpty())
        return true;
    if (m_periodMs == 0)
        return write(data, error);

    // JACK: a message larger than a piece travels as several events; the receiver reassembles SysEx.
    for (qsizetype at = 0; at < data.size(); at += kJackPiece)
        m_queue.push_back(data.mid(at, kJackPiece));
    pace();
    return true;
}

void MidiConnection::pace()
{
    if (sender() == &m_pacer)
        m_sentThisPeriod = 0;
    while (!m_queue.empty() && m_sentThisPeriod + m_queue.front().size() <= kJackBytesPerPeriod) {
        const QByteArray piece = std::move(m_queue.front());
        m_queue.pop_front();
        m_sentThisPeriod += int(piece.size());
        QString error;
        if (!write(piece, &error))
            qWarning().noquote() << "MIDI: send failed:" << error;
    }
    if (m_queue.empty() && m_sentThisPeriod == 0)
        m_pacer.stop();
    else if (!m_pacer.isActive())
        m_pacer.start();
}
