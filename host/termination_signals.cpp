/*
 * Ends the event loop in an orderly way on SIGINT or SIGTERM. A signal handler may use only
 * async-signal-safe calls, so it just writes a byte into a socket pair, and the notifier at the
 * other end runs closeWindows() from the event loop, where Qt can be used. The pair is global
 * because a handler is given no object, so only one instance may exist at a time.
 */
#include "host/termination_signals.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The write end is used from the signal handler: only write() happens there.
int g_pipe[2] = {-1, -1};

} // namespace

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent)
{
    // On failure no handler is installed, and the signals keep their earlier effect.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0)
        return;
    m_notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::closeWindows);
    struct sigaction action = {};
    action.sa_handler = &TerminationSignals::onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    if (g_pipe[0] < 0)
        return;
    // The handlers go first, so that no signal writes to a closed descriptor.
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void TerminationSignals::onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(g_pipe[0], &byte, 1);
}

void TerminationSignals::closeWindows()
{
    char byte = 0;
    [[maybe_unused]] const auto read = ::read(g_pipe[1], &byte, 1);
    // Noted before closing, which changes what is visible.
    bool anyShown = false;
    for (const QWidget *widget : QApplication::topLevelWidgets())
        anyShown = anyShown || widget->isVisible();
    QApplication::closeAllWindows();
    // With no window shown, closing one cannot end the loop.
    if (!anyShown)
        QCoreApplication::quit();
}
