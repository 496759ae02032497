/*
 * Stands in for the host side of the shell in tests. FakePlatform answers the window, version and
 * sleep inhibitor channels, logs the calls of all three in one list in order of arrival, and
 * mirrors window calls in plain fields a test can read. ManifestServer is a loopback HTTP server
 * whose canned reply can be changed, held back or withheld.
 */
#include "tests/shell/fake_platform.h"

#include "engine/method_channel.h"
#include "engine/platform_channels.h"

#include <QCborMap>
#include <QTcpSocket>
#include <QUrl>

// The handlers capture this and stay registered after the temporary channel objects are gone, so
// the messenger must outlive this object, whose destructor removes them.
FakePlatform::FakePlatform(engine::Messenger *messenger, QString versionText)
    : version(std::move(versionText)), m_messenger(messenger)
{
    using engine::MethodReply;
    engine::MethodChannel(messenger, QString::fromLatin1(engine::channels::kWindow))
        .setHandler([this](const QString &method, const QCborValue &args, const MethodReply &reply) {
            calls.append(Call{QString::fromLatin1(engine::channels::kWindow), method, args});
            // Arguments that are not a map give an empty one, and missing keys then read as 0,
            // false or an empty string.
            const QCborMap map = args.toMap();
            if (method == QLatin1String("setSize")) {
                windowSize = QSize(map.value(QStringLiteral("width")).toInteger(),
                                   map.value(QStringLiteral("height")).toInteger());
                if (onSetSize)
                    onSetSize(windowSize);
            } else if (method == QLatin1String("center"))
                ++centred;
            else if (method == QLatin1String("setTitle"))
                title = map.value(QStringLiteral("title")).toString();
            else if (method == QLatin1String("setResizable"))
                resizable = map.value(QStringLiteral("value")).toBool();
            else if (method == QLatin1String("setMaximizable"))
                maximizable = map.value(QStringLiteral("value")).toBool();
            else if (method == QLatin1String("show"))
                shown = true;
            else if (method == QLatin1String("focus"))
                focused = true;
            // Methods without a branch above, such as ensureInitialized, succeed as well.
            reply.success();
        });
    engine::MethodChannel(messenger, QString::fromLatin1(engine::channels::kVersion))
        .setHandler([this](const QString &method, const QCborValue &args, const MethodReply &reply) {
            calls.append(Call{QString::fromLatin1(engine::channels::kVersion), method, args});
            // Looked up at call time, so a test can clear answerVersion after construction.
            if (answerVersion)
                reply.success(version);
            else
                reply.error(QStringLiteral("unavailable"), QStringLiteral("no version"));
        });
    engine::MethodChannel(messenger, QString::fromLatin1(engine::channels::kSleepInhibitor))
        .setHandler([this](const QString &method, const QCborValue &args, const MethodReply &reply) {
            calls.append(Call{QString::fromLatin1(engine::channels::kSleepInhibitor), method, args});
            reply.success();
        });
}

FakePlatform::~FakePlatform()
{
    for (auto channel : {engine::channels::kWindow, engine::channels::kVersion, engine::channels::kSleepInhibitor})
        engine::MethodChannel(m_messenger, QString::fromLatin1(channel)).setHandler({});
}

QStringList FakePlatform::methods(const QString &channel) const
{
    QStringList out;
    for (const Call &call : calls) {
        if (call.channel == channel)
            out.append(call.method);
    }
    return out;
}

ManifestServer::ManifestServer()
{
    // Port 0 lets the system pick a free port, which url() reads back.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so the queue is emptied until it
        // returns null.
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                const QByteArray request = socket->readAll();
                // Only a chunk holding the blank line that ends the HTTP headers counts as a
                // request.
                if (!request.contains("\r\n\r\n"))
                    return;
                // Counted before the checks below, so silent and held requests show in requests()
                // too.
                ++m_requests;
                if (m_silent)
                    return;
                if (m_held)
                    m_waiting.append(socket);
                else
                    answer(socket);
            });
        }
    });
}

void ManifestServer::answer(QTcpSocket *socket)
{
    QByteArray answer = "HTTP/1.1 " + QByteArray::number(m_status) + " X\r\n";
    answer += "Content-Type: application/json\r\nConnection: close\r\n";
    answer += "Content-Length: " + QByteArray::number(m_body.size()) + "\r\n\r\n";
    answer += m_body;
    socket->write(answer);
    // Closes once the written bytes are sent, as the Connection header announces.
    socket->disconnectFromHost();
}

void ManifestServer::release()
{
    m_held = false;
    // The list is emptied before answering, and sockets deleted meanwhile read as null. Held
    // requests get the body set at this moment, not the one from when they arrived.
    for (const QPointer<QTcpSocket> &socket : std::exchange(m_waiting, {})) {
        if (socket)
            answer(socket);
    }
}

QUrl ManifestServer::url() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/software/app/midi_app_versions.json").arg(m_server.serverPort()));
}

void ManifestServer::reply(QByteArray body, int status)
{
    m_body = std::move(body);
    m_status = status;
    // A new reply ends the silence but leaves a hold in place.
    m_silent = false;
}
