/*
 * Declares an editor page built on PresetBlockPage, which is given the device's global data and
 * its preset data as template types. The page's own state is four small numbers: which left tab,
 * which detail tab, and which pad and knob group is chosen. Getters expose them read-only, while
 * the select methods take a new tab. Builders that receive a fill function are handed the rows to
 * put in a layout by their caller.
 */
#pragma once

#include "lib/core/devices/tavex25/tavex25_data.h"
#include "lib/desktop/model_entry.h"
#include "lib/desktop/pages/families/preset_blocks/preset_block_page.h"
#include "lib/desktop/pages/kit/kit_widgets.h"

#include <QString>

#include <functional>
#include <vector>

// These are used here only through pointers, so naming them is enough; a source file that calls
// into them needs their full headers.
class QPushButton;
class QVBoxLayout;
class Tavex25DevicePanel;

// The Tavex25 keyboard's editor: the global block of region 4 (polled) and the eight preset records of
// region 5, the device picture, the MIDI monitor and the editors of the shown preset.
class Tavex25DesktopPage : public preset_blocks::PresetBlockPage<Tavex25GlobData, Tavex25UsrListData>
{
    Q_OBJECT

public:
    static constexpr QSize kWindowSize{1400, 860};
    static constexpr QSize kCanvasSize{1320, 760};
    static const QStringList &detailTabs();

    Tavex25DesktopPage(MidiDeviceInfo device, DesktopFilterDevice entry, QWidget *parent = nullptr);
    ~Tavex25DesktopPage() override;

    static const ModelEntry &modelEntry();
    static kit::EditorPlan editorPlan();

    int leftTab() const { return m_leftTab; }
    int detailTab() const { return m_detailTab; }
    int padGroup() const { return m_padGroup; }
    int knobGroup() const { return m_knobGroup; }
    Tavex25DevicePanel *devicePanel() const { return m_panel; }

    void _selectDetail(int tab);
    void _selectLeft(int tab);
    void _calibrate();

protected:
    QWidget *_buildContent() override;
    void _refresh() override;

private:
    QWidget *buildLeft();
    QWidget *leftPanel(const std::function<void(QVBoxLayout *)> &fill);
    QWidget *buildArp();
    QWidget *buildShift();
    QWidget *buildGlobal();
    QWidget *buildPresets();
    QWidget *buildTop();
    QWidget *buildDetailBody();
    QString detailKey();

    QWidget *editor(const QString &title, const std::function<void(QVBoxLayout *)> &fill);
    QWidget *columns(const std::vector<QWidget *> &editors, int count = 4);
    QWidget *padEditor(int pad);
    QWidget *knobEditor(int knob);
    QWidget *buttonEditor(int button);
    QWidget *keybedBody();
    QWidget *mcpKey(int key);

    int m_leftTab = 0;
    int m_detailTab = 0;
    // A group is four pads: Tavex25DevicePanel::show() reads group 3 as bank 1, second half.
    int m_padGroup = 0;
    int m_knobGroup = 0;

    // Null until assigned, so code that runs earlier must not follow them.
    kit::TabRow *m_leftTabs = nullptr;
    kit::PageStack *m_leftStack = nullptr;
    kit::TabRow *m_detailTabs = nullptr;
    Tavex25DevicePanel *m_panel = nullptr;
};
