#pragma once

#include "lib/desktop/color_chooser.h"

#include <QObject>

#include <memory>

class AppVersion;
class FileChooser;
class MidiService;
class QWidget;
class WindowManager;

namespace engine {
class EngineView;
}

// The platform clients the pages use, made once at start-up and installed at the view, where every page
// reaches it through `of` once it is shown in that view. Tests install their own the same way.
class PlatformServices : public QObject
{
    Q_OBJECT

public:
    // Installs the bundle at the view (its parent) over the view's MIDI service, which must outlive it.
    PlatformServices(engine::EngineView *view, MidiService &midi, std::unique_ptr<ColorChooser> colors);
    ~PlatformServices() override;

    // The bundle installed at the view that shows the widget; none outside a view or when none is installed.
    static PlatformServices *of(const QWidget *widget);

    MidiService &midi() const { return m_midi; }
    WindowManager &window() const { return *m_window; }
    FileChooser &files() const { return *m_files; }
    AppVersion &version() const { return *m_version; }
    ColorChooser &colors() const { return *m_colors; }

private:
    MidiService &m_midi;
    std::unique_ptr<WindowManager> m_window;
    std::unique_ptr<FileChooser> m_files;
    std::unique_ptr<AppVersion> m_version;
    std::unique_ptr<ColorChooser> m_colors;
};
