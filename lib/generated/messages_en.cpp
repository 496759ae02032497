/*
 * Fills the English table by expanding the shared message list with macros that take its English
 * columns, once, when the catalogue is first asked for.
 */
#include "lib/generated/messages_en.h"

namespace messages_en {

MessageLookup::MessageLookup()
{
    _notInlinedMessages();
}

void MessageLookup::_notInlinedMessages()
{
    // The map keeps its keys in ascending code-point order.
#define VELORAN_TEXT(key, en, zh) add(QStringLiteral(#key), QStringLiteral(en));
// The key's own spelling becomes the map key and must match the one S looks up.
#define VELORAN_TEXT_ARG(key, enBefore, enAfter, zhBefore, zhAfter)                                            \
    add(QStringLiteral(#key), QStringLiteral(enBefore), QStringLiteral(enAfter));
#include "lib/generated/message_table.def"
#undef VELORAN_TEXT
#undef VELORAN_TEXT_ARG
}

const MessageLookup &messages()
{
    static const MessageLookup instance;
    return instance;
}

} // namespace messages_en
