/*
 * Supplies the shared pocket pad page with what is particular to this model: translated texts,
 * picture, window plan, model entry and factory reset. The constructor hands the texts, the
 * picture and the entry to the base page, then calls start(). The factory reset takes its asset
 * name from that same entry, so the name is kept in one place.
 */
#include "lib/desktop/pages/zemra_pad_min/zemra_pad_min_desktop_page.h"

#include "lib/desktop/desktop_filter_device.h"
#include "lib/generated/l10n.h"

namespace {

pocket_pads::PocketPadPage<ZemraPadMinGlobData, ZemraPadMinUsrListData>::Look look(const QWidget *context)
{
    const S &s = S::of(context);
    pocket_pads::PadGrid grid; // rows 260 apart, like the columns
    return {{s.zemra_pad_min_desktop_clear(), s.zemra_pad_min_desktop_save(), s.zemra_pad_min_desktop_export(),
             s.zemra_pad_min_desktop_import(), s.zemra_pad_min_desktop_reset(), s.zemra_pad_min_desktop_confirm(),
             s.zemra_pad_min_desktop_cancel()},
            grid,
            QStringLiteral("assets/images/zemrapadmin_panel.svg")};
}

} // namespace

kit::EditorPlan ZemraPadMinDesktopPage::editorPlan()
{
    return padPlan(pocket_pads::kPocketWindow);
}

// look() gets the parent as its context, because the page itself is not yet constructed while the
// base's arguments are evaluated.
ZemraPadMinDesktopPage::ZemraPadMinDesktopPage(MidiDeviceInfo device, DesktopFilterDevice entry, QWidget *parent)
    : PocketPadPage(std::move(device), std::move(entry), modelEntry(), look(parent), parent)
{
    setObjectName(QStringLiteral("zemrapadminPage"));
    // In this body virtual calls already reach this class's overrides, such as padBankCell();
    // during the base constructor they would not.
    start();
}

ZemraPadMinDesktopPage::~ZemraPadMinDesktopPage() = default;

namespace {

constexpr ProductRow kProducts[]{
    {QLatin1StringView("ZEMRA-PAD POCKET"), QLatin1StringView("ZEMRA-PAD Pocket"), QLatin1StringView("zemra_pad_min.svg")},
};

} // namespace

const ModelEntry &ZemraPadMinDesktopPage::modelEntry()
{
    // Static storage keeps the returned reference valid after the call.
    static constexpr ModelEntry entry{.page = QLatin1StringView("ZemraPadMinDesktopPage"),
                                      .products = kProducts,
                                      .make = &makeEditorPage<ZemraPadMinDesktopPage>,
                                      .calibration = &pocket_pads::kPocketCalibration,
                                      .factoryAsset = QLatin1StringView("assets/bin/ZMPPF.bin"),
                                      .presetFiles = {QLatin1StringView("zemra-pad-pocket-preset"), QLatin1StringView("bdq")}};
    return entry;
}

kit::FactoryReset ZemraPadMinDesktopPage::factoryReset()
{
    kit::FactoryReset reset;
    reset.asset = QString(modelEntry().factoryAsset);
    const Bytes global(ZemraPadMinGlobData::kFactory.begin(), ZemraPadMinGlobData::kFactory.end());
    // The first part gives a region and a size; the second has size 0 and brings its own bytes,
    // copied from kFactory.
    reset.parts = {{ZemraPadMinUsrListData::kRegion, 0, 0, ZemraPadMinUsrListData::kSize},
                   {ZemraPadMinGlobData::kRegion, 0, 0, 0, global}};
    // The global block goes out whatever became of the presets' write.
    reset.writeEveryPart = true;
    reset.exactSize = true;
    reset.body = overwritesText(true);
    // The callback holds a bare this, so it must not run once the page is gone.
    reset.readBack = [this] { return _refreshAll(); };
    return reset;
}
