#pragma once

#include "lib/core/devices/lumo_pad_min/lumo_pad_min_data.h"
#include "lib/desktop/model_entry.h"
#include "lib/desktop/pages/families/pocket_pads/pocket_pad_page.h"

// The LumoPadMin pad controller's editor: the pocket pad page with each preset's pad bank kept in the global
// block, target rows 261 units apart, and no factory reset.
class LumoPadMinDesktopPage : public pocket_pads::PocketPadPage<LumoPadMinGlobData, LumoPadMinUsrListData>
{
    Q_OBJECT

public:
    LumoPadMinDesktopPage(MidiDeviceInfo device, DesktopFilterDevice entry, QWidget *parent = nullptr);
    ~LumoPadMinDesktopPage() override;

    static const ModelEntry &modelEntry();
    static kit::EditorPlan editorPlan();

protected:
    AddrBaseData &padBankCell() override { return m_glob.padBankCell(); }
    void setPadBank(int bank) override { setGlob(m_glob.padBankCell(), bank); }
};
