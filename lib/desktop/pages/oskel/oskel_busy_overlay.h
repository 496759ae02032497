#pragma once

#include "lib/desktop/widgets/focus_return.h"

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;

// A dimmed layer over the page's panels while a long operation runs: it takes every pointer event, the
// panels under it cannot take the keyboard focus, and it shows a progress indicator over the operation's text.
// A focus inside the panels waits on the page meanwhile and comes back to its control afterwards.
class OskelBusyOverlay : public QWidget
{
    Q_OBJECT

public:
    // Covers its parent; `blocked` is what lies under it, `page` holds the focus while it is up.
    OskelBusyOverlay(QWidget *blocked, QWidget *parent, QWidget *page);

    // Shown while there is a text.
    void showText(const std::optional<QString> &text);
    QString text() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    QWidget *m_blocked;
    QLabel *m_text;
    FocusHold m_focusHold;
};
