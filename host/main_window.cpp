#include "host/main_window.h"

#include "engine/app_loader.h"
#include "engine/engine_view.h"
#include "host/plugins/plugins.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QUiLoader>

Q_LOGGING_CATEGORY(lcHost, "veloran.host", QtInfoMsg)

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

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent) {}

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
    MainWindowLoader loader;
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

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    qCDebug(lcHost) << "window shown";
}
