#include "lib/core/http/json_http_client.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include "engine/completion.h"

#include <memory>

namespace {

// Walks a JSON text that the parser already accepted, keeping the path of every value.
class NumberScanner
{
public:
    explicit NumberScanner(const QByteArray &text) : m_text(text) {}

    QSet<QString> run()
    {
        skipBlanks();
        value(QString());
        return m_found;
    }

private:
    void skipBlanks()
    {
        while (m_at < m_text.size() && (m_text[m_at] == ' ' || m_text[m_at] == '\t' || m_text[m_at] == '\n' ||
                                        m_text[m_at] == '\r'))
            ++m_at;
    }
    QString string()
    {
        const qsizetype start = m_at++;
        while (m_at < m_text.size() && m_text[m_at] != '"') {
            if (m_text[m_at] == '\\')
                ++m_at;
            ++m_at;
        }
        ++m_at;
        const QByteArray raw = m_text.mid(start, m_at - start);
        const QJsonDocument decoded = QJsonDocument::fromJson("[" + raw + "]");
        return decoded.array().at(0).toString();
    }
    void value(const QString &path)
    {
        if (m_at >= m_text.size() || ++m_depth > 512)
            return;
        const char c = m_text[m_at];
        if (c == '{') {
            ++m_at;
            skipBlanks();
            while (m_at < m_text.size() && m_text[m_at] != '}') {
                const QString key = string();
                skipBlanks();
                ++m_at; // ':'
                skipBlanks();
                value(path + QLatin1Char('/') + key);
                skipBlanks();
                if (m_at < m_text.size() && m_text[m_at] == ',') {
                    ++m_at;
                    skipBlanks();
                }
            }
            ++m_at;
        } else if (c == '[') {
            ++m_at;
            skipBlanks();
            for (int index = 0; m_at < m_text.size() && m_text[m_at] != ']'; ++index) {
                value(path + QLatin1Char('/') + QString::number(index));
                skipBlanks();
                if (m_at < m_text.size() && m_text[m_at] == ',') {
                    ++m_at;
                    skipBlanks();
                }
            }
            ++m_at;
        } else if (c == '"') {
            string();
        } else {
            bool fraction = false;
            while (m_at < m_text.size() && QByteArrayView("+-0123456789.eEtruefalsn").contains(m_text[m_at])) {
                if (m_text[m_at] == '.' || m_text[m_at] == 'e' || m_text[m_at] == 'E')
                    fraction = fraction || (c == '-' || (c >= '0' && c <= '9'));
                ++m_at;
            }
            if (fraction)
                m_found.insert(path);
        }
        --m_depth;
    }

    const QByteArray &m_text;
    qsizetype m_at = 0;
    int m_depth = 0;
    QSet<QString> m_found;
};

} // namespace

QSet<QString> nonIntegerNumberPaths(const QByteArray &json)
{
    return NumberScanner(json).run();
}

std::optional<qint64> JsonBody::integerAt(const QStringList &path) const
{
    QJsonValue value = object;
    for (const QString &key : path) {
        if (!value.isObject())
            return std::nullopt;
        value = value.toObject().value(key);
    }
    if (!value.isDouble() || nonIntegerNumbers.contains(QLatin1Char('/') + path.join(QLatin1Char('/'))))
        return std::nullopt;
    const QVariant variant = value.toVariant();
    if (variant.typeId() != QMetaType::LongLong)
        return std::nullopt;
    return variant.toLongLong();
}

QCoro::Task<JsonBody> JsonHttpClient::getJsonObject(QUrl url)
{
    const HttpLimits limits = m_limits;
    if (!url.isValid() || url.scheme().isEmpty())
        throw HttpError("invalid URL: " + url.toString().toStdString());

    // The manager (and the reply, its child) goes through the event loop: the reply's own signals may
    // still be on the stack when the fetch ends.
    std::unique_ptr<QNetworkAccessManager, void (*)(QNetworkAccessManager *)> manager(
        new QNetworkAccessManager, [](QNetworkAccessManager *m) { m->deleteLater(); });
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

    // Resumed from the event loop, never inside the reply's own signal.
    engine::Completion<bool> finished;
    QObject::connect(r, &QNetworkReply::finished, r, [finished] { finished.complete(true); });
    if (r->isFinished())
        finished.complete(true);
    co_await finished;
    connectTimer.stop();
    receiveTimer.stop();
    QObject::disconnect(r, nullptr, nullptr, nullptr);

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
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        throw HttpError(("malformed JSON: " + parseError.errorString()).toStdString());
    if (!document.isObject())
        throw HttpError("the body is not a JSON object");
    co_return JsonBody{document.object(), nonIntegerNumberPaths(body)};
}
