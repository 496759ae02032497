/*
 * Sets the stage for the end-to-end tests: it probes for a JACK server with a short-lived client,
 * runs jackd and the simulated device as child processes, builds protocol packets and lists
 * devices through the real plug-in. PrivateServer polls with the same probe the tests use to see
 * whether a server answers. A server has to be up before Devsim::start(), since devsim never
 * starts one itself. Waits for the child processes are bounded, and the destructors end what still
 * runs.
 */
#include "tests/e2e/e2e_support.h"

#include "lib/core/usb/sysex_codec.h"
#include "tests/support/run_task.h"
#include "tests/support/test_env.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTest>

#include <jack/jack.h>

namespace {
// Stands in for libjack's own message handlers, since failed opens are expected while probing. The
// setting holds for the whole process and is not undone.
void quiet(const char *) {}

// A probe open can fail for a moment while other servers of this user start or stop (they share one
// registry of shared memory), so a failed open is retried before the server counts as gone.
jack_client_t *openProbe(int attempts)
{
    jack_set_error_function(quiet);
    jack_set_info_function(quiet);
    for (int attempt = 0;; ++attempt) {
        jack_status_t status{};
        // The exact-name option is left out, so two test programs probing at once get different
        // names instead of one failing.
        if (jack_client_t *client = jack_client_open("veloran-e2e-probe", JackNoStartServer, &status))
            return client;
        // Tested before the sleep: 5 attempts mean 4 pauses, 80 ms in all, and 25 attempts mean
        // 480 ms.
        if (attempt + 1 >= attempts) {
            qInfo("JACK probe failed: status 0x%x", unsigned(status));
            return nullptr;
        }
        QTest::qSleep(20);
    }
}
} // namespace

bool jackRunning()
{
    jack_client_t *client = openProbe(5);
    if (!client)
        return false;
    jack_client_close(client);
    return true;
}

// An empty list can mean either no matching ports or no server; it gets more attempts than
// jackRunning() to make the second less likely.
QStringList ownJackPorts()
{
    QStringList names;
    jack_client_t *client = openProbe(25);
    if (!client)
        return names;
    // Matches "Veloran:out" and "Veloran-01:out" but not "VeloranX:out". The result is null when
    // nothing matches, which the loop allows for.
    const char **ports = jack_get_ports(client, "^Veloran(-[0-9]+)?:", nullptr, 0);
    for (const char **port = ports; port && *port; ++port)
        names << QString::fromUtf8(*port);
    // The array belongs to the caller; the names were copied out of it above.
    jack_free(ports);
    jack_client_close(client);
    names.sort();
    return names;
}

bool jackRequired()
{
    // Only the presence of a variable counts, so even an empty value or 0 makes JACK required.
    return qEnvironmentVariableIsSet("CI") || qEnvironmentVariableIsSet("VELORAN_REQUIRE_JACK");
}

Devsim::~Devsim()
{
    if (m_process.state() != QProcess::NotRunning) {
        // Killed outright, so devsim writes no dump and no request count here; a test that needs
        // them calls stop() first.
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

bool Devsim::start(const QStringList &arguments, QString *error)
{
    // Merged because devsim prints its request count and errors to standard error, and output()
    // should hold them too.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(QStringLiteral(VELORAN_DEVSIM_PATH), arguments);
    // Opening a JACK client can take seconds on a loaded machine.
    const QDeadlineTimer deadline(30000);
    // Searches all output so far, so a marker split over two reads is still found.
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
    // On a timeout the process is left running and its output unread. The closing lines, such as
    // the request count, are in output() only after a wait that succeeded.
    if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(ms))
        return -1;
    m_output += QString::fromLocal8Bit(m_process.readAll());
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

PrivateServer::~PrivateServer()
{
    stop();
}

bool PrivateServer::start(int waitMs)
{
    const QDeadlineTimer deadline(waitMs);
    bool told = false;
    for (;;) {
        const Outcome outcome = startOnce();
        if (outcome == Outcome::Started)
            return true;
        // Only a refusal is worth waiting out; any other failure would just repeat.
        if (outcome == Outcome::Failed)
            return false;
        // Checked after an attempt, so even a waitMs of 0 gives the server one try.
        if (deadline.hasExpired()) {
            qWarning("JACK refused our server for %d s: too many servers are already active on this machine", waitMs / 1000);
            return false;
        }
        if (!told) {
            qInfo("JACK refuses another server: too many servers are already active on this machine; waiting for one to end");
            told = true;
        }
        QTest::qWait(1000);
    }
}

PrivateServer::Outcome PrivateServer::startOnce()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("JACK_NO_AUDIO_RESERVATION"), QStringLiteral("1"));
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments;
    // Has to come before -d: jackd hands everything after the driver's name to the driver, as with
    // -r, -p and -w below.
    if (m_mode == Mode::Synchronous)
        arguments << QStringLiteral("-S");
    arguments << QStringLiteral("--no-realtime") << QStringLiteral("-d") << QStringLiteral("dummy") << QStringLiteral("-r")
              << QStringLiteral("48000") << QStringLiteral("-p") << QString::number(m_periodFrames);
    if (m_cycleMicros > 0)
        arguments << QStringLiteral("-w") << QString::number(m_cycleMicros);
    m_process.start(QStringLiteral("jackd"), arguments);
    if (!m_process.waitForStarted(5000)) {
        qWarning("jackd did not start: %s", qPrintable(m_process.errorString()));
        return Outcome::Failed;
    }
    QByteArray output;
    // The pauses alone add up to 10 s, and each failed probe sleeps another 80 ms, so a silent
    // server is given about 26 s or more.
    for (int i = 0; i < 200; ++i) {
        // A jackd that was refused exits by itself, so there is no need to sit out the remaining
        // rounds.
        if (m_process.state() == QProcess::NotRunning)
            break;
        if (jackRunning())
            return Outcome::Started;
        QTest::qWait(50);
    }
    // Stopped before reading, so the output is complete when it is searched for the reason.
    stop();
    output += m_process.readAll();
    if (output.contains("Too many servers already active"))
        return Outcome::Refused;
    qWarning("jackd did not start: %s", output.constData());
    return Outcome::Failed;
}

