#pragma once

#include "host/plugins/midi/midi_side.h"

#include <RtMidi.h>

#include <QString>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Keeps the last error that an RtMidi object reported, instead of letting RtMidi print or throw.
// RtMidi may report from its own threads.
class RtMidiErrorTrap
{
public:
    static void callback(RtMidiError::Type type, const std::string &text, void *trap);
    // The error reported since the last take, or empty.
    QString take();

private:
    std::mutex m_mutex;
    std::string m_last;
};

// The ALSA sequencer through RtMidi. Its sends are synchronous: each one is out or failed on return.
class RtMidiSide : public MidiSide
{
public:
    RtMidiSide() = default;
    ~RtMidiSide() override;
    RtMidiSide(const RtMidiSide &) = delete;
    RtMidiSide &operator=(const RtMidiSide &) = delete;

    QString type() const override { return QStringLiteral("ALSA"); }
    QString idPrefix() const override { return QStringLiteral("alsa"); }
    bool refresh() override;
    bool isRunning() const override { return m_sources != nullptr; }
    int generation() const override { return m_generation; }
    std::vector<MidiPortEntry> sources() override;
    std::vector<MidiPortEntry> sinks() override;
    std::unique_ptr<MidiLink> open(const std::string &source, const std::string &sink, Receiver receiver,
                                   std::function<void()> ready, QString *error) override;

private:
    void stop();
    std::vector<MidiPortEntry> list(RtMidi &midi, RtMidiErrorTrap &trap);

    int m_generation = 0;
    RtMidiErrorTrap m_sourcesTrap;
    RtMidiErrorTrap m_sinksTrap;
    std::unique_ptr<RtMidiIn> m_sources;
    std::unique_ptr<RtMidiOut> m_sinks;
};
