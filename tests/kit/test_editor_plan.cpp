#include "lib/desktop/pages/kit/editor_page.h"
#include "lib/desktop/pages/kit/number_field.h"
#include "tests/support/page_rig.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A page that shows nothing and keeps what the plan read, so the plan's options can be watched.
class PlanPage : public kit::EditorPage
{
public:
    PlanPage(MidiDeviceInfo device, DesktopFilterDevice entry, kit::EditorPlan plan)
        : kit::EditorPage(std::move(device), std::move(entry), std::move(plan))
    {
        start();
    }
    struct Reread {
        std::uint8_t region;
        std::uint32_t address;
        Bytes bytes;
    };
    std::vector<Bytes> decoded;
    std::vector<std::pair<std::size_t, Bytes>> applied;
    std::vector<Reread> reread;

protected:
    void _decode(const std::vector<Bytes> &blocks) override { decoded = blocks; }
    void _applyPolled(std::size_t block, const Bytes &bytes) override { applied.emplace_back(block, bytes); }
    bool _applyReread(std::uint8_t region, std::uint32_t address, const Bytes &bytes) override
    {
        reread.push_back({region, address, bytes});
        return true;
    }
    QWidget *_buildContent() override
    {
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        field = new kit::NumberField(QStringLiteral("Value"), {});
        layout->addWidget(field);
        other = new QPushButton(QStringLiteral("elsewhere"));
        layout->addWidget(other);
        return content;
    }

public:
    kit::NumberField *field = nullptr;
    QPushButton *other = nullptr;
};

struct PlanRig : PageRig {
    PlanRig() : PageRig(QStringLiteral("PLAN"), QStringLiteral("PLAN_1"), {{4, 0, {3, 1, 2, 3}}, {5, 0, patternImage(64, 3)}}) {}

    PlanPage *open(kit::EditorPlan plan)
    {
        auto *page = new PlanPage(env.infoOf(dev), DesktopFilterDevice{QStringLiteral("Plan"), {}}, std::move(plan));
        page->setPollInterval(std::chrono::hours(1));
        env.view().pushPage(page);
        env.view().resize(400, 300);
        env.view().show();
        waitUntil([page] { return !page->isLoading(); });
        return page;
    }
};

kit::EditorPlan twoBlocks()
{
    kit::EditorPlan plan;
    plan.windowSize = {400, 300};
    plan.loadReads = {kit::BlockRead(4, 0, 4), kit::BlockRead(5, 0, 8)};
    plan.pollBlocks = {kit::PollBlock(kit::BlockRead(4, 0, 4), true, 0), kit::PollBlock(kit::BlockRead(5, 0, 4), true, 1)};
    plan.pollBlocks[1].seedCount = 4;
    return plan;
}

} // namespace

class TestEditorPlan : public QObject
{
    Q_OBJECT

private slots:
    void aReadPlacedByAnEarlierOne()
    {
        PlanRig rig;
        kit::EditorPlan plan = twoBlocks();
        // The second read starts where byte 0 of the first says.
        plan.loadReads[1].after = [](const std::vector<Bytes> &earlier) {
            return kit::BlockRead(5, earlier[0][0], 2);
        };
        PlanPage *page = rig.open(plan);
        QCOMPARE(page->decoded.size(), std::size_t(2));
        QVERIFY(page->decoded[1] == rig.memory(5, 3, 2));
    }

    void theLoadFailureTextIsThePages()
    {
        PlanRig rig;
        kit::EditorPlan plan = twoBlocks();
        plan.readFailedText = QStringLiteral("Could not read the mixer");
        rig.dev->failRequest(SysexCodec::kRead, 4, 1);
        PlanPage *page = rig.open(plan);
        QCOMPARE(page->errorText().value_or(QString()), QStringLiteral("Could not read the mixer"));
        // Both reads were still issued, one after the other.
        QCOMPARE(rig.requests(SysexCodec::kRead).size(), std::size_t(2));
    }

    void imagesSeededFromPartOfALoadRead()
    {
        PlanRig rig;
        PlanPage *page = rig.open(twoBlocks());
        QVERIFY(page->cachedImage(1) == rig.memory(5, 0, 4));
        rig.pollOnce(page);
        QVERIFY(page->applied.empty()); // both blocks equal their images
        page->setImage(0, {9, 9, 9, 9});
        rig.pollOnce(page);
        QCOMPARE(page->applied.size(), std::size_t(1));
    }

    void aGoodWriteForgetsTheImage()
    {
        PlanRig rig;
        PlanPage *page = rig.open(twoBlocks());
        // The device answers the write by changing another byte of the block, as a device does.
        rig.dev->onWrite(4, 1, [&rig] { rig.dev->load(4, 3, {9}); });
        page->_write(4, 1, {5});
        rig.drain(page);
        QVERIFY(!page->cachedImage(0));
        rig.pollOnce(page);
        QVERIFY(!page->applied.empty()); // every image was forgotten: each block is applied once
        QCOMPARE(page->applied[0].first, std::size_t(0));
        QVERIFY((page->applied[0].second == Bytes{3, 5, 2, 9}));
    }

