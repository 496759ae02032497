/*
 * Remembers the focused widget before a dialog takes over, and refocuses it from the dialog's
 * finished signal.
 */
#include "lib/desktop/pages/kit/dialog_focus.h"

#include "lib/desktop/widgets/overlay_dialog.h"

#include <QApplication>

namespace kit {

FocusReturn::FocusReturn() : m_opener(QApplication::focusWidget()) {}

void FocusReturn::giveBack() const
{
    if (m_opener && m_opener->isVisible() && m_opener->isEnabled())
        m_opener->setFocus(Qt::OtherFocusReason);
}

namespace {

void giveBackWhenDone(OverlayDialog *dialog, const FocusReturn &back)
{
    // The lambda holds its own copy of back, because the caller's object is gone by then.
    if (dialog)
        QObject::connect(dialog, &OverlayDialog::finished, dialog, [back] { back.giveBack(); });
}

} // namespace

void returnFocusWhenDone(OverlayDialog *dialog)
{
    giveBackWhenDone(dialog, FocusReturn());
}

OverlayDialog *openReturningFocus(const std::function<OverlayDialog *()> &open)
{
    // Must precede open(), which moves the focus into the dialog.
    const FocusReturn back;
    OverlayDialog *dialog = open();
    giveBackWhenDone(dialog, back);
    return dialog;
}

} // namespace kit
