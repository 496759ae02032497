#pragma once

#include "lib/core/bytes.h"
#include "lib/core/usb/midi_service.h"
#include "lib/core/usb/sysex_assembler.h"

#include "engine/completion.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <deque>
#include <functional>
#include <optional>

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

    // The first decoded packet after the packet was sent, or none after the time limit.
    // A packet that arrived in the same received chunk as the reply, or before the send, never completes it.
    // Nor does the late reply of an earlier exchange that timed out: after a time limit passes, the next
    // protocol packet of the command that answers that request, arriving within another such limit, is taken
    // as that reply and completes nothing.
    // A packet that repeats the previous reply byte for byte, sooner than the device has ever answered,
    // may be that reply delivered twice: it completes the exchange only if no other packet follows within
    // twice that fastest answer.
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
    void _finishActive(std::optional<Bytes> reply);
    void _onTimeLimit();
    // Whether the packet is the late reply of an exchange that timed out; if so, that debt is paid.
    bool _takeOwedReply(const Bytes &packet);
    void _take(const Bytes &packet);

    QPointer<MidiService> m_service;
    std::optional<MidiDeviceInfo> m_device;
    QMetaObject::Connection m_receive;
    SysexAssembler m_sysex;
    bool m_disposed = false;
    std::deque<Pending> m_queue;
    bool m_active = false;
    // Counts the exchanges started, so a chunk completes only an exchange that was listening when it arrived.
    std::uint64_t m_started = 0;
    // Whether the active exchange's packet was handed to the service, and whether it took an owed reply.
    bool m_sent = false;
    bool m_tookOwed = false;
    // The replies still owed by exchanges that timed out, oldest first: the command each comes with, and
    // when it stops being expected.
    struct Owed {
        std::chrono::steady_clock::time_point until;
        std::uint8_t reply;
    };
    std::deque<Owed> m_owed;
    // The active exchange's start, the previous exchange's reply, the fastest answer this device gave,
    // and a packet held back as a possible repeat of that reply.
    std::chrono::steady_clock::time_point m_startedAt;
    Bytes m_lastReply;
    std::chrono::steady_clock::duration m_fastestRoundTrip = std::chrono::steady_clock::duration::max();
    std::optional<Bytes> m_held;
    QTimer m_timer;
    QTimer m_holdTimer;
};
