#pragma once

#include "lib/generated/intl.h"

#include <QString>
#include <QVariantList>

#include <functional>
#include <map>

// The English message catalogue.
namespace messages_en {

class MessageLookup : public intl::MessageCatalogue
{
public:
    using MessageFunction = std::function<QString(const QVariantList &args)>;

    MessageLookup();

    QString localeName() const override { return QStringLiteral("en"); }
    std::function<QString(const QVariantList &)> lookup(const QString &key) const override;

    // Message key → the function that gives its text.
    std::map<QString, MessageFunction> messages;

private:
    void _notInlinedMessages();
};

// The catalogue, made on first access.
const MessageLookup &messages();

} // namespace messages_en
