#include "engine/engine_view.h"
#include "host/main_window.h"

#include <QTest>

class TestHostWindow : public QObject
{
    Q_OBJECT

private slots:
    // The window keeps the geometry of its description and holds the view with the plug-ins
    // registered, in order, before the engine tries to run the application.
    void awakeInstallsTheViewAndPlugins()
    {
        QString error;
        const auto window = MainWindow::load(QStringLiteral(VELORAN_MAIN_WINDOW_UI), &error);
        QVERIFY2(window, qPrintable(error));
        window->move(40, 30);
        const QRect before = window->geometry();
        QCOMPARE(before.size(), QSize(680, 440));

        // No application library next to the test: the engine reports that, the window stays intact.
        QVERIFY(!window->awake(&error));
        QVERIFY(error.contains(QLatin1String("libapp.so")));
        QCOMPARE(window->geometry(), before);
        auto *view = qobject_cast<engine::EngineView *>(window->centralWidget());
        QVERIFY(view);
        QCOMPARE(view->pluginNames(), (QStringList{QStringLiteral("file_chooser"), QStringLiteral("midi"),
                                                   QStringLiteral("version"), QStringLiteral("screen"),
                                                   QStringLiteral("sleep_inhibitor"), QStringLiteral("window_manager")}));
    }

    void missingDescriptionIsAnError()
    {
        QString error;
        QVERIFY(!MainWindow::load(QStringLiteral("/nonexistent/main_window.ui"), &error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_MAIN(TestHostWindow)
#include "test_host_window.moc"
