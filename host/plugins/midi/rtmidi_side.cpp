#include "host/plugins/midi/rtmidi_side.h"

#include "host/plugins/midi/midi_port_names.h"

#include <QDebug>

#include <jack/jack.h>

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
        // A client of our own tells whether a server runs (never starting one) and when it goes away.
        m_jackMonitor = jack_client_open(midi_port_names::kOwnClient, JackNoStartServer, nullptr);
        if (!m_jackMonitor)
            return false;
        jack_on_info_shutdown(
            m_jackMonitor,
            [](jack_status_t, const char *, void *gone) { static_cast<std::atomic<bool> *>(gone)->store(true); },
            &m_jackGone);
        if (jack_activate(m_jackMonitor) != 0) {
            stop();
            return false;
        }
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
    const jack_nframes_t frames = jack_get_buffer_size(m_jackMonitor);
    if (rate == 0)
        return 1;
    return std::max(1, int((std::uint64_t(frames) * 1000 + rate - 1) / rate));
}

std::vector<MidiPortEntry> RtMidiSide::list(RtMidi &midi, RtMidiErrorTrap &trap)
{
    std::vector<MidiPortEntry> ports;
    const unsigned count = midi.getPortCount();
    for (unsigned i = 0; i < count; ++i) {
        const std::string name = midi.getPortName(i);
        if (name.empty())
            continue; // the port went away while we listed
        const auto client = isAlsa() ? midi_port_names::parseAlsa(name) : midi_port_names::parseJack(name);
        if (!client || midi_port_names::isOwnClient(client->name)
            || midi_port_names::isSystemClient(client->name, client->key, isAlsa()))
            continue;
        ports.push_back(MidiPortEntry{client->name, client->key, name});
    }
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

} // namespace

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
        const int index = indexOf(*connection->m_in, source);
        if (index < 0) {
            *error = QStringLiteral("The port %1 is gone").arg(QString::fromStdString(source));
            return nullptr;
        }
        // SysEx is the protocol; timing clock and active sensing are noise here.
        connection->m_in->ignoreTypes(false, true, true);
        connection->m_in->setCallback(&MidiConnection::onMessage, connection.get());
        connection->m_in->openPort(unsigned(index), "in");
        if (const QString failure = connection->m_inTrap.take(); !failure.isEmpty() || !connection->m_in->isPortOpen()) {
            *error = failure.isEmpty() ? QStringLiteral("Cannot open %1").arg(QString::fromStdString(source)) : failure;
            return nullptr;
        }
    }
    if (!sink.empty()) {
        connection->m_out = side.makeOut(&connection->m_outTrap, error);
        if (!connection->m_out)
            return nullptr;
        const int index = indexOf(*connection->m_out, sink);
        if (index < 0) {
            *error = QStringLiteral("The port %1 is gone").arg(QString::fromStdString(sink));
            return nullptr;
        }
        connection->m_out->openPort(unsigned(index), "out");
        if (const QString failure = connection->m_outTrap.take(); !failure.isEmpty() || !connection->m_out->isPortOpen()) {
            *error = failure.isEmpty() ? QStringLiteral("Cannot open %1").arg(QString::fromStdString(sink)) : failure;
            return nullptr;
        }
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
