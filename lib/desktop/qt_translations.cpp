#include "lib/desktop/qt_translations.h"

#include "lib/generated/l10n.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool installQtTranslations(const AppLocale &locale, QCoreApplication &app)
{
    if (locale.languageCode == QLatin1String("en"))
        return false;
    auto *translator = new QTranslator(&app);
    // "qt" is the catalogue that pulls in the Qt modules' own ones.
    if (!translator->load(QLocale(locale.toString()), QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(translator)) {
        qInfo().noquote() << "No Qt translations for" << locale.toString();
        delete translator;
        return false;
    }
    return true;
}
