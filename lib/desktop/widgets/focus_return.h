#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

// The control that has the focus of the widget's window, whether that window is active or not: the one that takes
// the keys once it is. Without a widget, the application's focus.
QWidget *windowFocus(const QWidget *w);
// Whether Tab can give the control the focus now: shown, enabled and taking it from Tab.
bool takesFocus(const QWidget *w);
// In focus-chain order, the first control under `root` that takes the focus, outside the app bar and outside
// `except`; none when it holds none.
QWidget *firstControl(QWidget *root, const QWidget *except = nullptr);

// The control that had the focus when something took it away (a dialog opening, a button disabled while it
// works). Without this the focus would pass on to the window's next control, the app bar's back arrow, which
// Space would then press. It goes by the focus of the context's own window, active or not: another window (the
// file chooser's) may hold the activation meanwhile, and the window's focus comes back with it.
class FocusReturn
{
public:
    // Remembers the focused control of the context's window; `context` is the page, or the part of it, whose
    // first control takes the focus when that control cannot.
    explicit FocusReturn(QWidget *context = nullptr);

    // The remembered control when it is a control that can open something (a page holding the focus itself is
    // none, nor is the back arrow, nor a control of another window).
    QWidget *opener() const;
    // The opener takes the focus if it is still there, shown and enabled; else the context's first control
    // outside the app bar and outside `except` (a dialog on its way out).
    void giveBack(const QWidget *except = nullptr) const;
    // For a dialog or panel about to hide: gives the focus back when its window's focus is inside `closing` (or
    // nowhere), before the hiding would pass it on to the window's next control.
    void giveBackFrom(const QWidget *closing) const;

private:
    QPointer<QWidget> m_opener;
    QPointer<QWidget> m_context;
};

// Enables and disables what may hold its window's focus: a control, or a container of controls. Disabled, Qt
// passes a control's focus on to the window's next control (the back arrow) and a container's to nothing; the
// holder keeps it meanwhile, and the control that had it takes it back once enabled again. Like FocusReturn it
// goes by the window's own focus, so it works the same while another window is active.
class FocusHold
{
public:
    // `holder` (the page) keeps the focus meanwhile; none: the parent of what is disabled.
    explicit FocusHold(QWidget *holder = nullptr);

    void setEnabled(QWidget *target, bool enabled);

private:
    QPointer<QWidget> m_holder;
    // What was disabled with the focus inside, and who took the focus then.
    QPointer<QWidget> m_target;
    QPointer<QWidget> m_heldBy;
    std::optional<FocusReturn> m_held;
};
