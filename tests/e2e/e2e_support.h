#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// Whether a JACK server answers (never starting one).
bool jackRunning();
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

private:
    QProcess m_process;
    QString m_output;
};

// A client name no other test run on the same server uses.
QString uniqueDeviceName(const QString &stem);
