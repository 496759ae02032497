#pragma once

#include "lib/core/bytes.h"

#include <QRgb>
#include <QString>

#include <functional>
#include <vector>

// Splits one received piece of MIDI into monitor lines. Each piece stands alone: no running status and no
// SysEx carried over from the piece before.
namespace midimonitor {

struct Entry {
    QString text;
    QRgb color;

    bool operator==(const Entry &) const = default;
};

// A page's own rule for SysEx messages it leaves out besides the device protocol (given the raw message,
// F0 and F7 included).
using HideSysex = std::function<bool(const Bytes &message)>;

// Two upper-case hexadecimal digits.
QString hex(std::uint8_t byte);
// True for an unpacked payload of the device protocol (at least two bytes, 00 59 first).
bool isDeviceProtocol(const Bytes &payload);

std::vector<Entry> classify(const Bytes &piece, const HideSysex &hide = {});

} // namespace midimonitor
