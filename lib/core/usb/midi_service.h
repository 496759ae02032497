#pragma once

#include "lib/core/bytes.h"

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace engine {
class EventSubscription;
class Messenger;
class MethodChannel;
} // namespace engine

// A MIDI device as the platform MIDI service lists it.
struct MidiDeviceInfo {
    QString id;
    QString name;
    QString type;
    bool connected = false;

    bool operator==(const MidiDeviceInfo &) const = default;
};

// The application's client of the platform MIDI plug-in: one instance for the whole process.
class MidiService : public QObject
{
    Q_OBJECT

public:
    explicit MidiService(engine::Messenger *messenger, QObject *parent = nullptr);
    ~MidiService() override;

    // The process-wide instance: the one made last, while it lives.
    static MidiService *instance();

    // None when the service answered no list. Throws engine::ChannelException when the service fails.
    QCoro::Task<std::optional<QList<MidiDeviceInfo>>> listDevices();
    // Throws engine::ChannelException when the service cannot connect the device.
    QCoro::Task<void> connectDevice(const QString &deviceId);
    void disconnectDevice(const QString &deviceId);
    // An empty id sends to no device; the service decides what that means. A send that the service
    // reports as not delivered is logged and passed to onFailure (on a later turn of the event loop).
    void send(const QByteArray &data, const QString &deviceId,
              std::function<void(const QString &reason)> onFailure = {});

signals:
    void dataReceived(const QString &deviceId, const QByteArray &data);
    void setupChanged(const QString &what);

private:
    std::unique_ptr<engine::MethodChannel> m_calls;
    std::unique_ptr<engine::EventSubscription> m_received;
    std::unique_ptr<engine::EventSubscription> m_setup;
};
