#include "lib/desktop/pages/kit/factory_reset.h"

#include "lib/core/platform/asset_loader.h"
#include "lib/desktop/pages/kit/confirm_dialog.h"
#include "lib/desktop/pages/kit/editor_page.h"

#include <QDebug>

#include <algorithm>

namespace kit {

std::size_t FactoryReset::size() const
{
    std::size_t size = 0;
    for (const Part &part : parts)
        size = std::max(size, part.from + part.size);
    return size;
}

QCoro::Task<void> runFactoryReset(EditorPage *page, FactoryReset reset)
{
    QPointer<EditorPage> self(page);
    if (!co_await confirmDialog(page, reset.title, reset.body, reset.confirmLabel, false) || !EditorPage::stillOpen(self))
        co_return;
    page->setBusy(true);
    try {
        QString missing;
        const std::optional<QByteArray> image = AssetLoader::load(reset.asset, &missing);
        // Factory images are not shipped with every build: say so before anything is sent.
        if (!image) {
            page->_toast(missing);
        } else if (std::size_t(image->size()) < reset.size()) {
            page->_toast(QStringLiteral("Factory data invalid (%1 bytes)").arg(image->size()));
        } else {
            const Bytes bytes = toBytes(*image);
            std::vector<FactoryReset::Block> writes;
            for (const FactoryReset::Part &part : reset.parts) {
                const auto first = bytes.begin() + std::ptrdiff_t(part.from);
                writes.push_back({part.region, part.address, Bytes(first, first + std::ptrdiff_t(part.size))});
            }
            writes.insert(writes.end(), reset.blocks.begin(), reset.blocks.end());
            bool ok = true;
            for (FactoryReset::Block &write : writes) {
                ok = co_await page->_writeBlock(write.region, write.address, std::move(write.bytes));
                if (!EditorPage::stillOpen(self))
                    co_return;
                if (!ok)
                    break;
            }
            if (!ok) {
                page->_toast(QStringLiteral("Factory reset failed"));
            } else {
                const bool reread = co_await reset.readBack();
                if (!EditorPage::stillOpen(self))
                    co_return;
                // A failed read-back leaves old values on screen: never "restored" over them.
                page->_toast(reread ? QStringLiteral("Factory restored. Click Save to make it persistent.")
                                    : QStringLiteral("Factory restored, but reading it back failed: the values "
                                                     "shown may be stale."));
            }
        }
    } catch (const std::exception &e) {
        qDebug().noquote() << "factory reset failed:" << e.what();
        if (EditorPage::stillOpen(self))
            page->_toast(QStringLiteral("Factory reset failed"));
    }
    if (EditorPage::stillOpen(self))
        page->setBusy(false);
}

} // namespace kit
