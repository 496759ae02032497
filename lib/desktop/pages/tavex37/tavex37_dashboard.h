#pragma once

#include <QObject>
#include <QSize>

class QLabel;
class QPushButton;
class QWidget;
class Tavex37DesktopPage;
class Tavex37Overlay;

namespace kit {
class Dropdown;
class MidiMonitor;
} // namespace kit

// What the Tavex37 page shows once loaded, on a canvas of fixed size: the device panel, the preset bar, and
// below them the MIDI monitor, the editor of the chosen section and the global settings; the overlays above.
// It keeps no data: it shows the page's state and calls the page's actions.
class Tavex37Dashboard : public QObject
{
    Q_OBJECT

public:
    static constexpr QSize kCanvasSize{1236, 802};
    static constexpr int kPanelHeight = 490;
    static constexpr int kPresetBarHeight = 74;
    static constexpr QSize kSequencerSize{1050, 770};
    static constexpr QSize kPatchSize{560, 320};

    explicit Tavex37Dashboard(Tavex37DesktopPage *page);

    QWidget *holder() const { return m_holder; }
    QWidget *canvas() const { return m_canvas; }
    // The places that later pieces fill: the device panel, the section's editor, the global settings.
    QWidget *devicePanelSlot() const { return m_panelSlot; }
    QWidget *editorSlot() const { return m_editorSlot; }
    QWidget *globSlot() const { return m_globSlot; }
    kit::MidiMonitor *monitor() const { return m_monitor; }
    Tavex37Overlay *overlay() const { return m_overlay; }

    // Shows the page's state.
    void refresh();

private:
    QWidget *buildPresetBar();
    QWidget *buildLowerRow();
    QPushButton *barButton(const QString &text, const char *name, int width);

    Tavex37DesktopPage *m_page;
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
};
