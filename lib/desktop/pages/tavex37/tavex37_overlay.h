#pragma once

#include "lib/desktop/widgets/focus_return.h"

#include <QSize>
#include <QString>
#include <QWidget>

class QFrame;
class QLabel;
class QToolButton;

// A panel above the dashboard: a barrier dims the page below its bar and keeps the dashboard's controls from
// being reached, and a titled panel with a close button sits in its middle with the keyboard focus. A tap on
// the barrier, the close button and the Escape key all ask for it to close. It covers what the window shows of
// the page, not the canvas, which scrolls in a window smaller than the page: the panel stays in view.
class Tavex37Overlay : public QWidget
{
    Q_OBJECT

public:
    // Covers the page less the `top` pixels of its bar, and follows the page's size.
    Tavex37Overlay(QWidget *page, int top);

    // Shows the panel with this title and size (its body is kept while the title stays); in a window that
    // cannot hold that size the panel takes what the window leaves.
    void showPanel(const QString &title, QSize size);
    // Hides it; the control that had the focus when it opened takes it back (else the page's first control).
    void hidePanel();
    QFrame *panel() const { return m_panel; }
    // Where the overlay's editor goes.
    QWidget *body() const { return m_body; }
    QToolButton *closeButton() const { return m_close; }

signals:
    void closeRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // Tab and Backtab stay inside the panel: the controls under the barrier are out of reach.
    bool focusNextPrevChild(bool next) override;

private:
    void place();

    int m_top;
    QSize m_size;
    QFrame *m_panel;
    QLabel *m_title;
    QToolButton *m_close;
    QWidget *m_body;
    FocusReturn m_focusReturn;
};
