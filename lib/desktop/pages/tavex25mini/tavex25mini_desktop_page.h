#pragma once

#include "lib/core/devices/tavex25mini/tavex25mini_data.h"
#include "lib/desktop/model_entry.h"
#include "lib/desktop/pages/kit/editor_page.h"
#include "lib/desktop/pages/kit/form_rows.h"
#include "lib/desktop/pages/kit/read_back.h"

#include <QString>
#include <QStringList>

#include <functional>

class QBoxLayout;
class QPushButton;
class QVBoxLayout;
class Tavex25MiniDevicePanel;

namespace kit {
class MidiMonitor;
class TabRow;
} // namespace kit

// The Tavex25Mini keyboard's editor: its global block in region 4 and its one user record in region 5, the
// device picture, the MIDI monitor and the editor of the selected tab. The poll re-reads the global block
// and the record's key block; every write, in either region, is counted.
class Tavex25MiniDesktopPage : public kit::EditorPage
{
    Q_OBJECT

public:
    static constexpr QSize kWindowSize{1300, 760};
    static constexpr QSize kCanvasSize{1220, 630};
    enum Tab { KeybedTab, KnobTab, ArpTab, ShiftTab, GlobTab };
    static const QStringList &tabs();

    Tavex25MiniDesktopPage(MidiDeviceInfo device, DesktopFilterDevice entry, QWidget *parent = nullptr);
    ~Tavex25MiniDesktopPage() override;

    static const ModelEntry &modelEntry();
    static kit::EditorPlan editorPlan();

    const Tavex25MiniGlobData &glob() const { return m_glob; }
    const Tavex25MiniUsrData &usr() const { return m_usr; }
    int tab() const { return m_tab; }
    int resetCounter() const { return m_resetCounter; }
    kit::MidiMonitor *monitor() const { return m_monitor; }
    Tavex25MiniDevicePanel *devicePanel() const { return m_panel; }

    void _selectTab(int tab);
    QCoro::Task<void> _saveConfig();
    QCoro::Task<void> _factoryReset();
    // Pedal as a sustain switch: type Switch, channel 1, CC 64, up 0, down 127, in one write.
    void _setSustainDefault();

protected:
    void _decode(const std::vector<Bytes> &blocks) override;
    void _applyPolled(std::size_t block, const Bytes &bytes) override;
    bool _applyReread(std::uint8_t region, std::uint32_t address, const Bytes &bytes) override;
    void _afterLoad() override;
    QWidget *_buildContent() override;
    void _refresh() override;

private:
    template <typename Cell>
    void _wUsr8(const Cell &cell)
    {
        _writeCell(Tavex25MiniUsrData::kRegion, cell);
    }
    template <typename Cell>
    void _wGlob8(const Cell &cell)
    {
        _writeCell(Tavex25MiniGlobData::kRegion, cell);
    }
    // The tempo's two bytes, low first.
    void _wGlob16(const AddrUnsigned16Data &cell) { _writeCell(Tavex25MiniGlobData::kRegion, cell); }
    void _writeSys(Tavex25MiniSysData &slot, const Bytes &bytes);
    // Stores a value in a cell, shows it and writes that cell alone.
    void set(std::uint8_t region, AddrBaseData &cell, std::int64_t value);
    // Both blocks again after a factory reset, shown; what the reads gave.
    QCoro::Task<kit::ReadBack> readBack();
    bool pedalEnabled() const { return m_glob.port.data == 0; }

    QWidget *buildTop();
    QWidget *buildBody();
    QString bodyKey() const;
    QPushButton *action(const QString &text, const char *name);

    // Controls bound to cells (drop-downs clamp what they show; number fields keep their bounds).
    QWidget *list(const QString &label, std::uint8_t region, AddrUnsigned8Data &cell, const QStringList &labels,
                  kit::FormRows::Enabled enabled = {});
    QWidget *channel(AddrUnsigned8Data &cell, kit::FormRows::Enabled enabled = {});
    QWidget *value(const QString &label, AddrUnsigned8Data &cell, std::function<QString(std::int64_t)> hint = {},
                   kit::FormRows::Enabled enabled = {});
    QWidget *signedRange(const QString &label, AddrSigned8Data &cell, std::int64_t limit);
    QWidget *globRange(const QString &label, AddrUnsigned8Data &cell, std::int64_t min, std::int64_t max);
    QWidget *globSwitch(const QString &label, AddrUnsigned8Data &cell);
    QWidget *offDropdown(const QString &label, AddrUnsigned8Data &cell, const QStringList &labels);

    QWidget *column(int width, const std::function<void(QVBoxLayout *)> &fill) const;
    // Columns at the top left of a scrolling area, 20 below its top.
    static QWidget *scrollingColumns(QWidget *columns);
    QWidget *globColumn(const QString &title, QWidget *button, const std::function<void(QVBoxLayout *)> &fill);
    QWidget *keyboardBody();
    QWidget *knobBody();
    QWidget *arpBody();
    QWidget *shiftBody();
    QWidget *globalBody();
    void fillSus(QVBoxLayout *c);

    Tavex25MiniGlobData m_glob;
    Tavex25MiniUsrData m_usr;
    int m_tab = KeybedTab;
    // Raised by each factory reset whose read-back of the record gave bytes: the SysEx field starts afresh.
    int m_resetCounter = 0;

    kit::Refreshers m_fixedRefreshers;
    kit::Refreshers m_bodyRefreshers;
    kit::FormRows m_rows{&m_fixedRefreshers};
    kit::TabRow *m_tabs = nullptr;
    QBoxLayout *m_bodyHolder = nullptr;
    QWidget *m_body = nullptr;
    QString m_bodyKey;
    QPushButton *m_sustainButton = nullptr;
    Tavex25MiniDevicePanel *m_panel = nullptr;
    kit::MidiMonitor *m_monitor = nullptr;
};
