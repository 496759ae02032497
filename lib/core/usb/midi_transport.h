#pragma once

#include "lib/core/bytes.h"
#include "lib/core/usb/midi_service.h"
#include "lib/core/usb/sysex_assembler.h"

#include "engine/completion.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <array>
#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

// One device link over the shared MIDI service: connect, send packets as SysEx, reassemble received
// SysEx into packets, and run request/reply exchanges one at a time, in the order they were asked.
// Received data is taken only from the connected device.
class MidiTransport : public QObject
{
    Q_OBJECT

public:
    // A SysEx message longer than this is dropped while it is assembled.
    static constexpr std::size_t kMaxSysex = SysexAssembler::kMaxMessage;

    explicit MidiTransport(QObject *parent = nullptr);
    // Uses the given service instead of the process-wide one.
    explicit MidiTransport(MidiService *service, QObject *parent = nullptr);
    ~MidiTransport() override;

    // Throws what the service's connect throws; nothing is changed then.
    QCoro::Task<void> connect(const MidiDeviceInfo &device);
    void disconnect();
    void dispose();
    bool isDisposed() const { return m_disposed; }
    const std::optional<MidiDeviceInfo> &device() const { return m_device; }

    QCoro::Task<QList<MidiDeviceInfo>> listDevices();

    // Sends nothing while no device is connected.
    void send(const Bytes &packet);
    void sendRaw(const Bytes &bytes);

    // The reply to the packet, or none after the time limit. A reply is a protocol packet of the command that
    // answers the request (identity 0x11, read 0x23 with the read's own echo, anything else a 0x00 status);
    // every other packet is passed over here, though it still reaches packetReceived and rawMidi.
    // A packet that arrived in the same received chunk as the previous reply, or before the send, never
    // completes it.
    // The link remembers which replies the device may still send that no request will wait for: one whose
    // exchange ended without it, or another like one that came when nothing waited. A request whose reply
    // could be taken for such a one (the same command and, for a read, the same echo) is preceded by an
    // identity query, with everything before its reply passed over (a device answers in order, so a late
    // reply comes before it); any other request goes out at once. A reply that only the request could have
    // sent settles all the device owed; one that may be a late one of its kind (an identity reply while an
    // earlier query is unanswered) settles only the oldest of its kind and what was owed before it.
    // When the identity query is not answered the request is not sent and ends with none; the next request
    // tries again, or goes out at once when nothing owed can be taken for its reply.
    // Worst case: the identity query and the request share the request's time limit, so a request ends
    // within one time limit of its turn, however the device answers.
    // What no matching can tell apart, as no reply names its request: a reply the MIDI layer delivers a
    // second time (a status, or a read reply of the same echo), arriving while the next request of that
    // reply listens, is taken as that request's own.
    QCoro::Task<std::optional<Bytes>> request(Bytes packet, std::chrono::milliseconds timeLimit);

signals:
    // onPacket: every decoded SysEx message of the connected device.
    void packetReceived(const Bytes &packet);
    // onRawMidi: every received chunk, unchanged.
    void rawMidi(const Bytes &bytes);
    // onSetupChanged: passed through from the service.
    void setupChanged(const QString &what);

private:
    struct Pending {
        Bytes packet;
        std::chrono::milliseconds timeLimit;
        engine::Completion<std::optional<Bytes>> result;
    };

    void _sendMidi(const Bytes &bytes, std::function<void(const QString &reason)> onFailure);
    void _onData(const QString &deviceId, const QByteArray &data);
    void _startNext();
    void _sendAsked();
    void _endExchange(std::optional<Bytes> reply);
    void _onTimeLimit();

    QPointer<MidiService> m_service;
    std::optional<MidiDeviceInfo> m_device;
    QMetaObject::Connection m_receive;
    SysexAssembler m_sysex;
    bool m_disposed = false;
    std::deque<Pending> m_queue;
    bool m_active = false;
    // Counts the exchanges started, so a chunk completes only an exchange that was listening when it arrived.
    std::uint64_t m_started = 0;
    // The packet the active exchange sent (the front request's, or the identity query that puts the link
    // back in step first), and whether it was handed to the service.
    Bytes m_asked;
    bool m_resyncing = false;
    bool m_sent = false;
    // The replies the device may still send that no request waits for, oldest first, each known by what
    // tells one reply from another: its command and, for a read, as much of the echo as it holds.
    class OwedReplies
    {
    public:
        struct Key {
            std::uint8_t command = 0;
            std::uint8_t echoSize = 0;
            std::array<std::uint8_t, 8> echo{};
        };
        static Key ofRequest(const Bytes &request);
        static Key ofReply(const Bytes &packet);

        void add(const Key &key);
        bool holds(const Key &key) const;
        // A reply of this kind came to the request that asked for it.
        void settle(const Key &answered);

    private:
        static bool sameKind(const Key &a, const Key &b);
        std::vector<Key> m_keys;
    };
    OwedReplies m_owed;
    QTimer m_timer;
};
