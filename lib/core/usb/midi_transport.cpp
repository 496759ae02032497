#include "lib/core/usb/midi_transport.h"

#include "lib/core/usb/sysex_codec.h"

#include <algorithm>

namespace {

// A protocol packet, as opposed to a SysEx message a device sends for its own reasons.
bool isReply(const Bytes &packet)
{
    return packet.size() > 2 && packet[0] == 0x00 && packet[1] == 0x59;
}

// The command of the reply that answers a request: identity and reads echo their own, the rest answer with a status.
std::uint8_t replyCommand(const Bytes &request)
{
    const std::uint8_t command = request.size() > 2 ? request[2] : SysexCodec::kStatus;
    return command == SysexCodec::kQuery || command == SysexCodec::kRead ? command : SysexCodec::kStatus;
}

// A read's echo: region, address and count, right after the 6-byte header in the request and in its reply.
constexpr std::size_t kEchoAt = 6;
constexpr std::size_t kEchoSize = 8;

// Whether the packet is the reply to the request. The device's answer carries nothing that names the request
// but its command and, for a read, the echo. A reply that fails its checksum, or is too short for its echo,
// is still this one, for the caller to reject.
bool answers(const Bytes &packet, const Bytes &request)
{
    if (!isReply(packet) || SysexCodec::packetCmd(packet) != replyCommand(request))
        return false;
    if (replyCommand(request) != SysexCodec::kRead)
        return true;
    if (request.size() < kEchoAt + kEchoSize)
        return false;
    // The echo as far as the reply holds it, before its checksum byte.
    const std::size_t held = packet.size() > kEchoAt + 1 ? std::min(kEchoSize, packet.size() - kEchoAt - 1) : 0;
    return std::equal(request.begin() + kEchoAt, request.begin() + kEchoAt + std::ptrdiff_t(held),
                      packet.begin() + kEchoAt);
}

} // namespace

MidiTransport::MidiTransport(QObject *parent) : MidiTransport(MidiService::instance(), parent) {}

MidiTransport::MidiTransport(MidiService *service, QObject *parent) : QObject(parent), m_service(service)
{
    m_timer.setSingleShot(true);
    // Time limits are part of the protocol (700 ms probe, 1 s identity): keep them to the millisecond.
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, this, &MidiTransport::_onTimeLimit);
    if (m_service)
        QObject::connect(m_service, &MidiService::setupChanged, this, &MidiTransport::setupChanged);
}

MidiTransport::~MidiTransport()
{
    dispose();
    // Whoever still waits gets none rather than waiting on a transport that is gone.
    for (auto &pending : m_queue)
        pending.result.complete(std::nullopt);
}

QCoro::Task<void> MidiTransport::connect(const MidiDeviceInfo &device)
{
    if (!m_service)
        throw std::runtime_error("No MIDI service");
    QPointer<MidiTransport> self(this);
    QPointer<MidiService> service = m_service;
    const MidiDeviceInfo wanted = device;
    co_await service->connectDevice(wanted.id);
    if (!self || self->m_disposed) {
        // Nobody will use the device through this transport: leave the service as it was.
        if (service)
            service->disconnectDevice(wanted.id);
        co_return;
    }
    m_device = wanted;
    QObject::disconnect(m_receive);
    m_sysex.reset();
    m_receive = QObject::connect(m_service, &MidiService::dataReceived, this, &MidiTransport::_onData);
}

void MidiTransport::disconnect()
{
    if (m_device && m_service)
        m_service->disconnectDevice(m_device->id);
    QObject::disconnect(m_receive);
    m_device.reset();
    m_sysex.reset();
}

void MidiTransport::dispose()
{
    if (m_disposed)
        return;
    disconnect();
    m_disposed = true;
}

QCoro::Task<QList<MidiDeviceInfo>> MidiTransport::listDevices()
{
    if (!m_service)
        co_return {};
    QPointer<MidiService> service = m_service;
    const auto devices = co_await service->listDevices();
    co_return devices.value_or(QList<MidiDeviceInfo>{});
}

void MidiTransport::send(const Bytes &packet)
{
    _sendMidi(SysexCodec::toMidi(packet), {});
}

void MidiTransport::sendRaw(const Bytes &bytes)
{
    _sendMidi(bytes, {});
}

void MidiTransport::_sendMidi(const Bytes &bytes, std::function<void(const QString &reason)> onFailure)
{
    if (!m_device || !m_service || m_disposed)
        return;
    m_service->send(toByteArray(bytes), m_device->id, std::move(onFailure));
}

QCoro::Task<std::optional<Bytes>> MidiTransport::request(Bytes packet, std::chrono::milliseconds timeLimit)
{
    engine::Completion<std::optional<Bytes>> result;
    m_queue.push_back(Pending{std::move(packet), timeLimit, result});
    if (!m_active)
        _startNext();
    co_return co_await result;
}

MidiTransport::OwedReplies::Key MidiTransport::OwedReplies::ofRequest(const Bytes &request)
{
    Key key;
    key.command = replyCommand(request);
    if (key.command == SysexCodec::kRead && request.size() > kEchoAt) {
        key.echoSize = std::uint8_t(std::min(kEchoSize, request.size() - kEchoAt));
        std::copy_n(request.begin() + kEchoAt, key.echoSize, key.echo.begin());
    }
    return key;
}

