#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGINT and SIGTERM into closing every window, on the UI thread.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

private:
    static void onSignal(int);
    void closeWindows();

    QSocketNotifier *m_notifier = nullptr;
};