    // A refused write leaves the screen on what the device holds after the next poll: a polled block is applied
    // whatever it holds, a cell of a kept window is read again and handed to the page, anything else is not
    // read. "Write failed" shows once per write.
    void aFailedWriteIsFollowedByWhatTheDeviceHolds_data()
    {
        QTest::addColumn<bool>("forgetAfterWrite");
        QTest::addColumn<int>("region");
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("appliesBlock");
        QTest::addColumn<bool>("rereads");
        QTest::newRow("polled block") << true << 4 << 1 << 1 << true << false;
        QTest::newRow("polled block, images kept") << false << 4 << 2 << 2 << true << false;
        QTest::newRow("kept window") << true << 5 << 10 << 3 << false << true;
        QTest::newRow("kept window, images kept") << false << 5 << 60 << 4 << false << true;
        QTest::newRow("neither") << true << 3 << 0 << 1 << false << false;
    }
    void aFailedWriteIsFollowedByWhatTheDeviceHolds()
    {
        QFETCH(bool, forgetAfterWrite);
        QFETCH(int, region);
        QFETCH(int, address);
        QFETCH(int, count);
        QFETCH(bool, appliesBlock);
        QFETCH(bool, rereads);
        PlanRig rig;
        rig.dev->addRegion(3, 8);
        kit::EditorPlan plan = twoBlocks();
        plan.forgetImagesAfterWrite = forgetAfterWrite;
        plan.keptWindows = {kit::BlockRead(5, 0, 64)};
        PlanPage *page = rig.open(plan);
        QStringList toasts;
        connect(page, &kit::EditorPage::toastShown, this, [&](const QString &t) { toasts << t; });
        rig.dev->faults.failStatus = true;
        page->_write(std::uint8_t(region), std::uint32_t(address), Bytes(std::size_t(count), 0x7E));
        rig.drain(page);
        QCOMPARE(toasts, QStringList{QStringLiteral("Write failed")});
        rig.dev->clearRequests();
        rig.pollOnce(page);
        QCOMPARE(!page->applied.empty(), appliesBlock);
        if (appliesBlock)
            QVERIFY(page->applied.front().second == rig.memory(4, 0, 4));
        QCOMPARE(page->reread.size(), std::size_t(rereads ? 1 : 0));
        if (rereads) {
            QCOMPARE(int(page->reread[0].region), region);
            QCOMPARE(int(page->reread[0].address), address);
            QVERIFY(page->reread[0].bytes == rig.memory(std::uint8_t(region), std::uint32_t(address), std::uint32_t(count)));
        }
        // Read again once: the next poll reads the polled blocks only.
        rig.dev->clearRequests();
        rig.pollOnce(page);
        QCOMPARE(rig.requests(SysexCodec::kRead).size(), std::size_t(2));
        QCOMPARE(page->reread.size(), std::size_t(rereads ? 1 : 0));
        QCOMPARE(toasts.size(), 1);
    }

    // A cell read again waits for a tick when its read gives nothing, and when a write went out meanwhile.
    void aRereadThatFailsOrRacesAWriteWaits()
    {
        PlanRig rig;
        kit::EditorPlan plan = twoBlocks();
        plan.keptWindows = {kit::BlockRead(5, 0, 64)};
        PlanPage *page = rig.open(plan);
        rig.dev->failRequest(SysexCodec::kWrite, 5);
        page->_write(5, 20, {1});
        rig.drain(page);
        rig.dev->failRequest(SysexCodec::kRead, 5);
        rig.pollOnce(page);
        QVERIFY(page->reread.empty());
        // The read again waits for its reply until a write has been issued.
        rig.dev->faults.holdAll = true;
        page->_poll();
        rig.waitUntil([&rig] { return rig.env.midi().held(rig.dev) == 1; });
        page->_write(5, 40, {2});
        rig.dev->faults.holdAll = false;
        rig.env.midi().release(rig.dev);
        rig.waitUntil([page] { return !page->isPolling(); });
        rig.drain(page);
        QVERIFY(page->reread.empty());
        rig.pollOnce(page);
        QCOMPARE(page->reread.size(), std::size_t(1));
        QVERIFY(page->reread[0].bytes == rig.memory(5, 20, 1));
    }

