#include "tests/sim/sim_midi_plugin.h"

#include "engine/event_channel.h"
#include "engine/method_channel.h"
#include "engine/platform_channels.h"
#include "lib/core/usb/sysex_codec.h"

#include <QCborArray>
#include <QCborMap>
#include <QTimer>

#include <chrono>

struct SimMidiPlugin::Entry {
    QString id;
    std::unique_ptr<SimDevice> device;
    bool connected = false;
    bool failConnect = false;
    // A device answers in order, one request after another: an answer held back holds back every one after it.
    std::chrono::steady_clock::time_point busyUntil;
    int waiting = 0; // answers on their timers
};

class SimMidiPlugin::Streams : public engine::StreamHandler
{
public:
    std::optional<engine::ChannelError> onListen(const QCborValue &, const engine::EventSink &sink) override
    {
        m_sink = sink;
        return std::nullopt;
    }
    void onCancel(const QCborValue &) override { m_sink.reset(); }
    void send(const QCborValue &event) const
    {
        if (m_sink)
            m_sink->success(event);
    }

private:
    std::optional<engine::EventSink> m_sink;
};

SimMidiPlugin::SimMidiPlugin(engine::Messenger *messenger, QObject *parent)
    : QObject(parent), m_messenger(messenger), m_received(std::make_shared<Streams>()),
      m_setup(std::make_shared<Streams>())
{
    engine::EventChannel(messenger, QString::fromLatin1(engine::channels::kMidiReceived)).setStreamHandler(m_received);
    engine::EventChannel(messenger, QString::fromLatin1(engine::channels::kMidiSetup)).setStreamHandler(m_setup);
    engine::MethodChannel(messenger, QString::fromLatin1(engine::channels::kMidi))
        .setHandler([this](const QString &method, const QCborValue &args, const engine::MethodReply &reply) {
            const QString id = args.toMap().value(QStringLiteral("id")).toString();
            if (method == QLatin1String("listDevices")) {
                QCborArray list;
                for (const auto &entry : m_devices) {
                    QCborMap info;
                    info.insert(QStringLiteral("id"), entry->id);
                    info.insert(QStringLiteral("name"), entry->device->portName());
                    info.insert(QStringLiteral("type"), QStringLiteral("sim"));
                    info.insert(QStringLiteral("connected"), entry->connected);
                    list.append(info);
                }
                reply.success(list);
            } else if (method == QLatin1String("connect")) {
                Entry *entry = find(id);
                if (!entry) {
                    reply.error(QStringLiteral("no-device"), QStringLiteral("No MIDI device %1").arg(id));
                } else if (entry->failConnect) {
                    reply.error(QStringLiteral("connect-failed"), QStringLiteral("Cannot open %1").arg(id));
                } else {
                    ++m_connects;
                    entry->connected = true;
                    reply.success();
                }
            } else if (method == QLatin1String("disconnect")) {
                if (Entry *entry = find(id))
                    entry->connected = false;
                reply.success();
            } else if (method == QLatin1String("send")) {
                const Bytes data = toBytes(args.toMap().value(QStringLiteral("data")).toByteArray());
                m_sent.push_back(Sent{id, data});
                Entry *entry = find(id);
                reply.success();
                if (!entry || !entry->connected)
                    return;
                const SimDevice::Faults faults = entry->device->faults;
                for (const SimDevice::Answer &answer : entry->device->answer(data)) {
                    auto send = [this, id, events = answer.events, faults] {
                        if (faults.foreignSysexFirst)
                            deliver(QString::fromLatin1(kForeignId),
                                    SysexCodec::toMidi(SysexCodec::packet(SysexCodec::kStatus, {0})));
                        for (const Bytes &event : events)
                            deliver(id, event);
                    };
                    const auto now = std::chrono::steady_clock::now();
                    const auto due = std::max(now, entry->busyUntil)
                        + std::chrono::milliseconds(faults.delayMs + answer.delayMs);
                    entry->busyUntil = due;
                    const int delay = int(std::chrono::ceil<std::chrono::milliseconds>(due - now).count());
                    if (delay > 0 || entry->waiting > 0) {
                        ++entry->waiting;
                        QTimer::singleShot(std::max(delay, 0), Qt::PreciseTimer, this, [this, id, send] {
                            if (Entry *e = find(id))
                                --e->waiting;
                            send();
                        });
                    } else {
                        send();
                    }
                    // The carrier delivering a reply twice does not hold the device back.
                    if (answer.repeatAfterMs >= 0)
                        QTimer::singleShot(delay + answer.repeatAfterMs, Qt::PreciseTimer, this, send);
                }
            } else {
                reply.error(QString::fromLatin1(engine::kNotImplemented), method);
            }
        });
}

SimMidiPlugin::~SimMidiPlugin()
{
    engine::MethodChannel(m_messenger, QString::fromLatin1(engine::channels::kMidi)).setHandler({});
    engine::EventChannel(m_messenger, QString::fromLatin1(engine::channels::kMidiReceived)).setStreamHandler({});
    engine::EventChannel(m_messenger, QString::fromLatin1(engine::channels::kMidiSetup)).setStreamHandler({});
}

SimDevice *SimMidiPlugin::addDevice(const QString &portName, const QString &identity)
{
    auto entry = std::make_unique<Entry>();
    entry->id = QStringLiteral("sim:%1").arg(m_nextId++);
    entry->device = std::make_unique<SimDevice>(portName, identity);
    SimDevice *device = entry->device.get();
    m_devices.push_back(std::move(entry));
    publishSetupChange(QStringLiteral("added"));
    return device;
}

void SimMidiPlugin::removeDevice(SimDevice *device)
{
    std::erase_if(m_devices, [device](const auto &entry) { return entry->device.get() == device; });
    publishSetupChange(QStringLiteral("removed"));
}

SimDevice *SimMidiPlugin::device(const QString &portName) const
{
    for (const auto &entry : m_devices) {
        if (entry->device->portName() == portName)
            return entry->device.get();
    }
    return nullptr;
}

QString SimMidiPlugin::idOf(const SimDevice *device) const
{
    for (const auto &entry : m_devices) {
        if (entry->device.get() == device)
            return entry->id;
    }
    return {};
}

void SimMidiPlugin::failConnect(SimDevice *device, bool fail)
{
    if (Entry *entry = find(idOf(device)))
        entry->failConnect = fail;
}

void SimMidiPlugin::emitFrom(SimDevice *device, const Bytes &bytes)
{
    deliver(idOf(device), bytes);
}

void SimMidiPlugin::publishSetupChange(const QString &what)
{
    m_setup->send(what);
}

SimMidiPlugin::Entry *SimMidiPlugin::find(const QString &id) const
{
    for (const auto &entry : m_devices) {
        if (entry->id == id)
            return entry.get();
    }
    return nullptr;
}

void SimMidiPlugin::deliver(const QString &id, const Bytes &bytes)
{
    QCborMap event;
    event.insert(QStringLiteral("device"), id);
    event.insert(QStringLiteral("data"), toByteArray(bytes));
    m_received->send(event);
}
