#include "lib/desktop/qt_translations.h"
#include "lib/generated/l10n.h"

#include <QApplication>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QTest>

namespace {

AppLocale language(const char *code)
{
    return AppLocale{QString::fromLatin1(code), std::nullopt, std::nullopt};
}

// A standard button's text as Qt's own dialogs show it.
QString cancelText()
{
    return QCoreApplication::translate("QPlatformTheme", "Cancel");
}

} // namespace

class TestQtTranslations : public QObject
{
    Q_OBJECT

private slots:
    void englishLoadsNothing()
    {
        QVERIFY(!installQtTranslations(language("en"), *QCoreApplication::instance()));
        QCOMPARE(cancelText(), QStringLiteral("Cancel"));
    }

    // Qt's catalogue comes from the system's package of Qt translations.
    void chineseTranslatesQtsOwnTexts()
    {
        QVERIFY(installQtTranslations(language("zh"), *QCoreApplication::instance()));
        QCOMPARE(cancelText(), QStringLiteral("取消"));
        // The file chooser's type column, where Qt's catalogue has a gap.
        QCOMPARE(QFileIconProvider().type(QFileInfo(QDir::tempPath())), QStringLiteral("文件夹"));
    }
};

QTEST_MAIN(TestQtTranslations)
#include "test_qt_translations.moc"
