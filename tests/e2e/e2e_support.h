#pragma once

#include "engine/engine_view.h"
#include "host/plugins/midi/midi_plugin.h"
#include "lib/core/bytes.h"
#include "lib/core/usb/midi_service.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <optional>

// Whether a JACK server answers (never starting one).
bool jackRunning();
// The full names of the ports of our own clients, sorted.
QStringList ownJackPorts();
// CI and the test script start a JACK server: there a missing server is a failure, not a skip.
bool jackRequired();

// Skips the test when run by hand without JACK; fails it where JACK must be running.
#define REQUIRE_JACK()                                                                                        \
    do {                                                                                                      \
        if (!jackRunning()) {                                                                                 \
            if (jackRequired())                                                                               \
                QFAIL("No JACK server is running, but the end-to-end tests need one (scripts/jack.sh start)"); \
            QSKIP("No JACK server is running: start one with scripts/jack.sh start to run this test");       \
        }                                                                                                     \
    } while (false)

// Skips the test when jackd is not installed; fails it where JACK must be available.
#define REQUIRE_JACKD()                                                        \
    do {                                                                       \
        if (QStandardPaths::findExecutable(QStringLiteral("jackd")).isEmpty()) { \
            if (jackRequired())                                                \
                QFAIL("jackd is not installed");                               \
            QSKIP("jackd is not installed");                                   \
        }                                                                      \
    } while (false)

// The simulated device as a JACK client process.
class Devsim
{
public:
    ~Devsim();
    // Starts devsim with these arguments and waits until its ports are up.
    bool start(const QStringList &arguments, QString *error);
    // SIGTERM, then its exit code (-1 when it did not end cleanly).
    int stop();
    // Its exit code once it ends on its own (-1 when it does not, or not cleanly).
    int waitForExit(int ms);
    QString output() const { return m_output; }
    // Writes to its standard input (read with --midi-stdin).
    void write(const QByteArray &text) { m_process.write(text); }

private:
    QProcess m_process;
    QString m_output;
};

// A JACK server of our own with the dummy driver, stopped when this goes. It runs synchronously unless told
// otherwise: the asynchronous mode loses or repeats the MIDI of a client that runs late on a busy machine.
class PrivateServer
{
public:
    enum class Mode { Synchronous, Asynchronous };
    // cycleMicros > 0 runs a cycle only that often, later than its period lasts: an overloaded machine.
    explicit PrivateServer(int periodFrames = 1024, int cycleMicros = 0, Mode mode = Mode::Synchronous)
        : m_periodFrames(periodFrames), m_cycleMicros(cycleMicros), m_mode(mode)
    {
    }
    ~PrivateServer();
    // Starts it under the name in JACK_DEFAULT_SERVER and waits until it answers. While the machine's JACK
    // servers are all taken (JACK allows only a few), it says so and waits for one to end, up to waitMs.
    bool start(int waitMs = 120000);
    void stop();

private:
    enum class Outcome { Started, Refused, Failed };
    Outcome startOnce();

    int m_periodFrames;
    int m_cycleMicros;
    Mode m_mode;
    QProcess m_process;
};

// Bytes that differ with their position and the seed.
Bytes pattern(std::size_t size, unsigned seed);
bool saveBytes(const QString &path, const Bytes &bytes);
// The file's bytes, or none when it cannot be read.
Bytes loadBytes(const QString &path);
// The protocol's read of count bytes at address in region 5.
Bytes readPacket(std::uint32_t address, std::uint32_t count);
// The protocol's write of data at address in region 5.
Bytes writePacket(std::uint32_t address, const Bytes &data);

// A client name no other test run on the same server uses.
QString uniqueDeviceName(const QString &stem);

// The real plug-in on an engine view, with the application's service over it.
struct Host {
    engine::EngineView view;
    MidiPlugin plugin{view.messenger()};
    MidiService service{view.messenger()};
    Host();

    QList<MidiDeviceInfo> list();
    std::optional<MidiDeviceInfo> find(const QString &name);
};
