/*
 * Answers the MIDI method channel from a list of simulated devices and feeds what they reply into
 * two event streams, one for received bytes and one for setup changes. A send is recorded,
 * acknowledged, and handed to the device, whose answers join that device's queue. The queue drains
 * strictly from the front, so a hold or a delay on one reply also stops those behind it.
 * Deliveries can run listener code that sends again or removes a device, so entries are looked up
 * by id again after them.
 */
#include "tests/sim/sim_midi_plugin.h"

#include "engine/event_channel.h"
#include "engine/method_channel.h"
#include "engine/platform_channels.h"
#include "lib/core/usb/sysex_codec.h"

#include <QCborArray>
#include <QCborMap>
#include <QTimer>

#include <algorithm>
#include <deque>
#include <optional>
#include <utility>

// One reply on its way: what goes out, and what it still waits for.
struct SimMidiPlugin::Outgoing {
    // Each element goes out as a received event of its own, in this order.
    std::vector<Bytes> events;
    bool foreignFirst = false;
    int delayMs = 0;
    // Tested before the delay, so the delay starts to run only once the hold is lifted.
    SimDevice::Hold hold = SimDevice::Hold::None;
    std::optional<SimDevice::Repeat> repeat;
    std::uint64_t serial = 0;
    bool delayed = false; // its delay has run
};

// Owns the device and everything pending for it, so removing the entry also drops its queued
// replies and repeats.
struct SimMidiPlugin::Entry {
    QString id;
    std::unique_ptr<SimDevice> device;
    bool connected = false;
    bool failConnect = false;
    // A device answers in order, one request after another: a reply held back holds back every one after it.
    std::deque<Outgoing> queue;
    std::uint64_t timing = 0; // the reply whose delay runs, by serial; none when 0
    // Starts at 1 because a timing of 0 means that no delay runs.
    std::uint64_t nextSerial = 1;
    // Replies sent once that go out again when the next request arrives.
    std::vector<Outgoing> repeats;
};

// Keeps the sink of the current listener. An event sent while nobody listens is dropped, not
// stored for a later listener.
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
            // Empty for a call without an id, such as listDevices; find() then matches nothing,
            // since the ids given out all start with "sim:".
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
                    // Counts successful connects only; an unknown device or a forced failure
                    // returns an error before this and leaves the connected flag as it was.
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
                // Recorded before any check, so sends to unknown or disconnected devices show up
                // in sent() too.
                m_sent.push_back(Sent{id, data});
                Entry *entry = find(id);
                // The call succeeds before any answer is delivered, and also when the device is
                // unknown or not connected; such a send just gets no reply.
                reply.success();
                if (!entry || !entry->connected)
                    return;
                // A copy taken before the device answers: these faults apply to the replies to
                // this send, and the copy outlives the entry if a delivery removes it.
                const SimDevice::Faults faults = entry->device->faults;
                const std::size_t before = entry->device->requests().size();
                std::vector<SimDevice::Answer> answers = entry->device->answer(data);
                // Only a whole request releases what waits for the next one (a note or part of a SysEx does not).
                if (entry->device->requests().size() > before)
                    _onRequest(entry);
                // The deliveries in _onRequest may have removed the device, which would leave the
                // old pointer dangling.
                entry = find(id);
                if (!entry)
                    return;
                for (SimDevice::Answer &answer : answers) {
                    Outgoing out;
                    out.events = std::move(answer.events);
                    out.foreignFirst = faults.foreignSysexFirst;
                    // The two delays add up, and the sum runs from when the reply reaches the
                    // front. With 10 and 20, a reply waits 30 ms; two such replies queued together
                    // go out after about 30 and 60 ms.
                    out.delayMs = faults.delayMs + answer.delayMs;
                    out.hold = answer.hold;
                    out.repeat = answer.repeat;
                    out.serial = entry->nextSerial++;
                    entry->queue.push_back(std::move(out));
                }
                _pump(id);
            } else {
                reply.error(QString::fromLatin1(engine::kNotImplemented), method);
            }
        });
}

SimMidiPlugin::~SimMidiPlugin()
{
    // The handler captures this, so it must leave the channel before the object goes.
    engine::MethodChannel(m_messenger, QString::fromLatin1(engine::channels::kMidi)).setHandler({});
    engine::EventChannel(m_messenger, QString::fromLatin1(engine::channels::kMidiReceived)).setStreamHandler({});
    engine::EventChannel(m_messenger, QString::fromLatin1(engine::channels::kMidiSetup)).setStreamHandler({});
}

