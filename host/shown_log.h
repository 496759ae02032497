#pragma once

#include <QObject>

class QWidget;

// Says "window shown" once, in the host's debug category (veloran.host), when the window first appears
// on screen: the moment the smoke test and the start-up benchmark wait for.
class ShownLog : public QObject
{
public:
    // Watches the window from its next show on; the log lives as long as the window.
    static void watch(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ShownLog(QWidget *window);
    QWidget *m_window;
};
