#pragma once

#include "engine/engine_view.h"
#include "lib/core/usb/midi_service.h"
#include "tests/sim/sim_midi_plugin.h"

#include <memory>

// One engine view with the simulated MIDI plug-in registered and the application's MIDI service over it.
class TestEnv
{
public:
    TestEnv();
    ~TestEnv();

    engine::EngineView &view() { return *m_view; }
    engine::Messenger *messenger() const { return m_view->messenger(); }
    SimMidiPlugin &midi() { return *m_midi; }
    MidiService &service() { return *m_service; }

    // Device info as the service lists it.
    MidiDeviceInfo infoOf(const SimDevice *device);

private:
    std::unique_ptr<engine::EngineView> m_view;
    std::unique_ptr<SimMidiPlugin> m_midi;
    std::unique_ptr<MidiService> m_service;
};

// Spins the event loop for the given time.
void settle(int ms = 0);
