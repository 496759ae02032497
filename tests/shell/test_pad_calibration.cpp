#include "lib/core/usb/midi_transport.h"
#include "lib/core/usb/sysex_codec.h"
#include "lib/core/usb/usb_connect.h"
#include "lib/desktop/model_table.h"
#include "lib/desktop/widgets/overlay_dialog.h"
#include "lib/desktop/widgets/pad_calibration.h"
#include "tests/support/run_task.h"
#include "tests/support/test_env.h"
#include "tests/support/wheel.h"

#include <QComboBox>
#include <QList>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <numeric>

namespace {

// The model table's entry of a page.
const ModelEntry &modelOf(const char *page)
{
    for (const ModelEntry *model : modelTable()) {
        if (model->page == QLatin1StringView(page))
            return *model;
    }
    qFatal("no model entry for %s", page);
}

const PadCalibrationConfig &kTavex25 = *modelOf("Tavex25DesktopPage").calibration;

QComboBox *levelOf(QWidget *dialog, int pad)
{
    for (QComboBox *box : dialog->findChildren<QComboBox *>(QStringLiteral("padLevel"))) {
        if (box->property("pad").toInt() == pad)
            return box;
    }
    return nullptr;
}

// Picks an entry the way a user does: the list opens and the entry is activated.
void choose(QComboBox *box, int index)
{
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// The pad labels row by row from the top left, as the user reads the grid.
QStringList labelsOnScreen(QWidget *dialog)
{
    QList<QWidget *> tiles = dialog->findChildren<QWidget *>(QStringLiteral("padTile"));
    std::sort(tiles.begin(), tiles.end(), [](QWidget *a, QWidget *b) {
        const QPoint pa = a->mapTo(a->window(), QPoint()), pb = b->mapTo(b->window(), QPoint());
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    QStringList labels;
    for (QWidget *tile : tiles)
        labels.append(tile->findChild<QLabel *>(QStringLiteral("padLabel"))->text());
    return labels;
}

// A page as the editor pages are: it owns the device link that the dialog borrows, and sits inside a
// window that outlives it.
class LinkOwner : public QWidget
{
public:
    LinkOwner(const MidiDeviceInfo &device, QWidget *window) : QWidget(window), usb(&transport)
    {
        runTask(transport.connect(device));
    }

    MidiTransport transport;
    UsbConnect usb;
};

} // namespace

Q_DECLARE_METATYPE(const PadCalibrationConfig *)

class TestPadCalibration : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnv> env;
    SimDevice *device = nullptr;
    std::unique_ptr<MidiTransport> transport;
    std::unique_ptr<UsbConnect> usb;
    std::unique_ptr<QWidget> page;

    PadCalibrationDialog *openDialog(PadCalibrationConfig config)
    {
        OverlayDialog *dialog = showPadCalibration(page.get(), usb.get(), std::move(config));
        auto *content = dialog->findChild<PadCalibrationDialog *>();
        QSignalSpy loaded(content, &PadCalibrationDialog::loaded);
        if (!loaded.wait(3000))
            return nullptr;
        return content;
    }

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        device = env->midi().addDevice(QStringLiteral("TAVEX25 PRIVATE"), QStringLiteral("TAVEX25_5"));
        device->addRegion(3, 256);
        transport = std::make_unique<MidiTransport>();
        usb = std::make_unique<UsbConnect>(transport.get());
        runTask(transport->connect(env->infoOf(device)));
        page = std::make_unique<QWidget>();
        page->resize(900, 700);
        page->show();
    }

    void cleanup()
    {
        page.reset();
        settle();
        usb.reset();
        transport.reset();
        env.reset();
    }

    void levelsFromStoredValues()
    {
        // Pads 0..3 at 8, 18, 28, 38: 300, 50, 0 and 0xFFFF.
        QVERIFY(device->load(3, 8, {0x2C, 0x01}));
        QVERIFY(device->load(3, 18, {0x32, 0x00}));
        QVERIFY(device->load(3, 28, {0x00, 0x00}));
        QVERIFY(device->load(3, 38, {0xFF, 0xFF}));
        QVERIFY(device->load(3, 48, {0xEE, 0x02})); // 750
        PadCalibrationDialog *dialog = openDialog(kTavex25);
        QVERIFY(dialog);
        QCOMPARE(levelOf(dialog, 0)->currentIndex(), 2);
        QCOMPARE(levelOf(dialog, 0)->currentText(), QStringLiteral("Level 3"));
        QCOMPARE(levelOf(dialog, 1)->currentIndex(), 0);
        QCOMPARE(levelOf(dialog, 2)->currentIndex(), 0);
        QCOMPARE(levelOf(dialog, 3)->currentIndex(), 7);
        QCOMPARE(levelOf(dialog, 4)->currentIndex(), 7);
        QCOMPARE(dialog->findChildren<QComboBox *>(QStringLiteral("padLevel")).size(), 8);
        // One read of the whole block: 8 pads × 10 bytes from address 8 of region 3.
        const auto &read = device->requests().back();
        QCOMPARE(read.command, SysexCodec::kRead);
        QCOMPARE(read.region, 3);
        QCOMPARE(read.address, 8u);
        QCOMPARE(read.count, 80u);
        QCOMPARE(dialog->width(), 4 * 96 + 3 * 12);
    }

    void levelChangeWritesAndCommits()
    {
        PadCalibrationDialog *dialog = openDialog(kTavex25);
        QVERIFY(dialog);
        device->clearRequests();
        QSignalSpy written(dialog, &PadCalibrationDialog::levelWritten);
        choose(levelOf(dialog, 3), 4);
        QVERIFY(written.wait(3000));
        QCOMPARE(written.first().at(2).toBool(), true);
        QCOMPARE(device->requests().size(), std::size_t(2));
        const auto &write = device->requests()[0];
        QCOMPARE(write.command, SysexCodec::kWrite);
        QCOMPARE(write.region, 3);
        QCOMPARE(write.address, 38u);
        QVERIFY(write.data == (Bytes{0xC2, 0x01}));
        QCOMPARE(device->commits(3), 1);
        QVERIFY(*device->memory(3, 38, 2) == (Bytes{0xC2, 0x01}));
        auto *status = dialog->findChild<QLabel *>(QStringLiteral("errorText"));
        for (QLabel *label : dialog->findChildren<QLabel *>()) {
            if (label->accessibleName() == QLatin1String("writeStatus"))
                status = label;
        }
        QVERIFY(status && !status->isVisible());
    }

    void wheelOverALevelWritesNothing()
    {
        PadCalibrationDialog *dialog = openDialog(kTavex25);
        QVERIFY(dialog);
        device->clearRequests();
        QComboBox *box = levelOf(dialog, 2);
        const int before = box->currentIndex();
        turnWheel(box, 2);
        QTest::qWait(50);
        QCOMPARE(box->currentIndex(), before);
        QVERIFY(device->requests().empty());
    }

    void quickChangesKeepTheirOrder()
    {
        PadCalibrationDialog *dialog = openDialog(kTavex25);
        QVERIFY(dialog);
        device->clearRequests();
        QSignalSpy written(dialog, &PadCalibrationDialog::levelWritten);
        choose(levelOf(dialog, 0), 1);
        choose(levelOf(dialog, 5), 6);
        QVERIFY(QTest::qWaitFor([&written] { return written.count() == 2; }, 3000));
        const auto &r = device->requests();
        QCOMPARE(r.size(), std::size_t(4));
        QCOMPARE(r[0].address, 8u);
        QVERIFY(r[0].data == (Bytes{150, 0}));
        QCOMPARE(r[1].count, 0u); // commit
        QCOMPARE(r[2].address, 58u);
        QVERIFY(r[2].data == (Bytes{0x8A, 0x02})); // 650
        QCOMPARE(r[3].count, 0u);
    }

    void failedWriteIsShown()
    {
        PadCalibrationDialog *dialog = openDialog(kTavex25);
        QVERIFY(dialog);
        device->faults.failStatus = true;
        QSignalSpy written(dialog, &PadCalibrationDialog::levelWritten);
        choose(levelOf(dialog, 2), 3);
        QVERIFY(written.wait(3000));
        QCOMPARE(written.first().at(2).toBool(), false);
        QLabel *status = nullptr;
        for (QLabel *label : dialog->findChildren<QLabel *>()) {
            if (label->accessibleName() == QLatin1String("writeStatus"))
                status = label;
        }
        QVERIFY(status);
        QVERIFY(status->isVisible());
        QCOMPARE(status->text(), QStringLiteral("Write failed"));
        // The chosen level stays shown, and the commit still went out.
        QCOMPARE(levelOf(dialog, 2)->currentIndex(), 3);
        QCOMPARE(device->commits(3), 1);
    }

    void readFailure()
    {
        PadCalibrationConfig config = kTavex25;
        config.baseAddr = 250; // past the end of the region: the device refuses the read
        PadCalibrationDialog *dialog = openDialog(config);
        QVERIFY(dialog);
        QVERIFY(!dialog->levels());
        bool shown = false;
        for (QLabel *label : dialog->findChildren<QLabel *>())
            shown = shown || (label->isVisible() && label->text() == QStringLiteral("Failed to read calibration data"));
        QVERIFY(shown);
        QVERIFY(dialog->findChildren<QComboBox *>().isEmpty());
    }

    void modelsConfigs_data()
    {
        QTest::addColumn<const PadCalibrationConfig *>("config");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("padCount");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QList<int>>("order");
        QTest::addColumn<int>("baseAddr");
        const QList<int> inOrder{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
        const QList<int> bottomUp{12, 13, 14, 15, 8, 9, 10, 11, 4, 5, 6, 7, 0, 1, 2, 3};
        const auto row = [&](const char *pageClass, const char *name, int padCount, int rows, int columns,
                             const QList<int> &order, int baseAddr) {
            QTest::newRow(pageClass) << modelOf(pageClass).calibration << name << padCount << rows << columns
                                     << order << baseAddr;
        };
        row("Tavex25DesktopPage", "TAVEX25", 8, 2, 4, inOrder.first(8), 8);
        row("Tavex25IIDesktopPage", "TAVEX25_II", 16, 2, 8, inOrder, 8);
        row("Tavex37DesktopPage", "TAVEX37", 16, 2, 8, inOrder, 8);
        row("ZemraPadDesktopPage", "ZEMRA_PAD", 16, 4, 4, bottomUp, 0);
        row("ZemraPadMinDesktopPage", "TAVEX_PAD_POCKET", 16, 4, 4, bottomUp, 0);
        row("LumoPadMinDesktopPage", "TAVEX_PAD_POCKET", 16, 4, 4, bottomUp, 0);
    }

    // Each model's layout as it is, and the dialog reading and laying out the pads by it.
    void modelsConfigs()
    {
        QFETCH(const PadCalibrationConfig *, config);
        QVERIFY(config);
        QFETCH(QString, name);
        QFETCH(int, padCount);
        QFETCH(int, rows);
        QFETCH(int, columns);
        QFETCH(QList<int>, order);
        QFETCH(int, baseAddr);
        QCOMPARE(QString(config->name), name);
        QCOMPARE(config->padCount, padCount);
        QCOMPARE(config->rows, rows);
        QCOMPARE(config->columns, columns);
        QCOMPARE(QList<int>(config->order.begin(), config->order.end()), order);
        QCOMPARE(config->baseAddr, std::uint32_t(baseAddr));
        QCOMPARE(config->levelCount, 8);
        QCOMPARE(config->levelOffset, 50);
        QCOMPARE(config->levelStep, 100);

        PadCalibrationDialog *dialog = openDialog(*config);
        QVERIFY(dialog);
        const auto &read = device->requests().back();
        QCOMPARE(read.address, std::uint32_t(baseAddr));
        QCOMPARE(read.count, std::uint32_t(padCount * 10));
        QCOMPARE(dialog->width(), columns * 96 + (columns - 1) * 12);
        QStringList expected;
        for (int pad : order)
            expected.append(QStringLiteral("PAD %1").arg(pad + 1));
        QCOMPARE(labelsOnScreen(dialog), expected);
    }

    // Every model's layout in the table, those added later included, is one the dialog can lay out: each pad
    // once in a full grid, levels as the device stores them. The pocket controllers share one layout.
    void everyModelsLayout()
    {
        for (const ModelEntry *model : modelTable()) {
            const PadCalibrationConfig *config = model->calibration;
            if (!config)
                continue;
            const QByteArray pageClass = QString(model->page).toLatin1();
            QVERIFY2(config->padCount > 0 && config->rows * config->columns == config->padCount, pageClass);
            QList<int> pads(config->order.begin(), config->order.end());
            std::sort(pads.begin(), pads.end());
            QList<int> each(config->padCount);
            std::iota(each.begin(), each.end(), 0);
            QVERIFY2(pads == each, pageClass);
            QVERIFY2(config->levelCount == 8 && config->levelOffset == 50 && config->levelStep == 100, pageClass);
        }
        QCOMPARE(modelOf("ZemraPadMinDesktopPage").calibration, modelOf("LumoPadMinDesktopPage").calibration);
    }

    // The page goes while a level write is on its way: the dialog sends nothing more over the page's
    // link and reports nothing.
    void pageClosedDuringWrite()
    {
        auto owner = std::make_unique<LinkOwner>(env->infoOf(device), page.get());
        OverlayDialog *overlay = showPadCalibration(owner.get(), &owner->usb, kTavex25);
        QSignalSpy finished(overlay, &OverlayDialog::finished);
        auto *dialog = overlay->findChild<PadCalibrationDialog *>();
        QSignalSpy loaded(dialog, &PadCalibrationDialog::loaded);
        QVERIFY(loaded.wait(3000));
        QSignalSpy written(dialog, &PadCalibrationDialog::levelWritten);
        device->clearRequests();
        device->faults.holdAll = true;
        choose(levelOf(dialog, 1), 5);
        QVERIFY(QTest::qWaitFor([this] { return env->midi().held(device) == 1; }, 3000));
        owner.reset();
        // The device answers the write once the page has gone.
        device->faults.holdAll = false;
        env->midi().release(device);
        settle();
        QCOMPARE(device->requests().size(), std::size_t(1));
        QCOMPARE(written.count(), 0);
        QCOMPARE(device->commits(3), 0);
        QCOMPARE(finished.count(), 1); // the dialog closed with its page
    }

    void closeButtonAndTapOutside()
    {
        OverlayDialog *overlay = showPadCalibration(page.get(), usb.get(), kTavex25);
        QPointer<OverlayDialog> guard(overlay);
        auto *close = overlay->findChild<QWidget *>(QStringLiteral("closeButton"));
        QVERIFY(close);
        QSignalSpy finished(overlay, &OverlayDialog::finished);
        QTest::mouseClick(close, Qt::LeftButton);
        QCOMPARE(finished.count(), 1);
        OverlayDialog *second = showPadCalibration(page.get(), usb.get(), kTavex25);
        QSignalSpy finished2(second, &OverlayDialog::finished);
        QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(finished2.count(), 1);
        settle(50); // the reads of the closed dialogs finish and are ignored
    }
};

QTEST_MAIN(TestPadCalibration)
#include "test_pad_calibration.moc"
