#include "lib/desktop/editor_registry.h"

#include "lib/desktop/not_migrated_page.h"

// Editor pages register here: include the page's header and fill its row's handles and make.
// ---- editor page includes ----
#include "lib/desktop/pages/kanto/kanto_desktop_page.h"
#include "lib/desktop/pages/kanto_plus/kanto_plus_desktop_page.h"
#include "lib/desktop/pages/lumo_pad_min/lumopadmin_desktop_page.h"
#include "lib/desktop/pages/oskel/oskel_desktop_page.h"
#include "lib/desktop/pages/tavex25/tavex25_desktop_page.h"
#include "lib/desktop/pages/tavex37/tavex37_desktop_page.h"
#include "lib/desktop/pages/tavex25ii/tavex25ii_desktop_page.h"
#include "lib/desktop/pages/tavex25mini/tavex25mini_desktop_page.h"
#include "lib/desktop/pages/zemra_mixer/zemra_mixer_desktop_page.h"
#include "lib/desktop/pages/zemra_pad/zemrapad_desktop_page.h"
#include "lib/desktop/pages/zemra_pad_min/zemrapadmin_desktop_page.h"
// ---- end of editor page includes ----

namespace {

std::vector<EditorRow> buildRows()
{
    // The fixed order in which the pages are asked; each row asks its page's own handles.
    return {
        // ZemraPad
        {QStringLiteral("ZemraPadDesktopPage"), &ZemraPadDesktopPage::handles, &makeEditorPage<ZemraPadDesktopPage>},
        // ZemraPadMin
        {QStringLiteral("ZemraPadMinDesktopPage"), &ZemraPadMinDesktopPage::handles,
         &makeEditorPage<ZemraPadMinDesktopPage>},
        // LumoPadMin
        {QStringLiteral("LumoPadMinDesktopPage"), &LumoPadMinDesktopPage::handles,
         &makeEditorPage<LumoPadMinDesktopPage>},
        // ZemraMixer
        {QStringLiteral("ZemraMixerDesktopPage"), &ZemraMixerDesktopPage::handles,
         &makeEditorPage<ZemraMixerDesktopPage>},
        // Tavex37
        {QStringLiteral("Tavex37DesktopPage"), &Tavex37DesktopPage::handles, &makeEditorPage<Tavex37DesktopPage>},
        // Tavex25
        {QStringLiteral("Tavex25DesktopPage"), &Tavex25DesktopPage::handles, &makeEditorPage<Tavex25DesktopPage>},
        // Tavex25II
        {QStringLiteral("Tavex25IIDesktopPage"), &Tavex25IIDesktopPage::handles,
         &makeEditorPage<Tavex25IIDesktopPage>},
        // Tavex25Mini
        {QStringLiteral("Tavex25MiniDesktopPage"), &Tavex25MiniDesktopPage::handles,
         &makeEditorPage<Tavex25MiniDesktopPage>},
        // Kanto
        {QStringLiteral("KantoDesktopPage"), &foot::KantoDesktopPage::handles,
         &makeEditorPage<foot::KantoDesktopPage>},
        // KantoPlus
        {QStringLiteral("KantoPlusDesktopPage"), &foot::KantoPlusDesktopPage::handles,
         &makeEditorPage<foot::KantoPlusDesktopPage>},
        // Oskel
        {QStringLiteral("OskelDesktopPage"), &OskelDesktopPage::handles, &makeEditorPage<OskelDesktopPage>},
    };
}

} // namespace

const std::vector<EditorRow> &editorRows()
{
    static const std::vector<EditorRow> rows = buildRows();
    return rows;
}

const EditorRow *editorRowFor(const DesktopFilterDevice &entry)
{
    for (const EditorRow &row : editorRows()) {
        if (row.handles && row.handles(entry))
            return &row;
    }
    return nullptr;
}

QWidget *editorFor(const MidiDeviceInfo &device, const DesktopFilterDevice &entry, QWidget *parent)
{
    const EditorRow *row = editorRowFor(entry);
    if (row && row->make) {
        if (QWidget *page = row->make(device, entry, parent))
            return page;
    }
    return new NotMigratedPage(entry, parent);
}
