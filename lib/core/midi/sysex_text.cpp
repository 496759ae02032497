/*
 * Converts bytes to spaced hexadecimal text and reads such text back, tolerating other characters
 * between the digits.
 */
#include "lib/core/midi/sysex_text.h"

#include <algorithm>

namespace sysextext {

namespace {

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

} // namespace

QString toText(const Bytes &bytes, std::size_t count)
{
    QString text;
    const std::size_t n = std::min(count, bytes.size());
    // Three characters a byte: two digits and the blank, which also follows the last byte.
    text.reserve(int(n * 3));
    for (std::size_t i = 0; i < n; ++i)
        text += QStringLiteral("%1 ").arg(bytes[i], 2, 16, QLatin1Char('0')).toUpper();
    return text;
}

Bytes toBytes(const QString &text, std::size_t limit)
{
    Bytes out;
    // The waiting high digit, or -1 for none. Skipped characters leave it alone, so "F 0" still
    // pairs into 15 * 16 + 0 = F0.
    int high = -1;
    for (const QChar c : text) {
        if (out.size() >= limit)
            break;
        const int value = hexDigit(c);
        if (value < 0)
            continue;
        if (high < 0) {
            high = value;
        } else {
            out.push_back(std::uint8_t(high * 16 + value));
            high = -1;
        }
    }
    return out;
}

} // namespace sysextext
