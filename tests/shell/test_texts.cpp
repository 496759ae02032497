#include "lib/generated/intl.h"
#include "lib/generated/l10n.h"
#include "lib/generated/messages_all.h"
#include "lib/generated/messages_en.h"
#include "lib/generated/messages_zh.h"

#include <QTest>
#include <QWidget>

namespace {

// A text as the screens see it: its key, how the accessor gives it (a text with an argument is given one),
// the argument for the catalogues, and what it reads in English and in Chinese.
struct Text {
    const char *key;
    QString (*get)(const S &);
    QVariantList args;
    const char *en;
    const char *zh;
};

// The plain texts, read from the table itself.
const std::vector<Text> kPlainTexts = {
#define VELORAN_TEXT(name, en, zh) Text{#name, [](const S &s) { return s.name(); }, {}, en, zh},
#define VELORAN_TEXT_ARG(name, enBefore, enAfter, zhBefore, zhAfter)
#include "lib/generated/message_table.def"
#undef VELORAN_TEXT
#undef VELORAN_TEXT_ARG
};

// Every key of the table, texts with an argument included.
const std::vector<const char *> kKeys = {
#define VELORAN_TEXT(name, en, zh) #name,
#define VELORAN_TEXT_ARG(name, enBefore, enAfter, zhBefore, zhAfter) #name,
#include "lib/generated/message_table.def"
#undef VELORAN_TEXT
#undef VELORAN_TEXT_ARG
};

// The keys of the texts with an argument.
const std::vector<const char *> kArgKeys = {
#define VELORAN_TEXT(name, en, zh)
#define VELORAN_TEXT_ARG(name, enBefore, enAfter, zhBefore, zhAfter) #name,
#include "lib/generated/message_table.def"
#undef VELORAN_TEXT
#undef VELORAN_TEXT_ARG
};

// The texts with an argument, written out whole with a sample argument: where the argument lands.
#define WITH(name, arg, en, zh) Text{#name, [](const S &s) { return s.name(arg); }, {QVariant(arg)}, en, zh}
const std::vector<Text> kArgTexts = {
    WITH(update_message, QStringLiteral("1.2.3"), "Version 1.2.3 is available. Please update from your app store.",
         "检测到新版本 1.2.3，请前往应用商店更新。"),
    WITH(update_force_message, QStringLiteral("1.2.3"),
         "Version 1.2.3 is required. Please update from your app store and restart the app to continue.",
         "检测到新版本 1.2.3，请前往应用商店更新并重启 app 后继续使用。"),
    WITH(firmware_update_message, 12,
         "New firmware v12 is available. Please use RuvokOTA to update the device firmware.",
         "检测到新固件 v12，请使用RuvokOTA更新设备固件。"),
    WITH(firmware_update_force_message, 12,
         "New firmware v12 is available. Please use RuvokOTA to update the device firmware.",
         "检测到新固件 v12，请使用RuvokOTA更新设备固件。"),
    WITH(factory_image_missing, QStringLiteral("/tmp/x"),
         "The factory image is missing: copy it to /tmp/x, then try again.",
         "缺少出厂数据文件：请将其复制到 /tmp/x，然后重试。"),
};
#undef WITH

AppLocale language(const char *code)
{
    return AppLocale{QString::fromLatin1(code), std::nullopt, std::nullopt};
}

} // namespace

Q_DECLARE_METATYPE(Text)

class TestTexts : public QObject
{
    Q_OBJECT

private slots:
    void init() { intl::resetForTesting(); }

    void englishDefaultsBeforeAnyLoad()
    {
        const S s;
        QCOMPARE(s.scanning(), QStringLiteral("Scanning…"));
        QVERIFY(!intl::hasMessageLookup());
    }

    // Both catalogues hold exactly the keys of the table.
    void cataloguesHoldTheKeysInUse()
    {
        QStringList expected;
        for (const char *key : kKeys)
            expected.append(QString::fromLatin1(key));
        expected.sort();
        for (const auto *catalogue : {static_cast<const intl::TableCatalogue *>(&messages_en::messages()),
                                      static_cast<const intl::TableCatalogue *>(&messages_zh::messages())}) {
            QStringList keys;
            for (const auto &entry : catalogue->messages)
                keys.append(entry.first);
            keys.sort();
            QCOMPARE(keys, expected);
        }
    }

    // Each text of the table with an argument is written out above.
    void everyTextWithAnArgumentIsWrittenOut()
    {
        QStringList inTable, writtenOut;
        for (const char *key : kArgKeys)
            inTable.append(QString::fromLatin1(key));
        for (const Text &t : kArgTexts)
            writtenOut.append(QString::fromLatin1(t.key));
        inTable.sort();
        writtenOut.sort();
        QCOMPARE(writtenOut, inTable);
    }

