#include "host/main_window.h"

#include "engine/app_loader.h"
#include "engine/engine_view.h"
#include "host/plugins/plugins.h"
#include "host/shown_log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QUiLoader>

namespace {

// Makes the description's top-level "MainWindow" an instance of our class.
class MainWindowLoader : public QUiLoader
{
public:
    QWidget *createWidget(const QString &className, QWidget *parent, const QString &name) override
    {
        if (!parent && className == QLatin1String("MainWindow")) {
            auto *window = new MainWindow;
            window->setObjectName(name);
            return window;
        }
        return QUiLoader::createWidget(className, parent, name);
    }
};

} // namespace

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    ShownLog::watch(this);
}

QString MainWindow::interfacePath()
{
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../share/veloran/main_window.ui"));
}

std::unique_ptr<MainWindow> MainWindow::load(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Cannot read %1: %2").arg(path, file.errorString());
        return nullptr;
    }
    // A loader loads every designer plug-in under the library paths as it is made (a Qt Quick widget among
    // them), which only slows the start: the description uses Qt's own widgets.
    const QStringList libraryPaths = QCoreApplication::libraryPaths();
    QCoreApplication::setLibraryPaths({});
    MainWindowLoader loader;
    QCoreApplication::setLibraryPaths(libraryPaths);
    std::unique_ptr<QWidget> widget(loader.load(&file));
    auto *window = qobject_cast<MainWindow *>(widget.get());
    if (!window) {
        *error = QStringLiteral("%1 describes no MainWindow: %2").arg(path, loader.errorString());
        return nullptr;
    }
    widget.release();
    return std::unique_ptr<MainWindow>(window);
}

bool MainWindow::awake(QString *error)
{
    auto *view = new engine::EngineView;
    const QRect frame = geometry();
    setCentralWidget(view);
    // Installing the content must not move or resize the window.
    setGeometry(frame);
    update();
    registerPlugins(view);
    return view->runApp(engine::AppLoader::defaultLibraryPath(), error);
}
