/*
 * Bridges the platform's MIDI plug-in to Qt: calls go out over one method channel, while received
 * data and setup changes come in over two event channels and leave as signals. Listening begins in
 * the constructor and lasts as long as the subscriptions held as members. Failures surface
 * differently by call: listing and connecting throw to the awaiting caller, a send logs and runs
 * its callback, and a disconnect reports nothing back.
 */
#include "lib/core/usb/midi_service.h"

#include "engine/event_channel.h"
#include "engine/method_channel.h"
#include "engine/platform_channels.h"

#include <QCborArray>
#include <QCborMap>
#include <QDebug>
#include <QPointer>

namespace {

// A QPointer turns null by itself when the service it points to is destroyed, so the destructor
// need not clear it. An earlier instance that is still alive does not take its place again.
QPointer<MidiService> g_instance;

// A missing key, or one of another type, leaves an empty string or false.
MidiDeviceInfo deviceFromCbor(const QCborMap &map)
{
    return MidiDeviceInfo{map.value(QStringLiteral("id")).toString(), map.value(QStringLiteral("name")).toString(),
                          map.value(QStringLiteral("type")).toString(),
                          map.value(QStringLiteral("connected")).toBool()};
}

QCborMap idArgs(const QString &deviceId)
{
    QCborMap args;
    args.insert(QStringLiteral("id"), deviceId);
    return args;
}

} // namespace

MidiService::MidiService(engine::Messenger *messenger, QObject *parent)
    : QObject(parent),
      m_calls(std::make_unique<engine::MethodChannel>(messenger, QString::fromLatin1(engine::channels::kMidi)))
{
    g_instance = this;
    // The channel object is a temporary; the subscription it returns is what must be kept.
    m_received = engine::EventChannel(messenger, QString::fromLatin1(engine::channels::kMidiReceived)).listen();
    QObject::connect(m_received.get(), &engine::EventSubscription::event, this, [this](const QCborValue &event) {
        // An event that is not a map still emits, with an empty id and no bytes.
        const QCborMap map = event.toMap();
        emit dataReceived(map.value(QStringLiteral("device")).toString(), map.value(QStringLiteral("data")).toByteArray());
    });
    m_setup = engine::EventChannel(messenger, QString::fromLatin1(engine::channels::kMidiSetup)).listen();
    QObject::connect(m_setup.get(), &engine::EventSubscription::event, this,
                     [this](const QCborValue &event) { emit setupChanged(event.toString()); });
    // Stream errors from both channels are only logged; no signal carries them to listeners.
    for (auto *subscription : {m_received.get(), m_setup.get()}) {
        QObject::connect(subscription, &engine::EventSubscription::error, this, [](const engine::ChannelError &error) {
            qWarning().noquote() << "MIDI service event stream:" << error.code << error.message;
        });
    }
}

MidiService::~MidiService() = default;

MidiService *MidiService::instance()
{
    return g_instance.data();
}

QCoro::Task<std::optional<QList<MidiDeviceInfo>>> MidiService::listDevices()
{
    const engine::MethodResult result = co_await m_calls->invoke(QStringLiteral("listDevices"));
    // A failing service is not a service without devices: the caller decides what an error means.
    const QCborValue list = result.valueOrThrow();
    // An empty array is still an answer and gives an empty list, which callers can tell from none.
    if (!list.isArray())
        co_return std::nullopt;
    QList<MidiDeviceInfo> devices;
    for (const QCborValue &entry : list.toArray())
        devices.append(deviceFromCbor(entry.toMap()));
    co_return devices;
}

QCoro::Task<void> MidiService::connectDevice(const QString &deviceId)
{
    // The id is copied into the arguments before the coroutine first suspends. Do not read the
    // reference after the wait, when the caller's string may be gone.
    const engine::MethodResult result = co_await m_calls->invoke(QStringLiteral("connect"), idArgs(deviceId));
    // Called only for its throw; the value itself is not used.
    result.valueOrThrow();
}

void MidiService::disconnectDevice(const QString &deviceId)
{
    // Posted with no result handler, so the caller learns nothing of the outcome.
    m_calls->post(QStringLiteral("disconnect"), idArgs(deviceId));
}

void MidiService::send(const QByteArray &data, const QString &deviceId,
                       std::function<void(const QString &reason)> onFailure)
{
    QCborMap args;
    // No device is sent as CBOR null, which the service can tell from an empty string.
    args.insert(QStringLiteral("id"), deviceId.isEmpty() ? QCborValue(QCborValue::Null) : QCborValue(deviceId));
    args.insert(QStringLiteral("data"), data);
    // The id and callback are captured by copy because the answer comes after this method has
    // returned. MidiTransport relies on the callback to end an exchange whose packet was not
    // delivered instead of waiting out its time limit.
    m_calls->invoke(QStringLiteral("send"), args, [deviceId, onFailure](const engine::MethodResult &result) {
        if (result.isSuccess())
            return;
        qWarning().noquote() << "MIDI: a send to" << deviceId << "failed:" << result.error().message;
        if (onFailure)
            onFailure(result.error().message);
    });
}
