#include "tests/e2e/e2e_support.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <jack/jack.h>

namespace {
void quiet(const char *) {}
} // namespace

bool jackRunning()
{
    jack_set_error_function(quiet);
    jack_set_info_function(quiet);
    jack_client_t *client = jack_client_open("veloran-e2e-probe", JackNoStartServer, nullptr);
    if (!client)
        return false;
    jack_client_close(client);
    return true;
}

bool jackRequired()
{
    return qEnvironmentVariableIsSet("CI") || qEnvironmentVariableIsSet("VELORAN_REQUIRE_JACK");
}

Devsim::~Devsim()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

bool Devsim::start(const QStringList &arguments, QString *error)
{
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(QStringLiteral(VELORAN_DEVSIM_PATH), arguments);
    const QDeadlineTimer deadline(10000);
    while (!m_output.contains(QLatin1String("devsim ready"))) {
        if (m_process.state() == QProcess::NotRunning || deadline.hasExpired()) {
            m_output += QString::fromLocal8Bit(m_process.readAll());
            *error = QStringLiteral("devsim did not start: %1").arg(m_output);
            return false;
        }
        m_process.waitForReadyRead(100);
        m_output += QString::fromLocal8Bit(m_process.readAll());
    }
    return true;
}

int Devsim::stop()
{
    if (m_process.state() != QProcess::NotRunning)
        m_process.terminate();
    return waitForExit(10000);
}

int Devsim::waitForExit(int ms)
{
    if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(ms))
        return -1;
    m_output += QString::fromLocal8Bit(m_process.readAll());
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

QString uniqueDeviceName(const QString &stem)
{
    return QStringLiteral("%1 %2").arg(stem).arg(QCoreApplication::applicationPid());
}
