/*
 * Ties three product names to one editor page: tavex37Model() hands out a single constant entry
 * with the product rows, the function that makes the page, its pad calibration and its preset file
 * names.
 */
#include "lib/desktop/pages/tavex37/tavex37_model.h"

#include "lib/desktop/pages/tavex37/tavex37_desktop_page.h"

namespace {

constexpr ProductRow kProducts[]{
    {QLatin1StringView("TAVEX-37 PRO"), QLatin1StringView("TAVEX-37 Pro"), QLatin1StringView("tavex37.svg")},
    {QLatin1StringView("TAVEX-37 ELITE"), QLatin1StringView("TAVEX-37 Elite"), QLatin1StringView("tavex37.svg")},
    {QLatin1StringView("LUMOKEY-37 PLAY"), QLatin1StringView("LUMOKEY-37 PLAY"), QLatin1StringView("tavex37.svg")},
};

} // namespace

const ModelEntry &tavex37Model()
{
    // Static because callers get a reference to it, which must stay valid after the call.
    static constexpr ModelEntry entry{.page = QLatin1StringView("Tavex37DesktopPage"),
                                      .products = kProducts,
                                      .make = &makeEditorPage<Tavex37DesktopPage>,
                                      .calibration = &pad_calibration::kTavex37,
                                      .presetFiles = {QLatin1StringView("tavex37-preset"), QLatin1StringView("tavex37")}};
    return entry;
}
