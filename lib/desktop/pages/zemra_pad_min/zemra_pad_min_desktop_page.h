#pragma once

#include "lib/core/devices/zemra_pad_min/zemra_pad_min_data.h"
#include "lib/desktop/model_entry.h"
#include "lib/desktop/pages/families/pocket_pads/pocket_pad_page.h"

// The ZemraPadMin pocket pad controller's editor: the pocket pad page with the pad bank kept in each preset,
// a factory reset of the presets and the global block, and the pad calibration.
class ZemraPadMinDesktopPage : public pocket_pads::PocketPadPage<ZemraPadMinGlobData, ZemraPadMinUsrListData>
{
    Q_OBJECT

public:
    ZemraPadMinDesktopPage(MidiDeviceInfo device, DesktopFilterDevice entry, QWidget *parent = nullptr);
    ~ZemraPadMinDesktopPage() override;

    static const ModelEntry &modelEntry();
    static kit::EditorPlan editorPlan();

protected:
    AddrBaseData &padBankCell() override { return _preset().padBank; }
    void setPadBank(int bank) override { setUsr(_preset().padBank, bank); }
    kit::FactoryReset factoryReset() override;
};
