/*
 * Fills the Chinese table by expanding the shared message list with macros that take its Chinese
 * columns, once, when the catalogue is first asked for.
 */
#include "lib/generated/messages_zh.h"

namespace messages_zh {

MessageLookup::MessageLookup()
{
    _notInlinedMessages();
}

void MessageLookup::_notInlinedMessages()
{
    // The map keeps its keys in ascending code-point order.
#define VELORAN_TEXT(key, en, zh) add(QStringLiteral(#key), QStringLiteral(zh));
// The key's own spelling becomes the map key and must match the one S looks up.
#define VELORAN_TEXT_ARG(key, enBefore, enAfter, zhBefore, zhAfter)                                            \
    add(QStringLiteral(#key), QStringLiteral(zhBefore), QStringLiteral(zhAfter));
#include "lib/generated/message_table.def"
#undef VELORAN_TEXT
#undef VELORAN_TEXT_ARG
}

const MessageLookup &messages()
{
    static const MessageLookup instance;
    return instance;
}

} // namespace messages_zh
