#include "lib/generated/intl.h"
#include "lib/generated/l10n.h"
#include "lib/generated/messages_all.h"
#include "lib/generated/messages_en.h"
#include "lib/generated/messages_zh.h"

#include <QTest>
#include <QWidget>

namespace {

struct PlainKey {
    const char *key;
    QString (S::*get)() const;
};

#define K(name) PlainKey{#name, &S::name}
const std::vector<PlainKey> kPlainKeys = {
#include "plain_keys.inc"
};
#undef K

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

    // Every key in use is in both catalogues, and the English catalogue says what the accessor's default says.
    void catalogueMatchesDefaults()
    {
        QCOMPARE(kPlainKeys.size(), std::size_t(48));
        QCOMPARE(messages_en::messages().messages.size(), std::size_t(52));
        QCOMPARE(messages_zh::messages().messages.size(), std::size_t(52));
        const S s;
        for (const PlainKey &k : kPlainKeys) {
            const QString key = QString::fromLatin1(k.key);
            const QString fallback = (s.*k.get)();
            const auto en = messages_en::messages().lookup(key);
            const auto zh = messages_zh::messages().lookup(key);
            QVERIFY2(en && zh, k.key);
            QCOMPARE(en({}), fallback);
            QVERIFY2(zh({}) != fallback, k.key);
        }
    }

    void texts_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        auto row = [](const char *locale, const char *key, const QString &text) {
            QTest::addRow("%s %s", locale, key) << QString::fromLatin1(locale) << QString::fromLatin1(key) << text;
        };
        row("en", "update_title", QStringLiteral("New Version Available"));
        row("zh", "update_title", QStringLiteral("发现新版本"));
        row("en", "scanning", QStringLiteral("Scanning\u2026"));
        row("zh", "scanning", QStringLiteral("搜索中\u2026"));
        row("en", "no_available_devices", QStringLiteral("No available devices found"));
        row("zh", "firmware_update_back", QStringLiteral("返回"));
        row("en", "tavex25_desktop_factory_reset", QStringLiteral("Factory Reset"));
        row("zh", "tavex25_desktop_factory_reset", QStringLiteral("恢复出厂预设"));
        row("zh", "zemra_mixer_desktop_factory_reset", QStringLiteral("恢复出厂预设"));
        row("en", "tavex25mini_desktop_factory_reset", QStringLiteral("Factory Reset"));
        row("zh", "tavex25mini_desktop_factory_reset", QStringLiteral("恢复出厂设置"));
        row("zh", "zemra_pad_desktop_confirm", QStringLiteral("确定"));
        row("en", "lumo_pad_min_desktop_cancel", QStringLiteral("Cancel"));
        row("zh", "update_ok", QStringLiteral("我知道了"));
    }
    void texts()
    {
        QFETCH(QString, locale);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        const S s = S::load(AppLocale{locale, std::nullopt, std::nullopt});
        const auto found = std::find_if(kPlainKeys.begin(), kPlainKeys.end(),
                                        [&key](const PlainKey &k) { return key == QLatin1String(k.key); });
        QVERIFY(found != kPlainKeys.end());
        QCOMPARE((s.*found->get)(), expected);
    }

    void oneArgumentTexts()
    {
        const S en = S::load(language("en"));
        QCOMPARE(en.update_message(QString()),
                 QStringLiteral("Version  is available. Please update from your app store."));
        QCOMPARE(en.update_force_message(QStringLiteral("2.0.1")),
                 QStringLiteral("Version 2.0.1 is required. Please update from your app store and restart the app to "
                                "continue."));
        QCOMPARE(en.firmware_update_message(12),
                 QStringLiteral("New firmware v12 is available. Please use RuvokOTA to update the device firmware."));
        QCOMPARE(en.firmware_update_force_message(12), en.firmware_update_message(12));

        const S zh = S::load(language("zh"));
        QCOMPARE(zh.firmware_update_message(12), QStringLiteral("检测到新固件 v12，请使用RuvokOTA更新设备固件。"));
        QCOMPARE(zh.firmware_update_force_message(12), zh.firmware_update_message(12));
        QCOMPARE(zh.update_message(QStringLiteral("1.2.3")), QStringLiteral("检测到新版本 1.2.3，请前往应用商店更新。"));
        QCOMPARE(zh.update_force_message(QStringLiteral("1.2.3")),
                 QStringLiteral("检测到新版本 1.2.3，请前往应用商店更新并重启 app 后继续使用。"));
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
        QVERIFY(!d.shouldReload(AppLocalizationDelegate{}));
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
