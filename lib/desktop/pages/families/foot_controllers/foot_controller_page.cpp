/*
 * Keeps the selected foot switch within 0 to 3, rebuilding the page on each selection, and runs
 * the pedal dialog as a coroutine around a new BankEditor.
 */
#include "lib/desktop/pages/families/foot_controllers/foot_controller_page.h"

#include "lib/desktop/pages/families/foot_controllers/foot_panels.h"

#include <QVBoxLayout>

#include <algorithm>

namespace foot_controllers {

void FootControllerPage::selectSwitch(int foot)
{
    m_selectedSwitch = std::clamp(foot, 0, 3);
    rebuild();
}

kit::LabeledDropdown *FootControllerPage::channelRow() const
{
    return m_custom ? m_custom->channel() : nullptr;
}

FootSlotCard *FootControllerPage::slotCard(int s) const
{
    return m_custom ? m_custom->card(s) : nullptr;
}

QCoro::Task<void> FootControllerPage::openPedalSheet(QString title, BankEditor::Flavor flavor,
                                           std::function<void(BankEditor &)> setUp)
{
    auto *body = new QWidget;
    auto *editor = new BankEditor(flavor, body);
    column(body)->addWidget(editor);
    // Fills and connects the editor before the sheet opens. The QPointer set next turns null by
    // itself when the editor is destroyed.
    setUp(*editor);
    m_pedalEditor = editor;
    co_await _runModalSheet(std::move(title), QSize(600, 560), 42, body);
}

} // namespace foot_controllers
