#pragma once

#include "engine/engine_export.h"

#include <QByteArray>
#include <QCborValue>
#include <optional>

// The one binary codec of every platform channel: CBOR.
namespace engine::codec {

ENGINE_EXPORT QByteArray encode(const QCborValue &value);
// None when the bytes are not one well-formed CBOR value.
ENGINE_EXPORT std::optional<QCborValue> decode(const QByteArray &bytes);

} // namespace engine::codec
