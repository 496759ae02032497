#pragma once

#include "engine/engine_export.h"

#include <QString>

namespace engine {

class EngineView;

// The application library exports exactly this entry point (C linkage). It returns 0 on success.
inline constexpr const char *kAppEntryName = "veloran_app_main";
using AppEntry = int (*)(EngineView *view);

class ENGINE_EXPORT AppLoader
{
public:
    // <executable folder>/../lib/libapp.so
    static QString defaultLibraryPath();
    static bool loadAndRun(EngineView *view, const QString &libraryPath, QString *error = nullptr);
};

} // namespace engine
