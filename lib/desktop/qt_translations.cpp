#include "lib/desktop/qt_translations.h"

#include "lib/generated/l10n.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// The file chooser names a folder's type through a context that Qt's Chinese catalogue lacks (it still has the
// one that Qt 5 used), so the type column said "Folder" amid Chinese; these fill that gap.
class ChineseFileTypeNames : public QTranslator
{
public:
    using QTranslator::QTranslator;

    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        static const struct {
            const char *source;
            const char *text;
        } kNames[] = {{"Folder", "文件夹"}, {"Drive", "驱动器"}, {"Shortcut", "快捷方式"}, {"Unknown", "未知"}};
        for (const auto &name : kNames) {
            if (qstrcmp(sourceText, name.source) == 0)
                return QString::fromUtf8(name.text);
        }
        return {};
    }

    bool isEmpty() const override { return false; }
};

} // namespace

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
    if (locale.languageCode == QLatin1String("zh"))
        QCoreApplication::installTranslator(new ChineseFileTypeNames(&app));
    return true;
}
