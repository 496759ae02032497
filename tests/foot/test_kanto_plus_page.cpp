/*
 * Tests KantoPlusDesktopPage against a simulated device that holds its settings as one flat byte
 * image. A test builds an image, usually with plusImage, opens the page on a FootRig, and then
 * acts through the page's widgets or runs its poll, import and export tasks. What it checks is the
 * traffic and memory on the device side and the model and widgets on the page side. The order of
 * calls matters: pending edits are drained before writes are inspected, and requests are cleared
 * after loading wherever only the later traffic should count. Functions ending in _data supply the
 * rows for the test of the same name.
 */
#include "engine/method_channel.h"
#include "engine/platform_channels.h"
#include "lib/core/devices/kanto_plus/kanto_plus_data.h"
#include "lib/core/platform/file_chooser.h"
#include "lib/desktop/pages/families/foot_controllers/foot_bank_editor.h"
#include "lib/desktop/pages/families/foot_controllers/foot_slot_card.h"
#include "lib/desktop/pages/kanto_plus/kanto_plus_desktop_page.h"
#include "lib/desktop/pages/kanto_plus/kanto_plus_editors.h"
#include "lib/desktop/pages/kit/kit_widgets.h"
#include "lib/generated/l10n.h"
#include "tests/support/dialog_focus.h"
#include "tests/support/page_rig.h"
#include "tests/support/refused_edits.h"
#include "tests/support/page_widgets.h"
#include "tests/support/scripted_chooser.h"
#include "tests/support/stuck_fifo.h"

#include <QCborArray>
#include <QCborMap>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>

using foot_controllers::BankEditor;
using Page = KantoPlusDesktopPage;
using Edit = std::function<void(Page *)>;
using Writes = std::vector<std::pair<std::uint32_t, Bytes>>;
using Expect = std::function<Writes(Page *)>;
// Qt Test keeps the cells of a data table as metatypes, so both function types must be declared
// before addColumn and QFETCH use them. The macro has to stand at global scope, which is why it
// comes before the anonymous namespace.
Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(Expect)

namespace {

const QString kPort = QStringLiteral("KantoPlus PRIVATE");

// A KantoPlus image with every byte below 128 and the device's choices at their first values.
Bytes plusImage()
{
    // The pattern fills the bytes that are not set below, so a field loaded from or exported to
    // the wrong place shows up as a difference when whole images are compared.
    Bytes image = patternImage(KtpLayout::kImageSize, 7);
    // Starting values matter to the edit rows: they pick mode 11, interface 1 and channel 15, all
    // different from what is stored here, so each pick is a real change.
    image[KtpLayout::kMode] = 2;
    image[KtpLayout::kInterface] = 0;
    image[KtpLayout::kSendChannel] = 3;
    // Everything from the group limits to the end starts at zero: limits, current groups and
    // pages, and the on/off settings. A single click on a toggle there therefore writes 1.
    for (std::uint32_t a = KtpLayout::kMaxGroups; a < KtpLayout::kImageSize; ++a)
        image[a] = 0;
    // Sixteen pedal codes of five bytes each, the enabled flag first. The first three are on,
    // which leaves the tap editor room to add a fourth.
    for (int k = 0; k < 16; ++k)
        image[KtpLayout::kPedal + 5 * std::uint32_t(k)] = k < 3 ? 1 : 0;
    for (int g = 0; g < 8; ++g) {
        for (int s = 0; s < 4; ++s) {
            const std::uint32_t r = KtpLayout::adv(g, s);
            image[r] = 1;
            // The 32 codes are two banks of 16, so j % 16 < 2 switches on codes 0 and 1 of the
            // first bank and 16 and 17 of the second. Tests rely on this count of two rows per
            // bank.
            for (int j = 0; j < 32; ++j)
                image[r + 1 + 5 * std::uint32_t(j)] = (j % 16) < 2 ? 1 : 0;
        }
    }
    for (int g = 0; g < 6; ++g) {
        for (int k = 0; k < 4; ++k) {
            // A mix record starts with its function byte. Offsets 2 and 3 hold the two modifiers
            // of the key combination, and the codes begin at offset 6, again five bytes apart with
            // the enabled flag first. No mix code is enabled at the start.
            const std::uint32_t r = KtpLayout::mix(g, k);
            image[r] = 0;
            image[r + 2] = 0;
            image[r + 3] = 0;
            for (int j = 0; j < 32; ++j)
                image[r + 6 + 5 * std::uint32_t(j)] = 0;
        }
    }
    for (int p = 0; p < 6; ++p) {
        for (int k = 0; k < 4; ++k) {
            // Both modifiers of a key are cleared, as two equal modifiers other than null are
            // refused. The key byte at index 2 keeps its pattern value.
            image[KtpLayout::key(p, k, 0)] = 0;
            image[KtpLayout::key(p, k, 1)] = 0;
        }
    }
    return image;
}

// Expected traffic for an edit that should cause exactly one write.
Writes one(std::uint32_t address, Bytes bytes)
{
    return Writes{{address, std::move(bytes)}};
}

// Wraps writes that are known in advance. Rows whose bytes depend on the edited model pass their
// own function instead, which reads the model after the edit.
Expect fixed(Writes writes)
{
    return [writes](Page *) { return writes; };
}

} // namespace

