// An update manifest body, as the update host (or anything answering in its place) serves it.
#include "lib/core/http/json_body.h"

#include <QJsonValue>

#include <cstdlib>

namespace {

// What integerAt answers must be the decoded number itself.
void checkPath(const JsonBody &body, const QStringList &path)
{
    const auto integer = body.integerAt(path);
    if (!integer)
        return;
    QJsonValue value = body.object();
    for (const QString &key : path)
        value = value.toObject().value(key);
    if (!value.isDouble() || value.toInteger() != *integer)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    try {
        const JsonBody body = JsonBody::parse(text);
        checkPath(body,
                  {QStringLiteral("devices"), QStringLiteral("Kanto"), QStringLiteral("latest_firmware_version")});
        const QJsonObject &top = body.object();
        for (auto it = top.begin(); it != top.end(); ++it) {
            checkPath(body, {it.key()});
            const QJsonObject inner = it.value().toObject();
            for (auto in = inner.begin(); in != inner.end(); ++in)
                checkPath(body, {it.key(), in.key()});
        }
    } catch (const HttpError &) {
        // Refused as malformed: what the checks log.
    }
    return 0;
}
