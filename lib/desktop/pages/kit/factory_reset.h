#pragma once

#include "lib/core/bytes.h"
#include "lib/desktop/pages/kit/read_back.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace kit {

class EditorPage;

// A page's factory reset: the image asset, the parts of it written (in order, each only after the one before
// was taken), the confirm texts and the read-back that shows what the device then holds.
struct FactoryReset {
    struct Part {
        std::uint8_t region;
        std::uint32_t address;
        std::size_t from; // offset in the image
        std::size_t size;
        Bytes fixed = {}; // when given, written instead of the image's bytes (from and size unused)
    };

    QString asset;
    std::vector<Part> parts;
    // Every part is sent even when one before it failed (else the first failure ends the writes).
    bool writeEveryPart = false;
    // The image must hold exactly the parts' bytes (else at least).
    bool exactSize = false;
    QString title = QStringLiteral("Revert to factory settings?");
    QString body;
    // The confirming button is always the destructive one: a reset overwrites what the device holds.
    QString confirmLabel = QStringLiteral("Reset");
    // Runs once the image has passed its check, before the first part is written (an erase); false ends the
    // reset with its text and writes nothing.
    std::function<QCoro::Task<bool>()> prepare;
    QString prepareFailedText = QStringLiteral("Erase failed");
    // Re-reads what the device holds and shows it, after the writes whether they were taken or not; what the
    // reads gave, to check the written parts against.
    std::function<QCoro::Task<ReadBack>()> readBack;
    // The messages; an empty invalid text says "Factory data invalid" with the image's size.
    QString invalidText;
    QString failedText = QStringLiteral("Factory reset failed");
    QString doneText = QStringLiteral("Factory restored. Click Save to make it persistent.");

    // The image size the parts use.
    std::size_t size() const;
};

// A whole-block action: nothing while the page is busy, which it stays until it ends. Confirms, checks the
// image (a missing one is said and nothing is sent), writes it, reads back what the device then holds and
// says how it ended: a read-back that differs from a written part is a failed reset.
QCoro::Task<void> runFactoryReset(EditorPage *page, FactoryReset reset);

} // namespace kit
