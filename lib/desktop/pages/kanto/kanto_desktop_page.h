#pragma once

#include "lib/core/devices/kanto/kanto_data.h"
#include "lib/desktop/pages/kit/editor_page.h"

#include <array>

class QStackedWidget;

namespace kit {
class LabeledDropdown;
class PageStack;
class TabRow;
class TileList;
} // namespace kit

namespace foot {
class BankEditor;
class FootCustomControl;
class FootSlotCard;

// The Kanto foot controller's editor: one of twelve modes, and the settings of the three modes that have
// any, for the foot switches A to D and the external pedal.
class KantoDesktopPage : public kit::EditorPage
{
    Q_OBJECT

public:
    KantoDesktopPage(const MidiDeviceInfo &device, const DesktopFilterDevice &entry, QWidget *parent = nullptr);
    ~KantoDesktopPage() override;

    static bool handles(const DesktopFilterDevice &entry);
    static kit::EditorPlan editorPlan();

    KtModel &model() { return m_model; }
    int selectedSwitch() const { return m_selectedSwitch; }

    // Edits: each changes the model, shows it, then writes the changed bytes without waiting.
    void _writeState(int tile);
    void _writeUsrChan(int channel);
    void _writeUsr(int slot, std::int64_t function, std::int64_t visual);
    void _writeTrs(int interface);
    void _writeCustomKeyboard(int key, int index);
    QCoro::Task<void> _writeCustomDataSlot(int slot);
    void selectSwitch(int foot);
    QCoro::Task<void> _openExternalPedalEditor();

    // The widgets, as tests and pictures find them.
    kit::TileList *modeList() const { return m_modes; }
    kit::PageStack *settings() const { return m_settings; }
    kit::LabeledDropdown *interfaceRow() const { return m_interface; }
    kit::LabeledDropdown *channelRow() const;
    FootSlotCard *slotCard(int s) const;
    kit::TabRow *switchTabs() const { return m_switchTabs; }
    BankEditor *bankEditor() const { return m_bank; }
    kit::LabeledDropdown *keyRow(int k) const { return m_keys[std::size_t(k)]; }
    QWidget *pedalButton() const { return m_pedalButton; }
    // The editor of the open pedal dialog, if any.
    BankEditor *pedalEditor() const;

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
    int m_selectedSwitch = 0;

    kit::TileList *m_modes = nullptr;
    kit::PageStack *m_settings = nullptr;
    kit::LabeledDropdown *m_interface = nullptr;
    FootCustomControl *m_custom = nullptr;
    kit::TabRow *m_switchTabs = nullptr;
    BankEditor *m_bank = nullptr;
    std::array<kit::LabeledDropdown *, KtLayout::kKeys> m_keys{};
    QWidget *m_pedalButton = nullptr;
    QPointer<BankEditor> m_pedalEditor;
};

} // namespace foot
