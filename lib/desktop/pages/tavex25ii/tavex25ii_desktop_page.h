#pragma once

#include "lib/core/devices/tavex25ii/tavex25ii_data.h"
#include "lib/desktop/model_entry.h"
#include "lib/desktop/pages/families/preset_blocks/preset_block_page.h"
#include "lib/desktop/pages/kit/kit_widgets.h"

#include <QString>

#include <functional>
#include <vector>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class Tavex25IIDevicePanel;

// The Tavex25II keyboard's editor: the global block of region 4 (polled) and the eight preset records of
// region 5 on one canvas: the device picture, the monitor, the detail panel of what the picture selected
// and the rows of the preset, keybed, global, scale/chord and arpeggiator settings.
class Tavex25IIDesktopPage : public preset_blocks::PresetBlockPage<Tavex25IIGlobData, Tavex25IIUsrListData>
{
    Q_OBJECT

public:
    static constexpr QSize kWindowSize{1280, 800};
    static constexpr QSize kCanvasSize{1220, 700};
    enum Section { PadSection = 3, KnobSection = 4, KeySection = 5, PitchSection = 6, PedalSection = 7, ModSection = 8 };

    Tavex25IIDesktopPage(MidiDeviceInfo device, DesktopFilterDevice entry, QWidget *parent = nullptr);
    ~Tavex25IIDesktopPage() override;

    static const ModelEntry &modelEntry();
    static kit::EditorPlan editorPlan();

    int section() const { return m_section; }
    int bank() const { return m_bank; }
    int selectedPad() const { return m_pad; }
    int selectedKnob() const { return m_knob; }
    Tavex25IIDevicePanel *devicePanel() const { return m_panel; }
    QString _detailTitle() const;

    void _setBank(int bank);
    void _selectPad(int pad);
    void _selectKnob(int knob);
    void _selectKey(int key);
    void _selectSection(int section);
    void _calibrate();

protected:
    QWidget *_buildContent() override;
    void _refresh() override;

private:
    QWidget *buildBand();
    QWidget *buildPresets();
    QWidget *buildKeybed();
    QWidget *buildUtility();
    // A switch on a global cell whose label may take more of its share than a field's.
    QWidget *switchRow(const QString &label, AddrUnsigned8Data &cell);
    QWidget *buildShift();
    QWidget *buildArp();
    QWidget *buildDetailBody();
    QString detailKey();
    void padRows(QVBoxLayout *rows);
    void knobRows(QVBoxLayout *rows);
    void keyRows(QVBoxLayout *rows);
    void pedalRows(QVBoxLayout *rows);
    void modRows(QVBoxLayout *rows);

    QWidget *pair(QWidget *first, QWidget *second);
    // A titled box of controls side by side, each with its stretch (1 when not given).
    QWidget *panel(const QString &title, const std::vector<QWidget *> &controls, const std::vector<int> &stretches = {});

    int m_section = KnobSection;
    int m_pad = 0;
    int m_knob = 0;
    int m_key = 0;
    int m_bank = 0;

    QLabel *m_detailTitle = nullptr;
    Tavex25IIDevicePanel *m_panel = nullptr;
};
