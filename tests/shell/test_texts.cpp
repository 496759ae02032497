#include "lib/generated/intl.h"
#include "lib/generated/l10n.h"
#include "lib/generated/messages_all.h"
#include "lib/generated/messages_en.h"
#include "lib/generated/messages_zh.h"

#include <QTest>
#include <QWidget>

namespace {

// Every key the screens look up, with its English and Chinese text (one-argument texts with a sample argument).
struct Text {
    const char *key;
    QString (*get)(const S &);
    QVariantList args;
    const char *en;
    const char *zh;
};

#define PLAIN(name, en, zh) Text{#name, [](const S &s) { return s.name(); }, {}, en, zh}
#define WITH(name, arg, en, zh) Text{#name, [](const S &s) { return s.name(arg); }, {QVariant(arg)}, en, zh}
const std::vector<Text> kTexts = {
    PLAIN(update_title, "New Version Available", "发现新版本"),
    WITH(update_message, QStringLiteral("1.2.3"), "Version 1.2.3 is available. Please update from your app store.",
         "检测到新版本 1.2.3，请前往应用商店更新。"),
    WITH(update_force_message, QStringLiteral("1.2.3"),
         "Version 1.2.3 is required. Please update from your app store and restart the app to continue.",
         "检测到新版本 1.2.3，请前往应用商店更新并重启 app 后继续使用。"),
    PLAIN(update_ok, "Got it", "我知道了"),
    WITH(firmware_update_message, 12,
         "New firmware v12 is available. Please use RuvokOTA to update the device firmware.",
         "检测到新固件 v12，请使用RuvokOTA更新设备固件。"),
    WITH(firmware_update_force_message, 12,
         "New firmware v12 is available. Please use RuvokOTA to update the device firmware.",
         "检测到新固件 v12，请使用RuvokOTA更新设备固件。"),
    PLAIN(firmware_update_back, "Back", "返回"),
    PLAIN(search_available_devices, "Search available devices", "搜索可用设备"),
    PLAIN(scanning, "Scanning…", "搜索中…"),
    PLAIN(no_available_devices, "No available devices found", "未发现可用设备"),
    PLAIN(tavex25_desktop_clear, "Clear", "清除"),
    PLAIN(tavex25_desktop_save, "Save", "保存"),
    PLAIN(tavex25_desktop_export_config, "Export Config", "导出配置"),
    PLAIN(tavex25_desktop_import_config, "Import Config", "导入配置"),
    PLAIN(tavex25_desktop_factory_reset, "Factory Reset", "恢复出厂预设"),
    PLAIN(tavex25ii_desktop_clear, "Clear", "清除"),
    PLAIN(tavex25ii_desktop_save, "Save", "保存"),
    PLAIN(tavex25ii_desktop_export, "Export", "导出"),
    PLAIN(tavex25ii_desktop_import, "Import", "导入"),
    PLAIN(tavex25ii_desktop_reset, "Reset", "重置"),
    PLAIN(tavex25mini_desktop_clear, "Clear", "清除"),
    PLAIN(tavex25mini_desktop_save_config, "Save Config", "保存配置"),
    PLAIN(tavex25mini_desktop_factory_reset, "Factory Reset", "恢复出厂设置"),
    PLAIN(tavex37_desktop_clear, "Clear", "清除"),
    PLAIN(tavex37_desktop_import, "Import", "导入"),
    PLAIN(tavex37_desktop_export, "Export", "导出"),
    PLAIN(tavex37_desktop_save, "Save", "保存"),
    PLAIN(zemra_pad_desktop_confirm, "OK", "确定"),
    PLAIN(zemra_pad_desktop_cancel, "Cancel", "取消"),
    PLAIN(zemra_pad_desktop_reset, "Reset", "重置"),
    PLAIN(zemra_pad_desktop_import, "Import", "导入"),
    PLAIN(zemra_pad_desktop_export, "Export", "导出"),
    PLAIN(zemra_pad_desktop_save, "Save", "保存"),
    PLAIN(zemra_pad_desktop_clear, "Clear", "清除"),
    PLAIN(zemra_pad_min_desktop_confirm, "OK", "确定"),
    PLAIN(zemra_pad_min_desktop_cancel, "Cancel", "取消"),
    PLAIN(zemra_pad_min_desktop_reset, "Reset", "重置"),
    PLAIN(zemra_pad_min_desktop_import, "Import", "导入"),
    PLAIN(zemra_pad_min_desktop_export, "Export", "导出"),
    PLAIN(zemra_pad_min_desktop_save, "Save", "保存"),
    PLAIN(zemra_pad_min_desktop_clear, "Clear", "清除"),
    PLAIN(lumo_pad_min_desktop_confirm, "OK", "确定"),
    PLAIN(lumo_pad_min_desktop_cancel, "Cancel", "取消"),
    PLAIN(lumo_pad_min_desktop_import, "Import", "导入"),
    PLAIN(lumo_pad_min_desktop_export, "Export", "导出"),
    PLAIN(lumo_pad_min_desktop_save, "Save", "保存"),
    PLAIN(lumo_pad_min_desktop_clear, "Clear", "清除"),
    PLAIN(zemra_mixer_desktop_clear, "Clear", "清除"),
    PLAIN(zemra_mixer_desktop_save, "Save", "保存"),
    PLAIN(zemra_mixer_desktop_export_config, "Export Config", "导出配置"),
    PLAIN(zemra_mixer_desktop_import_config, "Import Config", "导入配置"),
    PLAIN(zemra_mixer_desktop_factory_reset, "Factory Reset", "恢复出厂预设"),
};
#undef PLAIN
#undef WITH

AppLocale language(const char *code)
{
    return AppLocale{QString::fromLatin1(code), std::nullopt, std::nullopt};
}

} // namespace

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
        for (const Text &t : kTexts)
            expected.append(QString::fromLatin1(t.key));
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

    // Each text through the accessor's own default, the accessor in each language, and each catalogue.
    void texts_data()
    {
        QTest::addColumn<int>("row");
        for (std::size_t i = 0; i < kTexts.size(); ++i)
            QTest::addRow("%s", kTexts[i].key) << int(i);
    }
    void texts()
    {
        QFETCH(int, row);
        const Text &t = kTexts[std::size_t(row)];
        const QString key = QString::fromLatin1(t.key);
        const QString en = QString::fromUtf8(t.en);
        const QString zh = QString::fromUtf8(t.zh);
        QCOMPARE(t.get(S()), en);
        QCOMPARE(messages_en::messages().lookup(key)(t.args), en);
        QCOMPARE(messages_zh::messages().lookup(key)(t.args), zh);
        QCOMPARE(t.get(S::load(language("en"))), en);
        QCOMPARE(t.get(S::load(language("zh"))), zh);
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
