/*
 * Carries MIDI between the owning thread and JACK's process callback through three lock-free
 * rings. send queues a record in the out ring, transmit writes it to a port buffer and
 * acknowledges it in the ack ring, and receive copies arriving events into the in ring. An eventfd
 * then wakes drain on the owning thread, which runs the done callbacks and the receivers. Each
 * record carries its pair's generation, so that one left from an earlier attachment is recognised
 * and discarded. A pair must be attached before it can send, and a detached one may linger until
 * its last sends are out.
 */
#include "host/plugins/midi/jack_midi_client.h"

#include <QDebug>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <jack/jack.h>
#include <jack/midiport.h>

#include <algorithm>
#include <cerrno>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

// Room for far more than any burst of the protocol; a send that does not fit fails at once.
constexpr std::size_t kOutRing = 1 << 20;
// When this ring is full, receive drops whole messages and counts them.
constexpr std::size_t kInRing = 1 << 20;
// An Ack takes 16 bytes where the serial is aligned to 8, and a JACK ring keeps one byte free, so
// 4095 fit. When it is full, transmit takes no further message until drain has read some.
constexpr std::size_t kAckRing = 1 << 16;

// Precedes length raw bytes in the out ring. The serial comes back in the Ack and finds the done
// callback in m_waiting.
struct OutHeader {
    std::uint64_t serial;
    std::int32_t pair;
    std::uint32_t generation;
    std::uint32_t length;
};
// Precedes length raw bytes in the in ring; nothing is acknowledged in this direction, so it has
// no serial.
struct InHeader {
    std::int32_t pair;
    std::uint32_t generation;
    std::uint32_t length;
};
struct Ack {
    std::uint64_t serial;
    std::uint32_t sent;
};

void quietJack(const char *) {}

// A record is taken only once all of it is in the ring; then its header is consumed.
template <typename Header>
bool takeRecord(jack_ringbuffer_t *ring, Header *header)
{
    // Read once: the writer can only add to this amount meanwhile, so both checks stay valid.
    const std::size_t available = jack_ringbuffer_read_space(ring);
    if (available < sizeof *header)
        return false;
    // Peeked, not read, so that an incomplete record stays whole for the next call. With a 12-byte
    // header and a length of 3, 13 available bytes give false and 15 give true.
    jack_ringbuffer_peek(ring, reinterpret_cast<char *>(header), sizeof *header);
    if (available < sizeof *header + header->length)
        return false;
    // The caller must now consume exactly header->length bytes, or the next header would be read
    // from the wrong place.
    jack_ringbuffer_read_advance(ring, sizeof *header);
    return true;
}

jack_ringbuffer_t *makeRing(std::size_t size)
{
    jack_ringbuffer_t *ring = jack_ringbuffer_create(size);
    // Locked in memory, because a page fault in the process callback could make it miss its
    // deadline.
    if (ring)
        jack_ringbuffer_mlock(ring);
    return ring;
}

} // namespace

std::unique_ptr<JackMidiClient> JackMidiClient::open(const char *name)
{
    // The handlers are global to libjack, so they are set once per process, and before the first
    // open can print anything.
    static const bool silenced = [] {
        jack_set_error_function(quietJack);
        jack_set_info_function(quietJack);
        return true;
    }();
    Q_UNUSED(silenced);

    std::unique_ptr<JackMidiClient> client(new JackMidiClient);
    client->m_client = jack_client_open(name, JackNoStartServer, nullptr);
    if (!client->m_client)
        return nullptr;
    // Runs on a thread of libjack, so it does no more than set an atomic flag that the other
    // methods check.
    jack_on_info_shutdown(
        client->m_client,
        [](jack_status_t, const char *, void *self) { static_cast<JackMidiClient *>(self)->m_gone = true; },
        client.get());
    client->m_outRing = makeRing(kOutRing);
    client->m_inRing = makeRing(kInRing);
    client->m_ackRing = makeRing(kAckRing);
    // Non-blocking, so that neither the write in the process callback nor the read in drain can
    // stall its thread.
    client->m_wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // The rings must exist before the callback that uses them can run. On failure the destructor
    // releases whatever was made so far.
    if (!client->m_outRing || !client->m_inRing || !client->m_ackRing || client->m_wakeFd < 0
        || jack_set_process_callback(client->m_client, &JackMidiClient::onProcess, client.get()) != 0)
        return nullptr;
    // The slow open may run on a worker thread at start-up; the client lives on the UI thread, and its
    // wake-up notifier is made there, at the first attach.
    if (QCoreApplication *app = QCoreApplication::instance())
        client->moveToThread(app->thread());
    return client;
}

