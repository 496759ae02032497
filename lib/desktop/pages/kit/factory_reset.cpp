#include "lib/desktop/pages/kit/factory_reset.h"

#include "lib/core/platform/asset_loader.h"
#include "lib/desktop/pages/kit/confirm_dialog.h"
#include "lib/desktop/pages/kit/editor_page.h"
#include "lib/generated/l10n.h"

#include <QDebug>
#include <QFileInfo>

#include <algorithm>

namespace kit {

std::size_t FactoryReset::size() const
{
    std::size_t size = 0;
    for (const Part &part : parts) {
        if (part.fixed.empty())
            size = std::max(size, part.from + part.size);
    }
    return size;
}

namespace {

const QString kStale = QStringLiteral(", but reading it back failed: the values shown may be stale.");

Bytes partBytes(const FactoryReset::Part &part, const Bytes &image)
{
    if (!part.fixed.empty())
        return part.fixed;
    const auto first = image.begin() + std::ptrdiff_t(part.from);
    return Bytes(first, first + std::ptrdiff_t(part.size));
}

} // namespace

QCoro::Task<void> runFactoryReset(EditorPage *page, FactoryReset reset)
{
    if (page->isBusy())
        co_return;
    QPointer<EditorPage> self(page);
    // The confirm dialog covers the page, so nothing else starts before the answer.
    if (!co_await confirmDialog(page, reset.title, reset.body, reset.confirmLabel, true) ||
        !EditorPage::stillOpen(self) || page->isBusy())
        co_return;
    page->setBusy(true);
    try {
        QString error;
        const std::optional<QByteArray> image = AssetLoader::load(reset.asset, &error);
        const std::size_t need = reset.size();
        // Factory images are not shipped with every build: say so before anything is sent, naming the file and
        // the folder the application reads it from.
        if (!image) {
            const QString path = AssetLoader::pathOf(reset.asset);
            const S *texts = S::maybeOf(page);
            page->_toast(QFileInfo::exists(path) ? error : (texts ? *texts : S()).factory_image_missing(path),
                         Toast::Kind::Failure);
        } else if (std::size_t(image->size()) < need || (reset.exactSize && std::size_t(image->size()) != need)) {
            page->_toast(reset.invalidText.isEmpty() ? QStringLiteral("Factory data invalid (%1 bytes)").arg(image->size())
                                                     : reset.invalidText,
                         Toast::Kind::Failure);
        } else if (reset.prepare && !co_await reset.prepare()) {
            if (EditorPage::stillOpen(self))
                page->_toast(reset.prepareFailedText, Toast::Kind::Failure);
        } else if (EditorPage::stillOpen(self)) {
            const Bytes bytes = toBytes(*image);
            bool ok = true;
            for (const FactoryReset::Part &part : reset.parts) {
                if (!ok && !reset.writeEveryPart)
                    break;
                const bool taken = co_await page->_writeBlock(part.region, part.address, partBytes(part, bytes));
                if (!EditorPage::stillOpen(self))
                    co_return;
                ok = ok && taken;
            }
            // Also after a failed write: whatever was taken is on the device, so show what it holds.
            const ReadBack readBack = co_await reset.readBack();
            if (!EditorPage::stillOpen(self))
                co_return;
            const bool reread = readBack.complete();
            // A write taken by a status meant for the one before it: the device lacks what the read shows.
            // While ok holds, every part was sent.
            for (const FactoryReset::Part &part : reset.parts)
                ok = ok && readBack.agrees(part.region, part.address, partBytes(part, bytes));
            if (ok) {
                // A failed read-back leaves old values on screen: never "restored" over them.
                page->_toast(reread ? reset.doneText : QStringLiteral("Factory restored") + kStale);
            } else {
                page->_toast(reread ? reset.failedText
                                    : reset.failedText + QStringLiteral(", and reading the device back failed too: "
                                                                        "the values shown may be stale."),
                             Toast::Kind::Failure);
            }
        }
    } catch (const std::exception &e) {
        qDebug().noquote() << "factory reset failed:" << e.what();
        if (EditorPage::stillOpen(self))
            page->_toast(reset.failedText, Toast::Kind::Failure);
    }
    if (EditorPage::stillOpen(self))
        page->setBusy(false);
}

} // namespace kit
