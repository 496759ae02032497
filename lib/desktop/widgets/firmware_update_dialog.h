#pragma once

#include "lib/core/http/update_checker.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>

class OverlayDialog;
class QWidget;

// With no version, or a version of 0 or less: false at once. Otherwise asks the update manifest for the
// device's entry; when a newer firmware exists and the page is still shown, opens the firmware-update
// dialog without waiting for it and answers whether the update is forced (the page then stops loading).
QCoro::Task<bool> maybeShowDesktopFirmwareUpdate(QWidget *context, std::optional<std::int64_t> version,
                                                 QString displayName);

// The firmware-update dialog. Plain: "Got it" or a tap outside closes it. Forced: it cannot be dismissed,
// and its one button, "Back", closes it and every page above the device list.
OverlayDialog *showDesktopFirmwareUpdateDialog(QWidget *context, const FirmwareUpdateInfo &info);
