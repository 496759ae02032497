#pragma once

#include "lib/core/devices/kanto/kanto_data.h"
#include "lib/desktop/model_entry.h"
#include "lib/desktop/pages/families/foot_controllers/foot_controller_page.h"

#include <array>

class QStackedWidget;

namespace kit {
class LabeledDropdown;
class TabRow;
} // namespace kit


// The Kanto foot controller's editor: one of twelve modes, and the settings of the three modes that have
// any, for the foot switches A to D and the external pedal.
class KantoDesktopPage : public foot_controllers::FootControllerPage
{
    Q_OBJECT

public:
    KantoDesktopPage(const MidiDeviceInfo &device, const DesktopFilterDevice &entry, QWidget *parent = nullptr);
    ~KantoDesktopPage() override;

    static const ModelEntry &modelEntry();
    static kit::EditorPlan editorPlan();

    KtModel &model() { return m_model; }

    // Edits: each changes the model, shows it, then writes the changed bytes without waiting.
    void _writeState(int tile);
    void _writeUsrChan(int channel);
    void _writeUsr(int slot, std::int64_t function, std::int64_t visual);
    void _writeTrs(int interface);
    void _writeCustomKeyboard(int key, int index);
    QCoro::Task<void> _writeCustomDataSlot(int slot);
    QCoro::Task<void> _openExternalPedalEditor();

    // The widgets, as tests and pictures find them.
    kit::TabRow *switchTabs() const { return m_switchTabs; }
    foot_controllers::BankEditor *bankEditor() const { return m_bank; }
    kit::LabeledDropdown *keyRow(int k) const { return m_keys[std::size_t(k)]; }

    // Which settings the device mode value shows.
    enum Settings { kCustomControl, kAdvancedCustom, kCustomKeyboard, kNoSettings };
    static Settings settingsOf(std::int64_t mode);

protected:
    void _decode(const std::vector<Bytes> &blocks) override;
    void _applyPolled(std::size_t block, const Bytes &bytes) override;
    QWidget *_buildContent() override;
    void _refresh() override;

private:
    QWidget *deviceBody();
    QWidget *customControlBody();
    QWidget *advancedCustomBody();
    QWidget *customKeyboardBody();

    KtModel m_model;

    kit::TabRow *m_switchTabs = nullptr;
    foot_controllers::BankEditor *m_bank = nullptr;
    std::array<kit::LabeledDropdown *, KtLayout::kKeys> m_keys{};
};

