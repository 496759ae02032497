/*
 * Collects the model entries of the page classes in one ordered table and derives from it the hash
 * that matchDesktopDevice() searches. Both are built on first use and then kept, so neither
 * depends on the order in which other source files initialize their globals.
 */
#include "lib/desktop/model_table.h"

#include "lib/desktop/pages/kanto/kanto_desktop_page.h"
#include "lib/desktop/pages/kanto_plus/kanto_plus_desktop_page.h"
#include "lib/desktop/pages/lumo_pad_min/lumo_pad_min_desktop_page.h"
#include "lib/desktop/pages/oskel/oskel_desktop_page.h"
#include "lib/desktop/pages/tavex25/tavex25_desktop_page.h"
#include "lib/desktop/pages/tavex25ii/tavex25ii_desktop_page.h"
#include "lib/desktop/pages/tavex25mini/tavex25mini_desktop_page.h"
#include "lib/desktop/pages/tavex37/tavex37_desktop_page.h"
#include "lib/desktop/pages/zemra_mixer/zemra_mixer_desktop_page.h"
#include "lib/desktop/pages/zemra_pad/zemra_pad_desktop_page.h"
#include "lib/desktop/pages/zemra_pad_min/zemra_pad_min_desktop_page.h"

#include <QHash>

#include <array>

std::span<const ModelEntry *const> modelTable()
{
    // Holds addresses, not copies: what modelEntry() returns must live as long as the program.
    static const auto table = std::to_array<const ModelEntry *>({
        &ZemraPadDesktopPage::modelEntry(),
        &ZemraPadMinDesktopPage::modelEntry(),
        &LumoPadMinDesktopPage::modelEntry(),
        &ZemraMixerDesktopPage::modelEntry(),
        &Tavex37DesktopPage::modelEntry(),
        &Tavex25DesktopPage::modelEntry(),
        &Tavex25IIDesktopPage::modelEntry(),
        &Tavex25MiniDesktopPage::modelEntry(),
        &KantoDesktopPage::modelEntry(),
        &KantoPlusDesktopPage::modelEntry(),
        &OskelDesktopPage::modelEntry(),
    });
    return table;
}

namespace {

// The maker word has a row of its own that no page handles: opening it shows the page saying that its
// editor is not built yet.
constexpr ProductRow kMakerRow{QLatin1StringView("RUVOK"), QLatin1StringView("RUVOK"), QLatin1StringView()};

const QHash<QString, DesktopFilterDevice> &productTable()
{
    static const QHash<QString, DesktopFilterDevice> table = [] {
        QHash<QString, DesktopFilterDevice> rows;
        const auto add = [&rows](const ProductRow &row) {
            // insert() replaces a row with the same key, so the later model wins, and a model's
            // own RUVOK row would replace the maker's, which is added first.
            rows.insert(QString(row.key), DesktopFilterDevice{QString(row.display), QString(row.picture)});
        };
        add(kMakerRow);
        for (const ModelEntry *model : modelTable()) {
            for (const ProductRow &row : model->products)
                add(row);
        }
        return rows;
    }();
    return table;
}

} // namespace

std::optional<DesktopFilterDevice> matchDesktopDevice(const QString &name)
{
    const auto &table = productTable();
    // Keys are compared exactly after the upper-casing: "ruvok" finds RUVOK, "ruvok " finds
    // nothing, and a key stored with lower-case ASCII letters could not be found.
    const auto it = table.constFind(productKeyOf(name));
    if (it == table.constEnd())
        return std::nullopt;
    return it.value();
}
