#pragma once

#include "lib/core/devices/tavex37/tavex37_data.h"
#include "lib/desktop/model_entry.h"
#include "lib/desktop/pages/kit/preset_files.h"
#include "lib/desktop/pages/tavex37/tavex37_dashboard_host.h"

#include <QColor>
#include <QGuiApplication>

#include <array>
#include <memory>
#include <optional>

class Tavex37Dashboard;

// The Tavex37 keyboard's editor: the polled global block of region 4 and the eight preset records of region 5,
// of which it reads the shown one (and others when they are needed). It keeps the view's state (section,
// overlay, selections) that the dashboard, the device panel and the editors read and change.
class Tavex37DesktopPage : public Tavex37DashboardHost
{
    Q_OBJECT

public:
    static constexpr QSize kWindowSize{1280, 900};

    static constexpr int kKnobsPerBank = 8;
    static constexpr int kPadsPerBank = 16;
    static constexpr int kFadersPerBank = 4;

    static constexpr auto kPresetReadFailed = "Failed to read preset config";

    Tavex37DesktopPage(MidiDeviceInfo device, DesktopFilterDevice entry, QWidget *parent = nullptr);
    ~Tavex37DesktopPage() override;

    static const ModelEntry &modelEntry();
    static kit::EditorPlan editorPlan();

    // ---- state
    const Tavex37GlobData &glob() const override { return m_glob; }
    Tavex37GlobData &glob() override { return m_glob; }
    const Tavex37UsrData &usr() const override { return *m_usr; }
    Tavex37UsrData &usr() override { return *m_usr; }
    Tavex37Usr &_preset() override { return m_usr->presets[std::size_t(m_glob.presetIndex())]; }
    int presetGeneration(int p) const override { return m_presetGenerations[std::size_t(p)]; }
    int presetReads(int p) const override { return m_presetReads[std::size_t(p)]; }
    // The last read of preset p failed (a read in flight has not failed).
    bool presetReadFailed(int p) const { return m_presetReadFailed[std::size_t(p)]; }

    int section() const override { return m_section; }
    int wheel() const override { return m_wheel; }
    bool chordView() const override { return m_chordView; }
    int buttonSide() const override { return m_buttonSide; }
    const std::optional<int> &overlay() const { return m_overlay; }
    const Tavex37Selection &knobSel() const override { return m_knobSel; }
    const Tavex37Selection &padSel() const override { return m_padSel; }
    const Tavex37Selection &faderSel() const override { return m_faderSel; }
    Tavex37Dashboard *dashboard() const { return m_dashboard; }

    // The colours of the shown pad bank's 16 pads in the shown preset, for the device panel.
    std::array<QColor, kPadsPerBank> _shownPadColors();
    // The bank shown of knobs, pads or faders: its byte clamped to 0..1.
    static int shownBank(const AddrUnsigned8Data &cell);

    // The middle column's title.
    QString _editorTitle() const;
    Tavex37DashboardView dashboardView() override;

    // ---- view actions (the device panel's events)
    void followTaps(Tavex37DevicePanel *panel) override;
    void _selectSection(int s) override;
    void _closeOverlay() override;
    void _selectKnob(int k, Qt::KeyboardModifiers modifiers = QGuiApplication::keyboardModifiers());
    void _selectPad(int i, Qt::KeyboardModifiers modifiers = QGuiApplication::keyboardModifiers());
    void _selectFader(int f, Qt::KeyboardModifiers modifiers = QGuiApplication::keyboardModifiers());
    void _tapKnob(int k, Qt::KeyboardModifiers modifiers = QGuiApplication::keyboardModifiers());
    void _tapPad(int i, Qt::KeyboardModifiers modifiers = QGuiApplication::keyboardModifiers());
    void _tapFader(int f, Qt::KeyboardModifiers modifiers = QGuiApplication::keyboardModifiers());
    void _tapWheel(int w);
    void _tapButton(int b);
    void _tapScale(bool chord);
    void _switchKnobBank();
    void _switchPadBank();
    void _switchFaderBank();
    // Keeps the selections inside the shown banks.
    void _syncControlSelection();

    // ---- preset actions
    QCoro::Task<void> _changePreset(int p) override;
    QCoro::Task<void> _saveUsr() override;
    QCoro::Task<void> _export() override;
    QCoro::Task<void> _import() override;
    void _calibrate() override;

    // ---- the device
    QCoro::Task<bool> _loadPreset(int p) override;
    void _wGlob8(const AddrUnsigned8Data &cell) override;
    void _wGlob16(const AddrUnsigned16Data &cell) override;
    using Tavex37DashboardHost::_wUsr8;
    bool _wUsr8(const Tavex37Usr &preset, const AddrBaseData &cell) override;
    bool _writeUsr(const Tavex37Usr &preset, std::uint32_t address, Bytes bytes) override;
    // The device's sequencer view follows the editor's (not while loading).
    void _setSeqSoft(int value);

protected:
    void _decode(const std::vector<Bytes> &blocks) override;
    void _applyPolled(std::size_t block, const Bytes &bytes) override;
    bool _applyReread(std::uint8_t region, std::uint32_t address, const Bytes &bytes) override;
    QCoro::Task<void> _afterPolled(std::size_t block) override;
    void _afterLoad() override;
    QWidget *_buildContent() override;
    void _refresh() override;

private:
    void _setBank(AddrUnsigned8Data &cell, int value);
    // Preset p's bytes came into the model: whole, or a re-read of some of them.
    void presetRead(int p, bool whole = true);
    void retryUnreadPreset();
    // Reads preset p into the model as _loadPreset does; what the read gave.
    QCoro::Task<kit::ReadBack> readPreset(int p);
    // The same, then shown.
    QCoro::Task<kit::ReadBack> rereadPreset(int p);
    kit::PresetFiles presetFiles(int p);

    Tavex37GlobData m_glob;
    std::unique_ptr<Tavex37UsrData> m_usr;
    std::array<int, Tavex37UsrData::kPresets> m_presetGenerations{};
    std::array<int, Tavex37UsrData::kPresets> m_presetReads{};
    std::array<bool, Tavex37UsrData::kPresets> m_presetReadFailed{};
    // A polled global block that names another preset: applied once that preset's read has ended.
    std::optional<Bytes> m_polledGlob;

    int m_section = kKnob;
    int m_wheel = 0;
    bool m_chordView = false;
    std::optional<int> m_overlay;
    int m_buttonSide = 0;
    Tavex37Selection m_knobSel;
    Tavex37Selection m_padSel;
    Tavex37Selection m_faderSel;

    Tavex37Dashboard *m_dashboard = nullptr;
};
