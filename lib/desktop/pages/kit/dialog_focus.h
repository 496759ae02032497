#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class OverlayDialog;

namespace kit {

// The control that had the focus when a dialog opened. A closing dialog passes the focus on to the window's
// next control (the app bar's back arrow, which Space would then press); the opener takes it back instead.
class FocusReturn
{
public:
    FocusReturn();
    QWidget *opener() const { return m_opener; }
    // The opener takes the focus, if it is still there, shown and enabled.
    void giveBack() const;

private:
    QPointer<QWidget> m_opener;
};

// The control that has the focus now takes it back once the dialog is done, however it closed.
void returnFocusWhenDone(OverlayDialog *dialog);

// Opens a dialog that opens itself (the focus moves into it), and gives the focus back once it is done.
OverlayDialog *openReturningFocus(const std::function<OverlayDialog *()> &open);

} // namespace kit
