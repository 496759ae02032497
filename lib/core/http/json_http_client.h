#pragma once

#include "lib/core/http/json_body.h"

#include <QPointer>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>

struct HttpLimits {
    // From the request until the connection is up and the request is on its way.
    std::chrono::milliseconds connect{5000};
    // From the request being sent until the first byte of the answer, and between later chunks.
    std::chrono::milliseconds receive{5000};
    // Larger bodies are refused.
    qint64 maxBody = 1024 * 1024;
};

// Fetches one JSON document with one GET. Each client owns its own network access.
class JsonHttpClient
{
public:
    // A fetch ends, failed as cancelled, when its requester (if given) is destroyed: whoever waits for it resumes
    // and nothing is left running for a page that is gone, or for a program that is closing.
    explicit JsonHttpClient(HttpLimits limits = {}, const QObject *requester = nullptr)
        : m_limits(limits), m_requester(requester)
    {
    }

    // The body decoded as a JSON object. Throws HttpError on no connection, a time limit, a status outside
    // 200..299, a body over the size limit, or a body that JsonBody::parse refuses.
    QCoro::Task<JsonBody> getJsonObject(QUrl url);

private:
    HttpLimits m_limits;
    QPointer<const QObject> m_requester;
};
