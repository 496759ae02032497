/*
 * Builds the view, the simulated plug-in and the service in that order, since the latter two take
 * the view's messenger, and spins the event loop around setup and teardown.
 */
#include "tests/support/test_env.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

TestEnv::TestEnv()
    : m_view(std::make_unique<engine::EngineView>()),
      m_midi(std::make_unique<SimMidiPlugin>(m_view->messenger())),
      m_service(std::make_unique<MidiService>(m_view->messenger()))
{
    settle();
}

TestEnv::~TestEnv()
{
    // The service goes first, and its leftover events run while the plug-in still exists.
    m_service.reset();
    settle();
    m_midi.reset();
}

MidiDeviceInfo TestEnv::infoOf(const SimDevice *device)
{
    return MidiDeviceInfo{m_midi->idOf(device), device->portName(), QStringLiteral("sim"), false};
}

void settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    // Runs at least one pass, even for 0 ms.
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents();
    } while (timer.elapsed() < ms);
    QCoreApplication::processEvents();
}