SimDevice *SimMidiPlugin::addDevice(const QString &portName, const QString &identity)
{
    auto entry = std::make_unique<Entry>();
    // The number only counts up, so a removed device's id is not given to a later one and a timer
    // still pending for it finds nothing.
    entry->id = QStringLiteral("sim:%1").arg(m_nextId++);
    entry->device = std::make_unique<SimDevice>(portName, identity);
    // Taken before the entry is moved into the list; the device stays at the same address because
    // the entry holds it by pointer.
    SimDevice *device = entry->device.get();
    m_devices.push_back(std::move(entry));
    publishSetupChange(QStringLiteral("added"));
    return device;
}

void SimMidiPlugin::removeDevice(SimDevice *device)
{
    // Compares addresses only. The setup change goes out even when nothing matched.
    std::erase_if(m_devices, [device](const auto &entry) { return entry->device.get() == device; });
    publishSetupChange(QStringLiteral("removed"));
}

SimDevice *SimMidiPlugin::device(const QString &portName) const
{
    // When several devices share a port name, the one added first is returned.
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
    // Skips the queue, so these bytes overtake held or delayed replies, and the connected flag is
    // not consulted.
    deliver(idOf(device), bytes);
}

void SimMidiPlugin::release(SimDevice *device)
{
    Entry *entry = find(idOf(device));
    if (!entry)
        return;
    // Holds that wait for the next request stay. With a queue of released, next-request and unheld
    // replies, only the first goes out now and the third stays behind the second.
    for (Outgoing &out : entry->queue) {
        if (out.hold == SimDevice::Hold::UntilReleased)
            out.hold = SimDevice::Hold::None;
    }
    _pump(entry->id);
}

int SimMidiPlugin::held(const SimDevice *device) const
{
    const Entry *entry = find(idOf(device));
    if (!entry)
        return 0;
    return int(std::count_if(entry->queue.begin(), entry->queue.end(),
                             [](const Outgoing &out) { return out.hold != SimDevice::Hold::None; }));
}

// Runs before the answers to the new request are queued, so an answer that itself waits for the
// next request is not let go by the request that caused it.
void SimMidiPlugin::_onRequest(Entry *entry)
{
    // What waited for the next request goes out now, after the request was sent, so the link listens for it.
    for (Outgoing &out : entry->queue) {
        if (out.hold == SimDevice::Hold::UntilNextRequest)
            out.hold = SimDevice::Hold::None;
    }
    // A copy, since a delivery below may remove the device and its entry with it.
    const QString id = entry->id;
    // The list is emptied before anything is sent, so each repeat goes out once even if a delivery
    // triggers another request. Repeats go ahead of the replies just let go.
    for (const Outgoing &repeat : std::exchange(entry->repeats, {}))
        _sendNow(id, repeat);
    _pump(id);
}

// Sends from the front until the queue is empty or its head is held or still delayed. It is called
// again whenever one of these may have changed: new answers, a lifted hold, an elapsed delay.
void SimMidiPlugin::_pump(const QString &id)
{
    // Each step may deliver, and a delivery may reach code that sends or removes the device: look it up again.
    while (Entry *entry = find(id)) {
        if (entry->queue.empty() || entry->queue.front().hold != SimDevice::Hold::None)
            return;
        Outgoing &head = entry->queue.front();
        if (head.delayMs > 0 && !head.delayed) {
            // Further calls while the delay runs must not start a second timer for the same head.
            if (entry->timing != head.serial) {
                entry->timing = head.serial;
                QTimer::singleShot(head.delayMs, Qt::PreciseTimer, this, [this, id, serial = head.serial] {
                    Entry *e = find(id);
                    // The timer acts only if the reply it was started for is still at the front.
                    if (!e || e->queue.empty() || e->queue.front().serial != serial)
                        return;
                    e->queue.front().delayed = true;
                    e->timing = 0;
                    _pump(id);
                });
            }
            return;
        }
        // Taken off the queue before sending, so a nested call made during the delivery starts
        // with the next reply and does not send this one twice.
        Outgoing out = std::move(head);
        entry->queue.pop_front();
        // The carrier delivering a reply twice does not hold the device back.
        if (out.repeat == SimDevice::Repeat::OnNextRequest)
            entry->repeats.push_back(out);
        const bool again = out.repeat == SimDevice::Repeat::Now;
        _sendNow(id, out);
        if (again)
            _sendNow(id, out);
    }
}

void SimMidiPlugin::_sendNow(const QString &id, const Outgoing &out)
{
    // Comes from an id that no device in the list has, and precedes every sending of the reply,
    // repeats included.
    if (out.foreignFirst)
        deliver(QString::fromLatin1(kForeignId), SysexCodec::toMidi(SysexCodec::packet(SysexCodec::kStatus, {0})));
    for (const Bytes &event : out.events)
        deliver(id, event);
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
    // The connected flag is not checked here, so replies already queued still arrive after a
    // disconnect.
    QCborMap event;
    event.insert(QStringLiteral("device"), id);
    event.insert(QStringLiteral("data"), toByteArray(bytes));
    m_received->send(event);
}
