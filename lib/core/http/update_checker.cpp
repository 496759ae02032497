/*
 * Fetches the update manifest and answers whether it names a later application or firmware version
 * than the one in use. Both check coroutines take the same path: fetch, read the needed fields,
 * compare, and return a value only when the manifest is ahead. A version entry that is missing or
 * of the wrong type ends a check quietly with none, while an exception is logged before the same
 * answer. The address override and the limits are process-wide and read anew for each fetch.
 */
#include "lib/core/http/update_checker.h"

#include "lib/core/platform/app_version.h"

#include <QDebug>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

#include <array>

namespace update_manifest {

namespace {
// Built on first use, so it is ready even for a caller that runs during static initialisation.
// Empty means that no override is set.
QUrl &overrideUrl()
{
    static QUrl url;
    return url;
}
HttpLimits &currentLimits()
{
    static HttpLimits limits;
    return limits;
}
} // namespace

QUrl url()
{
    if (!overrideUrl().isEmpty())
        return overrideUrl();
    return QUrl(QStringLiteral(VELORAN_UPDATE_HOST) + QLatin1String(kPath));
}

void setUrl(const QUrl &url)
{
    overrideUrl() = url;
}

HttpLimits limits()
{
    return currentLimits();
}

void setLimits(const HttpLimits &limits)
{
    currentLimits() = limits;
}

} // namespace update_manifest

namespace {

// The client lives in this coroutine's frame and so outlasts the suspended request; handing back
// its task without awaiting it here would destroy the client first.
QCoro::Task<JsonBody> fetchManifest(const QObject *requester)
{
    JsonHttpClient client(update_manifest::limits(), requester);
    co_return co_await client.getJsonObject(update_manifest::url());
}

// A missing key, the number 1 and the text "true" all count as false; an update is forced by a
// JSON true alone.
bool isExactlyTrue(const QJsonValue &value)
{
    return value.isBool() && value.toBool();
}

// The split keeps empty pieces, so "1..2" has three parts and fails on the empty middle one, while
// "1.2" already fails on the count.
std::optional<std::array<qlonglong, 3>> versionParts(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return std::nullopt;
    std::array<qlonglong, 3> numbers{};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        numbers[i] = parts[i].toLongLong(&ok, 10);
        if (!ok)
            return std::nullopt;
    }
    return numbers;
}

QString describe(const std::exception &error)
{
    return QString::fromStdString(error.what());
}

} // namespace

bool AppUpdateChecker::_isNewer(const QString &latest, const QString &current)
{
    const auto a = versionParts(latest);
    const auto b = versionParts(current);
    if (!a || !b)
        return false;
    // The first differing part decides. 1.10.0 against 1.9.9 compares 10 with 9 and is newer,
    // where plain text order would say the opposite.
    for (int i = 0; i < 3; ++i) {
        if ((*a)[i] != (*b)[i])
            return (*a)[i] > (*b)[i];
    }
    return false;
}

// The callback and keys are taken by value because they are used after the first suspension, when
// the caller's own may be gone.
QCoro::Task<std::optional<AppUpdateInfo>> AppUpdateChecker::check(std::function<AppVersion *()> client, QString versionKey, QString forceUpdateKey,
                                                                   const QObject *requester)
{
    try {
        const JsonBody body = co_await fetchManifest(requester);
        const QJsonObject &manifest = body.object();
        const QJsonValue version = manifest.value(versionKey);
        if (!version.isString())
            co_return std::nullopt;
        const bool force = isExactlyTrue(manifest.value(forceUpdateKey));
        AppVersion *platform = client ? client() : nullptr;
        // This throw and the one below land in this function's own handler, so they are logged,
        // unlike a manifest without a version text.
        if (!platform)
            throw std::runtime_error("no application version service");
        const std::optional<QString> current = co_await platform->version();
        if (!current)
            throw std::runtime_error("the application version is unknown");
        if (!_isNewer(version.toString(), *current))
            co_return std::nullopt;
        co_return AppUpdateInfo{version.toString(), force};
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("AppUpdateChecker.check failed: ") + describe(error);
    } catch (...) {
        qDebug().noquote() << QStringLiteral("AppUpdateChecker.check failed: unknown error");
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<FirmwareUpdateInfo>> FirmwareUpdateChecker::check(std::int64_t currentVersion,
                                                                            QString deviceKey,
                                                                            const QObject *requester)
{
    try {
        const JsonBody body = co_await fetchManifest(requester);
        const QJsonObject &manifest = body.object();
        const QJsonValue devices = manifest.value(QStringLiteral("devices"));
        if (!devices.isObject())
            co_return std::nullopt;
        const QJsonValue entry = devices.toObject().value(deviceKey);
        if (!entry.isObject())
            co_return std::nullopt;
        const QJsonObject model = entry.toObject();
        const auto latest =
            body.integerAt({QStringLiteral("devices"), deviceKey, QStringLiteral("latest_firmware_version")});
        if (!latest)
            co_return std::nullopt;
        const bool force = isExactlyTrue(model.value(QStringLiteral("force_update")));
        // An equal version counts as up to date: 12 against 12 gives none, 12 against 13 gives 13
        // with its force flag.
        if (currentVersion >= *latest)
            co_return std::nullopt;
        co_return FirmwareUpdateInfo{*latest, force};
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("FirmwareUpdateChecker.check failed: ") + describe(error);
    } catch (...) {
        qDebug().noquote() << QStringLiteral("FirmwareUpdateChecker.check failed: unknown error");
    }
    co_return std::nullopt;
}
