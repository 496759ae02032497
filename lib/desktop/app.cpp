#include "lib/desktop/app.h"

#include "engine/engine_view.h"
#include "lib/core/platform/app_version.h"
#include "lib/core/platform/sleep_inhibitor.h"
#include "lib/core/platform/window_manager.h"
#include "lib/core/usb/midi_service.h"
#include "lib/desktop/desktop_home_page.h"
#include "lib/desktop/pages/kit/color_picker.h"
#include "lib/desktop/platform_services.h"
#include "lib/desktop/qt_translations.h"
#include "lib/desktop/theme.h"
#include "lib/generated/l10n.h"

#include <QApplication>
#include <QDebug>
#include <QPointer>

#include <memory>

namespace {

// The display-sleep client lives as long as the view.
class SleepGuard : public QObject
{
public:
    explicit SleepGuard(engine::EngineView *view) : QObject(view), sleep(view->messenger()) {}
    SleepInhibitor sleep;
};

// Once the window is ready: fixed size, no maximize, the title, shown and focused.
QCoro::Task<void> windowReady(WindowManager *window, QString title)
{
    co_await window->setResizable(false);
    co_await window->setMaximizable(false);
    co_await window->setTitle(title);
    co_await window->show();
    co_await window->focus();
}

// Applies the window options, then runs the ready callback. Not awaited by the start.
QCoro::Task<void> waitUntilReadyToShow(QPointer<PlatformServices> services, QString title)
{
    WindowManager *window = &services->window();
    co_await window->setSize(DesktopHomePage::kWindowSize);
    if (!services)
        co_return;
    co_await window->center();
    if (!services)
        co_return;
    co_await window->setTitle(title);
    if (!services)
        co_return;
    co_await windowReady(window, title);
}

QCoro::Task<void> runMain(QPointer<engine::EngineView> view, QPointer<PlatformServices> services)
{
    try {
        const std::optional<QString> version = co_await services->version().version();
        if (!view || !services)
            co_return;
        if (!version) {
            qCritical().noquote() << "Veloran cannot start: the application version is unknown";
            co_return;
        }
        const bool windowReady = co_await services->window().ensureInitialized();
        if (!view || !services)
            co_return;
        if (!windowReady) {
            qCritical().noquote() << "Veloran cannot start: the window manager did not initialise";
            co_return;
        }
        const QString title = windowTitleFor(*version);
        waitUntilReadyToShow(services, title);
        DesktopApp::build(view);
    } catch (const std::exception &error) {
        qCritical().noquote() << "Veloran cannot start:" << error.what();
    }
}

} // namespace

QString windowTitleFor(const QString &version)
{
    return QStringLiteral("v") + version;
}

void DesktopApp::build(engine::EngineView *view)
{
    QCoreApplication::setApplicationName(QString::fromLatin1(kTitle));
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        theme::apply(*app);
    view->setAutoFillBackground(true);
    installQtTranslations(localizeApplication(), *QCoreApplication::instance());
    view->pushPage(new DesktopHomePage);
}

bool startApp(engine::EngineView *view)
{
    if (!view || !QCoreApplication::instance())
        return false;
    // The service and the bundle over it live as long as the view: one per process.
    auto *midi = new MidiService(view->messenger(), view);
    auto *services = new PlatformServices(view, *midi, std::make_unique<kit::AppColorChooser>());
    // Display sleep stays off while the editor runs; nobody waits for the answer.
    (new SleepGuard(view))->sleep.enable();
    runMain(QPointer<engine::EngineView>(view), QPointer<PlatformServices>(services));
    return true;
}
