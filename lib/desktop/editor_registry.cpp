/*
 * Walks the model table in order and lets the first model whose handles() accepts the entry make
 * the page; when none does, NotMigratedPage takes its place, so callers need no null check.
 */
#include "lib/desktop/editor_registry.h"

#include "lib/desktop/model_table.h"
#include "lib/desktop/not_migrated_page.h"

#include <algorithm>

const ModelEntry *modelFor(const DesktopFilterDevice &entry)
{
    const auto models = modelTable();
    const auto it = std::find_if(models.begin(), models.end(),
                                 [&entry](const ModelEntry *model) { return model->handles(entry); });
    return it == models.end() ? nullptr : *it;
}

QWidget *editorFor(const MidiDeviceInfo &device, const DesktopFilterDevice &entry, QWidget *parent)
{
    if (const ModelEntry *model = modelFor(entry))
        return model->make(device, entry, parent);
    return new NotMigratedPage(entry, parent);
}
