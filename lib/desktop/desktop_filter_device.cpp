#include "lib/desktop/desktop_filter_device.h"

// Filled in with the product table.
std::optional<DesktopFilterDevice> matchDesktopDevice(const QString &)
{
    return std::nullopt;
}

std::optional<QString> productNameFromPort(const QString &)
{
    return std::nullopt;
}