JackMidiClient::~JackMidiClient()
{
    if (m_client && !m_gone) {
        // After deactivation no process callback runs: only then do the rings go.
        jack_deactivate(m_client);
        jack_client_close(m_client);
    }
    // The notifier goes before the descriptor it watches is closed.
    m_wake.reset();
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
    for (jack_ringbuffer_t *ring : {m_outRing, m_inRing, m_ackRing}) {
        if (ring)
            jack_ringbuffer_free(ring);
    }
    // The queue is emptied before the callbacks run, and each send still waiting gets its answer.
    for (Outgoing &outgoing : std::exchange(m_waiting, {}))
        outgoing.done(QStringLiteral("The JACK client was closed"));
}

JackMidiClient::JackMidiClient() : m_closeTimer(new QTimer(this))
{
    m_closeTimer->setInterval(1);
    connect(m_closeTimer, &QTimer::timeout, this, &JackMidiClient::finishClosing);
}

bool JackMidiClient::registerPair(int index)
{
    // Index 0 gives the ports "in-1" and "out-1".
    Pair &pair = m_pairs[std::size_t(index)];
    const std::string number = std::to_string(index + 1);
    jack_port_t *in = jack_port_register(m_client, ("in-" + number).c_str(), JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    jack_port_t *out = jack_port_register(m_client, ("out-" + number).c_str(), JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    if (!in || !out) {
        // The process callback never saw these ports, so dropping them here is safe.
        for (jack_port_t *port : {in, out}) {
            if (port)
                jack_port_unregister(m_client, port);
        }
        return false;
    }
    // Published only when both exist: from here the process callback may use them, and attach
    // takes a set in port as the sign of a registered pair.
    pair.in.store(in);
    pair.out.store(out);
    return true;
}

bool JackMidiClient::join(int index, const std::string &source, const std::string &sink, QString *error)
{
    const Pair &pair = m_pairs[std::size_t(index)];
    // EEXIST means that the ports are connected already, which is as good as a new connection.
    const auto joined = [](int result) { return result == 0 || result == EEXIST; };
    // JACK wants the sending port first: the device's output feeds our in port, and below our out
    // port feeds the device. An empty name skips that direction.
    if (!source.empty() && !joined(jack_connect(m_client, source.c_str(), jack_port_name(pair.in.load())))) {
        *error = QStringLiteral("Cannot connect from %1").arg(QString::fromStdString(source));
        return false;
    }
    if (!sink.empty() && !joined(jack_connect(m_client, jack_port_name(pair.out.load()), sink.c_str()))) {
        *error = QStringLiteral("Cannot connect to %1").arg(QString::fromStdString(sink));
        return false;
    }
    return true;
}

int JackMidiClient::attach(const std::string &source, const std::string &sink, MidiSide::Receiver receiver,
                           QString *error)
{
    if (m_gone) {
        *error = QStringLiteral("The JACK server went away");
        return -1;
    }
    // A socket notifier belongs to the thread that makes it, so attach must be called on the
    // client's own thread.
    if (!m_wake) {
        m_wake = std::make_unique<QSocketNotifier>(m_wakeFd, QSocketNotifier::Read);
        connect(m_wake.get(), &QSocketNotifier::activated, this, &JackMidiClient::drain);
    }
    // A pair used before is taken first, then one still sending its last messages (they are cut short); a
    // new one is registered only when all are in use.
    auto free = std::find_if(m_pairs.begin(), m_pairs.end(), [](const Pair &pair) { return !pair.used && pair.in; });
    if (free == m_pairs.end()) {
        free = std::find_if(m_pairs.begin(), m_pairs.end(), [](const Pair &pair) { return pair.closing; });
        // Ends the old attachment at once: its waiting sends fail and its generation becomes even
        // before the pair is reused.
        if (free != m_pairs.end())
            disconnectPair(int(free - m_pairs.begin()));
    }
    if (free == m_pairs.end())
        free = std::find_if(m_pairs.begin(), m_pairs.end(), [](const Pair &pair) { return !pair.in; });
    const int index = int(free - m_pairs.begin());
    // The end check must come first, since index is then one past the last pair.
    if (free == m_pairs.end() || (!free->in && !registerPair(index))) {
        *error = QStringLiteral("No JACK port is free for another device");
        return -1;
    }
    // Idle until the first device: a client without devices stays out of the process graph.
    if (!m_active) {
        // Has to precede join, because JACK connects the ports of an active client only.
        if (jack_activate(m_client) != 0) {
            *error = QStringLiteral("Cannot activate the JACK client");
            return -1;
        }
        m_active = true;
    }
    free->used = true;
    free->receiver = std::move(receiver);
    // From even to odd, which opens the pair to receive: 0 becomes 1 on the first attach, 2 on
    // disconnection and 3 on the next attach.
    free->generation.fetch_add(1);
    if (!join(index, source, sink, error)) {
        // Undoes the attachment, including a first connection that succeeded before the second
        // failed. The reason from join stays in error.
        detach(index);
        return -1;
    }
    return index;
}

void JackMidiClient::detach(int index)
{
    Pair &pair = m_pairs[std::size_t(index)];
    // A second detach must not disturb a pair that is free or already closing.
    if (!pair.used || pair.closing)
        return;
    pair.receiver = {};
    // With sends pending, the generation stays odd so that transmit still accepts them; only the
    // receiver is gone.
    if (!m_gone && sending(index)) {
        pair.closing = true;
        // Should the pair be reused within the grace period, its generation has moved on, say from
        // 5 to 7, and this timer leaves the new attachment alone.
        const std::uint32_t generation = pair.generation.load();
        QTimer::singleShot(kDetachGraceMs, this, [this, index, generation] {
            const Pair &late = m_pairs[std::size_t(index)];
            if (late.closing && late.generation.load() == generation)
                disconnectPair(index);
        });
        return;
    }
    disconnectPair(index);
}

// Called by drain once the last send of a closing pair is acknowledged. At cycle 100 the pair is
// marked for 102, and finishClosing polls for that.
void JackMidiClient::disconnectAfterDelivery(int index)
{
    // The last bytes are in our port's buffer; a peer that runs before us in the cycle takes them in the
    // next one, so the ports stay joined for two more of our cycles.
    m_pairs[std::size_t(index)].closeAfterCycle = m_cycles + 2;
    if (!m_closeTimer->isActive())
        m_closeTimer->start();
}

void JackMidiClient::finishClosing()
{
    bool waiting = false;
    for (std::size_t index = 0; index < m_pairs.size(); ++index) {
        const Pair &pair = m_pairs[index];
        // Zero means that sends are still unacknowledged; drain or the grace timer deals with such
        // a pair.
        if (!pair.closing || pair.closeAfterCycle == 0)
            continue;
        // Without a server no more cycles are counted, so waiting for them would never end.
        if (m_cycles >= pair.closeAfterCycle || m_gone)
            disconnectPair(int(index));
        else
            waiting = true;
    }
    if (!waiting)
        m_closeTimer->stop();
}

bool JackMidiClient::sending(int pair) const
{
    return std::any_of(m_waiting.begin(), m_waiting.end(), [pair](const Outgoing &outgoing) { return outgoing.pair == pair; });
}

void JackMidiClient::disconnectPair(int index)
{
    Pair &pair = m_pairs[std::size_t(index)];
    // From here on the process callback drops what it still holds for this attachment.
    pair.generation.fetch_add(1);
    if (!m_gone) {
        jack_port_disconnect(m_client, pair.in.load());
        jack_port_disconnect(m_client, pair.out.load());
    }
    pair.used = false;
    pair.closing = false;
    pair.closeAfterCycle = 0;
    pair.receiver = {};
    // Last, so that a done callback that calls back into the client finds the pair already free.
    // Records still in the ring are later acknowledged as unsent, and drain ignores their unknown
    // serials.
    failWaiting(index, QStringLiteral("The device was disconnected"));
}

// May run done before it returns: with a reason when the pair cannot send or the ring is full, and
// with an empty string, meaning success, for empty data.
void JackMidiClient::send(int index, const QByteArray &data, MidiLink::Done done)
{
    const Pair &pair = m_pairs[std::size_t(index)];
    if (m_gone || !pair.used || pair.closing) {
        done(QStringLiteral("The device is not connected"));
        return;
    }
    if (data.isEmpty()) {
        done({});
        return;
    }
    const OutHeader header{++m_serial, index, pair.generation.load(), std::uint32_t(data.size())};
    // Checked for header and data together, so a record is written whole or not at all.
    if (jack_ringbuffer_write_space(m_outRing) < sizeof header + std::size_t(data.size())) {
        done(QStringLiteral("The JACK output buffer is full"));
        return;
    }
    m_waiting.push_back(Outgoing{header.serial, index, std::move(done)});
    // The header first: the process callback takes a record only once all its bytes are in.
    jack_ringbuffer_write(m_outRing, reinterpret_cast<const char *>(&header), sizeof header);
    jack_ringbuffer_write(m_outRing, data.constData(), std::size_t(data.size()));
}

void JackMidiClient::failWaiting(int pair, const QString &why)
{
    // The callbacks run after the erasing, because one that calls send would change m_waiting in
    // the middle of it.
    std::vector<MidiLink::Done> failed;
    std::erase_if(m_waiting, [pair, &failed](Outgoing &outgoing) {
        if (outgoing.pair != pair)
            return false;
        failed.push_back(std::move(outgoing.done));
        return true;
    });
    for (const MidiLink::Done &done : failed)
        done(why);
}

void JackMidiClient::drain()
{
    // Resets the wake-up count before the rings are read. A record added later raises it again, so
    // its wake-up is not lost.
    std::uint64_t count = 0;
    (void)!::read(m_wakeFd, &count, sizeof count);
    // Acknowledgements first: a reply can only follow its request.
    Ack ack{};
    while (jack_ringbuffer_read_space(m_ackRing) >= sizeof ack) {
        jack_ringbuffer_read(m_ackRing, reinterpret_cast<char *>(&ack), sizeof ack);
        const auto found = std::find_if(m_waiting.begin(), m_waiting.end(),
                                        [&ack](const Outgoing &outgoing) { return outgoing.serial == ack.serial; });
        if (found == m_waiting.end())
            continue; // failed already, when its device was detached
        // Moved out and erased first, since done may itself send or detach and so invalidate the
        // iterator.
        const MidiLink::Done done = std::move(found->done);
        const int pair = found->pair;
        m_waiting.erase(found);
        done(ack.sent ? QString() : QStringLiteral("The device's JACK port is not connected"));
        if (m_pairs[std::size_t(pair)].closing && !sending(pair))
            disconnectAfterDelivery(pair);
    }
    InHeader header{};
    while (takeRecord(m_inRing, &header)) {
        QByteArray data(qsizetype(header.length), Qt::Uninitialized);
        // Read even when no receiver wants it, to bring the ring to the next header.
        jack_ringbuffer_read(m_inRing, data.data(), header.length);
        const Pair &pair = m_pairs[std::size_t(header.pair)];
        // Drops what arrived under an earlier attachment, such as generation 3 when the pair is
        // now at 5.
        if (pair.used && pair.generation.load() == header.generation && pair.receiver)
            pair.receiver(data);
    }
    // Reports only the losses since the last report: a total of 8 with 5 already seen logs 3.
    if (const std::uint64_t dropped = m_inDropped; dropped != m_inDroppedSeen) {
        qWarning().noquote() << "MIDI: JACK input overflowed," << dropped - m_inDroppedSeen << "messages were lost";
        m_inDroppedSeen = dropped;
    }
}

// Runs on JACK's real-time thread, so nothing it calls may lock, allocate or wait. It wakes the
// owning thread at most once per cycle, however many records were added. A non-zero return would
// make JACK remove the client from its graph.
int JackMidiClient::onProcess(jack_nframes_t frames, void *self)
{
    auto *client = static_cast<JackMidiClient *>(self);
    client->m_cycles.fetch_add(1);
    client->receive(frames);
    client->transmit(frames);
    if (std::exchange(client->m_wakeDue, false)) {
        const std::uint64_t one = 1;
        (void)!::write(client->m_wakeFd, &one, sizeof one);
    }
    return 0;
}

void JackMidiClient::receive(jack_nframes_t frames)
{
    for (std::size_t index = 0; index < m_pairs.size(); ++index) {
        Pair &pair = m_pairs[index];
        jack_port_t *port = pair.in.load();
        // Read once per pair, so all events of this cycle carry the same stamp.
        const std::uint32_t generation = pair.generation.load();
        // An even generation means that no device is attached, so its input is not read.
        if (!port || (generation & 1) == 0)
            continue;
        void *buffer = jack_port_get_buffer(port, frames);
        const jack_nframes_t count = jack_midi_get_event_count(buffer);
        for (jack_nframes_t i = 0; i < count; ++i) {
            jack_midi_event_t event;
            if (jack_midi_event_get(&event, buffer, i) != 0 || event.size == 0)
                continue;
            const InHeader header{std::int32_t(index), generation, std::uint32_t(event.size)};
            // Room for the whole record is needed, otherwise drain would take the next header for
            // missing data.
            if (jack_ringbuffer_write_space(m_inRing) < sizeof header + event.size) {
                m_inDropped.fetch_add(1);
                continue;
            }
            jack_ringbuffer_write(m_inRing, reinterpret_cast<const char *>(&header), sizeof header);
            jack_ringbuffer_write(m_inRing, reinterpret_cast<const char *>(event.buffer), event.size);
            m_wakeDue = true;
        }
    }
}

// Needs no check for room: transmit takes a message only when its Ack fits, finishes it before
// taking another, and no other thread writes to this ring.
void JackMidiClient::acknowledge(std::uint64_t serial, bool sent)
{
    const Ack ack{serial, sent ? 1u : 0u};
    jack_ringbuffer_write(m_ackRing, reinterpret_cast<const char *>(&ack), sizeof ack);
    m_wakeDue = true;
}

void JackMidiClient::transmit(jack_nframes_t frames)
{
    std::array<void *, kPairs> buffers{};
    for (std::size_t index = 0; index < m_pairs.size(); ++index) {
        if (jack_port_t *port = m_pairs[index].out.load()) {
            buffers[index] = jack_port_get_buffer(port, frames);
            // JACK requires this each cycle before events are written; it applies to idle ports
            // too, which would otherwise repeat old data.
            jack_midi_clear_buffer(buffers[index]);
        }
    }
    // Messages go out in order. One that does not fit this period's buffer waits for the next period,
    // or goes out in pieces (the receiver reassembles SysEx); nothing is dropped for want of room.
    for (;;) {
        // Kept between calls, so a message cut off by a full buffer resumes here in the next
        // cycle.
        Writing &writing = m_writing;
        if (!writing.active) {
            OutHeader header{};
            // Its acknowledgement must have room before it is taken.
            if (jack_ringbuffer_write_space(m_ackRing) < sizeof(Ack) || !takeRecord(m_outRing, &header))
                return;
            const Pair &pair = m_pairs[std::size_t(header.pair)];
            jack_port_t *port = pair.out.load();
            // Whether the port is connected is settled once, when the message is taken, and holds
            // for all its pieces.
            writing = Writing{true, header.serial, header.pair, header.generation, header.length,
                              port && jack_port_connected(port) > 0};
        }
        const Pair &pair = m_pairs[std::size_t(writing.pair)];
        // Also ends a message whose device goes away between two pieces; skipping the bytes left
        // brings the ring to the next header.
        if (!writing.wanted || pair.generation.load() != writing.generation) {
            // Its device is detached or its port is not connected: report it, do not pretend.
            jack_ringbuffer_read_advance(m_outRing, writing.left);
            writing.active = false;
            acknowledge(writing.serial, false);
            continue;
        }
        void *buffer = buffers[std::size_t(writing.pair)];
        // If 5000 bytes meet room for 3000, 3000 go out now and left becomes 2000. A later pass
        // writes the rest, and only then is the message acknowledged.
        const std::size_t piece = std::min<std::size_t>(jack_midi_max_event_size(buffer), writing.left);
        jack_midi_data_t *room = piece > 0 ? jack_midi_event_reserve(buffer, 0, piece) : nullptr;
        // The buffer is full. The messages behind this one wait as well, whichever pair they are
        // for, which keeps the order.
        if (!room)
            return;
        jack_ringbuffer_read(m_outRing, reinterpret_cast<char *>(room), piece);
        writing.left -= std::uint32_t(piece);
        if (writing.left == 0) {
            writing.active = false;
            acknowledge(writing.serial, true);
        }
    }
}
