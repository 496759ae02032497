#include "lib/desktop/widgets/firmware_update_dialog.h"

// Filled in with the update checks.
QCoro::Task<bool> maybeShowDesktopFirmwareUpdate(QWidget *, std::optional<std::int64_t>, QString)
{
    co_return false;
}
