#pragma once

#include "host/plugins/common/first_frame.h"
#include "host/plugins/common/plugin_base.h"

#include <QCborValue>
#include <QFutureWatcher>
#include <QSet>
#include <QString>
#include <QTimer>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class PluginRegistrar;
}

class EventStream;
class MidiLink;
class MidiSide;

// The MIDI service over every API that runs (the ALSA sequencer through RtMidi, JACK directly), one device per client
// with its input and output paired, received data tagged with the device's id on the UI thread,
// and a setup-change event whenever the set of ports changes.
class MidiPlugin : public MethodPlugin
{
    Q_OBJECT

public:
    static constexpr auto kName = "midi";
    static void registerWith(engine::PluginRegistrar *registrar);

    // When the APIs open: at once, or once the first window is on screen (the host's choice: opening a
    // JACK client slows the first frame). Calls made before then wait for it.
    explicit MidiPlugin(engine::Messenger *messenger, QObject *parent = nullptr,
                        FirstFrame::When start = FirstFrame::When::Now);
    ~MidiPlugin() override;

    // How often the ports are listed to notice changes.
    static constexpr int kRelistMs = 500;

    struct Device {
        QString id;
        QString name;
        QString type;
        MidiSide *side = nullptr;
        std::string source; // the device's output port that we read, or empty
        std::string sink;   // the device's input port that we write, or empty
    };
    // The devices as they are now.
    std::vector<Device> devices();

protected:
    void handle(const QString &method, const QCborValue &args, const engine::MethodReply &reply) override;

private:
    void relist();
    void connectDevice(const QString &id, const engine::MethodReply &reply);
    void disconnectDevice(const QString &id);
    void send(const QCborValue &args, const engine::MethodReply &reply);
    void deliver(const QString &id, const QByteArray &data);

    std::vector<std::unique_ptr<MidiSide>> m_sides;
    std::map<QString, std::unique_ptr<MidiLink>> m_connections;
    std::shared_ptr<EventStream> m_received;
    std::shared_ptr<EventStream> m_setup;
    QSet<QString> m_lastPorts;
    QTimer m_relist;
    // The first start of the APIs, and the calls that wait for it.
    struct Call {
        QString method;
        QCborValue args;
        engine::MethodReply reply;
    };
    QFutureWatcher<void> m_starting;
    bool m_started = false;
    std::vector<Call> m_waiting;
};
