#include "lib/desktop/editor_registry.h"

#include "lib/desktop/model_table.h"
#include "lib/desktop/not_migrated_page.h"

namespace {

std::vector<EditorRow> buildRows()
{
    std::vector<EditorRow> rows;
    for (const ModelEntry *model : modelTable())
        rows.push_back({QString(model->page),
                        [model](const DesktopFilterDevice &entry) { return model->handles(entry); }, model->make});
    return rows;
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