// The tests share no state: each opens its own rig and page, so they can run alone or in any
// order.
class TestKantoPlusPage : public QObject
{
    Q_OBJECT

private:
    // wait is handed on to the rig; the tests here leave it at true, so they receive a page whose
    // load has ended, whether it succeeded or failed.
    static Page *openPage(FootRig &rig, bool wait = true)
    {
        return rig.open<Page>(QStringLiteral("KantoPlus"), QStringLiteral("kanto_plus.svg"), wait);
    }

private slots:
    // Qt Test calls this once before the first test. The layout and font checks depend on the look
    // being prepared before a page is built.
    void initTestCase() { preparePageLook(QStringLiteral(VELORAN_SOURCE_DIR)); }

    // Two and three advanced custom codes fit the mode settings: no scroll range over empty space below them (the
    // wrapping code rows once counted at their narrowest), and an added code moves nothing above it. Codes enough
    // to scroll bring a scroll bar into room kept for it: nothing moves sideways.
    void advancedCustomSettingsDoNotScrollOverNothing()
    {
        Bytes image = plusImage();
        // Mode 3 shows the advanced custom panel. The image gives its first bank two codes, and
        // the click below makes it three.
        image[KtpLayout::kMode] = 3;
        FootRig rig(kPort, QStringLiteral("KantoPlus_12"), image);
        Page *page = openPage(rig);
        settle(30);
        maybeRender(page, QStringLiteral("kanto-plus-advanced"));
        QWidget *editor = page->advEditor();
        QVERIFY(editor && editor->isVisible());
        // Measured in page coordinates, so a shift of any parent between the page and the editor
        // is noticed too.
        const QPoint at = editor->mapTo(page, QPoint());
        QCOMPARE(scrollRange(editor), 0);
        QTest::mouseClick(page->advEditor()->addButton(), Qt::LeftButton);
        settle(30);
        maybeRender(page, QStringLiteral("kanto-plus-advanced-added"));
        QCOMPARE(editor->mapTo(page, QPoint()), at);
        QCOMPARE(scrollRange(editor), 0);

        QWidget *add = page->advEditor()->addButton();
        // Taken while there is still no scroll bar. Comparing position and size later shows that
        // the bar neither pushed the button sideways nor narrowed it.
        const QRect unscrolled(add->mapTo(page, QPoint()), add->size());
        // Adds one code at a time until the editor scrolls. The limit of 16 and the enabled check
        // end the loop if scrolling never starts; the assertion after the loop then fails instead
        // of the test hanging.
        for (int i = 0; i < 16 && scrollRange(editor) == 0 && add->isEnabled(); ++i) {
            QTest::mouseClick(add, Qt::LeftButton);
            settle(10);
        }
        QVERIFY(scrollRange(editor) > 0);
        maybeRender(page, QStringLiteral("kanto-plus-advanced-scrolling"));
        QCOMPARE(QRect(add->mapTo(page, QPoint()), add->size()), unscrolled);
    }

    void loadReadsTheImageIn24Requests()
    {
        FootRig rig(kPort, QStringLiteral("KantoPlus_10"), plusImage());
        Page *page = openPage(rig);
        // Counted without clearing first, so this is the complete traffic of opening the page. The
        // poll and import tests build on the same number: 24 requests carry one whole image.
        QCOMPARE(rig.requests(SysexCodec::kRead).size(), std::size_t(24));
        // Loading and exporting must give back every byte, including pattern values that no widget
        // can show. An export would otherwise alter settings the user never touched.
        QVERIFY(page->model().exportData() == plusImage());
        QCOMPARE(page->findChild<QLabel *>(QStringLiteral("appBarVersion"))->text(), QStringLiteral("v10"));
        QVERIFY(page->showsFirmwareBanner());
        QVERIFY(page->banner()->isVisible());
        QVERIFY(page->banner()->findChild<QLabel *>()->text().startsWith(QStringLiteral("Device firmware (v10) is below")));
        // The banner's text is the page's body text in size, not a heading.
        QCOMPARE(QFontInfo(page->banner()->findChild<QLabel *>()->font()).pixelSize(),
                 QFontInfo(page->interfaceRow()->findChild<QLabel *>()->font()).pixelSize());
        QVERIFY(page->menuButton()->isEnabled());
        QCOMPARE(page->modeList()->selected(), 2);
        // Card 4 is the pedal, after slots A to D on cards 0 to 3. Its 130 functions make 129 the
        // highest index, which an edit row below picks.
        QCOMPARE(page->slotCard(4)->functions()->count(), 130);
        QVERIFY(!page->slotCard(4)->visual()); // unlike the Kanto, the pedal has no visual byte
    }

    void bannerOnlyForOldFirmware_data()
    {
        QTest::addColumn<QString>("identity");
        QTest::addColumn<bool>("banner");
        // Rows at both ends of the rule: 1 shows the banner and 11 does not. Together with the
        // load test, where version 10 shows it, this puts the boundary between 10 and 11.
        QTest::newRow("v1") << QStringLiteral("KantoPlus_1") << true;
        QTest::newRow("v11") << QStringLiteral("KantoPlus_11") << false;
        // Version 0 is an exception: it is lower than 11 as a number, yet no banner appears.
        QTest::newRow("v0") << QStringLiteral("KantoPlus_0") << false;
    }

    void bannerOnlyForOldFirmware()
    {
        QFETCH(QString, identity);
        QFETCH(bool, banner);
        FootRig rig(kPort, identity, plusImage());
        Page *page = openPage(rig);
        QCOMPARE(page->showsFirmwareBanner(), banner);
        QCOMPARE(page->banner()->isVisible(), banner);
    }

    void failedLoadOffersNoFile()
    {
        FootRig rig(kPort, QStringLiteral("KantoPlus_12"), plusImage());
        // Set before the page opens, so that the first load itself receives the bad checksums.
        rig.dev->faults.badChecksum = true;
        Page *page = openPage(rig);
        QCOMPARE(page->errorText(), std::optional<QString>(QStringLiteral("Failed to read device config")));
        // With no image read there is nothing valid to export or to import over, so the menu stays
        // disabled.
        QVERIFY(!page->menuButton()->isEnabled());
    }

