#pragma once

#include "lib/core/devices/tavex25/tavex25_data.h"
#include "lib/desktop/pages/kit/editor_page.h"
#include "lib/desktop/pages/kit/kit_widgets.h"
#include "lib/desktop/pages/kit/preset_files.h"

#include <QString>

#include <functional>
#include <vector>

class QBoxLayout;
class QPushButton;
class QVBoxLayout;
class Tavex25DevicePanel;

namespace kit {
class MidiMonitor;
class NumberField;
} // namespace kit

// The Tavex25 keyboard's editor: the global block of region 4 (polled) and the eight preset records of
// region 5, the device picture, the MIDI monitor and the editors of the shown preset.
class Tavex25DesktopPage : public kit::EditorPage
{
    Q_OBJECT

public:
    static constexpr QSize kWindowSize{1400, 860};
    static constexpr QSize kCanvasSize{1320, 760};
    static const QStringList &detailTabs();

    Tavex25DesktopPage(MidiDeviceInfo device, DesktopFilterDevice entry, QWidget *parent = nullptr);
    ~Tavex25DesktopPage() override;

    static bool handles(const DesktopFilterDevice &entry);
    static kit::EditorPlan editorPlan();

    const Tavex25GlobData &glob() const { return m_glob; }
    const Tavex25UsrListData &usr() const { return m_usr; }
    int leftTab() const { return m_leftTab; }
    int detailTab() const { return m_detailTab; }
    int padGroup() const { return m_padGroup; }
    int knobGroup() const { return m_knobGroup; }
    kit::MidiMonitor *monitor() const { return m_monitor; }
    Tavex25DevicePanel *devicePanel() const { return m_panel; }

    void _selectDetail(int tab);
    void _selectLeft(int tab);
    // The shown preset record: the global preset byte clamped to 0..7.
    Tavex25UsrData &_preset() { return m_usr.presets[std::size_t(m_glob.presetIndex())]; }

    QCoro::Task<void> _saveUsr();
    QCoro::Task<bool> _refreshUsr();
    QCoro::Task<void> _factoryReset();
    QCoro::Task<void> _export();
    QCoro::Task<void> _import();
    void _calibrate();

protected:
    void _decode(const std::vector<Bytes> &blocks) override;
    void _applyPolled(std::size_t block, const Bytes &bytes) override;
    void _afterLoad() override;
    QWidget *_buildContent() override;
    void _refresh() override;

private:
    template <typename Cell>
    void _wUsr8(const Cell &cell)
    {
        _writeCell(Tavex25UsrListData::kRegion, cell);
    }
    template <typename Cell>
    void _wGlob8(const Cell &cell)
    {
        _writeCell(Tavex25GlobData::kRegion, cell);
    }
    // The tempo's two bytes, low first.
    void _wGlob16(const AddrUnsigned16Data &cell) { _writeCell(Tavex25GlobData::kRegion, cell); }
    void _writeSys(Tavex25SysData &slot, const Bytes &bytes);
    // Stores a value in a cell, shows it and writes it.
    void setUsr(AddrBaseData &cell, std::int64_t value);
    void setGlob(AddrUnsigned8Data &cell, std::int64_t value);
    QCoro::Task<void> _pickPadColor(int pad);
    kit::PresetFiles presetFiles();

    QWidget *buildLeft();
    QWidget *buildTop();
    QWidget *buildDetailBody();
    QString detailKey();

    // Rows of labelled controls whose values follow the model on every rebuild.
    QWidget *row(const QString &label, QWidget *control);
    QWidget *dropdown(const QString &label, kit::Options options, std::function<int()> shown,
                      std::function<void(int)> picked);
    QWidget *channel(AddrUnsigned8Data &cell);
    QWidget *number(const QString &label, std::int64_t min, std::int64_t max, std::function<std::int64_t()> value,
                    std::function<void(std::int64_t)> changed, std::function<QString()> key = {},
                    std::function<QString(std::int64_t)> hint = {});
    QWidget *value(const QString &label, AddrUnsigned8Data &cell, std::function<QString(std::int64_t)> hint = {});
    QWidget *toggle(const QString &label, AddrUnsigned8Data &cell);
    QWidget *editor(const QString &title, const std::function<void(QVBoxLayout *)> &fill);
    QWidget *columns(const std::vector<QWidget *> &editors, int count = 4);
    QWidget *padEditor(int pad);
    QWidget *knobEditor(int knob);
    QWidget *buttonEditor(int button);
    QWidget *keybedBody();
    QWidget *mcpKey(int key);
    QPushButton *action(const QString &text);

    Tavex25GlobData m_glob;
    Tavex25UsrListData m_usr;
    int m_leftTab = 0;
    int m_detailTab = 0;
    int m_padGroup = 0;
    int m_knobGroup = 0;
    // Raised by every decode of region 5: fields that show its bytes start afresh.
    int m_reloads = 0;

    kit::TabRow *m_leftTabs = nullptr;
    kit::PageStack *m_leftStack = nullptr;
    kit::TabRow *m_detailTabs = nullptr;
    QBoxLayout *m_detailHolder = nullptr;
    QWidget *m_detail = nullptr;
    QString m_detailKey;
    Tavex25DevicePanel *m_panel = nullptr;
    kit::MidiMonitor *m_monitor = nullptr;
    // What pushes the model into the widgets of the panels and of the shown detail body.
    std::vector<std::function<void()>> m_fixedRefreshers;
    std::vector<std::function<void()>> m_detailRefreshers;
    std::vector<std::function<void()>> *m_refreshers = &m_fixedRefreshers;
};
