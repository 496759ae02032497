#pragma once

#include "lib/generated/intl.h"

#include <QString>
#include <QVariantList>

// The Simplified Chinese message catalogue.
namespace messages_zh {

class MessageLookup : public intl::TableCatalogue
{
public:
    MessageLookup();

    QString localeName() const override { return QStringLiteral("zh"); }

private:
    void _notInlinedMessages();
};

// The catalogue, made on first access.
const MessageLookup &messages();

} // namespace messages_zh
