#pragma once

#include "lib/core/bytes.h"

#include <QString>

#include <cstddef>

// The text of a SysEx slot field: bytes as hexadecimal pairs and back.
namespace sysextext {

// The first count bytes (at most as many as the list holds), each as two upper-case digits and a blank.
QString toText(const Bytes &bytes, std::size_t count);

// White space removed, other non-digits skipped, digits paired high then low; at most limit bytes, a lone
// last digit dropped.
Bytes toBytes(const QString &text, std::size_t limit);

} // namespace sysextext
