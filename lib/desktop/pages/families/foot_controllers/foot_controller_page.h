#pragma once

#include "lib/desktop/pages/families/foot_controllers/foot_bank_editor.h"
#include "lib/desktop/pages/kit/editor_page.h"

#include <functional>

namespace kit {
class LabeledDropdown;
class PageStack;
class TileList;
} // namespace kit

namespace foot_controllers {

class FootCustomControl;
class FootSlotCard;

// What both foot controller pages have alike: the mode list, the settings stack, the DEVICE panel's rows, the
// custom-control panel, the selected foot switch and the pedal dialog.
class FootControllerPage : public kit::EditorPage
{
    Q_OBJECT

public:
    using kit::EditorPage::EditorPage;

    void selectSwitch(int foot);

    // The widgets, as tests and pictures find them.
    kit::TileList *modeList() const { return m_modes; }
    kit::PageStack *settings() const { return m_settings; }
    kit::LabeledDropdown *interfaceRow() const { return m_interface; }
    QWidget *pedalButton() const { return m_pedalButton; }
    kit::LabeledDropdown *channelRow() const;
    FootSlotCard *slotCard(int s) const;
    // The editor of the open pedal dialog, if any.
    BankEditor *pedalEditor() const { return m_pedalEditor; }

protected:
    // Opens the pedal dialog around a bank editor of the flavor, which setUp fills and connects; no poll runs
    // while it is open.
    QCoro::Task<void> openPedalSheet(QString title, BankEditor::Flavor flavor, std::function<void(BankEditor &)> setUp);

    int m_selectedSwitch = 0;
    kit::TileList *m_modes = nullptr;
    kit::PageStack *m_settings = nullptr;
    kit::LabeledDropdown *m_interface = nullptr;
    QWidget *m_pedalButton = nullptr;
    FootCustomControl *m_custom = nullptr;
    QPointer<BankEditor> m_pedalEditor;
};

} // namespace foot_controllers
