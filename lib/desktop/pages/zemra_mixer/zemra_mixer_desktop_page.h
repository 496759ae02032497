#pragma once

#include "lib/core/devices/zemra_mixer/zemra_mixer_data.h"
#include "lib/desktop/model_entry.h"
#include "lib/desktop/pages/families/preset_blocks/preset_block_page.h"

#include <QString>

#include <array>
#include <functional>

class QLabel;
class QVBoxLayout;
class ZemraMixerDevicePanel;

namespace kit {
class Dropdown;
class Panel;
} // namespace kit

// The ZemraMixer's editor: the mode byte of region 4 (polled) and both mode presets of region 5, on one
// canvas: the device picture, the monitor, the editors of the selected knob, slider, track button and globe
// button of the shown mode, and the actions. Only CC Mode is edited; DAW Mode is shown read-only. A mode
// switch, an import or a factory reset disables the editors, the mode switch and the actions while it runs.
class ZemraMixerDesktopPage : public preset_blocks::PresetBlockPage<ZemraMixerGlobData, ZemraMixerUsrListData>
{
    Q_OBJECT

public:
    static constexpr QSize kWindowSize{1420, 900};
    static constexpr QSize kCanvasSize{1380, 796};
    static const QStringList &modeNames();

    ZemraMixerDesktopPage(MidiDeviceInfo device, DesktopFilterDevice entry, QWidget *parent = nullptr);
    ~ZemraMixerDesktopPage() override;

    static const ModelEntry &modelEntry();
    static kit::EditorPlan editorPlan();

    int _mode() const { return m_glob.presetIndex(); }
    // CC Mode, and no mode switch, import or factory reset running.
    bool _editable() const { return _mode() == 1 && !isBusy(); }
    int selectedKnob() const { return m_knob; }
    int selectedSlider() const { return m_slider; }
    int selectedTrack() const { return m_track; }
    int selectedGlobe() const { return m_globe; }
    ZemraMixerDevicePanel *devicePanel() const { return m_panel; }

    QCoro::Task<void> _setMode(int mode);
    void _selectKnob(int knob);
    void _selectSlider(int slider);
    void _selectTrack(int track);
    void _selectGlobe(int globe);

protected:
    kit::PresetFiles presetFiles() override;
    kit::FactoryReset factoryReset() override;
    QWidget *_buildContent() override;
    void _refresh() override;

private:
    // One of the four editor panels: its title and body follow the selection, the mode and the kind.
    struct Editor {
        kit::Panel *panel = nullptr;
        QVBoxLayout *holder = nullptr;
        QWidget *body = nullptr;
        QString key;
        kit::Refreshers refreshers;
    };

    QWidget *buildTop();
    QWidget *buildActions();
    kit::Panel *editorPanel(Editor &editor, const QString &name, QWidget *parent);
    void showEditor(Editor &editor, const QString &title, const QString &key,
                    const std::function<void(QVBoxLayout *)> &fill);
    void knobRows(QVBoxLayout *rows);
    void sliderRows(QVBoxLayout *rows);
    void buttonRows(QVBoxLayout *rows, ZemraMixerBtnData &button, const QString &identity);
    QWidget *list(const QString &label, AddrUnsigned8Data &cell, const QStringList &labels);
    QWidget *valueRow(const QString &label, AddrUnsigned8Data &cell, std::function<QString(std::int64_t)> hint = {},
                      std::int64_t max = 127);

    int m_knob = 0;
    int m_slider = 0;
    int m_track = 0;
    int m_globe = 0;

    std::array<Editor, 4> m_editors;
    ZemraMixerDevicePanel *m_panel = nullptr;
    kit::Dropdown *m_modeSwitch = nullptr;
    QLabel *m_dawNote = nullptr;
};
