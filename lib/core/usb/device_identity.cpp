/*
 * Splits a device's identity text at its first underscore into a trimmed name and an integer
 * version. "ABC_0x10" gives name "ABC" and version 16.
 */
#include "lib/core/usb/device_identity.h"

#include <QRegularExpression>

#include <optional>

namespace {

constexpr std::size_t kIdentityText = 24;

// Decimal digits with an optional sign, or 0x and hexadecimal digits; none for anything else or on overflow.
std::optional<std::int64_t> parseInteger(const QString &text)
{
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    static const QRegularExpression hex(QStringLiteral("^0[xX]([0-9a-fA-F]+)$"));
    bool ok = false;
    // The patterns decide the base, so a leading zero does not mean octal: "010" is 10. Digits too
    // large for 64 bits end as none.
    if (decimal.match(text).hasMatch()) {
        const qlonglong value = text.toLongLong(&ok, 10);
        if (ok)
            return value;
    } else if (const auto m = hex.match(text); m.hasMatch()) {
        const qlonglong value = m.captured(1).toLongLong(&ok, 16);
        if (ok)
            return value;
    }
    return std::nullopt;
}

} // namespace

DeviceIdentity DeviceIdentity::parse(const Bytes &data)
{
    QString text;
    // Stops at the end of the data, at 24 bytes or at the first 0 byte, whichever comes first.
    for (std::size_t i = 0; i < data.size() && i < kIdentityText && data[i] != 0; ++i)
        text.append(QChar(data[i]));
    const qsizetype underscore = text.indexOf(QLatin1Char('_'));
    // Without an underscore the whole text is the name and the version is 1, the same fallback as
    // for a version that does not parse.
    if (underscore < 0)
        return DeviceIdentity{text.trimmed(), 1};
    const QString name = text.left(underscore).trimmed();
    const auto version = parseInteger(text.mid(underscore + 1).trimmed());
    return DeviceIdentity{name, version.value_or(1)};
}
