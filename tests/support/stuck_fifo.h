#pragma once

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <thread>

// A FIFO that nobody writes to: opening it for reading waits for a writer. So that code which waits there
// fails its test rather than hanging the suite, a writer comes (and goes at once) after a few seconds.
class StuckFifo
{
public:
    explicit StuckFifo(const QString &path) : m_path(path)
    {
        const QByteArray native = QFile::encodeName(path);
        m_made = ::mkfifo(native.constData(), 0600) == 0;
        m_rescue = std::jthread([native](std::stop_token stop) {
            std::mutex mutex;
            std::condition_variable_any wake;
            std::unique_lock lock(mutex);
            wake.wait_for(lock, stop, std::chrono::seconds(3), [] { return false; });
            if (stop.stop_requested())
                return;
            const int fd = ::open(native.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        });
    }
    bool made() const { return m_made; }
    const QString &path() const { return m_path; }

private:
    QString m_path;
    bool m_made = false;
    std::jthread m_rescue;
};
