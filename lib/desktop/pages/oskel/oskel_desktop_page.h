#pragma once

#include "lib/core/devices/oskel/oskel_entry.h"
#include "lib/desktop/model_entry.h"
#include "lib/desktop/pages/oskel/oskel_file_host.h"
#include "lib/desktop/pages/oskel/oskel_picked_file.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class OskelBusyOverlay;
class OskelEqEditor;
class OskelPresetPanel;
class QToolButton;
class QPushButton;
class QWidget;

namespace kit {
class Panel;
}

// The Oskel IR loader's editor: the box's 32 presets by name, the current one's impulse response, volume and
// equaliser, storing the patch buffer into a preset slot, and the menu's files and factory restore. The poll
// reads the current-preset byte and re-reads the patch buffer when the box changed preset.
class OskelDesktopPage : public OskelFileHost
{
    Q_OBJECT

public:
    static constexpr QSize kWindowSize{1180, 820};
    static constexpr int kDashboardMinHeight = 400;
    static constexpr int kPresetPanelWidth = 360;

    OskelDesktopPage(MidiDeviceInfo device, DesktopFilterDevice entry, QWidget *parent = nullptr);
    ~OskelDesktopPage() override;

    static const ModelEntry &modelEntry();
    static kit::EditorPlan editorPlan();

    OskelEntry &oskelEntry() { return m_entry; }
    int currentPreset() const { return m_current; }
    // The overlay's text while the page is busy; none while it is not.
    std::optional<QString> busyText() const;
    // The text the overlay shows while the page is busy.
    void setBusyLabel(const QString &text) override;
    // False after a preset change whose patch read gave nothing, until a later read succeeds.
    bool patchLoaded() const { return m_patchLoaded; }
    const std::vector<OskelPickedFile> &pickedFiles() const { return m_picked; }
    QPushButton *saveButton() const { return m_save; }
    QToolButton *menuButton() const { return m_menu; }
    // Where the equaliser editor lives.
    QWidget *eqHolder() const { return m_eqHolder; }

    QCoro::Task<void> _changePreset(int preset);
    QCoro::Task<void> _enableIr(bool on);
    QCoro::Task<void> _sendVol();
    void setVolume(std::int64_t volume);
    QCoro::Task<bool> _writeUsr(std::uint32_t address, Bytes bytes);
    // Reads a whole window of the box; nothing when the read failed, a malformed reply included.
    QCoro::Task<std::optional<Bytes>> readWindow(const OskelWindow &window) override;
    // Sends a refresh code without waiting for it; its answer is ignored.
    void _refresh(OskelRefresh code) override;
    QCoro::Task<void> _pickWav();
    QCoro::Task<void> _resample(OskelPickedFile file);
    // Shows the busy overlay with the text while the action runs. Errors pass on to the caller.
    QCoro::Task<void> _runBusy(QString text, std::function<QCoro::Task<void>()> action) override;
    QCoro::Task<void> _showSaveDialog();
    QCoro::Task<void> _saveEffect(int slot, QString name);
    QCoro::Task<void> _onMenu(QString value);

    // The patch buffer again. When the read gave nothing the patch is marked unread (hidden, Save off) and the
    // poll reads it again.
    QCoro::Task<kit::ReadBack> _reloadPatch() override;
    // Names, patch buffer and current preset again. A patch that was not read is marked unread as by
    // _reloadPatch.
    QCoro::Task<kit::ReadBack> _reloadAll() override;

    static Bytes _stringToBytes(const QString &text);

protected:
    void _decode(const std::vector<Bytes> &blocks) override;
    void _applyPolled(std::size_t block, const Bytes &bytes) override;
    bool _applyReread(std::uint8_t region, std::uint32_t address, const Bytes &bytes) override;
    QCoro::Task<void> _afterPolled(std::size_t block) override;
    QWidget *_buildContent() override;
    void _refresh() override;

private:
    void setCurrent(int preset);
    // Save and the menu: only after a good load, while nothing else runs (and Save only over a read patch).
    void updateActions();
    void applyPatch(const std::optional<Bytes> &patch);
    void rebuildEq();

    OskelEntry m_entry;
    int m_current = 0;
    QString m_busyLabel;
    std::vector<OskelPickedFile> m_picked;
    bool m_loaded = false;
    bool m_patchLoaded = false;
    // The preset whose patch the poll reads next (the box changed preset, or a read gave nothing).
    std::optional<int> m_pendingPreset;

    QPushButton *m_save = nullptr;
    QToolButton *m_menu = nullptr;
    OskelPresetPanel *m_presetPanel = nullptr;
    kit::Panel *m_eqPanel = nullptr;
    QWidget *m_eqHolder = nullptr;
    OskelEqEditor *m_eqEditor = nullptr;
    int m_eqPreset = -1;
    OskelBusyOverlay *m_overlay = nullptr;
};
