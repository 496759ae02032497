/*
 * Exercises the options of an editor plan through a bare page on a simulated device: the reads of
 * a load, the comparison of polled bytes with cached images, and the effect of writes, reloads,
 * closing and the busy state. Opening a page waits until its load has ended; the tests then change
 * the device's memory or make a request fail, and start poll ticks by hand. The page records what
 * it was given to decode and apply, and the tests compare that with the device's memory and its
 * request log.
 */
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
        // Called here and not in the base constructor: by now virtual calls reach this class's
        // overrides and the default member initialisers have run, so they cannot reset the field
        // and button pointers to null afterwards.
        start();
    }
    std::vector<Bytes> decoded;
    // Block index and bytes of each polled block handed over, in order. It is not cleared between
    // ticks, so its size is a total since the page was made.
    std::vector<std::pair<std::size_t, Bytes>> applied;

protected:
    void _decode(const std::vector<Bytes> &blocks) override { decoded = blocks; }
    void _applyPolled(std::size_t block, const Bytes &bytes) override { applied.emplace_back(block, bytes); }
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
    // The tests rely on these bytes: the leading 3 of block 4 serves as an offset into block 5,
    // and the rest of block 4 shows which bytes a write changed.
    PlanRig() : PageRig(QStringLiteral("PLAN"), QStringLiteral("PLAN_1"), {{4, 0, {3, 1, 2, 3}}, {5, 0, patternImage(64, 3)}}) {}

    PlanPage *open(kit::EditorPlan plan)
    {
        auto *page = new PlanPage(env.infoOf(dev), DesktopFilterDevice{QStringLiteral("Plan"), {}}, std::move(plan));
        // An hour keeps the timer from firing within a test, so the explicit _poll calls alone
        // produce ticks and the counts of requests and applied blocks stay exact.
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
    // The load reads 8 bytes of block 5 but a tick reads only 4, so the image is cut to the first
    // 4. An image of all 8 could not equal a polled reply.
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
            // Byte 0 of block 4 is 3, so this reads two bytes from offset 3 in place of the 8
            // bytes from offset 0 that the plan listed.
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
        // Set before the page is opened, because the load starts in the page's constructor.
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
        page->_poll();
        rig.waitUntil([page] { return !page->isPolling(); });
        QVERIFY(page->applied.empty()); // both blocks equal their images
        // The device still holds 3, 1, 2, 3, so block 0 now differs from its image while block 1
        // still matches; the next tick therefore applies exactly one block.
        page->setImage(0, {9, 9, 9, 9});
        page->_poll();
        rig.waitUntil([page] { return !page->isPolling(); });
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
        page->_poll();
        rig.waitUntil([page] { return !page->isPolling(); });
        QVERIFY(!page->applied.empty()); // every image was forgotten: each block is applied once
        QCOMPARE(page->applied[0].first, std::size_t(0));
        // Block 4 began as 3, 1, 2, 3. The page's write put 5 at offset 1 and the device's own
        // change put 9 at offset 3, which only a fresh read can reveal.
        QVERIFY((page->applied[0].second == Bytes{3, 5, 2, 9}));
    }

    void anEmptyReadEndsTheTickUnlessThePollGoesOn()
    {
        for (const bool goOn : {false, true}) {
            PlanRig rig;
            kit::EditorPlan plan = twoBlocks();
            plan.pollBlocks[0].nextAfterEmpty = goOn;
            // Without an image block 1 is applied whenever it is read, even if unchanged. The
            // count thus tells whether the tick went on after block 0's failed read: 1 if it did,
            // 0 if it stopped there.
            plan.pollBlocks[1].keepsImage = false;
            PlanPage *page = rig.open(plan);
            rig.dev->failRequest(SysexCodec::kRead, 4, 1);
            page->_poll();
            rig.waitUntil([page] { return !page->isPolling(); });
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
        // Loading must be flagged before _reload returns, or the wait below would end at once and
        // the old data would be checked.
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
        // The slow answer keeps the poll's read outstanding while the closing write is queued and
        // the page is closed.
        rig.dev->faults.delayMs = 200;
        page->_poll(); // a read waits in the queue
        page->writeOnClose(4, 2, {0x55});
        rig.close();
        settle(300);
        QCOMPARE(rig.memory(4, 2, 1), Bytes{0x55});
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
        // Window activation can take a moment, and without real focus the click below would cause
        // no focus loss and so no commit.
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
        // Clicking the down button first takes focus from the field, which commits the typed 20;
        // the step then starts from 20 and gives 19. Stepping from the earlier 50 would give 49.
        QCOMPARE(changes, (std::vector<std::int64_t>{50, 20, 19}));
        QCOMPARE(page->field->box()->text(), QStringLiteral("19"));
    }

    void busyDisablesOnlyTheActions()
    {
        PlanRig rig;
        PlanPage *page = rig.open(twoBlocks());
        // Registration is what ties the button to the busy state; the number field is not
        // registered and stays enabled.
        page->registerAction(page->other);
        page->setBusy(true);
        QVERIFY(!page->other->isEnabled());
        QVERIFY(page->field->isEnabled());
        rig.dev->clearRequests();
        page->_poll();
        // Leaves time for a wrongly sent read to reach the device, so that the empty request log
        // means the busy page skipped the tick.
        settle(20);
        QVERIFY(rig.requests(SysexCodec::kRead).empty());
        page->setBusy(false);
        QVERIFY(page->other->isEnabled());
    }
};

QTEST_MAIN(TestEditorPlan)
#include "test_editor_plan.moc"
