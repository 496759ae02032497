#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>

class QWidget;

// With no version, or a version of 0 or less: false at once. Otherwise asks the update manifest for the
// device's entry; when a newer firmware exists and the page is still shown, opens the firmware-update
// dialog without waiting for it and answers whether the update is forced (the page then stops loading).
QCoro::Task<bool> maybeShowDesktopFirmwareUpdate(QWidget *context, std::optional<std::int64_t> version,
                                                 QString displayName);
