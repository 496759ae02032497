#pragma once

#include "lib/core/http/update_checker.h"

class OverlayDialog;
class QWidget;

// The dialogs that tell the user about a newer editor. The returned dialog's finished signal is its
// completion; callers do not wait for it. The forced form has no button and cannot be dismissed.
OverlayDialog *showDesktopAppUpdateDialog(QWidget *context, const AppUpdateInfo &info);

// A panel with a title, a text and the buttons, shared by the update dialogs.
OverlayDialog *makeMessageDialog(QWidget *context, bool dismissible, const QString &title, const QString &text);
