#pragma once

#include "lib/core/http/json_http_client.h"

#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>

class AppVersion;
#include <optional>

// Where the update manifest lives and how long a fetch may take. Tests point it elsewhere.
namespace update_manifest {
inline constexpr auto kPath = "/software/app/midi_app_versions.json";
// The build's host joined with the path, unless a test set another address.
QUrl url();
void setUrl(const QUrl &url); // an empty URL restores the built-in address
HttpLimits limits();
void setLimits(const HttpLimits &limits);
} // namespace update_manifest

struct AppUpdateInfo {
    QString latestVersion;
    bool forceUpdate = false;
    bool operator==(const AppUpdateInfo &) const = default;
};

struct FirmwareUpdateInfo {
    std::int64_t latestVersion = 0;
    bool forceUpdate = false;
    bool operator==(const FirmwareUpdateInfo &) const = default;
};

// Whether the manifest names a newer editor. Never fails: a problem is logged and answers none, as does a check
// whose requester (if given) is destroyed before the manifest comes.
class AppUpdateChecker
{
public:
    // Compares with the version the client reports; the client is asked for once the manifest has come (it may
    // be gone by then: none fails the check).
    static QCoro::Task<std::optional<AppUpdateInfo>> check(std::function<AppVersion *()> client,
                                                           QString versionKey = QStringLiteral("latest_app_version"),
                                                           QString forceUpdateKey = QStringLiteral("app_force_update"),
                                                           const QObject *requester = nullptr);
    // Both texts must be three dot-separated integers; true when latest is the greater.
    static bool _isNewer(const QString &latest, const QString &current);
};

// Whether the manifest names newer firmware for a device. Never fails: a problem is logged and answers none, as
// does a check whose requester (if given) is destroyed before the manifest comes.
class FirmwareUpdateChecker
{
public:
    static QCoro::Task<std::optional<FirmwareUpdateInfo>> check(std::int64_t currentVersion, QString deviceKey,
                                                                const QObject *requester = nullptr);
};
