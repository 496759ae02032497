/*
 * Serves MIDI calls from the messenger by spreading them over the ALSA and JACK sides. A worker
 * thread starts the sides first, and calls that arrive earlier are queued and replayed. From then
 * on a timer refreshes the sides, drops connections whose API stopped or restarted, and sends a
 * setup event when something changed. Open links are kept by device id and counted, and what they
 * receive is posted to the UI thread and sent out as events.
 */
#include "host/plugins/midi/midi_plugin.h"

#include "host/plugins/common/event_stream.h"
#include "host/plugins/midi/jack_side.h"
#include "host/plugins/midi/rtmidi_side.h"

#include "engine/platform_channels.h"
#include "engine/plugin_registry.h"

#include <QCborArray>
#include <QCborMap>
#include <QDebug>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

void MidiPlugin::registerWith(engine::PluginRegistrar *registrar)
{
    new MidiPlugin(registrar->messenger(), registrar->messenger(), FirstFrame::When::AfterFirstFrame);
}

MidiPlugin::MidiPlugin(engine::Messenger *messenger, QObject *parent, FirstFrame::When start)
    : MethodPlugin(messenger, QString::fromLatin1(engine::channels::kMidi), parent),
      m_received(std::make_shared<EventStream>()), m_setup(std::make_shared<EventStream>())
{
    m_sides.push_back(std::make_unique<RtMidiSide>());
    m_sides.push_back(std::make_unique<JackSide>());
    engine::EventChannel(messenger, QString::fromLatin1(engine::channels::kMidiReceived)).setStreamHandler(m_received);
    engine::EventChannel(messenger, QString::fromLatin1(engine::channels::kMidiSetup)).setStreamHandler(m_setup);
    connect(&m_relist, &QTimer::timeout, this, &MidiPlugin::relist);
    // Opening the APIs takes long (a JACK client waits for its server): it runs on a worker thread so the
    // window's first frame does not wait for it. Calls that come meanwhile wait until it is done.
    connect(&m_starting, &QFutureWatcher<void>::finished, this, [this] {
        // Set before the queued calls are replayed, or handle would queue them again.
        m_started = true;
        relist();
        m_relist.start(kRelistMs);
        for (auto &call : std::exchange(m_waiting, {}))
            handle(call.method, call.args, call.reply);
    });
    FirstFrame::run(this, start, [this] {
        // The worker gets a bare pointer to m_sides. That holds because handle keeps calls away
        // from the sides until finished arrives, and the destructor waits for the worker.
        m_starting.setFuture(QtConcurrent::run([sides = &m_sides] {
            for (const auto &side : *sides)
                side->refresh();
        }));
    });
    listen();
}

MidiPlugin::~MidiPlugin()
{
    // The worker may still be walking m_sides, so it has to end before any member is destroyed.
    m_starting.waitForFinished();
    m_relist.stop();
    // Closing the links here ends their callbacks while the object they post to is still whole.
    m_connections.clear();
    if (engine::Messenger *channels = messenger()) {
        engine::EventChannel(channels, QString::fromLatin1(engine::channels::kMidiReceived)).setStreamHandler({});
        engine::EventChannel(channels, QString::fromLatin1(engine::channels::kMidiSetup)).setStreamHandler({});
    }
}

std::vector<MidiPlugin::Device> MidiPlugin::devices()
{
    std::vector<Device> devices;
    for (const auto &side : m_sides) {
        if (!side->isRunning())
            continue;
        // One device per client: its first output and first input port.
        auto deviceOf = [&devices, &side](const MidiPortEntry &port) -> Device & {
            // The id joins API and client key, such as alsa:28 or jack:Synth, so the outputs and
            // inputs of one client land in the same entry. The returned reference lasts only until
            // the next push_back, so use it up before asking for another device.
            const QString id = QStringLiteral("%1:%2").arg(side->idPrefix(), port.key);
            for (Device &device : devices) {
                if (device.id == id)
                    return device;
            }
            devices.push_back(Device{id, port.client, side->type(), side.get(), {}, {}});
            return devices.back();
        };
        for (const MidiPortEntry &port : side->sources()) {
            Device &device = deviceOf(port);
            // Later ports of the same client are passed over: with 28:0 listed before 28:1, the
            // device is read through 28:0.
            if (device.source.empty())
                device.source = port.portName;
        }
        for (const MidiPortEntry &port : side->sinks()) {
            Device &device = deviceOf(port);
            if (device.sink.empty())
                device.sink = port.portName;
        }
    }
    return devices;
}

