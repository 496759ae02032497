#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QStringList>

#include <optional>
#include <stdexcept>

// Why a fetch failed, as text for the debug log.
class HttpError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A fetched JSON object, with its text kept: the decoded object cannot tell 3 from 3.0.
class JsonBody
{
public:
    // Containers nested deeper than this are refused.
    static constexpr int kMaxDepth = 512;

    // Throws HttpError when the text is not well-formed JSON, not an object, or nested deeper than kMaxDepth.
    static JsonBody parse(const QByteArray &text);

    const QJsonObject &object() const { return m_object; }

    // The value at the path as an integer: a JSON number written without fraction or exponent.
    std::optional<qint64> integerAt(const QStringList &path) const;

private:
    JsonBody(QJsonObject object, QByteArray text) : m_object(std::move(object)), m_text(std::move(text)) {}

    QJsonObject m_object;
    QByteArray m_text;
};
