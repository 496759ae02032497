#pragma once

#include <QJsonObject>
#include <QSet>
#include <QStringList>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>
#include <stdexcept>

// Why a fetch failed, as text for the debug log.
class HttpError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct HttpLimits {
    // From the request until the connection is up and the request is on its way.
    std::chrono::milliseconds connect{5000};
    // From the request being sent until the first byte of the answer, and between later chunks.
    std::chrono::milliseconds receive{5000};
    // Larger bodies are refused.
    qint64 maxBody = 1024 * 1024;
};

// A fetched JSON object. The decoded object cannot tell 3 from 3.0, so the paths of the numbers that
// were written with a fraction or an exponent are kept beside it ("/devices/Kanto/latest_firmware_version").
struct JsonBody {
    QJsonObject object;
    QSet<QString> nonIntegerNumbers;

    // The value at the path as an integer: a JSON number written without fraction or exponent.
    std::optional<qint64> integerAt(const QStringList &path) const;
};

// The paths of the numbers in a well-formed JSON text that carry a fraction or an exponent.
QSet<QString> nonIntegerNumberPaths(const QByteArray &json);

// Fetches one JSON document with one GET. Each client owns its own network access.
class JsonHttpClient
{
public:
    explicit JsonHttpClient(HttpLimits limits = {}) : m_limits(limits) {}

    // The body decoded as a JSON object. Throws HttpError on no connection, a time limit, a status outside
    // 200..299, a body over the size limit, or a body that is not a JSON object.
    QCoro::Task<JsonBody> getJsonObject(QUrl url);

private:
    HttpLimits m_limits;
};