    // Images kept across writes take the written bytes: a device that goes back to the bytes read before is
    // shown going back.
    void keptImagesTakeTheWrittenBytes()
    {
        PlanRig rig;
        kit::EditorPlan plan = twoBlocks();
        plan.forgetImagesAfterWrite = false;
        PlanPage *page = rig.open(plan);
        page->_write(4, 1, {5, 6});
        rig.drain(page);
        QVERIFY((page->cachedImage(0) == Bytes{3, 5, 6, 3}));
        rig.pollOnce(page);
        QVERIFY(page->applied.empty()); // the device holds what was written
        rig.dev->load(4, 1, {1, 2});
        rig.pollOnce(page);
        QCOMPARE(page->applied.size(), std::size_t(1));
        QVERIFY((page->applied[0].second == Bytes{3, 1, 2, 3}));
    }

    // A malformed reply to a poll read is a read that gave nothing: the poll goes on where the plan says.
    void aMalformedPollReplyIsAnEmptyRead()
    {
        PlanRig rig;
        kit::EditorPlan plan = twoBlocks();
        plan.pollBlocks[0].nextAfterEmpty = true;
        PlanPage *page = rig.open(plan);
        rig.dev->load(5, 0, {9});
        rig.dev->malformRead({SimDevice::MalformedRead::ShortByOne, 4});
        rig.pollOnce(page);
        QCOMPARE(page->applied.size(), std::size_t(1));
        QCOMPARE(page->applied[0].first, std::size_t(1));
    }

    void anEmptyReadEndsTheTickUnlessThePollGoesOn()
    {
        for (const bool goOn : {false, true}) {
            PlanRig rig;
            kit::EditorPlan plan = twoBlocks();
            plan.pollBlocks[0].nextAfterEmpty = goOn;
            plan.pollBlocks[1].keepsImage = false;
            PlanPage *page = rig.open(plan);
            rig.dev->failRequest(SysexCodec::kRead, 4, 1);
            rig.pollOnce(page);
            QCOMPARE(page->applied.size(), std::size_t(goOn ? 1 : 0));
        }
    }

    void reloadReadsAgain()
    {
        PlanRig rig;
        PlanPage *page = rig.open(twoBlocks());
        rig.dev->load(4, 0, {7});
        rig.dev->clearRequests();
        page->_reload();
        QVERIFY(page->isLoading());
        rig.waitUntil([page] { return !page->isLoading(); });
        QCOMPARE(rig.requests(SysexCodec::kRead).size(), std::size_t(2));
        QCOMPARE(page->decoded[0][0], 7);
        QVERIFY(page->isPollRunning());
    }

    void aClosingWriteGoesOutEvenBehindQueuedRequests()
    {
        PlanRig rig;
        PlanPage *page = rig.open(twoBlocks());
        rig.dev->faults.holdAll = true;
        page->_poll();
        rig.waitUntil([&rig] { return rig.env.midi().held(rig.dev) == 1; }); // a read waits for its reply
        page->writeOnClose(4, 2, {0x55});
        rig.close();
        QTRY_COMPARE(rig.memory(4, 2, 1), Bytes{0x55});
    }

    void aTapOutsideCommitsTheFocusedField()
    {
        PlanRig rig;
        PlanPage *page = rig.open(twoBlocks());
        std::vector<std::int64_t> changes;
        std::vector<std::int64_t> commits;
        connect(page->field, &kit::NumberField::changed, [&](std::int64_t v) { changes.push_back(v); });
        connect(page->field, &kit::NumberField::committed, [&](std::int64_t v) { commits.push_back(v); });
        page->field->show(40, 0, 127);
        page->window()->activateWindow();
        page->field->box()->setFocus();
        QTRY_VERIFY(page->field->box()->hasFocus());
        page->field->box()->setText(QStringLiteral("50"));
        QTest::mouseClick(page->other, Qt::LeftButton);
        QCOMPARE(changes, (std::vector<std::int64_t>{50}));
        // One focus loss, one commit (the application-wide watch does not see it a second time).
        QCOMPARE(commits, (std::vector<std::int64_t>{50}));
        // Typed then stepped: the typed number commits, then the step from it.
        page->field->box()->setFocus();
        page->field->box()->setText(QStringLiteral("20"));
        QTest::mouseClick(page->field->downButton(), Qt::LeftButton);
        QCOMPARE(changes, (std::vector<std::int64_t>{50, 20, 19}));
        QCOMPARE(page->field->box()->text(), QStringLiteral("19"));
    }

    void busyDisablesOnlyTheActions()
    {
        PlanRig rig;
        PlanPage *page = rig.open(twoBlocks());
        page->registerAction(page->other);
        page->setBusy(true);
        QVERIFY(!page->other->isEnabled());
        QVERIFY(page->field->isEnabled());
        rig.dev->clearRequests();
        page->_poll();
        settle(20);
        QVERIFY(rig.requests(SysexCodec::kRead).empty());
        page->setBusy(false);
        QVERIFY(page->other->isEnabled());
    }
};

QTEST_MAIN(TestEditorPlan)
#include "test_editor_plan.moc"
