/*
 * Awaits a flash read inside a try block and turns a thrown std::exception into a debug line and
 * an empty optional, so callers check one result.
 */
#include "lib/desktop/pages/kit/device_reads.h"

#include "lib/core/usb/usb_connect.h"

#include <QDebug>

#include <exception>

namespace kit {

QCoro::Task<std::optional<Bytes>> readOrNothing(UsbConnect &conn, std::uint8_t region, std::uint32_t address,
                                                std::int64_t count)
{
    try {
        co_return co_await conn.flashRead(region, address, count);
    } catch (const std::exception &e) {
        qDebug().noquote() << "read failed:" << e.what();
    }
    co_return std::nullopt;
}

} // namespace kit
