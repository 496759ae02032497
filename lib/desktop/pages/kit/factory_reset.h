#pragma once

#include "lib/core/bytes.h"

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

    // A block of its own, not from the image (a fixed global block).
    struct Block {
        std::uint8_t region;
        std::uint32_t address;
        Bytes bytes;
    };

    QString asset;
    std::vector<Part> parts;
    // Written after the parts, in order, each only after the one before was taken.
    std::vector<Block> blocks;
    QString title = QStringLiteral("Revert to factory settings?");
    QString body;
    QString confirmLabel = QStringLiteral("Reset");
    // Re-reads what was written; true when every read gave bytes.
    std::function<QCoro::Task<bool>()> readBack;

    // The image size the parts use.
    std::size_t size() const;
};

// Confirms, sets the busy flag, checks the image, writes it and reads it back, and says how it ended.
QCoro::Task<void> runFactoryReset(EditorPage *page, FactoryReset reset);

} // namespace kit
