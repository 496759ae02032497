#pragma once

#include "lib/generated/intl.h"

#include <QString>
#include <QStringList>

// The registry of the built-in catalogues.

// The locale names that have a catalogue: "en", "zh".
const QStringList &_deferredLibraries();

// Registers the catalogue of the locale name; false when the name has none. Complete on return.
bool initializeMessages(const QString &localeName);

// "en" → English, "zh" → Chinese (exact), anything else none.
const intl::MessageCatalogue *_findExact(const QString &localeName);
bool _messagesExistFor(const QString &localeName);
const intl::MessageCatalogue *_findGeneratedMessagesFor(const QString &localeName);