void PrivateServer::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    // Gives jackd 5 s to shut down in an orderly way before it is killed; the last wait returns at
    // once if it has already ended.
    if (!m_process.waitForFinished(5000))
        m_process.kill();
    m_process.waitForFinished(2000);
}

Bytes pattern(std::size_t size, unsigned seed)
{
    Bytes bytes(size);
    // The i >> 8 term keeps 256-byte blocks from being alike: with seed 1, byte 0 is 17 and byte
    // 256 is 18. The pattern repeats only after 65,536 bytes, and seeds 256 apart give the same
    // bytes.
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = std::uint8_t((i * 31 + seed * 17 + (i >> 8)) & 0xFF);
    return bytes;
}

bool saveBytes(const QString &path, const Bytes &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly)
           && file.write(reinterpret_cast<const char *>(bytes.data()), qint64(bytes.size())) == qint64(bytes.size());
}

// An empty file gives the same result as an unreadable one.
Bytes loadBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.readAll();
    return Bytes(data.begin(), data.end());
}

namespace {
Bytes addressed(std::uint32_t address, std::uint32_t count)
{
    // Reads and writes open with the same fields: region 5, then the address, then the count.
    Bytes request{5};
    const Bytes at = SysexCodec::_le(address, 4);
    const Bytes length = SysexCodec::_le(count, 3);
    request.insert(request.end(), at.begin(), at.end());
    request.insert(request.end(), length.begin(), length.end());
    return request;
}
} // namespace

Bytes readPacket(std::uint32_t address, std::uint32_t count)
{
    return SysexCodec::packet(SysexCodec::kRead, addressed(address, count));
}

Bytes writePacket(std::uint32_t address, const Bytes &data)
{
    // The count is taken from the data itself, so it cannot disagree with the bytes that follow
    // it.
    Bytes request = addressed(address, std::uint32_t(data.size()));
    request.insert(request.end(), data.begin(), data.end());
    return SysexCodec::packet(SysexCodec::kWrite, request);
}

QString uniqueDeviceName(const QString &stem)
{
    // The process id separates test programs running at the same time; in process 4321 the stem
    // "SIM" gives "SIM 4321". Two calls with one stem in the same process give the same name.
    return QStringLiteral("%1 %2").arg(stem).arg(QCoreApplication::applicationPid());
}

Host::Host()
{
    settle();
}

QList<MidiDeviceInfo> Host::list()
{
    // A listing that yields no value becomes an empty list, so find() reports a failed listing and
    // an absent device alike.
    return runTask(service.listDevices()).value_or(QList<MidiDeviceInfo>{});
}

std::optional<MidiDeviceInfo> Host::find(const QString &name)
{
    // Asks the service anew on each call, so it can be polled while a device comes or goes. The
    // name must match in full, and the first match wins.
    for (const MidiDeviceInfo &device : list()) {
        if (device.name == name)
            return device;
    }
    return std::nullopt;
}