    // Each text through the accessor's own default, the accessor in each language, and each catalogue.
    void texts_data()
    {
        QTest::addColumn<Text>("text");
        QVERIFY(!kPlainTexts.empty());
        for (const std::vector<Text> *texts : {&kPlainTexts, &kArgTexts}) {
            for (const Text &t : *texts)
                QTest::addRow("%s", t.key) << t;
        }
    }
    void texts()
    {
        QFETCH(Text, text);
        const QString key = QString::fromLatin1(text.key);
        const QString en = QString::fromUtf8(text.en);
        const QString zh = QString::fromUtf8(text.zh);
        QCOMPARE(text.get(S()), en);
        QCOMPARE(messages_en::messages().lookup(key)(text.args), en);
        QCOMPARE(messages_zh::messages().lookup(key)(text.args), zh);
        QCOMPARE(text.get(S::load(language("en"))), en);
        QCOMPARE(text.get(S::load(language("zh"))), zh);
    }

    // The argument goes in unchanged, even when empty.
    void emptyArgument()
    {
        QCOMPARE(S::load(language("en")).update_message(QString()),
                 QStringLiteral("Version  is available. Please update from your app store."));
        QCOMPARE(S::load(language("zh")).firmware_update_message(QString()),
                 QStringLiteral("检测到新固件 v，请使用RuvokOTA更新设备固件。"));
    }

    void chooseLocale_data()
    {
        QTest::addColumn<QStringList>("preferred");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("traditional script") << QStringList{QStringLiteral("zh-Hant-TW")} << QStringLiteral("zh");
        QTest::newRow("taiwan") << QStringList{QStringLiteral("zh-TW"), QStringLiteral("en-US")} << QStringLiteral("zh");
        QTest::newRow("french only") << QStringList{QStringLiteral("fr-FR"), QStringLiteral("fr")} << QStringLiteral("en");
        QTest::newRow("french then chinese")
            << QStringList{QStringLiteral("fr-FR"), QStringLiteral("zh-CN")} << QStringLiteral("zh");
        QTest::newRow("english first") << QStringList{QStringLiteral("en-GB"), QStringLiteral("zh")} << QStringLiteral("en");
        QTest::newRow("none") << QStringList{} << QStringLiteral("en");
    }
    void chooseLocale()
    {
        QFETCH(QStringList, preferred);
        QFETCH(QString, chosen);
        const AppLocale locale = AppLocalizationDelegate::resolve(preferred);
        QCOMPARE(locale.toString(), chosen);
    }

    void loadNames()
    {
        // A country code that is present but empty: the language alone.
        S::load(AppLocale{QStringLiteral("zh"), std::nullopt, QString()});
        QCOMPARE(intl::currentLocale(), QStringLiteral("zh"));
        // A full name is current; lookups reach the Chinese catalogue through its language-only form.
        const S full = S::load(AppLocale{QStringLiteral("zh"), QStringLiteral("Hans"), QStringLiteral("CN")});
        QCOMPARE(intl::currentLocale(), QStringLiteral("zh_Hans_CN"));
        QCOMPARE(full.search_available_devices(), QStringLiteral("搜索可用设备"));
    }

    void unsupportedLocaleIsEnglish()
    {
        QVERIFY(!initializeMessages(QStringLiteral("fr")));
        const S s = S::load(language("fr"));
        QCOMPARE(s.search_available_devices(), QStringLiteral("Search available devices"));
        // A registered Chinese catalogue does not leak into another current locale.
        S::load(language("zh"));
        const S again = S::load(language("fr"));
        QCOMPARE(again.update_ok(), QStringLiteral("Got it"));
    }

    void delegate()
    {
        const AppLocalizationDelegate d;
        QVERIFY(d.isSupported(AppLocale{QStringLiteral("en"), std::nullopt, QStringLiteral("US")}));
        QVERIFY(d.isSupported(AppLocale{QStringLiteral("zh"), std::nullopt, QStringLiteral("TW")}));
        QVERIFY(!d.isSupported(language("ja")));
        QCOMPARE(AppLocalizationDelegate::supportedLocales(), (QStringList{QStringLiteral("en"), QStringLiteral("zh")}));
    }

    void canonicalNames()
    {
        QCOMPARE(intl::canonicalizedLocale(QStringLiteral("zh-cn")), QStringLiteral("zh_CN"));
        QCOMPARE(intl::canonicalizedLocale(QStringLiteral("zh_Hans_CN")), QStringLiteral("zh_Hans_CN"));
        QCOMPARE(intl::canonicalizedLocale(QStringLiteral("en")), QStringLiteral("en"));
        QCOMPARE(intl::shortLocale(QStringLiteral("ZH_Hans")), QStringLiteral("zh"));
    }

    void accessorFromContext()
    {
        QWidget page;
        QVERIFY(!S::maybeOf(&page));
        S::install(S::load(language("zh")));
        QVERIFY(S::maybeOf(&page));
        QCOMPARE(S::of(&page).no_available_devices(), QStringLiteral("未发现可用设备"));
    }
};

QTEST_MAIN(TestTexts)
#include "test_texts.moc"
