#pragma once

#include <QColor>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class AppVersion;
class FileChooser;
class MidiService;
class QWidget;
class WindowManager;

namespace engine {
class EngineView;
}

// The captions of the colour dialog's two buttons (a page gives its localized texts), and whether its picker
// shows the colour's values.
struct ColorDialogCaptions {
    QString cancel = QStringLiteral("Cancel");
    QString confirm = QStringLiteral("OK");
    bool readOuts = true;
    bool portrait = false; // the picker's square area above its hue slider
};

// Asks the user for a colour. The application's own picker; tests may answer with their own.
class ColorChooser
{
public:
    virtual ~ColorChooser() = default;
    // The picked colour, none when the user cancelled.
    virtual QCoro::Task<std::optional<QColor>> pick(QWidget *context, QString title, QColor start,
                                                    ColorDialogCaptions captions);
    QCoro::Task<std::optional<QColor>> pick(QWidget *context, QString title, QColor start)
    {
        return pick(context, std::move(title), start, ColorDialogCaptions{});
    }
};

// The platform clients the pages use, made once at start-up and installed at the view, where every page
// reaches it through `of` once it is shown in that view. Tests install their own the same way.
class PlatformServices : public QObject
{
    Q_OBJECT

public:
    // Installs the bundle at the view (its parent) over the view's MIDI service, which must outlive it.
    PlatformServices(engine::EngineView *view, MidiService &midi,
                     std::unique_ptr<ColorChooser> colors = std::make_unique<ColorChooser>());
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
