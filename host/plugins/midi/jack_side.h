#pragma once

#include "host/plugins/midi/midi_side.h"

#include <memory>

class JackMidiClient;

// JACK through one client of our own (see JackMidiClient), which also lists the server's ports.
class JackSide : public MidiSide
{
public:
    // The longest a connect waits for its connections to carry data.
    static constexpr int kConnectSettleMs = 1000;

    JackSide();
    ~JackSide() override;
    JackSide(const JackSide &) = delete;
    JackSide &operator=(const JackSide &) = delete;

    QString type() const override { return QStringLiteral("JACK"); }
    QString idPrefix() const override { return QStringLiteral("jack"); }
    bool refresh() override;
    bool isRunning() const override { return m_client != nullptr; }
    int generation() const override { return m_generation; }
    std::vector<MidiPortEntry> sources() override;
    std::vector<MidiPortEntry> sinks() override;
    std::unique_ptr<MidiLink> open(const std::string &source, const std::string &sink, Receiver receiver,
                                   std::function<void()> ready, QString *error) override;

private:
    std::vector<MidiPortEntry> list(unsigned long direction) const;

    int m_generation = 0;
    // Shared with the open links, which must not outlive it.
    std::shared_ptr<JackMidiClient> m_client;
};