void MidiPlugin::relist()
{
    bool sidesChanged = false;
    for (const auto &side : m_sides) {
        // Taken before refresh, which can replace a dead client in one go. isRunning is then true
        // before and after, and only the generation, say from 1 to 2, shows that the open links
        // belong to the old client.
        const int generation = side->generation();
        const bool wasRunning = side->isRunning();
        const bool running = side->refresh();
        if (running != wasRunning || side->generation() != generation)
            sidesChanged = true;
        if (running && side->generation() == generation)
            continue;
        // The API stopped or restarted under its open devices: they are gone.
        std::erase_if(m_connections, [&side](const auto &entry) {
            if (!entry.first.startsWith(side->idPrefix() + QLatin1Char(':')))
                return false;
            // The link is told first, because returning true destroys it.
            entry.second->abandon();
            return true;
        });
    }

    QSet<QString> ports;
    for (const Device &device : devices()) {
        // One entry per direction, such as jack:Synth<Synth:out, so a device that gains or loses
        // its input or output counts as a change even though its id stays.
        ports.insert(device.id + QLatin1Char('<') + QString::fromStdString(device.source));
        ports.insert(device.id + QLatin1Char('>') + QString::fromStdString(device.sink));
    }
    // A restart is announced even if the same ports are listed again, because its connections were
    // dropped and clients have to connect anew.
    if (ports != m_lastPorts || sidesChanged) {
        m_lastPorts = ports;
        m_setup->send(QStringLiteral("changed"));
    }
}

void MidiPlugin::handle(const QString &method, const QCborValue &args, const engine::MethodReply &reply)
{
    // The worker may still be starting the sides, so the call is kept together with its reply and
    // replayed in order of arrival.
    if (!m_started) {
        m_waiting.push_back(Call{method, args, reply});
        return;
    }
    const QString id = args.toMap().value(QStringLiteral("id")).toString();
    if (method == QLatin1String("listDevices")) {
        QCborArray list;
        for (const Device &device : devices()) {
            QCborMap info;
            info.insert(QStringLiteral("id"), device.id);
            info.insert(QStringLiteral("name"), device.name);
            info.insert(QStringLiteral("type"), device.type);
            info.insert(QStringLiteral("connected"), m_connections.count(device.id) > 0);
            list.append(info);
        }
        reply.success(list);
    } else if (method == QLatin1String("connect")) {
        connectDevice(id, reply);
    } else if (method == QLatin1String("disconnect")) {
        disconnectDevice(id);
        reply.success();
    } else if (method == QLatin1String("send")) {
        send(args, reply);
    } else {
        reply.error(QString::fromLatin1(engine::kNotImplemented), method);
    }
}

// Looks the id up in a fresh listing, so the port names passed on are current. A new connect gets
// one answer: success through the ready callback, or an error when open returns null, in which
// case neither side has called ready.
void MidiPlugin::connectDevice(const QString &id, const engine::MethodReply &reply)
{
    // Every connect is matched by a disconnect: two clients of one device keep it open together.
    if (auto open = m_connections.find(id); open != m_connections.end()) {
        ++open->second->references;
        reply.success();
        return;
    }
    for (const Device &device : devices()) {
        if (device.id != id)
            continue;
        // From the API's thread to the UI thread, in order of arrival. The link is closed (and its
        // thread stopped) before the plug-in goes, and posted calls die with the plug-in.
        auto receiver = [this, id](const QByteArray &data) {
            QMetaObject::invokeMethod(this, [this, id, data] { deliver(id, data); }, Qt::QueuedConnection);
        };
        QString error;
        auto link = device.side->open(device.source, device.sink, receiver, [reply] { reply.success(); }, &error);
        if (!link) {
            reply.error(QStringLiteral("connect-failed"), QStringLiteral("Cannot open %1: %2").arg(device.name, error));
            return;
        }
        // A JACK link may still be settling at this point, yet listDevices already shows the
        // device as connected.
        m_connections[id] = std::move(link);
        return;
    }
    reply.error(QStringLiteral("no-device"), QStringLiteral("No MIDI device %1").arg(id));
}

void MidiPlugin::disconnectDevice(const QString &id)
{
    // An id that is not open is ignored. After two connects the count is 2: the first disconnect
    // leaves 1 and the device stays open, the second reaches 0 and destroys the link.
    auto open = m_connections.find(id);
    if (open != m_connections.end() && --open->second->references <= 0)
        m_connections.erase(open);
}

void MidiPlugin::send(const QCborValue &args, const engine::MethodReply &reply)
{
    const QCborMap map = args.toMap();
    const QCborValue id = map.value(QStringLiteral("id"));
    const QCborValue data = map.value(QStringLiteral("data"));
    if (!data.isByteArray()) {
        reply.error(QString::fromLatin1(kBadArguments), QStringLiteral("send needs data"));
        return;
    }
    // An id that is not a string is answered like one that is not connected.
    auto open = id.isString() ? m_connections.find(id.toString()) : m_connections.end();
    if (open == m_connections.end()) {
        reply.error(QStringLiteral("not-connected"), QStringLiteral("No connected MIDI device %1").arg(id.toString()));
        return;
    }
    // Answered once the bytes went out, or with the reason they could not.
    open->second->send(data.toByteArray(), [reply](const QString &error) {
        if (error.isEmpty())
            reply.success();
        else
            reply.error(QStringLiteral("send-failed"), error);
    });
}

// Runs on the UI thread through the call that the receiver queued, and sends one event per
// message.
void MidiPlugin::deliver(const QString &id, const QByteArray &data)
{
    QCborMap event;
    event.insert(QStringLiteral("device"), id);
    event.insert(QStringLiteral("data"), data);
    m_received->send(event);
}
