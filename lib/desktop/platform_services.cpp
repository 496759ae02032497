/*
 * Builds the platform clients over the view's messenger and hangs the bundle on the view as a
 * child, so that the view deletes it and of() can find it from a widget.
 */
#include "lib/desktop/platform_services.h"

#include "engine/engine_view.h"
#include "lib/core/platform/app_version.h"
#include "lib/core/platform/file_chooser.h"
#include "lib/core/platform/window_manager.h"
#include "lib/desktop/navigation.h"

PlatformServices::PlatformServices(engine::EngineView *view, MidiService &midi, std::unique_ptr<ColorChooser> colors)
    : QObject(view), m_midi(midi), m_window(std::make_unique<WindowManager>(view->messenger())),
      m_files(std::make_unique<FileChooser>(view->messenger())),
      m_version(std::make_unique<AppVersion>(view->messenger())), m_colors(std::move(colors))
{
    setObjectName(QStringLiteral("platformServices"));
}

PlatformServices::~PlatformServices() = default;

PlatformServices *PlatformServices::of(const QWidget *widget)
{
    engine::EngineView *view = engineViewOf(widget);
    // Direct children are enough, because the constructor makes the view the parent.
    return view ? view->findChild<PlatformServices *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}
