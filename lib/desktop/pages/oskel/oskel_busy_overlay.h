#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;

// A dimmed layer over the page's panels while a long operation runs: it takes every pointer event, the
// panels under it cannot take the keyboard focus, and it shows a progress indicator over the operation's text.
class OskelBusyOverlay : public QWidget
{
    Q_OBJECT

public:
    // Covers its parent; `blocked` is what lies under it.
    OskelBusyOverlay(QWidget *blocked, QWidget *parent);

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
};
