#pragma once

#include "lib/core/bytes.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>

class UsbConnect;

namespace kit {

// A read of device memory that ends as a failed read (nothing) whatever went wrong, a malformed reply
// included, so every read path of a page shows a failure the same way.
QCoro::Task<std::optional<Bytes>> readOrNothing(UsbConnect &conn, std::uint8_t region, std::uint32_t address,
                                                std::int64_t count);

} // namespace kit