MidiTransport::OwedReplies::Key MidiTransport::OwedReplies::ofReply(const Bytes &packet)
{
    Key key;
    key.command = SysexCodec::packetCmd(packet);
    // The echo as far as the reply holds it, before its checksum byte.
    if (key.command == SysexCodec::kRead && packet.size() > kEchoAt + 1) {
        key.echoSize = std::uint8_t(std::min(kEchoSize, packet.size() - kEchoAt - 1));
        std::copy_n(packet.begin() + kEchoAt, key.echoSize, key.echo.begin());
    }
    return key;
}

bool MidiTransport::OwedReplies::sameKind(const Key &a, const Key &b)
{
    // A reply cut short could be any read's whose echo begins as far as it goes.
    const std::size_t held = std::min(a.echoSize, b.echoSize);
    return a.command == b.command && std::equal(a.echo.begin(), a.echo.begin() + held, b.echo.begin());
}

void MidiTransport::OwedReplies::add(const Key &key)
{
    // The oldest is kept: it is the first a reply of its kind may settle.
    if (!holds(key))
        m_keys.push_back(key);
}

bool MidiTransport::OwedReplies::holds(const Key &key) const
{
    return std::any_of(m_keys.begin(), m_keys.end(), [&key](const Key &owed) { return sameKind(owed, key); });
}

void MidiTransport::OwedReplies::settle(const Key &answered)
{
    // A reply that nothing owed could be is the request's own: the device has answered, or dropped, all
    // before it. One that could be the oldest of its kind still owed settles at least that one and what
    // was owed before it; what came after may still come.
    const auto oldest = std::find_if(m_keys.begin(), m_keys.end(),
                                     [&answered](const Key &owed) { return sameKind(owed, answered); });
    m_keys.erase(m_keys.begin(), oldest == m_keys.end() ? oldest : oldest + 1);
}

void MidiTransport::_startNext()
{
    if (m_active || m_queue.empty())
        return;
    m_active = true;
    const Pending &front = m_queue.front();
    const OwedReplies::Key key = OwedReplies::ofRequest(front.packet);
    // An identity reply cannot be told from another, and every one says the same: an identity query never
    // waits for one.
    m_resyncing = key.command != SysexCodec::kQuery && m_owed.holds(key);
    m_asked = m_resyncing ? SysexCodec::queryPacket() : front.packet;
    // Listening starts before the send, so a reply cannot be missed. The limit covers the identity query too.
    m_timer.start(front.timeLimit);
    _sendAsked();
}

void MidiTransport::_sendAsked()
{
    ++m_started;
    m_sent = m_device && m_service && !m_disposed;
    // A packet that never left has no reply to wait for.
    QPointer<MidiTransport> self(this);
    const std::uint64_t exchange = m_started;
    _sendMidi(SysexCodec::toMidi(m_asked), [self, exchange](const QString &) {
        if (self && self->m_active && self->m_started == exchange) {
            self->m_sent = false;
            self->_endExchange(std::nullopt);
        }
    });
}

void MidiTransport::_onTimeLimit()
{
    if (!m_active)
        return;
    // The device may still answer, late: until it has, no reply of the same kind can be told from that one.
    if (m_sent)
        m_owed.add(OwedReplies::ofRequest(m_asked));
    _endExchange(std::nullopt);
}

void MidiTransport::_endExchange(std::optional<Bytes> reply)
{
    if (!m_active)
        return;
    if (reply)
        m_owed.settle(OwedReplies::ofRequest(m_asked));
    if (m_resyncing && reply) {
        // The identity reply may have been a late one: then the query's own is still to come.
        if (m_owed.holds(OwedReplies::ofRequest(m_queue.front().packet)))
            return;
        // Back in step: now the request itself goes out, within what is left of its limit.
        m_resyncing = false;
        m_asked = m_queue.front().packet;
        _sendAsked();
        return;
    }
    m_timer.stop();
    m_active = false;
    m_resyncing = false;
    // A request whose link could not be put back in step is not sent: its reply could not be told apart.
    Pending done = std::move(m_queue.front());
    m_queue.pop_front();
    done.result.complete(std::move(reply));
    _startNext();
}

void MidiTransport::_onData(const QString &deviceId, const QByteArray &data)
{
    if (!m_device || deviceId != m_device->id)
        return;
    const Bytes chunk = toBytes(data);
    const std::vector<Bytes> messages = m_sysex.feed(chunk);
    // Only the exchange that was listening when this chunk arrived may take a packet from it: the next one
    // starts (and sends) inside _endExchange, after these bytes were received.
    const std::uint64_t listening = m_active ? m_started : 0;
    // Listeners run after the whole chunk was taken in.
    QPointer<MidiTransport> self(this);
    emit rawMidi(chunk);
    for (const Bytes &message : messages) {
        if (!self)
            return;
        const Bytes packet = SysexCodec::fromMidi(message);
        if (m_active && m_started == listening) {
            if (answers(packet, m_asked))
                _endExchange(packet);
        } else if (isReply(packet)) {
            // A reply nobody was waiting for (one delivered twice, say): another like it may follow.
            m_owed.add(OwedReplies::ofReply(packet));
        }
        emit packetReceived(packet);
    }
}
