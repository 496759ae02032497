#pragma once

#include "lib/core/bytes.h"

#include <QString>

#include <cstdint>

// The name and firmware version a device reports.
struct DeviceIdentity {
    QString name;
    std::int64_t version = 0;

    QString toString() const { return QStringLiteral("%1 (v%2)").arg(name).arg(version); }
    bool operator==(const DeviceIdentity &) const = default;

    // The identity reply's data block: text up to the first 0 byte (24 bytes at most), "name_version".
    static DeviceIdentity parse(const Bytes &data);
};
