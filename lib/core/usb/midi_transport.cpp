#include "lib/core/usb/midi_transport.h"

#include "lib/core/usb/sysex_codec.h"

MidiTransport::MidiTransport(QObject *parent) : MidiTransport(MidiService::instance(), parent) {}

MidiTransport::MidiTransport(MidiService *service, QObject *parent) : QObject(parent), m_service(service)
{
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { _finishActive(std::nullopt); });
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
    const MidiDeviceInfo wanted = device;
    co_await m_service->connectDevice(wanted.id);
    if (!self || self->m_disposed)
        co_return;
    m_device = wanted;
    QObject::disconnect(m_receive);
    m_sysex.clear();
    m_inSysex = false;
    m_receive = QObject::connect(m_service, &MidiService::dataReceived, this, &MidiTransport::_onData);
}

void MidiTransport::disconnect()
{
    if (m_device && m_service)
        m_service->disconnectDevice(m_device->id);
    QObject::disconnect(m_receive);
    m_device.reset();
    m_sysex.clear();
    m_inSysex = false;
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
    sendRaw(SysexCodec::toMidi(packet));
}

void MidiTransport::sendRaw(const Bytes &bytes)
{
    if (!m_device || !m_service || m_disposed)
        return;
    m_service->send(toByteArray(bytes), m_device->id);
}

QCoro::Task<std::optional<Bytes>> MidiTransport::request(const Bytes &packet, std::chrono::milliseconds timeLimit)
{
    engine::Completion<std::optional<Bytes>> result;
    m_queue.push_back(Pending{packet, timeLimit, result});
    if (!m_active)
        _startNext();
    co_return co_await result;
}

void MidiTransport::_startNext()
{
    if (m_active || m_queue.empty())
        return;
    m_active = true;
    // Listening starts before the send, so a reply cannot be missed.
    m_timer.start(m_queue.front().timeLimit);
    send(m_queue.front().packet);
}

void MidiTransport::_finishActive(std::optional<Bytes> reply)
{
    if (!m_active)
        return;
    m_timer.stop();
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
    std::vector<Bytes> packets;
    for (const std::uint8_t byte : chunk) {
        if (byte == 0xF0) {
            m_inSysex = true;
            m_sysex.assign(1, 0xF0);
        } else if (!m_inSysex) {
            continue;
        } else if (byte == 0xF7) {
            m_sysex.push_back(0xF7);
            m_inSysex = false;
            packets.push_back(SysexCodec::fromMidi(m_sysex));
            m_sysex.clear();
        } else if (m_sysex.size() >= kMaxSysex) {
            m_inSysex = false;
            m_sysex.clear();
        } else {
            m_sysex.push_back(byte);
        }
    }
    // Listeners run after the whole chunk was taken in.
    QPointer<MidiTransport> self(this);
    emit rawMidi(chunk);
    for (const Bytes &packet : packets) {
        if (!self)
            return;
        if (m_active)
            _finishActive(packet);
        emit packetReceived(packet);
    }
}
