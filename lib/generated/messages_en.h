#pragma once

#include "lib/generated/intl.h"

#include <QString>
#include <QVariantList>

// The English message catalogue.
namespace messages_en {

class MessageLookup : public intl::TableCatalogue
{
public:
    MessageLookup();

    QString localeName() const override { return QStringLiteral("en"); }

private:
    void _notInlinedMessages();
};

// The catalogue, made on first access.
const MessageLookup &messages();

} // namespace messages_en
