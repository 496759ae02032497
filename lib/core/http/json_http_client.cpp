#include "lib/core/http/json_http_client.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include "engine/completion.h"

#include <memory>

QCoro::Task<JsonBody> JsonHttpClient::getJsonObject(QUrl url)
{
    const HttpLimits limits = m_limits;
    if (!url.isValid() || url.scheme().isEmpty())
        throw HttpError("invalid URL: " + url.toString().toStdString());

    // The manager (and the reply, its child) goes through the event loop: the reply's own signals may
    // still be on the stack when the fetch ends. It hangs under the application so that it can never outlive
    // the application object: its worker thread would then run into static destruction.
    std::unique_ptr<QNetworkAccessManager, void (*)(QNetworkAccessManager *)> manager(
        new QNetworkAccessManager(QCoreApplication::instance()), [](QNetworkAccessManager *m) { m->deleteLater(); });
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "application/json");
    QNetworkReply *r = manager->get(request);

    QString failure;
    auto abortWith = [r, &failure](const QString &why) {
        if (failure.isEmpty())
            failure = why;
        r->abort();
    };

    QTimer connectTimer;
    connectTimer.setSingleShot(true);
    QTimer receiveTimer;
    receiveTimer.setSingleShot(true);
    QObject::connect(&connectTimer, &QTimer::timeout, r, [&abortWith, limits] {
        abortWith(QStringLiteral("connection timed out after %1 ms").arg(limits.connect.count()));
    });
    QObject::connect(&receiveTimer, &QTimer::timeout, r, [&abortWith, limits] {
        abortWith(QStringLiteral("receive timed out after %1 ms").arg(limits.receive.count()));
    });
    // Once the request is out, the connection limit is done and the receive limit starts.
    auto connected = [&connectTimer, &receiveTimer, limits] {
        if (connectTimer.isActive() || !receiveTimer.isActive()) {
            connectTimer.stop();
            receiveTimer.start(limits.receive);
        }
    };
    QObject::connect(r, &QNetworkReply::requestSent, r, connected);
    QObject::connect(r, &QNetworkReply::metaDataChanged, r, [r, &abortWith, &connected, limits] {
        connected();
        const QVariant length = r->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > limits.maxBody)
            abortWith(QStringLiteral("response body larger than %1 bytes").arg(limits.maxBody));
    });
    QObject::connect(r, &QNetworkReply::readyRead, r, [r, &abortWith, &connectTimer, &receiveTimer, limits] {
        connectTimer.stop();
        receiveTimer.start(limits.receive);
        if (r->bytesAvailable() > limits.maxBody)
            abortWith(QStringLiteral("response body larger than %1 bytes").arg(limits.maxBody));
    });
    connectTimer.start(limits.connect);
    QMetaObject::Connection requesterGone;
    if (m_requester)
        requesterGone = QObject::connect(m_requester.data(), &QObject::destroyed, r,
                                         [&abortWith] { abortWith(QStringLiteral("cancelled: the requester is gone")); });

    // Resumed from the event loop, never inside the reply's own signal.
    engine::Completion<bool> finished;
    QObject::connect(r, &QNetworkReply::finished, r, [finished] { finished.complete(true); });
    if (r->isFinished())
        finished.complete(true);
    co_await finished;
    connectTimer.stop();
    receiveTimer.stop();
    QObject::disconnect(r, nullptr, nullptr, nullptr);
    QObject::disconnect(requesterGone);

    if (!failure.isEmpty())
        throw HttpError(failure.toStdString());
    const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (r->error() != QNetworkReply::NoError && status == 0)
        throw HttpError(r->errorString().toStdString());
    if (status < 200 || status > 299)
        throw HttpError(QStringLiteral("HTTP status %1").arg(status).toStdString());
    const QByteArray body = r->readAll();
    if (body.size() > limits.maxBody)
        throw HttpError(QStringLiteral("response body larger than %1 bytes").arg(limits.maxBody).toStdString());
    co_return JsonBody::parse(body);
}
