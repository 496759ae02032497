// The smallest Qt Widgets program that shows a window: the yardstick for the editor's start-up. It says
// "window shown" exactly as the editor's host does.
#include "host/shown_log.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(680, 440);
    ShownLog::watch(&window);
    window.show();
    return QApplication::exec();
}
