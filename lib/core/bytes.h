#pragma once

#include <QByteArray>

#include <cstdint>
#include <vector>

// Device memory, packets and MIDI messages: lists of byte values 0..255.
using Bytes = std::vector<std::uint8_t>;

inline QByteArray toByteArray(const Bytes &bytes)
{
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

inline Bytes toBytes(const QByteArray &array)
{
    const auto *data = reinterpret_cast<const std::uint8_t *>(array.constData());
    return Bytes(data, data + array.size());
}
