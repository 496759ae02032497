#pragma once

#include "lib/core/bytes.h"
#include "lib/core/devices/oskel/oskel_windows.h"
#include "lib/desktop/pages/kit/editor_page.h"
#include "lib/desktop/pages/kit/read_back.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// What the Oskel's file actions need of the page beyond the kit's: its reads, refreshes and busy overlay.
class OskelFileHost : public kit::EditorPage
{
public:
    using kit::EditorPage::EditorPage;

    // The text the overlay shows while the page is busy.
    virtual void setBusyLabel(const QString &text) = 0;
    // Reads a whole window of the box; nothing when the read failed, a malformed reply included.
    virtual QCoro::Task<std::optional<Bytes>> readWindow(const OskelWindow &window) = 0;
    // Sends a refresh code without waiting for it; its answer is ignored.
    virtual void _refresh(OskelRefresh code) = 0;
    // Shows the busy overlay with the text while the action runs. Errors pass on to the caller.
    virtual QCoro::Task<void> _runBusy(QString text, std::function<QCoro::Task<void>()> action) = 0;
    // The patch buffer again, shown; what the read gave.
    virtual QCoro::Task<kit::ReadBack> _reloadPatch() = 0;
    // Names, patch buffer and current preset again, shown; what the reads gave (complete when all three gave
    // bytes).
    virtual QCoro::Task<kit::ReadBack> _reloadAll() = 0;

protected:
    using kit::EditorPage::_refresh;
};
