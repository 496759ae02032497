// Port names from the MIDI service: the product-name rule and the product table's key.
#include "lib/desktop/desktop_filter_device.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString port = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const auto product = productNameFromPort(port);
    if (product) {
        // The product name is a piece of the port name, never longer.
        if (product->size() > port.size() || !port.contains(*product))
            std::abort();
    }
    // The key keeps every character in its place: only ASCII letters change case.
    if (productKeyOf(port).size() != port.size())
        std::abort();
    return 0;
}
