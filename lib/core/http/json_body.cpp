#include "lib/core/http/json_body.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QVariant>

#include <algorithm>
#include <vector>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Reads a JSON text by position, without recursion. Every step moves forward by at least one byte until the
// end, whatever the bytes are, so no input can hold a walk in place.
class RawJson
{
public:
    explicit RawJson(const QByteArray &text) : m_text(text), m_size(text.size()) {}

    qsizetype skipBlanks(qsizetype at) const
    {
        while (at < m_size && isBlank(m_text[at]))
            ++at;
        return at;
    }

    // Past the string whose opening quote is at `at`.
    qsizetype skipString(qsizetype at) const
    {
        ++at;
        while (at < m_size && m_text[at] != '"')
            at += m_text[at] == '\\' ? 2 : 1;
        return std::min(at + 1, m_size);
    }

    // Past the value that starts at `at`: a container up to its matching close, a string, or a scalar.
    qsizetype skipValue(qsizetype at) const
    {
        if (at >= m_size)
            return m_size;
        const char first = m_text[at];
        if (first == '"')
            return skipString(at);
        if (first != '{' && first != '[') {
            do
                ++at;
            while (at < m_size && !isBlank(m_text[at]) && !QByteArrayView(",:]}").contains(m_text[at]));
            return at;
        }
        int depth = 0;
        while (at < m_size) {
            const char c = m_text[at];
            if (c == '"') {
                at = skipString(at);
                continue;
            }
            ++at;
            if (c == '{' || c == '[')
                ++depth;
            else if ((c == '}' || c == ']') && --depth == 0)
                break;
        }
        return at;
    }

    // How many containers the deepest value sits in.
    int depth() const
    {
        int depth = 0;
        int deepest = 0;
        for (qsizetype at = 0; at < m_size;) {
            const char c = m_text[at];
            if (c == '"') {
                at = skipString(at);
                continue;
            }
            if (c == '{' || c == '[')
                deepest = std::max(deepest, ++depth);
            else if (c == '}' || c == ']')
                --depth;
            ++at;
        }
        return deepest;
    }

    // Where the values of the object at `at` stand whose key is `wanted` (more than one when a key repeats).
    void membersNamed(qsizetype at, const QString &wanted, std::vector<qsizetype> &found) const
    {
        if (at >= m_size || m_text[at] != '{')
            return;
        at = skipBlanks(at + 1);
        while (at < m_size && m_text[at] != '}') {
            if (m_text[at] != '"') {
                ++at;
                continue;
            }
            const qsizetype keyEnd = skipString(at);
            const bool match = key(at, keyEnd) == wanted;
            at = skipBlanks(keyEnd);
            if (at < m_size && m_text[at] == ':')
                at = skipBlanks(at + 1);
            if (match)
                found.push_back(at);
            at = skipBlanks(skipValue(at));
            if (at < m_size && m_text[at] == ',')
                at = skipBlanks(at + 1);
        }
    }

    QByteArrayView token(qsizetype at) const { return QByteArrayView(m_text).sliced(at, skipValue(at) - at); }

private:
    QString key(qsizetype start, qsizetype end) const
    {
        const QByteArrayView raw = QByteArrayView(m_text).sliced(start, end - start);
        if (!raw.contains('\\'))
            return QString::fromUtf8(raw.sliced(1, std::max<qsizetype>(raw.size() - 2, 0)));
        return QJsonDocument::fromJson("[" + raw.toByteArray() + "]").array().at(0).toString();
    }

    const QByteArray &m_text;
    const qsizetype m_size;
};

} // namespace

JsonBody JsonBody::parse(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        throw HttpError(("malformed JSON: " + error.errorString()).toStdString());
    if (RawJson(text).depth() > kMaxDepth)
        throw HttpError("malformed JSON: nested deeper than " + std::to_string(kMaxDepth) + " levels");
    if (!document.isObject())
        throw HttpError("the body is not a JSON object");
    return JsonBody(document.object(), text);
}

std::optional<qint64> JsonBody::integerAt(const QStringList &path) const
{
    QJsonValue value = m_object;
    for (const QString &key : path) {
        if (!value.isObject())
            return std::nullopt;
        value = value.toObject().value(key);
    }
    const QVariant number = value.toVariant();
    if (!value.isDouble() || number.typeId() != QMetaType::LongLong)
        return std::nullopt;

    // The decoded number reads 3.0 as 3: every place the path leads to must be written as an integer.
    const RawJson raw(m_text);
    std::vector<qsizetype> places{raw.skipBlanks(0)};
    for (const QString &key : path) {
        std::vector<qsizetype> next;
        for (const qsizetype at : places)
            raw.membersNamed(at, key, next);
        places = std::move(next);
    }
    if (places.empty())
        return std::nullopt;
    for (const qsizetype at : places) {
        const QByteArrayView token = raw.token(at);
        const auto integerChar = [](char c) { return c == '-' || (c >= '0' && c <= '9'); };
        if (token.isEmpty() || !std::all_of(token.begin(), token.end(), integerChar))
            return std::nullopt;
    }
    return number.toLongLong();
}
