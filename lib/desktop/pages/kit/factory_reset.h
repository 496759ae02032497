#pragma once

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
    };

    QString asset;
    std::vector<Part> parts;
    QString title = QStringLiteral("Revert to factory settings?");
    QString body;
    QString confirmLabel = QStringLiteral("Reset");
    bool destructive = false; // the confirming button in red
    // Runs once the image has passed its check, before the first part is written (an erase); false ends the
    // reset with its text and writes nothing.
    std::function<QCoro::Task<bool>()> prepare;
    QString prepareFailedText = QStringLiteral("Erase failed");
    // Re-reads what was written; true when every read gave bytes.
    std::function<QCoro::Task<bool>()> readBack;
    // The messages; an empty invalid text says "Factory data invalid" with the image's size.
    QString invalidText;
    QString failedText = QStringLiteral("Factory reset failed");
    QString doneText = QStringLiteral("Factory restored. Click Save to make it persistent.");

    // The image size the parts use.
    std::size_t size() const;
};

// Confirms, sets the busy flag, checks the image, writes it and reads it back, and says how it ended.
QCoro::Task<void> runFactoryReset(EditorPage *page, FactoryReset reset);

} // namespace kit
