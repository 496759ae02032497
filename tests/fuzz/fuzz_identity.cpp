// The identity reply's data block, as a device (or anything on the port) sends it.
#include "lib/core/usb/device_identity.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const DeviceIdentity id = DeviceIdentity::parse(Bytes(data, data + size));
    if (id.name.size() > 24)
        std::abort();
    (void)id.toString();
    return 0;
}
