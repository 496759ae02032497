#pragma once

#include "lib/generated/intl.h"

#include <QString>
#include <QVariantList>

#include <functional>
#include <map>

// The Simplified Chinese message catalogue.
namespace messages_zh {

class MessageLookup : public intl::MessageCatalogue
{
public:
    using MessageFunction = std::function<QString(const QVariantList &args)>;

    MessageLookup();

    QString localeName() const override { return QStringLiteral("zh"); }
    std::function<QString(const QVariantList &)> lookup(const QString &key) const override;

    // Message key → the function that gives its text.
    std::map<QString, MessageFunction> messages;

private:
    void _notInlinedMessages();
};

// The catalogue, made on first access.
const MessageLookup &messages();

} // namespace messages_zh
