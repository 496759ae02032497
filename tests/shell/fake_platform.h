#pragma once

#include <QByteArray>
#include <QCborValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <memory>

namespace engine {
class Messenger;
}

// Host plug-ins the shell talks to, faked on the test's messenger: window manager, version, sleep inhibitor.
class FakePlatform
{
public:
    struct Call {
        QString channel;
        QString method;
        QCborValue args;
    };

    explicit FakePlatform(engine::Messenger *messenger, QString version = QStringLiteral("1.4.2"));
    ~FakePlatform();

    QList<Call> calls;
    QSize windowSize;
    // Called with each size the window is asked to take, as a host window would take it.
    std::function<void(QSize)> onSetSize;
    int centred = 0;
    QString title;
    bool resizable = true;
    bool maximizable = true;
    bool shown = false;
    bool focused = false;
    QString version;
    bool answerVersion = true;

    QStringList methods(const QString &channel) const;

private:
    engine::Messenger *m_messenger;
};

// A tiny HTTP server on 127.0.0.1 that answers every GET with one canned reply, or stays silent.
class ManifestServer : public QObject
{
    Q_OBJECT

public:
    ManifestServer();

    QUrl url() const;
    void reply(QByteArray body, int status = 200);
    // Accepts connections but never answers.
    void silent() { m_silent = true; }
    // Keeps the answers back until release().
    void hold() { m_held = true; }
    void release();
    int requests() const { return m_requests; }

private:
    void answer(QTcpSocket *socket);

    QList<QPointer<QTcpSocket>> m_waiting;
    bool m_held = false;
    QTcpServer m_server;
    QByteArray m_body;
    int m_status = 200;
    bool m_silent = false;
    int m_requests = 0;
};
