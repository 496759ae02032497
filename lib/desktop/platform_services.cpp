#include "lib/desktop/platform_services.h"

#include "engine/engine_view.h"
#include "lib/core/platform/file_chooser.h"
#include "lib/desktop/navigation.h"

PlatformServices::PlatformServices(engine::EngineView *view)
    : QObject(view), m_files(std::make_unique<FileChooser>(view->messenger()))
{
    setObjectName(QStringLiteral("platformServices"));
}

PlatformServices::~PlatformServices() = default;

PlatformServices *PlatformServices::of(const QWidget *widget)
{
    engine::EngineView *view = engineViewOf(widget);
    if (!view)
        return nullptr;
    if (auto *services = view->findChild<PlatformServices *>(QString(), Qt::FindDirectChildrenOnly))
        return services;
    return new PlatformServices(view);
}
