#pragma once

#include "lib/desktop/widgets/focus_return.h"

#include <QPointer>
#include <QWidget>

class QFrame;
class QVBoxLayout;

// A dialog drawn inside the application's window, above every page: a dark scrim over the window and
// a panel in its middle. While it is open the window's other content takes no input. Nothing here is
// modal for the window system, so the window's own close button still quits the application.
// It closes itself when the page it was opened for goes away, and deletes itself once closed. However it
// closes, the control that opened it takes the focus back (else the page's first control).
class OverlayDialog : public QWidget
{
    Q_OBJECT

public:
    enum class Dismiss {
        TapOutside, // a tap on the scrim or the Escape key closes it
        Never,      // only its own buttons close it
    };

    OverlayDialog(QWidget *context, Dismiss dismiss);
    ~OverlayDialog() override;

    // The panel's layout, for the dialog's content.
    QVBoxLayout *content() const { return m_content; }
    QFrame *panel() const { return m_panel; }
    bool isDismissible() const { return m_dismiss == Dismiss::TapOutside; }

    // Shows the dialog above the window's content; does not wait.
    void open();
    // Closes it with a result; finished is emitted once.
    void done(int result);

signals:
    void finished(int result);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void _block(bool blocked);
    void _placePanel();

    Dismiss m_dismiss;
    QPointer<QWidget> m_context;
    QFrame *m_panel;
    QVBoxLayout *m_content;
    bool m_done = false;
    FocusReturn m_focusReturn;
    QList<QPointer<QWidget>> m_blocked;
};
