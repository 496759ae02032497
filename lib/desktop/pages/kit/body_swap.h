#pragma once

#include <QList>
#include <QString>

class QMetaObject;
class QWidget;

namespace kit {

// Where the focus sat inside a retired body: the steps from the body down to the focused widget, each the
// child's class, name and rank among its siblings of that class and name. Empty when the body held no focus.
class FocusPlace
{
public:
    static FocusPlace of(const QWidget *body, const QWidget *focus);
    bool held() const { return m_held; }
    // The widget at the same place under another body; none when its rows differ there.
    QWidget *in(QWidget *body) const;

private:
    struct Step {
        const QMetaObject *type;
        QString name;
        qsizetype rank;
    };
    bool m_held = false;
    QList<Step> m_steps; // from the body down
};

// A rebuild that puts a new body in place of one that shows other cells (another preset, another record).
// The old body's fields drop what is typed in them without writing it (it belonged to cells no longer shown),
// it is hidden and deleted later (a rebuild may come from inside one of its own controls' signals), and a
// focus inside it waits on its holder instead of moving on to the next control of the window (the app
// bar's back arrow). That is its window's own focus, whichever window is active (a file chooser's).
// Answers where in it the focus was.
FocusPlace retireBody(QWidget *old);

// After retireBody found the focus in the old body: once the new body is in place, the control at the same
// place in it takes the focus, else its first control, so the focus stays visible and keys stay on the page.
void takeFocus(QWidget *body, const FocusPlace &place);

} // namespace kit
