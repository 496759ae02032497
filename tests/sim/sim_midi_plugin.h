#pragma once

#include "tests/sim/sim_device.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

namespace engine {
class Messenger;
class EventSink;
} // namespace engine

// An in-process MIDI plug-in for tests: serves the MIDI channels from simulated devices.
class SimMidiPlugin : public QObject
{
    Q_OBJECT

public:
    static constexpr auto kForeignId = "sim:foreign";

    explicit SimMidiPlugin(engine::Messenger *messenger, QObject *parent = nullptr);
    ~SimMidiPlugin() override;

    // The device appears at once and a setup change is published.
    SimDevice *addDevice(const QString &portName, const QString &identity = {});
    // The device disappears (it is deleted) and a setup change is published.
    void removeDevice(SimDevice *device);
    SimDevice *device(const QString &portName) const;
    QString idOf(const SimDevice *device) const;

    // Every send the plug-in saw, in order: device id and bytes.
    struct Sent {
        QString id;
        Bytes data;
    };
    const std::vector<Sent> &sent() const { return m_sent; }
    void clearSent() { m_sent.clear(); }
    int connects() const { return m_connects; }
    // Fails the next connects of this device with a channel error.
    void failConnect(SimDevice *device, bool fail);
    // Sends, in order, the device's replies held until released (and what waits behind them).
    void release(SimDevice *device);
    // How many of the device's replies wait for a release or the next request (not counting those queued
    // behind them).
    int held(const SimDevice *device) const;
    // Delivers bytes as if the device had sent them.
    void emitFrom(SimDevice *device, const Bytes &bytes);
    void publishSetupChange(const QString &what = QStringLiteral("changed"));

private:
    struct Entry;
    struct Outgoing;
    class Streams;
    Entry *find(const QString &id) const;
    void _onRequest(Entry *entry);
    // Sends what is due at the head of the device's replies.
    void _pump(const QString &id);
    void _sendNow(const QString &id, const Outgoing &out);
    void deliver(const QString &id, const Bytes &bytes);

    engine::Messenger *m_messenger;
    std::vector<std::unique_ptr<Entry>> m_devices;
    std::vector<Sent> m_sent;
    int m_nextId = 1;
    int m_connects = 0;
    std::shared_ptr<Streams> m_received;
    std::shared_ptr<Streams> m_setup;
};
