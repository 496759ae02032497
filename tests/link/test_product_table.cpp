/*
 * Checks the way from a port's name to the page that opens for it. productNameFromPort strips a
 * port name down to a product name, matchDesktopDevice finds the product row for that name in any
 * letter case, and modelFor leads from the row to its entry in the model table. The later tests
 * walk the whole model table and check that its keys, block folders and preset extensions agree
 * with each other and do not clash.
 */
#include "lib/desktop/editor_registry.h"
#include "lib/desktop/model_table.h"
#include "model_blocks_list.h"

#include <QHash>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <string_view>

class TestProductTable : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives a port name, whether it has the required ending, the product name left over
    // and the display name of the row found. A match with an empty product is a different result
    // from no match.
    void portName_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("matches");
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("display"); // empty: no row
        auto row = [](const char *port, bool matches, const QString &product, const QString &display) {
            QTest::newRow(port) << QString::fromUtf8(port) << matches << product << display;
        };
        row("TAVEX25 PRIVATE", true, "TAVEX25", "TAVEX25");
        row("RUVOK Kanto PRIV", true, "Kanto", "Kanto");
        // The prefix and the hyphen before the ending go, while the hyphen inside the product name
        // stays.
        row("USB ZEMRA-PAD-PRIVATE", true, "ZEMRA-PAD", "ZEMRA-PAD");
        row("ruvok tavex25ii priv", true, "tavex25ii", "TAVEX25II");
        // The maker word needs no blank after it, unlike USB, and an underscore before the ending
        // is dropped.
        row("RUVOKOSKEL_PRIVAT", true, "OSKEL", "Oskel");
        // The ending has to be the last thing in the name, so a port number after it means no
        // match.
        row("TAVEX25 PRIVATE 2", false, "", "");
        row("TAVEX25", false, "", "");
        // Nothing is left once the ending is gone. The name still matches, but an empty product
        // finds no row.
        row("PRIVATE", true, "", "");
        // The maker word is removed at the front only, and the name left over has to equal a key
        // as a whole.
        row("TAVEX25 RUVOK PRIV", true, "TAVEX25 RUVOK", "");
        // Every allowed ending, and one that is not.
        row("KANTO PRIVA", true, "KANTO", "Kanto");
        row("KANTO PRIVT", true, "KANTO", "Kanto");
        row("KANTO PRIVE", true, "KANTO", "Kanto");
        row("KANTO PRIVTE", true, "KANTO", "Kanto");
        row("KANTO PRIVATEX", false, "", "");
        row("KANTO PRIVEA", false, "", "");
        row("KANTO PRIVATE ", false, "", ""); // a trailing blank defeats the ending
        row("TAVEX25 - PRIVATE", true, "TAVEX25", "TAVEX25");
        row("TAVEX25\t_-PRIV", true, "TAVEX25", "TAVEX25");
        row("kantoplus private", true, "kantoplus", "KantoPlus");
        row("usb   LUMOPAD MINI priv", true, "LUMOPAD MINI", "LUMOPAD MINI");
        row("USBKANTO PRIV", true, "USBKANTO", ""); // USB needs a blank after it
        // The maker word goes first, which brings "USB " to the front, where it is removed in
        // turn. The next row differs by one blank and keeps its USB.
        row("RUVOKUSB KANTO PRIV", true, "KANTO", "Kanto");
        row("RUVOK USB KANTO PRIV", true, "USB KANTO", ""); // the blank after the maker word stays until step 5
        row("USB USB KANTO PRIV", true, "USB KANTO", ""); // USB removed once
        // A mixed run of hyphen, blank and underscore after the maker word is dropped as a whole.
        row("RUVOK- _ZEMRA-PAD POCKET PRIVATE", true, "ZEMRA-PAD POCKET", "ZEMRA-PAD Pocket");
        row("Ruvok TAVEX-37 Elite Private", true, "TAVEX-37 Elite", "TAVEX-37 Elite");
        row("RUVO PRIV", true, "RUVO", "");
        row("RUVOK", false, "", "");
        row("PRIV", true, "", "");
        row("", false, "", "");
        // One ending is taken off, not two, so the first PRIV stays part of the product.
        row("X PRIVPRIV", true, "X PRIV", "");
    }
    void portName()
    {
        QFETCH(QString, port);
        QFETCH(bool, matches);
        QFETCH(QString, product);
        QFETCH(QString, display);
        const auto name = productNameFromPort(port);
        QCOMPARE(name.has_value(), matches);
        // Without a match there is no name to read, and the optional must not be dereferenced
        // below.
        if (!matches)
            return;
        QCOMPARE(*name, product);
        const auto row = matchDesktopDevice(*name);
        QCOMPARE(row.has_value(), !display.isEmpty());
        if (row)
            QCOMPARE(row->name, display);
    }

    void nonAsciiLettersKeepTheirPlace()
    {
        // Only ASCII letters change case, so positions stay where the rule found them.
        QCOMPARE(productNameFromPort(QStringLiteral("straße priv")), QStringLiteral("straße"));
        // A no-break space counts as a blank before the ending.
        QCOMPARE(productNameFromPort(QStringLiteral("KANTO\u00A0PRIV")), QStringLiteral("KANTO"));
        QCOMPARE(productNameFromPort(QStringLiteral("KANTO PRİV")), std::nullopt);
    }

    void table_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("picture");
        auto row = [](const char *key, const char *display, const char *picture) {
            QTest::newRow(key) << QString::fromLatin1(key) << QString::fromLatin1(display) << QString::fromLatin1(picture);
        };
        row("TAVEX25MINI", "TAVEX25Mini", "tavex25mini.svg");
        row("TAVEX25II", "TAVEX25II", "tavex25ii.svg");
        row("TAVEX25", "TAVEX25", "tavex25.svg");
        row("TAVEX25V2", "TAVEX25V2", "tavex25.svg");
        // The maker's own name has a row, but with no picture.
        row("RUVOK", "RUVOK", "");
        row("ZEMRA-MIXER", "ZEMRA-Mixer", "zemra_mixer.svg");
        // Rows may share a picture, so a picture does not identify a product.
        row("LUMOCTRL", "LUMOCTRL", "zemra_mixer.svg");
        row("ZEMRA-PAD", "ZEMRA-PAD", "zemra_pad.svg");
        row("LUMOPAD PRO", "LUMOPAD PRO", "zemra_pad.svg");
        row("ZEMRA-PAD POCKET", "ZEMRA-PAD Pocket", "zemra_pad_min.svg");
        row("LUMOPAD MINI", "LUMOPAD MINI", "lumo_pad_min.svg");
        row("TAVEX-37 PRO", "TAVEX-37 Pro", "tavex37.svg");
        row("TAVEX-37 ELITE", "TAVEX-37 Elite", "tavex37.svg");
        row("LUMOKEY-37 PLAY", "LUMOKEY-37 PLAY", "tavex37.svg");
        row("KANTO", "Kanto", "kanto.svg");
        row("KANTOPLUS", "KantoPlus", "kanto_plus.svg");
        row("OSKEL", "Oskel", "oskel.svg");
    }
    void table()
    {
        QFETCH(QString, key);
        QFETCH(QString, display);
        QFETCH(QString, picture);
        const auto row = matchDesktopDevice(key);
        // Stops the test here if no row was found, before the lines below dereference it.
        QVERIFY(row);
        QCOMPARE(row->name, display);
        QCOMPARE(row->picture, picture);
        // Any letter case finds the row; the display name itself finds it too.
        QCOMPARE(matchDesktopDevice(key.toLower()), row);
        QCOMPARE(matchDesktopDevice(display), row);
    }

    // Every model's products, those added later included: each is found by its key and by its display name,
    // and opens its own model's page and no other. The maker's row opens none.
    void everyModelsProducts()
    {
        // Collected across the models, not per model: a key held by two of them could lead to just
        // one page.
        QSet<QString> keys;
        for (const ModelEntry *model : modelTable()) {
            QVERIFY(!model->products.empty());
            QVERIFY(model->make);
            for (const ProductRow &product : model->products) {
                const QString key(product.key);
                QVERIFY2(!keys.contains(key), qPrintable(key));
                keys.insert(key);
                // The stored key must already be in the form productKeyOf gives, so that applying
                // it again changes nothing.
                QCOMPARE(key, productKeyOf(key));
                const auto row = matchDesktopDevice(key);
                QVERIFY(row);
                QCOMPARE(row->name, QString(product.display));
                QCOMPARE(row->picture, QString(product.picture));
                QCOMPARE(matchDesktopDevice(row->name), row);
                // Compares addresses, so the row has to lead back to this very entry of the table.
                QCOMPARE(modelFor(*row), model);
            }
        }
        // The maker's row is found like a product's, but modelFor gives null for it, which callers
        // have to expect.
        const auto maker = matchDesktopDevice(QStringLiteral("RUVOK"));
        QVERIFY(maker);
        QVERIFY(!modelFor(*maker));
    }

    // Every model of the table has its data header where the fuzz targets find it, naming its blocks, and every
    // such header is a model's: the page <M>DesktopPage and the folder <m> ("lumo_pad_min") name one model.
    void everyModelHasItsBlocks()
    {
        // Brings both spellings to one form: "LumoPadMinDesktopPage" and "lumo_pad_min" both
        // become "lumopadmin". The name is taken by value because remove changes the string in
        // place.
        const auto key = [](QString name) { return name.remove(QStringLiteral("DesktopPage")).remove(u'_').toLower(); };
        QStringList pages;
        for (const ModelEntry *entry : modelTable())
            pages.append(QString(entry->page));
        QStringList folders;
        // A string_view need not end in a null character, so its length is passed along.
        for (const std::string_view folder : kModelBlockFolders)
            folders.append(QString::fromLatin1(folder.data(), qsizetype(folder.size())));
        const auto among = [&](const QString &name, const QStringList &names) {
            return std::any_of(names.begin(), names.end(), [&](const QString &n) { return key(n) == key(name); });
        };
        // Checked in both directions: this loop finds a model without blocks, the next one finds
        // blocks without a model.
        for (const QString &page : pages)
            QVERIFY2(among(page, folders),
                     qPrintable(page + QStringLiteral(" has no blocks: no lib/core/devices/<m>/<m>_data.h naming "
                                                      "<m>::Blocks")));
        for (const QString &folder : folders)
            QVERIFY2(among(folder, pages), qPrintable(folder + QStringLiteral("::Blocks are no model's of the table")));
    }

    // No two models share a one-preset file extension, in any case (the file choosers match it so): a preset
    // saved on one model's page would be offered to another's import.
    void noTwoModelsShareAPresetFileExtension()
    {
        QHash<QString, const ModelEntry *> owners;
        for (const ModelEntry *entry : modelTable()) {
            const QString extension = QString(entry->presetFiles.extension).toLower();
            // An empty extension is not a clash; without this, two models that have none would be
            // reported as sharing it.
            if (extension.isEmpty())
                continue;
            // value gives a null pointer for an extension not seen so far, so the branch is taken
            // only when an earlier model holds it.
            if (const ModelEntry *other = owners.value(extension))
                QFAIL(qPrintable(QStringLiteral("%1 and %2 both save presets as .%3")
                                     .arg(QString(other->page), QString(entry->page), extension)));
            owners.insert(extension, entry);
        }
    }

    // The lookup ignores letter case but not blanks. Stripping them is the work of
    // productNameFromPort, so a caller with a raw name has to go through that first.
    void lookupDoesNotTrim()
    {
        QVERIFY(matchDesktopDevice(QStringLiteral("kantoplus")));
        QCOMPARE(matchDesktopDevice(QStringLiteral(" KANTO")), std::nullopt);
        QCOMPARE(matchDesktopDevice(QStringLiteral("KANTO ")), std::nullopt);
        QCOMPARE(matchDesktopDevice(QString()), std::nullopt);
    }
};

// The lookups need no application object, so none is created.
QTEST_APPLESS_MAIN(TestProductTable)
#include "test_product_table.moc"
