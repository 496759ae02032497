#include "lib/desktop/desktop_filter_device.h"

namespace {

const QString kMakerWord = QStringLiteral("RUVOK");

// The white space of the pattern class \s: tab to carriage return, the space separators, line and
// paragraph separators and the byte-order mark.
bool isBlank(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x09 && u <= 0x0D) || u == 0x20 || u == 0xA0 || u == 0x1680 || (u >= 0x2000 && u <= 0x200A) ||
           u == 0x2028 || u == 0x2029 || u == 0x202F || u == 0x205F || u == 0x3000 || u == 0xFEFF;
}

bool isSeparator(QChar c)
{
    return c == QLatin1Char('-') || c == QLatin1Char('_') || isBlank(c);
}

// Start of the leftmost match of "[-_\s]*PRIVA?T?E?$" in the upper-cased name, or -1.
qsizetype suffixStart(const QString &upper)
{
    static const QString optional = QStringLiteral("ATE");
    const qsizetype size = upper.size();
    // The suffix is PRIV plus a subsequence of A, T, E in that order; try every ending the name can have.
    for (qsizetype tail = 0; tail <= 3; ++tail) {
        const qsizetype privAt = size - 4 - tail;
        if (privAt < 0)
            continue;
        if (upper.mid(privAt, 4) != QLatin1String("PRIV"))
            continue;
        // The letters after PRIV must be A?T?E? in order.
        qsizetype want = 0;
        bool ok = true;
        for (qsizetype i = privAt + 4; i < size && ok; ++i) {
            while (want < 3 && optional[want] != upper[i])
                ++want;
            ok = want < 3;
            ++want;
        }
        if (!ok)
            continue;
        qsizetype start = privAt;
        while (start > 0 && isSeparator(upper[start - 1]))
            --start;
        return start;
    }
    return -1;
}

} // namespace

// Only ASCII letters change case: the rule needs no more, and a non-ASCII letter whose upper case is
// longer (ß → SS) would shift every position after it.
QString productKeyOf(const QString &name)
{
    QString out = name;
    for (QChar &c : out) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return out;
}

std::optional<QString> productNameFromPort(const QString &portName)
{
    const qsizetype start = suffixStart(productKeyOf(portName));
    if (start < 0)
        return std::nullopt;
    QString text = portName.left(start);
    if (productKeyOf(text).startsWith(kMakerWord))
        text.remove(0, kMakerWord.size());
    // A leading "USB" with the blanks after it, once.
    if (text.size() > 3 && productKeyOf(text.left(3)) == QLatin1String("USB") && isBlank(text[3])) {
        qsizetype end = 3;
        while (end < text.size() && isBlank(text[end]))
            ++end;
        text.remove(0, end);
    }
    qsizetype lead = 0;
    while (lead < text.size() && isSeparator(text[lead]))
        ++lead;
    return text.mid(lead);
}
