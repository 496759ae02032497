#pragma once

#include "lib/core/devices/zemra_pad/zemra_pad_data.h"
#include "lib/desktop/model_entry.h"
#include "lib/desktop/pages/families/preset_blocks/preset_block_page.h"

#include <QString>

#include <functional>

class QLabel;
class QVBoxLayout;
class ZemraPadDevicePanel;

// The ZemraPad pad controller's editor: the global block of region 4 (polled; a preset changed on the device
// re-reads the eight presets of region 5) on one canvas with the device picture, the monitor, the button
// editor, the global settings and the pad and knob editors of the current preset.
class ZemraPadDesktopPage : public preset_blocks::PresetBlockPage<ZemraPadGlobData, ZemraPadUsrListData>
{
    Q_OBJECT

public:
    static constexpr QSize kWindowSize{1260, 800};
    static constexpr QSize kCanvasSize{1216, 702};

    ZemraPadDesktopPage(MidiDeviceInfo device, DesktopFilterDevice entry, QWidget *parent = nullptr);
    ~ZemraPadDesktopPage() override;

    static const ModelEntry &modelEntry();
    static kit::EditorPlan editorPlan();
    // The picture of the entry's edition.
    static QString pictureOf(const DesktopFilterDevice &entry);

    int selectedSlot() const { return m_slot; }
    int selectedKnob() const { return m_knob; }
    int knobBank() const { return m_knobBank; }
    ZemraPadDevicePanel *devicePanel() const { return m_panel; }

    // The records the editors show, of the current preset.
    ZemraPadBtnData &_button() { return _preset().buttons[std::size_t(m_button)]; }
    ZemraPadEncoderData &_enc() { return _preset().encoders[std::size_t(m_knob)]; }
    ZemraPadPadData &_pad() { return _preset().pads[std::size_t(_padIndex(m_slot))]; }
    int _padIndex(int slot) const { return m_glob.padIndex(slot); }

    QString padTitle() const;
    QString knobTitle() const;
    QString buttonTitle() const;

    void _selectPad(int slot);
    void _selectKnob(int knob);
    void _selectButton(int button);
    void _togglePadBank();
    void _toggleKnobBank();
    void _calibrate();
    // The colour dialog of the pad the editor shows.
    void _pickPadColor();

protected:
    QWidget *_buildContent() override;
    void _refresh() override;
    kit::FactoryReset factoryReset() override;
    kit::PresetFiles presetFiles() override;

private:
    using Shown = std::function<bool()>;

    QWidget *buildBand();
    QWidget *buildLowerBand();
    QWidget *buildGlobal();
    QWidget *buildButtonEditor();
    QWidget *buildPadEditor();
    QWidget *buildKnobEditor();
    // A rounded box with its title (fixed, or following the model) above a scrolling column of rows.
    QWidget *panel(const QString &name, std::function<QString()> title, const std::function<void(QVBoxLayout *)> &fill);

    // Rows of the editors: shown only while their condition holds (none: always).
    QWidget *shownWhen(QWidget *row, Shown shown);
    QWidget *pair(QWidget *first, QWidget *second);
    // A number field 0..127 on the cell that `cell` names at the time.
    QWidget *cellValue(const QString &label, std::function<AddrUnsigned8Data &()> cell, std::int64_t max = 127);
    QWidget *cellChannel(std::function<AddrUnsigned8Data &()> cell);
    // The dimmed name of the cell's number.
    QWidget *nameHint(std::function<QString()> text);
    QWidget *sysexRow(std::function<ZemraPadSysData &()> slot, std::function<QString()> key);

    int m_slot = 12;
    int m_knob = 0;
    int m_knobBank = 0;
    int m_button = 0;

    ZemraPadDevicePanel *m_panel = nullptr;
};