    // Each row pairs an edit with the exact addresses and bytes it must send, in order. Addresses
    // are written as numbers rather than taken from KtpLayout, for the most part, so a mistaken
    // change to the layout fails here instead of moving both sides together. Rows that first call
    // _writeMode expect its write to address 0 before their own.
    void editWritesExactBytes_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<Expect>("expected");
        QTest::newRow("mode tile") << Edit([](Page *p) { QTest::mouseClick(p->modeList()->tile(11), Qt::LeftButton); })
                                   << fixed(one(0, {11}));
        QTest::newRow("interface") << Edit([](Page *p) { p->interfaceRow()->dropdown()->pick(1); }) << fixed(one(1, {1}));
        QTest::newRow("polarity") << Edit([](Page *p) {
            QTest::mouseClick(p->polarityRow()->toggle(), Qt::LeftButton);
        }) << fixed(one(23642, {1}));
        QTest::newRow("channel") << Edit([](Page *p) { p->channelRow()->dropdown()->pick(15); }) << fixed(one(2, {15}));
        QTest::newRow("slot B function") << Edit([](Page *p) { p->slotCard(1)->functions()->pick(100); })
                                         << fixed(one(6, {100}));
        QTest::newRow("pedal function") << Edit([](Page *p) { p->slotCard(4)->functions()->pick(129); })
                                        << fixed(one(12, {129}));
        QTest::newRow("slot A visual") << Edit([](Page *p) {
            // The pattern leaves an arbitrary value in this byte. Setting it to 0 in the model and
            // rebuilding gives the toggle a known off state, so the click must write 1. Changing
            // the model directly sends nothing.
            p->model().slotPairs[0].visual.data = 0;
            p->rebuild();
            QTest::mouseClick(p->slotCard(0)->visual()->toggle(), Qt::LeftButton);
        }) << fixed(one(3, {1}));
        QTest::newRow("program A groups") << Edit([](Page *p) {
            p->_writeMode(0);
            p->programMaxGroups()->dropdown()->pick(31);
        }) << fixed(Writes{{0, {0}}, {23637, {31}}});
        QTest::newRow("program B groups") << Edit([](Page *p) {
            p->_writeMode(1);
            p->programMaxGroups()->dropdown()->pick(5);
        }) << fixed(Writes{{0, {1}}, {23638, {5}}});
        QTest::newRow("bank midi and pc display") << Edit([](Page *p) {
            p->_writeMode(0);
            QTest::mouseClick(p->bankMidiRow()->toggle(), Qt::LeftButton);
            QTest::mouseClick(p->pcDisplayRow()->toggle(), Qt::LeftButton);
        }) << fixed(Writes{{0, {0}}, {23643, {1}}, {23644, {1}}});
        QTest::newRow("advanced max groups") << Edit([](Page *p) {
            p->_writeMode(3);
            p->advMaxGroups()->dropdown()->pick(7);
        }) << fixed(Writes{{0, {3}}, {23639, {7}}});
        QTest::newRow("current group 3, tab C, add") << Edit([](Page *p) {
            p->_writeMode(3);
            p->advGroupRow()->dropdown()->pick(2);
            QTest::mouseClick(p->switchTabs()->tab(2), Qt::LeftButton);
            QTest::mouseClick(p->advEditor()->addButton(), Qt::LeftButton);
        }) << Expect([](Page *p) {
            // Advanced records start at 93 and lie 417 bytes apart, four to a group. Group index 2
            // with tab index 2 is record 2 * 4 + 2 = 10, and 93 + 10 * 417 = 4263. The whole
            // record is sent, not just the added code.
            return Writes{{0, {3}}, {23640, {2}}, {4263, p->model().advCustom[2][2].encodeForBle()}};
        });
        QTest::newRow("advanced SysEx text") << Edit([](Page *p) {
            p->_writeMode(3);
            // Empties the SysEx buffer in the model only. The type pick that follows sends the
            // whole record, so its write must already carry these zeros.
            p->model().advCustom[0][0].sysExA.setBuffer(Bytes(128, 0));
            p->advEditor()->row(1).type->pick(4);
            p->advEditor()->sysExField()->editor()->setPlainText(QStringLiteral("F0 7F"));
            p->advEditor()->sysExField()->_apply();
        }) << Expect([](Page *p) {
            const Bytes record = p->model().advCustom[0][0].encodeForBle();
            Bytes before = record;
            // Rebuilds the first of the two writes from the final record. The SysEx buffer takes
            // 128 bytes from offset 161, after one leading byte and 32 codes of five bytes. When
            // the type was picked the buffer was still all zeros, so clearing it gives the earlier
            // record.
            std::fill(before.begin() + 161, before.begin() + 289, 0);
            // The buffer starts with its length: the text F0 7F is stored as 2, F0, 7F.
            Q_ASSERT(record[161] == 2 && record[162] == 0xF0 && record[163] == 0x7F);
            return Writes{{0, {3}}, {93, before}, {93, record}};
        });
        QTest::newRow("hid page 6, key D, F12") << Edit([](Page *p) {
            p->_writeMode(10);
            p->hidPageRow()->dropdown()->pick(5);
            QTest::mouseClick(p->keyTabs()->tab(3), Qt::LeftButton);
            // Keys take three bytes from 13437 on, with four keys to a page. Page index 5 and key
            // index 3 make key 23, and the key itself is the third byte: 13437 + 23 * 3 + 2 =
            // 13508.
            p->keyEditor()->key()->pick(62);
        }) << fixed(Writes{{0, {10}}, {23641, {5}}, {13508, {62}}});
        QTest::newRow("modifier shift") << Edit([](Page *p) {
            p->_writeMode(10);
            // The stored byte differs from the list index: entry 1 is stored as 63 and entry 2 as
            // 64, following on from the ordinary keys, which end at 62.
            p->keyEditor()->modifier(1)->pick(2);
        }) << fixed(Writes{{0, {10}}, {13438, {64}}});
        QTest::newRow("mix group 2, key B, tuner") << Edit([](Page *p) {
            p->_writeMode(11);
            p->mixGroupRow()->dropdown()->pick(1);
            QTest::mouseClick(p->mixTabs()->tab(1), Qt::LeftButton);
            p->mixFunction()->pick(2);
            // Mix records lie 422 bytes apart from 13509, four to a group. Group index 1 with key
            // index 1 is record 5, so its function is at 13509 + 5 * 422 = 15619, and the tuner
            // byte comes right after it.
            p->tunerRow()->dropdown()->pick(9);
        }) << fixed(Writes{{0, {11}}, {23645, {1}}, {15619, {2}}, {15620, {9}}});
        QTest::newRow("mix combination") << Edit([](Page *p) {
            p->_writeMode(11);
            p->mixFunction()->pick(1);
            p->mixComboEditor()->modifier(0)->pick(1);
        }) << fixed(Writes{{0, {11}}, {13509, {1}}, {13511, {63}}});
        QTest::newRow("mix midi add") << Edit([](Page *p) {
            p->_writeMode(11);
            QTest::mouseClick(p->mixTabs()->tab(3), Qt::LeftButton);
            QTest::mouseClick(p->mixEditor()->addButton(), Qt::LeftButton);
        }) << Expect([](Page *p) {
            return Writes{{0, {11}}, {KtpLayout::mix(0, 3), p->model().mixKeys[0][3].encodeForBle()}};
        });
        QTest::newRow("tap editor add") << Edit([](Page *p) {
            QTest::mouseClick(qobject_cast<QPushButton *>(p->pedalButton()), Qt::LeftButton);
            // The tap editor writes the complete block of pedal codes from address 13, whichever
            // row was changed.
            QTest::mouseClick(p->tapEditor()->addButton(), Qt::LeftButton);
        }) << Expect([](Page *p) { return one(13, p->model().encodePedalCodes()); });
    }

    void editWritesExactBytes()
    {
        QFETCH(Edit, edit);
        QFETCH(Expect, expected);
        FootRig rig(kPort, QStringLiteral("KantoPlus_12"), plusImage());
        Page *page = openPage(rig);
        // Drops the 24 read requests and whatever else opening the page caused, so only the edit's
        // own traffic is compared.
        rig.dev->clearRequests();
        edit(page);
        rig.drain(page);
        const Writes writes = rig.writes();
        // Evaluated only after the edit has drained, because some rows encode their expected bytes
        // from the model as the edit left it.
        const Writes wanted = expected(page);
        // The count is compared first: it catches extra or repeated writes and keeps the index
        // below within range.
        QCOMPARE(writes.size(), wanted.size());
        for (std::size_t i = 0; i < wanted.size(); ++i) {
            QCOMPARE(writes[i].first, wanted[i].first);
            QVERIFY2(writes[i].second == wanted[i].second, qPrintable(QStringLiteral("write %1").arg(i)));
        }
        // Exact writes are not enough by themselves; comparing the whole image shows that the page
        // and the device still agree on every other byte.
        QVERIFY(rig.memory(0, std::uint32_t(KtpLayout::kImageSize)) == page->model().exportData());
    }

    void programSwitchPanels()
    {
        Bytes image = plusImage();
        image[KtpLayout::kMode] = 0;
        image[KtpLayout::kBankMidi] = 1;
        image[KtpLayout::kPcDisplay] = 1;
        // Program A and B keep separate limits in neighbouring bytes. A is 0 and shows the first
        // entry, 3, while B holds 40, past the last index of 31, and shows 127.
        image[KtpLayout::kMaxGroups + 1] = 40; // beyond the list: shown as the last entry
        FootRig rig(kPort, QStringLiteral("KantoPlus_12"), image);
        Page *page = openPage(rig);
        QCOMPARE(page->programHeading()->text(), QStringLiteral("PROGRAM SWITCH A"));
        QVERIFY(page->pcDisplayRow()->isVisible());
        QVERIFY(page->bankMidiRow()->isOn());
        QCOMPARE(page->programMaxGroups()->dropdown()->currentText(), QStringLiteral("3"));
        // Switching from A to B has to swap the heading and the limit and hide the display row,
        // while the bank MIDI setting applies to both and stays on.
        page->_writeMode(1);
        QCOMPARE(page->programHeading()->text(), QStringLiteral("PROGRAM SWITCH B"));
        QVERIFY(!page->pcDisplayRow()->isVisible());
        QVERIFY(page->bankMidiRow()->isOn());
        QCOMPARE(page->programMaxGroups()->dropdown()->currentText(), QStringLiteral("127"));
    }

    void recordWriteAfterDeleteGoesToItsOwnRecord()
    {
        FootRig rig(kPort, QStringLiteral("KantoPlus_12"), plusImage());
        Page *page = openPage(rig);
        page->_writeMode(3);
        page->selectSwitch(1);
        rig.drain(page);
        rig.dev->clearRequests();
        // No drain between the delete and the channel pick, so the second edit is made while the
        // first may still be pending. Row 0 now shows the code that moved up, and its edit must
        // still go to switch B's record.
        QTest::mouseClick(page->advEditor()->row(0).remove, Qt::LeftButton);
        page->advEditor()->row(0).channel->pick(9);
        rig.drain(page);
        for (const auto &[address, bytes] : rig.writes())
            QCOMPARE(address, KtpLayout::adv(0, 1));
        // The address loop would not notice a write that got lost. Comparing device memory with
        // the model shows that both edits arrived.
        QVERIFY(rig.memory(0, std::uint32_t(KtpLayout::kImageSize)) == page->model().exportData());
    }

    void clearAnsweredAfterThePollMovedOnClearsNothing()
    {
        FootRig rig(kPort, QStringLiteral("KantoPlus_12"), plusImage());
        Page *page = openPage(rig);
        page->_writeMode(3);
        page->selectSwitch(1);
        rig.drain(page);
        QTest::mouseClick(page->advEditor()->clearButton(), Qt::LeftButton);
        auto *confirm = rig.visible<QPushButton>(QStringLiteral("confirmButton"));
        QVERIFY(confirm);

        // While the question is open the device moves to group 2: the editor now shows another record.
        Bytes moved = page->model().exportData();
        // Only the current group differs from what the page holds, so the poll changes which
        // record is on show and nothing else.
        moved[KtpLayout::kAdvGroup] = 2;
        rig.dev->load(4, 0, moved);
        runTask(page->_poll());
        // The key names group and switch index. The open question was asked for adv-0-1, so the
        // answer no longer matches the editor.
        QCOMPARE(page->advEditor()->key(), QStringLiteral("adv-2-1"));
        rig.dev->clearRequests();

        QTest::mouseClick(confirm, Qt::LeftButton);
        rig.drain(page);
        // Gives a late write time to appear, since the next check is that there is none.
        settle(20);
        QVERIFY(rig.writes().empty());
        // Neither record may be cleared: not the one the question was about, and above all not the
        // one that slid under the dialog. Both still have the first code that plusImage switched
        // on.
        QCOMPARE(page->model().advCustom[0][1].bankA[0].enabled.data, 1);
        QCOMPARE(page->model().advCustom[2][1].bankA[0].enabled.data, 1);
    }

    void comboRefusesEqualModifiers()
    {
        FootRig rig(kPort, QStringLiteral("KantoPlus_12"), plusImage());
        Page *page = openPage(rig);
        QStringList toasts;
        connect(page, &kit::EditorPage::toastShown, this, [&](const QString &t) { toasts << t; });
        page->_writeMode(10);
        rig.drain(page);
        auto *editor = page->keyEditor();
        editor->modifier(0)->pick(1);
        // The first modifier has to be stored before requests are cleared; otherwise its own write
        // would look like one from the refused pick.
        rig.drain(page);
        rig.dev->clearRequests();
        editor->modifier(1)->pick(1);
        rig.drain(page);
        QCOMPARE(toasts, QStringList{QStringLiteral("Key combination 1 and 2 cannot be the same")});
        QVERIFY(rig.writes().empty());
        // The list must fall back to the stored value, or it would show a choice that neither the
        // model nor the device has.
        QCOMPARE(editor->modifier(1)->shownValue(), 0);
        // Two null modifiers are equal as well, but they mean that nothing is chosen, so this
        // brings no second message.
        editor->modifier(0)->pick(0);
        editor->modifier(1)->pick(0);
        rig.drain(page);
        QCOMPARE(toasts.size(), 1);
    }

    void oddStoredValuesAreShownClamped()
    {
        Bytes image = plusImage();
        image[KtpLayout::kMode] = 200;
        // A modifier byte of 5 lies below the first modifier value, 63, and is shown as null. The
        // key byte 70 lies past the last key, 62, and is shown as F12.
        image[KtpLayout::key(0, 0, 0)] = 5;
        image[KtpLayout::key(0, 0, 2)] = 70;
        image[KtpLayout::kHidPage] = 99;
        image[KtpLayout::kAdvGroup] = 40;
        image[KtpLayout::kMixGroup] = 250;
        FootRig rig(kPort, QStringLiteral("KantoPlus_12"), image);
        Page *page = openPage(rig);
        // 200 is beyond the mode list and is shown as its last entry, 12, a mode without a
        // settings panel.
        QCOMPARE(page->modeList()->selected(), 12);
        QCOMPARE(page->settings()->currentIndex(), int(Page::kNoSettings));
        QCOMPARE(page->modeList()->description()->text(), QStringLiteral("Speaker mode can control the speaker."));
        // Every panel shows with odd indexes clamped; nothing is written until the user picks.
        rig.dev->clearRequests();
        // The model is changed directly and the page rebuilt, which opens each panel in turn
        // without sending a mode write that would spoil the final check.
        page->model().mode.data = 10;
        page->rebuild();
        QCOMPARE(page->hidPageRow()->dropdown()->shownValue(), 5);
        // The odd key bytes belong to page 0, so that page has to be selected before its editor
        // can show them.
        page->model().hidPage.data = 0;
        page->rebuild();
        QCOMPARE(page->keyEditor()->modifier(0)->currentText(), QStringLiteral("null"));
        QCOMPARE(page->keyEditor()->key()->currentText(), QStringLiteral("F12"));
        page->model().mode.data = 3;
        page->rebuild();
        // Out-of-range indexes fall to the last entry: group 40 of eight becomes 7, just as HID
        // page 99 and mix group 250, of six each, become 5.
        QCOMPARE(page->advGroupRow()->dropdown()->shownValue(), 7);
        page->model().mode.data = 11;
        page->rebuild();
        QCOMPARE(page->mixGroupRow()->dropdown()->shownValue(), 5);
        settle(10);
        QVERIFY(rig.writes().empty());
    }

    void tapEditorPacksRows()
    {
        Bytes image = plusImage();
        for (int k = 0; k < 16; ++k) {
            image[KtpLayout::kPedal + 5 * std::uint32_t(k)] = k < 5 ? 1 : 0;
            // Gives each code its own first data byte, 10 for code 0 up to 25 for code 15, so it
            // stays recognisable after rows move.
            image[KtpLayout::kPedal + 5 * std::uint32_t(k) + 3] = std::uint8_t(10 + k);
        }
        FootRig rig(kPort, QStringLiteral("KantoPlus_12"), image);
        Page *page = openPage(rig);
        QTest::mouseClick(qobject_cast<QPushButton *>(page->pedalButton()), Qt::LeftButton);
        settle(5);
        BankEditor *tap = page->tapEditor();
        QVERIFY(page->isModal());
        rig.dev->clearRequests();
        // While the tap editor is open the page is modal and the poll must not read, as a fresh
        // image could replace rows the user is editing.
        runTask(page->_poll());
        QVERIFY(rig.requests(SysexCodec::kRead).empty());

        // Removing code 2 moves 13 and 14 up one place and clears the freed code 4. Enabled codes
        // stay together without a gap, and the move is sent as one write of the block.
        QTest::mouseClick(tap->row(2).remove, Qt::LeftButton);
        rig.drain(page);
        const auto &codes = page->model().pedalCodes;
        QCOMPARE(codes[2].data1.data, 13);
        QCOMPARE(codes[3].data1.data, 14);
        QCOMPARE(codes[4].enabled.data, 0);
        QCOMPARE(codes[4].data1.data, 0);
        QCOMPARE(rig.writes().size(), std::size_t(1));
        QCOMPARE(rig.writes()[0].first, 13u);

        for (auto &code : page->model().pedalCodes)
            code.enabled.data = 0;
        // Only the last code is on. Adding goes after the last enabled code, so there is no room
        // even though fifteen earlier ones are free, and the row keeps its own number, 16.
        page->model().pedalCodes[15].enabled.data = 1;
        tap->refresh();
        QVERIFY(!tap->addButton()->isEnabled());
        QVERIFY(tap->row(15).box->isVisible());
        QCOMPARE(tap->row(15).badge->text(), QStringLiteral("16"));

        // Clearing asks first; Cancel writes nothing.
        rig.dev->clearRequests();
        QTest::mouseClick(tap->clearButton(), Qt::LeftButton);
        QTest::mouseClick(rig.visible<QPushButton>(QStringLiteral("cancelButton")), Qt::LeftButton);
        settle(10);
        QVERIFY(rig.writes().empty());

        QTest::mouseClick(rig.visible<QToolButton>(QStringLiteral("Close")), Qt::LeftButton);
        settle(5);
        QVERIFY(!page->isModal());
    }

    void exportThenImportRoundTrips()
    {
        QTemporaryDir dir;
        FootRig rig(kPort, QStringLiteral("KantoPlus_12"), plusImage());
        ScriptedChooser chooser(rig.env.messenger());
        Page *page = openPage(rig);
        QStringList toasts;
        connect(page, &kit::EditorPage::toastShown, this, [&](const QString &t) { toasts << t; });

        // The upper-case extension also checks that import compares it without regard to case.
        const QString path = dir.filePath(QStringLiteral("PRESET.KTP"));
        chooser.savePath = path;
        runTask(page->_export());
        QCOMPARE(toasts.last(), QStringLiteral("Saved to ") + path);
        QVERIFY(chooser.calls.first().startsWith(QStringLiteral("saveFile:KantoPlus_")));
        // The recorded call already has one colon after saveFile, so a count of one means the
        // suggested file name has none. Windows does not allow a colon in file names.
        QVERIFY(!chooser.calls.first().contains(QLatin1Char(':'), Qt::CaseSensitive) ||
                chooser.calls.first().count(QLatin1Char(':')) == 1);
        QVERIFY(readFile(path, 1 << 20) == plusImage());

        // The device changes; importing the file puts the saved image back.
        rig.dev->load(4, 0, patternImage(KtpLayout::kImageSize, 99));
        rig.dev->clearRequests();
        chooser.openPath = path;
        runTask(page->_import());
        QCOMPARE(toasts.last(), QStringLiteral("Imported"));
        QCOMPARE(rig.writes().size(), std::size_t(24));
        QVERIFY(rig.memory(0, std::uint32_t(KtpLayout::kImageSize)) == plusImage());
        QVERIFY(page->model().exportData() == plusImage());
        QVERIFY(!page->isModal());
        // No image from before the import may remain cached, as it would no longer describe the
        // device.
        QVERIFY(!page->cachedImage());
        // Neither dialog filters by type: any file can be picked, and a wrong one is refused by its name.
        QCOMPARE(chooser.extensions, (QList<QVariantList>{{}, {}}));
    }

    void importRefusesBadFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("message");
        // The size is right here, so the name alone must cause the refusal. The remaining rows
        // have a good name and a wrong size.
        QTest::newRow("other extension") << QStringLiteral("preset.ktp.bak") << int(KtpLayout::kImageSize)
                                         << QStringLiteral("Please pick a .ktp file");
        // One byte short and one byte long together require the exact image size; a mere minimum
        // or maximum would let one of them through.
        QTest::newRow("one short") << QStringLiteral("preset.ktp") << int(KtpLayout::kImageSize - 1)
                                   << QStringLiteral("File is not a valid KantoPlus image");
        QTest::newRow("one long") << QStringLiteral("preset.ktp") << int(KtpLayout::kImageSize + 1)
                                  << QStringLiteral("File is not a valid KantoPlus image");
        QTest::newRow("far too long") << QStringLiteral("preset.ktp") << int(64 * KtpLayout::kImageSize)
                                      << QStringLiteral("File is not a valid KantoPlus image");
    }

    void importRefusesBadFiles()
    {
        QFETCH(QString, name);
        QFETCH(int, size);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        writeFile(path, patternImage(std::size_t(size), 5));
        FootRig rig(kPort, QStringLiteral("KantoPlus_12"), plusImage());
        ScriptedChooser chooser(rig.env.messenger());
        Page *page = openPage(rig);
        QStringList toasts;
        connect(page, &kit::EditorPage::toastShown, this, [&](const QString &t) { toasts << t; });
        rig.dev->clearRequests();
        chooser.openPath = path;
        runTask(page->_import());
        // Comparing the full list also proves that the user gets one message and not a second one
        // from a later step.
        QCOMPARE(toasts, QStringList{message});
        QVERIFY(rig.writes().empty());
        QVERIFY(!page->isModal());
    }

    // Only a regular file is read: a FIFO is refused at once rather than waited on, a device or a folder
    // rather than read; nothing is written.
    void importRefusesWhatIsNotAFile_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("fifo") << QStringLiteral("fifo");
        QTest::newRow("device") << QStringLiteral("device");
        QTest::newRow("folder") << QStringLiteral("folder");
    }
    void importRefusesWhatIsNotAFile()
    {
        QFETCH(QString, what);
        QTemporaryDir dir;
        // The name ends in .ktp, so the extension check passes and the refusal has to come from
        // the kind of file.
        const QString path = dir.filePath(QStringLiteral("picked.ktp"));
        // Created only for the FIFO row but declared out here, so that it lives until the import
        // has finished. It is also destroyed before the temporary folder that contains it.
        std::optional<StuckFifo> fifo;
        if (what == QLatin1String("fifo")) {
            fifo.emplace(path);
            QVERIFY(fifo->made());
        } else if (what == QLatin1String("device")) {
            // Reading /dev/zero never reaches an end, so the import must look at what the link
            // points to before it reads.
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        } else {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("picked.ktp")));
        }
        FootRig rig(kPort, QStringLiteral("KantoPlus_12"), plusImage());
        ScriptedChooser chooser(rig.env.messenger());
        Page *page = openPage(rig);
        QStringList toasts;
        connect(page, &kit::EditorPage::toastShown, this, [&](const QString &t) { toasts << t; });
        rig.dev->clearRequests();
        chooser.openPath = path;
        QElapsedTimer clock;
        clock.start();
        runTask(page->_import());
        // Opening a FIFO that has no writer blocks, so the time limit tells an immediate refusal
        // from one that came only after waiting.
        QVERIFY2(clock.elapsed() < 2000, "the page waited on the file");
        QCOMPARE(toasts, QStringList{QStringLiteral("Import failed: Cannot read %1: not a file").arg(path)});
        QVERIFY(rig.writes().empty());
        QVERIFY(!page->isModal());
    }

    void importHoldsThePoll()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.ktp"));
        writeFile(path, plusImage());
        FootRig rig(kPort, QStringLiteral("KantoPlus_12"), plusImage());
        ScriptedChooser chooser(rig.env.messenger());
        chooser.hold = true;
        Page *page = openPage(rig);
        auto import = page->_import();
        // The chooser keeps its reply back, so the import is caught halfway: the dialog has been
        // requested and not answered. Polling earlier would not test the modal state.
        FootRig::waitUntil([&] { return chooser.held.has_value(); });
        QVERIFY(page->isModal());
        rig.dev->clearRequests();
        runTask(page->_poll());
        QVERIFY(rig.requests(SysexCodec::kRead).empty());
        // An empty reply means that no file was picked. The import must then finish and release
        // the modal state, or polling would stay blocked.
        chooser.held->success(QCborValue());
        runTask(std::move(import));
        QVERIFY(!page->isModal());
    }

    void failedFileWriteIsNotSaved()
    {
        FootRig rig(kPort, QStringLiteral("KantoPlus_12"), plusImage());
        ScriptedChooser chooser(rig.env.messenger());
        Page *page = openPage(rig);
        QStringList toasts;
        connect(page, &kit::EditorPage::toastShown, this, [&](const QString &t) { toasts << t; });
        // The parent folder does not exist, so the write fails after the user has chosen a name.
        // The message must report the failure and not claim that the file was saved.
        chooser.savePath = QStringLiteral("/nonexistent-folder/x/preset.ktp");
        runTask(page->_export());
        QCOMPARE(toasts.size(), 1);
        QVERIFY2(toasts[0].startsWith(QStringLiteral("Export failed: ")), qPrintable(toasts[0]));

        // The count staying at 1 shows that cancelling adds no message to the earlier failure.
        chooser.savePath.reset(); // cancelled: nothing to say
        runTask(page->_export());
        QCOMPARE(toasts.size(), 1);
    }

    void importRejectedByDeviceKeepsModel()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("b.ktp"));
        writeFile(path, patternImage(KtpLayout::kImageSize, 8));
        FootRig rig(kPort, QStringLiteral("KantoPlus_12"), plusImage());
        ScriptedChooser chooser(rig.env.messenger());
        Page *page = openPage(rig);
        QStringList toasts;
        connect(page, &kit::EditorPage::toastShown, this, [&](const QString &t) { toasts << t; });
        // Set only after the page has opened, so the load succeeds and just the import's writes
        // are refused.
        rig.dev->faults.failStatus = true;
        chooser.openPath = path;
        const int generation = page->writeGeneration();
        runTask(page->_import());
        QCOMPARE(toasts, QStringList{QStringLiteral("Import failed")});
        // The file's content must not reach the model until the device has accepted it; otherwise
        // the page would show settings the device does not have.
        QVERIFY(page->model().exportData() == plusImage());
        // The generation rises even for a failed import, so work begun under the earlier number
        // can be told apart from what comes after.
        QVERIFY(page->writeGeneration() > generation);
        QVERIFY(!page->cachedImage());
    }

    // Nine refused "+ Add" clicks: "Write failed" nine times, and one poll later only the device's rows.
    void refusedAddsLeaveNoRows_data()
    {
        using Refused = RefusedEdits<Page>;
        Refused::columns();
        QTest::newRow("nine adds") << Refused::Edit([](Page *p) {
            // Two codes are enabled at the start and a bank holds 16. Even if all nine rows
            // appeared there would be 11, so the button never goes off for lack of room and each
            // click is a real attempt.
            for (int i = 0; i < 9; ++i)
                QTest::mouseClick(p->advEditor()->addButton(), Qt::LeftButton);
        }) << Refused::Shown([](Page *p) {
            const auto &codes = p->advEditor()->record()->bank(0);
            return std::int64_t(std::count_if(codes.begin(), codes.end(), [](const auto &c) { return c.enabled.data == 1; }));
        }) << Refused::Held([](const PageRig &rig) {
            // Decodes the device's own memory with a separate model, so the count does not depend
            // on what the page believes after the refusals.
            KtpModel device;
            device.setData(rig.memory(4, 0, KtpLayout::kImageSize));
            const auto &codes = device.advCustom[0][0].bank(0);
            return std::int64_t(std::count_if(codes.begin(), codes.end(), [](const auto &c) { return c.enabled.data == 1; }));
        });
    }
    void refusedAddsLeaveNoRows()
    {
        Bytes image = plusImage();
        // The device side is counted in advCustom[0][0], so the page must show the advanced panel
        // with group 0 and its first switch.
        image[KtpLayout::kMode] = 3;
        image[KtpLayout::kAdvGroup] = 0;
        FootRig rig(kPort, QStringLiteral("KantoPlus_12"), image);
        Page *page = openPage(rig);
        QVERIFY(page->advEditor()->isVisible());
        RefusedEdits<Page>::check(rig, page);
    }

    void pollAppliesDeviceChanges()
    {
        FootRig rig(kPort, QStringLiteral("KantoPlus_12"), plusImage());
        Page *page = openPage(rig);
        Bytes changed = plusImage();
        changed[KtpLayout::kMode] = 11;
        changed[KtpLayout::kMixGroup] = 3;
        // Changes the device behind the page's back, as its own controls would. Only the poll can
        // bring this to the page.
        rig.dev->load(4, 0, changed);
        runTask(page->_poll());
        QCOMPARE(page->modeList()->selected(), 11);
        QCOMPARE(page->mixGroupRow()->dropdown()->shownValue(), 3);
        // Requests were not cleared, so this is 24 for the first load plus 24 for the poll, which
        // read the full image again.
        QCOMPARE(rig.requests(SysexCodec::kRead).size(), std::size_t(48));
    }

    // The preset file choosers open from the menu: its button has the focus again when they close, also after an
    // import, whose re-read disabled the menu meanwhile.
    void menuFileChoosersGiveTheFocusBack_data()
    {
        QTest::addColumn<int>("item"); // the menu's item: 0 import, 1 export
        QTest::addColumn<bool>("withFile");
        QTest::newRow("import, cancelled") << 0 << false;
        QTest::newRow("export, cancelled") << 1 << false;
        QTest::newRow("import, a file") << 0 << true;
    }
    void menuFileChoosersGiveTheFocusBack()
    {
        QFETCH(int, item);
        QFETCH(bool, withFile);
        QTemporaryDir dir;
        FootRig rig(kPort, QStringLiteral("KantoPlus_12"), plusImage());
        ScriptedChooser chooser(rig.env.messenger());
        if (withFile) {
            chooser.openPath = dir.filePath(QStringLiteral("PRESET.KTP"));
            writeFile(*chooser.openPath, plusImage());
        }
        Page *page = openPage(rig);
        // Widgets receive keyboard focus only in an active window, so without this the focus check
        // could not succeed.
        QVERIFY(rig.activate());
        QStringList toasts;
        connect(page, &kit::EditorPage::toastShown, this, [&](const QString &t) { toasts << t; });
        QMenu *menu = page->menuButton()->menu();
        // Arranged before the menu is opened, because the pick has to happen while the menu is
        // showing.
        dialog_focus::pickFromMenuOnceShown(menu, menu->actions().at(item)->text());
        checkClickedOpenerTakesFocusBack(rig, page, page->menuButton(), [&](PageRig &) {
            rig.waitUntil([&] {
                // With a file, the closed chooser is not the end: the import still writes and
                // re-reads with the menu disabled. A disabled button cannot take focus, so the
                // check waits for the menu and for the closing message.
                return !chooser.calls.isEmpty() && page->menuButton()->isEnabled() && (!withFile || !toasts.isEmpty());
            });
        });
        // Cancelled choosers and exports leave the device alone; only the row that imports a file
        // writes to it.
        QCOMPARE(rig.writes().empty(), !withFile);
    }
};

// Supplies main with a QApplication for the widgets. The .moc include after it is needed because
// the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestKantoPlusPage)
#include "test_kanto_plus_page.moc"
