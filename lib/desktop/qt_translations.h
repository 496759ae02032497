#pragma once

struct AppLocale;
class QCoreApplication;

// Qt's own texts (standard buttons, the file chooser, context menus) in the application's language.
// English needs nothing; without Qt's catalogue for the language Qt's texts stay English. True when a
// catalogue was installed.
bool installQtTranslations(const AppLocale &locale, QCoreApplication &app);
