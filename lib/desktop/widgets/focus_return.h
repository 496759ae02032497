#pragma once

#include <QPointer>
#include <QWidget>

// Whether Tab can give the control the focus now: shown, enabled and taking it from Tab.
bool takesFocus(const QWidget *w);
// In focus-chain order, the first control under `root` that takes the focus, outside the app bar and outside
// `except`; none when it holds none.
QWidget *firstControl(QWidget *root, const QWidget *except = nullptr);

// The control that had the focus when something took it away (a dialog opening, a button disabled while it
// works). Without this the focus would pass on to the window's next control, the app bar's back arrow, which
// Space would then press.
class FocusReturn
{
public:
    // Remembers the focused control; `context` is the page, or the part of it, whose first control takes the
    // focus when that control cannot.
    explicit FocusReturn(QWidget *context = nullptr);

    // The remembered control when it is a control that can open something (a page holding the focus itself is
    // none, nor is the back arrow).
    QWidget *opener() const;
    // The opener takes the focus if it is still there, shown and enabled; else the context's first control
    // outside the app bar and outside `except` (a dialog on its way out).
    void giveBack(const QWidget *except = nullptr) const;
    // For a dialog or panel about to hide: gives the focus back when it is inside `closing` (or nowhere), before
    // the hiding would pass it on to the window's next control.
    void giveBackFrom(const QWidget *closing) const;

private:
    QPointer<QWidget> m_opener;
    QPointer<QWidget> m_context;
};
