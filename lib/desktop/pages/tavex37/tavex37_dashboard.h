#pragma once

#include <QObject>
#include <QSize>

class QLabel;
class QPushButton;
class QWidget;
class Tavex37DashboardHost;
class Tavex37DevicePanel;
class Tavex37Editors;
class Tavex37Overlay;
class Tavex37PatchPanel;
class Tavex37Sequencer;

namespace kit {
class Dropdown;
class MidiMonitor;
} // namespace kit

// What the Tavex37 page shows once loaded, on a canvas of fixed size: the device panel, the preset bar, and
// below them the MIDI monitor, the editor of the chosen section and the global settings; the overlays above.
// It keeps no data: it shows the state its host gives and calls the host's actions.
class Tavex37Dashboard : public QObject
{
    Q_OBJECT

public:
    static constexpr QSize kCanvasSize{1236, 802};
    static constexpr int kPanelHeight = 490;
    static constexpr int kPresetBarHeight = 74;
    static constexpr QSize kSequencerSize{1050, 770};
    static constexpr QSize kPatchSize{560, 320};

    // The host is the page as the dashboard sees it; the editors and overlays placed on it get the part of it
    // that each uses.
    explicit Tavex37Dashboard(Tavex37DashboardHost *host);

    // The picture of the keyboard for a device-table name: two editions have their own.
    static QString tavex37EditorAsset(const QString &name);

    QWidget *holder() const { return m_holder; }
    QWidget *canvas() const { return m_canvas; }
    // The places that later pieces fill: the device panel, the section's editor, the global settings.
    QWidget *devicePanelSlot() const { return m_panelSlot; }
    QWidget *editorSlot() const { return m_editorSlot; }
    QWidget *globSlot() const { return m_globSlot; }
    kit::MidiMonitor *monitor() const { return m_monitor; }
    Tavex37Overlay *overlay() const { return m_overlay; }
    Tavex37DevicePanel *devicePanel() const { return m_panel; }
    Tavex37Editors *editors() const { return m_editors; }
    Tavex37Sequencer *sequencer() const { return m_sequencer; }
    Tavex37PatchPanel *patchPanel() const { return m_patch; }

    // Shows the host's state.
    void refresh();

private:
    QWidget *buildDevicePanel();
    QWidget *buildPresetBar();
    QWidget *buildLowerRow();
    QPushButton *barButton(const QString &text, const char *name, int width);

    Tavex37DashboardHost *m_host;
    QWidget *m_holder = nullptr;
    QWidget *m_canvas = nullptr;
    QWidget *m_panelSlot = nullptr;
    kit::Dropdown *m_presets = nullptr;
    kit::MidiMonitor *m_monitor = nullptr;
    QLabel *m_editorTitle = nullptr;
    QLabel *m_unread = nullptr;
    QWidget *m_editorSlot = nullptr;
    QWidget *m_globSlot = nullptr;
    Tavex37Overlay *m_overlay = nullptr;
    Tavex37DevicePanel *m_panel = nullptr;
    Tavex37Editors *m_editors = nullptr;
    Tavex37Sequencer *m_sequencer = nullptr;
    Tavex37PatchPanel *m_patch = nullptr;
};
