#pragma once

#include <QMainWindow>

#include <memory>

// The main window, built from the interface description in the bundle. Once built it takes the
// engine's view as its content, registers the platform plug-ins and lets the engine run the app.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);

    // <executable folder>/../share/veloran/main_window.ui
    static QString interfacePath();
    // Builds the window from the description; null with a reason on failure.
    static std::unique_ptr<MainWindow> load(const QString &path, QString *error);

    // Installs the view, keeping the window's own geometry, registers the plug-ins and runs the
    // application library. False with a reason when the library cannot run.
    bool awake(QString *error);
};
