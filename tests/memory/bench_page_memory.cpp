#include "lib/core/devices/tavex37/tavex37_data.h"
#include "lib/core/devices/zemra_pad/zemra_pad_data.h"
#include "lib/core/platform/asset_loader.h"
#include "lib/desktop/pages/families/foot_controllers/foot_bank_editor.h"
#include "lib/desktop/pages/kanto_plus/kanto_plus_desktop_page.h"
#include "lib/desktop/pages/tavex37/tavex37_desktop_page.h"
#include "lib/desktop/pages/zemra_pad/zemra_pad_desktop_page.h"
#include "lib/desktop/theme.h"
#include "lib/generated/l10n.h"
#include "tests/support/page_rig.h"

#include <QApplication>
#include <QFile>
#include <QTest>

#include <cstdio>
#include <functional>
#include <memory>

#include <malloc.h>

namespace {

// The process's anonymous resident memory in KiB (heap and the like, no mapped files).
long rssAnonKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("RssAnon:"))
            return line.mid(8).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// What the heap holds in use, in KiB: unlike the resident figure it does not move in the heap's own steps.
long heapInUseKiB()
{
    return static_cast<long>(mallinfo2().uordblks / 1024);
}

struct Subject {
    std::function<std::unique_ptr<PageRig>()> rig;
    std::function<kit::EditorPage *(PageRig &)> open;
};

Subject subject(const QString &name)
{
    if (name == QLatin1String("zemrapad")) {
        return {[] {
                    return std::make_unique<PageRig>(
                        QStringLiteral("ZEMRA-PAD"), QStringLiteral("ZEMRA-PAD_2"),
                        std::vector<RigRegion>{{4, 0, {120, 0, 50, 4, 0, 0, 2, 0, 1, 1, 0, 0}},
                                               {5, 0, patternImage(ZemraPadUsrListData::kSize, 1, 4)}});
                },
                [](PageRig &rig) -> kit::EditorPage * {
                    return rig.open<ZemraPadDesktopPage>(QStringLiteral("ZEMRA-PAD"), QStringLiteral("zemra_pad.svg"));
                }};
    }
    if (name == QLatin1String("tavex37")) {
        return {[] {
                    Bytes glob(Tavex37GlobData::kSize, 0);
                    glob[0] = 3;
                    return std::make_unique<PageRig>(
                        QStringLiteral("TAVEX-37 PRO"), QStringLiteral("TAVEX-37 PRO_3"),
                        std::vector<RigRegion>{{4, 0, glob}, {5, 0, patternImage(Tavex37UsrData::kSize, 1, 256)}});
                },
                [](PageRig &rig) -> kit::EditorPage * {
                    return rig.open<Tavex37DesktopPage>(QStringLiteral("TAVEX-37 PRO"), QStringLiteral("tavex37.svg"));
                }};
    }
    return {[] {
                Bytes image = patternImage(KtpLayout::kImageSize, 1);
                image[KtpLayout::kMode] = 3;
                image[KtpLayout::kAdvGroup] = 0;
                return std::make_unique<FootRig>(QStringLiteral("KantoPlus PRIVATE"), QStringLiteral("KantoPlus_12"), image);
            },
            [](PageRig &rig) -> kit::EditorPage * {
                return rig.open<KantoPlusDesktopPage>(QStringLiteral("KantoPlus"), QStringLiteral("kanto_plus.svg"));
            }};
}

} // namespace

// Opens and closes a page over and over against the in-process simulated device and reads the anonymous
// resident memory after each close: once warm, a closed page must give back what it took.
class BenchPageMemory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        localizeApplication();
        AssetLoader::setRoot(QStringLiteral(VELORAN_SOURCE_DIR));
        // The application's palette and style sheet, as the pages meet them in the program.
        theme::apply(*qApp);
    }

    void levelsOff_data()
    {
        QTest::addColumn<QString>("page");
        QTest::newRow("ZemraPad") << QStringLiteral("zemrapad");
        QTest::newRow("Tavex37") << QStringLiteral("tavex37");
        QTest::newRow("KantoPlus") << QStringLiteral("kantoplus");
    }

    void levelsOff()
    {
        QFETCH(QString, page);
        const int cycles = qEnvironmentVariableIntValue("VELORAN_MEMORY_CYCLES") > 0
                               ? qEnvironmentVariableIntValue("VELORAN_MEMORY_CYCLES")
                               : 200;
        const int warm = cycles / 4;
        const Subject s = subject(page);
        const std::unique_ptr<PageRig> rig = s.rig();
        long atWarm = 0;
        long first = 0;
        for (int cycle = 1; cycle <= cycles; ++cycle) {
            kit::EditorPage *opened = s.open(*rig);
            QVERIFY(opened && !opened->isLoading());
            settle(5);
            rig->close();
            settle();
            // The rig's own records of every exchange would grow with the loop: the figure is the program's.
            rig->dev->clearRequests();
            rig->platform.calls.clear();
            rig->env.midi().clearSent();
            const long rss = rssAnonKiB();
            if (cycle == 1)
                first = rss;
            if (cycle == warm)
                atWarm = rss;
            if (cycle == 1 || cycle % 10 == 0)
                std::printf("bench page_memory %s: cycle %d RssAnon %ld KiB, heap in use %ld KiB\n", qPrintable(page),
                            cycle, rss, heapInUseKiB());
        }
        const long last = rssAnonKiB();
        std::printf("bench page_memory %s: first close %ld KiB, cycle %d %ld KiB, cycle %d %ld KiB (%+ld KiB)\n",
                    qPrintable(page), first, warm, atWarm, cycles, last, last - atWarm);
        std::fflush(stdout);
        // Cycles 50 to 200 add under 1 MB.
        QVERIFY2(last - atWarm < 1024, qPrintable(QStringLiteral("grew %1 KiB").arg(last - atWarm)));
    }
};

QTEST_MAIN(BenchPageMemory)
#include "bench_page_memory.moc"
