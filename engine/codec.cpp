/*
 * Turns CBOR values into bytes and back; a parse error gives nullopt, so a decoded null still
 * counts as a value.
 */
#include "engine/codec.h"

#include <QCborParserError>

namespace engine::codec {

QByteArray encode(const QCborValue &value)
{
    return value.toCbor();
}

std::optional<QCborValue> decode(const QByteArray &bytes)
{
    QCborParserError error;
    QCborValue value = QCborValue::fromCbor(bytes, &error);
    if (error.error != QCborError::NoError)
        return std::nullopt;
    return value;
}

} // namespace engine::codec
