#include "lib/core/usb/midi_transport.h"

#include "lib/core/usb/sysex_codec.h"

#include <algorithm>

namespace {

// A protocol packet, as opposed to a SysEx message a device sends for its own reasons.
bool isReply(const Bytes &packet)
{
    return packet.size() > 6 && packet[0] == 0x00 && packet[1] == 0x59;
}

// The command of the reply that answers a request: identity and reads echo their own, the rest answer with a status.
std::uint8_t replyCommand(const Bytes &request)
{
    const std::uint8_t command = request.size() > 2 ? request[2] : SysexCodec::kStatus;
    return command == SysexCodec::kQuery || command == SysexCodec::kRead ? command : SysexCodec::kStatus;
}

constexpr std::chrono::milliseconds kRepeatFloor{1};

} // namespace

MidiTransport::MidiTransport(QObject *parent) : MidiTransport(MidiService::instance(), parent) {}

MidiTransport::MidiTransport(MidiService *service, QObject *parent) : QObject(parent), m_service(service)
{
    m_timer.setSingleShot(true);
    // Time limits are part of the protocol (700 ms probe, 1 s identity): keep them to the millisecond.
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, this, &MidiTransport::_onTimeLimit);
    m_holdTimer.setSingleShot(true);
    m_holdTimer.setTimerType(Qt::PreciseTimer);
    // Nothing followed the held packet: it was the reply after all.
    QObject::connect(&m_holdTimer, &QTimer::timeout, this, [this] {
        if (m_active && m_held)
            _finishActive(std::exchange(m_held, std::nullopt));
    });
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
    m_owed.clear();
    m_lastReply.clear();
    m_fastestRoundTrip = std::chrono::steady_clock::duration::max();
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

void MidiTransport::_startNext()
{
    if (m_active || m_queue.empty())
        return;
    m_active = true;
    ++m_started;
    m_tookOwed = false;
    m_held.reset();
    m_startedAt = std::chrono::steady_clock::now();
    m_sent = m_device && m_service && !m_disposed;
    // Listening starts before the send, so a reply cannot be missed.
    m_timer.start(m_queue.front().timeLimit);
    // A packet that never left has no reply to wait for.
    QPointer<MidiTransport> self(this);
    const std::uint64_t exchange = m_started;
    _sendMidi(SysexCodec::toMidi(m_queue.front().packet), [self, exchange](const QString &) {
        if (self && self->m_active && self->m_started == exchange) {
            self->m_sent = false;
            self->_finishActive(std::nullopt);
        }
    });
}

void MidiTransport::_onTimeLimit()
{
    if (!m_active)
        return;
    if (m_held) {
        _finishActive(std::exchange(m_held, std::nullopt));
        return;
    }
    // The device may still answer, late: that answer belongs to this exchange, not to the next. An exchange
    // that heard only the late answer of an earlier one may have had its own taken for it, so it is owed none;
    // that way a request the device never answered costs one more exchange, not every exchange after it.
    if (m_sent && !m_tookOwed)
        m_owed.push_back(Owed{std::chrono::steady_clock::now() + m_queue.front().timeLimit,
                              replyCommand(m_queue.front().packet)});
    m_lastReply.clear();
    _finishActive(std::nullopt);
}

bool MidiTransport::_takeOwedReply(const Bytes &packet)
{
    if (!isReply(packet))
        return false;
    const auto now = std::chrono::steady_clock::now();
    std::erase_if(m_owed, [now](const Owed &owed) { return owed.until <= now; });
    const auto owed = std::find_if(m_owed.begin(), m_owed.end(),
                                   [&packet](const Owed &o) { return o.reply == SysexCodec::packetCmd(packet); });
    if (owed == m_owed.end())
        return false;
    m_owed.erase(owed);
    return true;
}

void MidiTransport::_take(const Bytes &packet)
{
    const auto elapsed = std::chrono::steady_clock::now() - m_startedAt;
    // A link that delivers a late buffer again (a JACK server in asynchronous mode) repeats the previous
    // reply about one period after it, sooner than this device has ever answered. Measured against the
    // fastest answer, not the last, so that a slow exchange (an erase) does not hold back the many quick
    // identical replies of the writes after it. A device that answers within a millisecond is not behind
    // such a link.
    if (!m_held && packet == m_lastReply && elapsed < m_fastestRoundTrip && m_fastestRoundTrip >= kRepeatFloor) {
        m_held = packet;
        m_holdTimer.start(std::chrono::ceil<std::chrono::milliseconds>(2 * m_fastestRoundTrip - elapsed));
        return;
    }
    m_lastReply = packet;
    m_fastestRoundTrip = std::min(m_fastestRoundTrip, elapsed);
    _finishActive(packet);
}

void MidiTransport::_finishActive(std::optional<Bytes> reply)
{
    if (!m_active)
        return;
    m_timer.stop();
    m_holdTimer.stop();
    m_held.reset();
    m_active = false;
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
    // starts (and sends) inside _finishActive, after these bytes were received.
    const std::uint64_t listening = m_active ? m_started : 0;
    // Listeners run after the whole chunk was taken in.
    QPointer<MidiTransport> self(this);
    emit rawMidi(chunk);
    for (const Bytes &message : messages) {
        if (!self)
            return;
        const Bytes packet = SysexCodec::fromMidi(message);
        const bool listens = m_active && m_started == listening;
        if (_takeOwedReply(packet))
            m_tookOwed = m_tookOwed || listens;
        else if (listens)
            _take(packet);
        emit packetReceived(packet);
    }
}
