#pragma once

#include "host/plugins/midi/midi_side.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>

#include <jack/ringbuffer.h>
#include <jack/types.h>

class QSocketNotifier;

// Our one JACK client. Its ports are registered once and live as long as the client; a device is
// attached to a pair of them by connecting ports and detached by disconnecting them, so no port is
// unregistered and no client closed while JACK may run our process callback.
// The process callback only moves bytes between ring buffers and port buffers; everything else runs
// on the thread that made the client.
class JackMidiClient : public QObject
{
    Q_OBJECT

public:
    // Null when no server runs (none is started).
    static std::unique_ptr<JackMidiClient> open(const char *name);
    ~JackMidiClient() override;

    jack_client_t *handle() const { return m_client; }
    // Whether the server went away; the client is then left alone, as libjack cannot close it safely.
    bool gone() const { return m_gone; }

    // Joins a free pair of our ports to the device's ports; the pair's number, or -1 with a reason.
    int attach(const std::string &source, const std::string &sink, MidiSide::Receiver receiver, QString *error);
    // Lets the pair go: data still arriving for it is dropped and nothing more can be sent. What was sent
    // before still goes out (a last write to the device as an editor closes); the ports are disconnected
    // once it has, or after a short grace, when the sends still waiting fail.
    void detach(int pair);
    // Queues a message for the pair's output; done runs once it was written into a period's buffer of a
    // connected port, or could not be.
    void send(int pair, const QByteArray &data, MidiLink::Done done);
    // Process cycles run so far.
    std::uint64_t cycles() const { return m_cycles; }

private:
    static constexpr int kPairs = 32;
    static constexpr int kDetachGraceMs = 500;

    struct Pair {
        std::atomic<jack_port_t *> in{nullptr};
        std::atomic<jack_port_t *> out{nullptr};
        // Odd while a device is attached; bumped on every attach and detach, and carried by every message
        // so that none crosses from one attachment to the next.
        std::atomic<std::uint32_t> generation{0};
        // Used by the owning thread only.
        bool used = false;
        bool closing = false;            // detached, its last sends still going out
        std::uint64_t closeAfterCycle = 0; // then disconnected once our cycles reach this
        MidiSide::Receiver receiver;
    };
    struct Outgoing {
        std::uint64_t serial;
        int pair;
        MidiLink::Done done;
    };

    JackMidiClient();
    static int onProcess(jack_nframes_t frames, void *self);
    void receive(jack_nframes_t frames);
    void transmit(jack_nframes_t frames);
    void acknowledge(std::uint64_t serial, bool sent);
    void drain();
    void failWaiting(int pair, const QString &why);
    bool sending(int pair) const;
    void disconnectAfterDelivery(int pair);
    void finishClosing();
    void disconnectPair(int pair);
    bool registerPair(int pair);
    bool join(int pair, const std::string &source, const std::string &sink, QString *error);

    jack_client_t *m_client = nullptr;
    bool m_active = false;
    std::atomic<bool> m_gone{false};
    std::array<Pair, kPairs> m_pairs;
    jack_ringbuffer_t *m_outRing = nullptr;
    jack_ringbuffer_t *m_inRing = nullptr;
    jack_ringbuffer_t *m_ackRing = nullptr;
    int m_wakeFd = -1;
    std::unique_ptr<QSocketNotifier> m_wake;
    // While pairs wait for their last bytes to be delivered. A child, so that it moves to the UI thread with
    // the client.
    QTimer *m_closeTimer = nullptr;
    std::atomic<std::uint64_t> m_cycles{0};
    std::atomic<std::uint64_t> m_inDropped{0};
    std::uint64_t m_inDroppedSeen = 0;
    // Owning thread: the messages queued and not yet acknowledged, in order.
    std::uint64_t m_serial = 0;
    std::deque<Outgoing> m_waiting;
    // Process thread: the message being written, possibly over several periods.
    struct Writing {
        bool active = false;
        std::uint64_t serial = 0;
        int pair = 0;
        std::uint32_t generation = 0;
        std::uint32_t left = 0;
        bool wanted = false;
    } m_writing;
    bool m_wakeDue = false;
};
