#include "host/close_down.h"
#include "host/main_window.h"
#include "host/termination_signals.h"

#include <QApplication>
#include <QDebug>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Veloran"));
    QApplication::setQuitOnLastWindowClosed(true);
    // SIGINT and SIGTERM close the windows, so the program ends as when the user closes them.
    TerminationSignals terminations;

    QString error;
    std::unique_ptr<MainWindow> window = MainWindow::load(MainWindow::interfacePath(), &error);
    if (!window || !window->awake(&error)) {
        qCritical().noquote() << error;
        return 1;
    }
    const int code = QApplication::exec();
    closeDown(std::move(window));
    return code;
}
