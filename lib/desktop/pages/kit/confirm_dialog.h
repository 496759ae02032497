#pragma once

#include "engine/completion.h"

#include <QSize>
#include <QString>

#include <qcoro/qcorotask.h>

class OverlayDialog;
class QPushButton;
class QWidget;

namespace kit {

// Settled once when the dialog finishes (true only for its confirming button) or goes away unanswered.
engine::Completion<bool> answerOf(OverlayDialog *dialog);

// A dialog with a title over a body, then "Cancel" (false) and a confirming button (true) in the given look.
// Closing it any other way (a tap outside it, Escape) is Cancel. The dialog takes the body.
OverlayDialog *makeButtonDialog(QWidget *context, const QString &title, QWidget *body, const QString &confirmLabel,
                                const QString &confirmLook, const QString &cancelLabel = QStringLiteral("Cancel"));

// A dialog with a title, a body text, "Cancel" (false) and a confirming button (true) whose label names
// the action; a destructive confirming button is drawn in red. Closing it any other way (a tap outside
// it, Escape) is Cancel.
OverlayDialog *makeConfirmDialog(QWidget *context, const QString &title, const QString &body,
                                 const QString &confirmLabel, bool destructive);

// Opens the confirm dialog and answers once it closes.
QCoro::Task<bool> confirmDialog(QWidget *context, QString title, QString body, QString confirmLabel,
                                bool destructive = true);

// A dialog of a fixed size: a header of the given height with its title and a close button (a cross),
// and the body below it, scrolling. Any way of closing it counts.
OverlayDialog *makeSheetDialog(QWidget *context, const QString &title, QSize size, int headerHeight, QWidget *body);

} // namespace kit
