/*
 * Lists the ports of a JACK server and opens devices on it, all through one shared JackMidiClient.
 * refresh has to succeed before ports can be listed or opened, and it drops the client once its
 * server has gone. An open link keeps the number of its port pair and a weak reference to the
 * client, so a dropped client is not kept alive by its links. A timer in the link watches the
 * client's cycle counter to decide when to report ready.
 */
#include "host/plugins/midi/jack_side.h"

#include "host/plugins/midi/jack_midi_client.h"
#include "host/plugins/midi/midi_port_names.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QTimer>

#include <jack/jack.h>

namespace {

// One device attached to a pair of our ports. JACK applies new connections from a later process
// cycle: the link is ready once two of our cycles ran after the ports were joined.
class JackLink : public MidiLink
{
public:
    JackLink(JackMidiClient &client, std::weak_ptr<JackMidiClient> owner, int pair, std::function<void()> ready)
        : m_client(std::move(owner)), m_pair(pair), m_ready(std::move(ready)), m_live(client.cycles() + 2)
    {
        m_elapsed.start();
        QObject::connect(&m_wait, &QTimer::timeout, [this] { settle(); });
        m_wait.start(1);
    }
    ~JackLink() override
    {
        finishWait();
        if (const auto client = m_client.lock())
            client->detach(m_pair);
    }

    void send(const QByteArray &data, Done done) override
    {
        if (const auto client = m_client.lock())
            client->send(m_pair, data, std::move(done));
        else
            done(QStringLiteral("JACK is not running"));
    }

private:
    // Polled every millisecond. With the counter at 100 when the ports were joined, m_live is 102
    // and the wait ends at cycle 102. It also ends after kConnectSettleMs or when the client is
    // gone, so a stalled server cannot hold up a connect forever.
    void settle()
    {
        const auto client = m_client.lock();
        if (client && client->cycles() < m_live && m_elapsed.elapsed() < JackSide::kConnectSettleMs)
            return;
        finishWait();
    }
    // Reached from both the timer and the destructor: emptying m_ready first makes the callback
    // run just once, and a link closed early still answers its connect.
    void finishWait()
    {
        m_wait.stop();
        if (auto ready = std::exchange(m_ready, {}))
            ready();
    }

    std::weak_ptr<JackMidiClient> m_client;
    int m_pair;
    std::function<void()> m_ready;
    const std::uint64_t m_live;
    QElapsedTimer m_elapsed;
    QTimer m_wait;
};

} // namespace

JackSide::JackSide() = default;

JackSide::~JackSide() = default;

bool JackSide::refresh()
{
    // When a server is back already, the client is replaced within this same call: the result
    // stays true, and only the generation tells that the old links are dead.
    if (m_client && m_client->gone()) {
        qInfo() << "MIDI: the JACK server went away";
        m_client.reset();
    }
    if (m_client)
        return true;
    // Never starts a server; tells whether one runs, lists its ports and learns when it goes away.
    m_client = JackMidiClient::open(midi_port_names::kOwnClient);
    if (!m_client)
        return false;
    ++m_generation;
    qDebug().noquote() << "MIDI:" << type() << "started";
    return true;
}

std::vector<MidiPortEntry> JackSide::list(unsigned long direction) const
{
    std::vector<MidiPortEntry> ports;
    if (!m_client || m_client->gone())
        return ports;
    const char **names = jack_get_ports(m_client->handle(), nullptr, JACK_DEFAULT_MIDI_TYPE, direction);
    for (const char **name = names; name && *name; ++name) {
        if (const auto client = midi_port_names::deviceClient(*name, false))
            ports.push_back(MidiPortEntry{client->name, client->key, *name});
    }
    // The entries hold their own copies of the names, so the array can be released here.
    jack_free(names);
    return ports;
}

std::vector<MidiPortEntry> JackSide::sources()
{
    return list(JackPortIsOutput);
}

std::vector<MidiPortEntry> JackSide::sinks()
{
    return list(JackPortIsInput);
}

std::unique_ptr<MidiLink> JackSide::open(const std::string &source, const std::string &sink, Receiver receiver,
                                         std::function<void()> ready, QString *error)
{
    if (!m_client) {
        *error = QStringLiteral("JACK is not running");
        return nullptr;
    }
    const int pair = m_client->attach(source, sink, std::move(receiver), error);
    if (pair < 0)
        return nullptr;
    return std::make_unique<JackLink>(*m_client, m_client, pair, std::move(ready));
}
