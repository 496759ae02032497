/*
 * Sets up the shared pocket pad page for one model: its captions, grid pitch and panel picture,
 * its read plan and its entry in the model table. The constructor hands these to the base class
 * and then starts the page.
 */
#include "lib/desktop/pages/lumo_pad_min/lumo_pad_min_desktop_page.h"

#include "lib/desktop/desktop_filter_device.h"
#include "lib/generated/l10n.h"

namespace {

// The captions are matched by position, so the empty one must stay between import and confirm.
pocket_pads::PocketPadPage<LumoPadMinGlobData, LumoPadMinUsrListData>::Look look(const QWidget *context)
{
    const S &s = S::of(context);
    pocket_pads::PadGrid grid;
    grid.rowPitch = 261; // the rows lie one unit further apart than the columns
    // No reset caption: the page has no factory reset.
    return {{s.lumo_pad_min_desktop_clear(), s.lumo_pad_min_desktop_save(), s.lumo_pad_min_desktop_export(),
             s.lumo_pad_min_desktop_import(), QString(), s.lumo_pad_min_desktop_confirm(),
             s.lumo_pad_min_desktop_cancel()},
            grid,
            QStringLiteral("assets/images/lumopadmin_panel.svg")};
}

} // namespace

kit::EditorPlan LumoPadMinDesktopPage::editorPlan()
{
    return padPlan(pocket_pads::kPocketWindow);
}

// The captions are looked up through the parent, because the page is not yet a widget while the
// arguments of its base are evaluated.
LumoPadMinDesktopPage::LumoPadMinDesktopPage(MidiDeviceInfo device, DesktopFilterDevice entry, QWidget *parent)
    : PocketPadPage(std::move(device), std::move(entry), modelEntry(), look(parent), parent)
{
    setObjectName(QStringLiteral("lumopadminPage"));
    // Called here and not in the base constructor, where a virtual call would not yet reach this
    // class's padBankCell() and setPadBank().
    start();
}

LumoPadMinDesktopPage::~LumoPadMinDesktopPage() = default;

namespace {

constexpr ProductRow kProducts[]{
    {QLatin1StringView("LUMOPAD MINI"), QLatin1StringView("LUMOPAD MINI"), QLatin1StringView("lumo_pad_min.svg")},
};

} // namespace

const ModelEntry &LumoPadMinDesktopPage::modelEntry()
{
    static constexpr ModelEntry entry{.page = QLatin1StringView("LumoPadMinDesktopPage"),
                                      .products = kProducts,
                                      .make = &makeEditorPage<LumoPadMinDesktopPage>,
                                      .calibration = &pocket_pads::kPocketCalibration,
                                      .presetFiles = {QLatin1StringView("lumopad-mini-preset"), QLatin1StringView("lmq")}};
    return entry;
}

