#include "engine/app_loader.h"
#include "engine/engine_view.h"

#include <QApplication>
#include <QDebug>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(true);
    QMainWindow window;
    auto *view = new engine::EngineView;
    window.setCentralWidget(view);
    QString error;
    if (!view->runApp(engine::AppLoader::defaultLibraryPath(), &error)) {
        qCritical().noquote() << error;
        return 1;
    }
    window.show();
    return app.exec();
}
