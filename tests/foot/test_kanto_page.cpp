#include "lib/core/devices/kanto/kanto_data.h"
#include "lib/core/usb/midi_transport.h"
#include "lib/core/usb/usb_connect.h"
#include "lib/desktop/pages/families/foot_controllers/foot_bank_editor.h"
#include "lib/desktop/editor_registry.h"
#include "lib/desktop/pages/kanto/kanto_desktop_page.h"
#include "lib/desktop/pages/kanto_plus/kanto_plus_desktop_page.h"
#include "lib/desktop/pages/families/foot_controllers/foot_slot_card.h"
#include "lib/desktop/pages/kit/kit_widgets.h"
#include "lib/desktop/theme.h"
#include "tests/support/dialog_focus.h"
#include "tests/support/page_rig.h"
#include "tests/support/refused_edits.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>

using foot_controllers::BankEditor;
using Edit = std::function<void(KantoDesktopPage *)>;
using Writes = std::vector<std::pair<std::uint32_t, Bytes>>;
Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(Writes)

namespace {

const QString kPort = QStringLiteral("RUVOK Kanto PRIV");
// Where switch B's record starts.
constexpr std::uint32_t kRecord1 = 174;

// A Kanto image: custom-control mode, channel 3, a few slot values, one advanced record with codes.
Bytes kantoImage()
{
    Bytes image(KtLayout::kImageSize, 0);
    image[0] = 7;
    image[1] = 3;
    image[2] = 10; // slot A function
    image[3] = 0;
    image[4] = 200; // slot B function beyond the list
    image[5] = 1;
    image[10] = 7; // pedal function, its visual byte 0
    image[12] = 1;
    const std::uint32_t b = kRecord1;
    image[b] = 1; // working mode 1: two banks
    for (int j = 0; j < 3; ++j) {
        const std::uint32_t code = b + 1 + 5 * std::uint32_t(j);
        image[code] = 1;
        image[code + 1] = std::uint8_t(j);
        image[code + 2] = 1;
        image[code + 3] = std::uint8_t(20 + j);
        image[code + 4] = std::uint8_t(100 + j);
    }
    image[1846] = 5;    // key 2
    image[1847] = 0xAA; // kept as it is
    return image;
}

// An empty record whose first code in each bank is a SysEx code.
Bytes recordWithSysExTypes()
{
    Bytes record(161, 0);
    record[3] = 4;
    record[1 + 16 * 5 + 2] = 4;
    return record;
}

Bytes recordBytes(KantoDesktopPage *page, int s)
{
    return page->model().records[std::size_t(s)].encodeForBle();
}

} // namespace

class TestKantoPage : public QObject
{
    Q_OBJECT

private slots:
    void loadReadsImageAndShowsVersion()
    {
        FootRig rig(kPort, QStringLiteral("Kanto_12"), kantoImage());
        auto *page = rig.open<KantoDesktopPage>(QStringLiteral("Kanto"), QStringLiteral("kanto.svg"));
        QCOMPARE(rig.requests(SysexCodec::kRead).size(), std::size_t(2));
        QVERIFY(!page->errorText());
        QCOMPARE(page->firmwareVersion(), std::optional<std::int64_t>(12));
        QCOMPARE(page->findChild<QLabel *>(QStringLiteral("appBarVersion"))->text(), QStringLiteral("v12"));
        QCOMPARE(page->modeList()->selected(), 8);
        QCOMPARE(page->settings()->currentIndex(), int(KantoDesktopPage::kCustomControl));
        QCOMPARE(page->channelRow()->dropdown()->currentText(), QStringLiteral("Channel 4"));
        QVERIFY(page->isPollRunning());
        QVERIFY(*page->cachedImage() == kantoImage());
    }

    void registryOpensBothPages()
    {
        FootRig rig(kPort, QStringLiteral("Kanto_12"), kantoImage());
        const MidiDeviceInfo device = rig.env.infoOf(rig.dev);
        std::unique_ptr<QWidget> kanto(editorFor(device, DesktopFilterDevice{QStringLiteral("Kanto"), {}}));
        QVERIFY(qobject_cast<KantoDesktopPage *>(kanto.get()));
        std::unique_ptr<QWidget> plus(editorFor(device, DesktopFilterDevice{QStringLiteral("KantoPlus"), {}}));
        QVERIFY(qobject_cast<KantoPlusDesktopPage *>(plus.get()));
        QVERIFY(!KantoDesktopPage::modelEntry().handles(DesktopFilterDevice{QStringLiteral("KantoPlus"), {}}));
    }

    // A reply that fails its checksum, and one that passes it but holds fewer bytes than it answers for: both
    // are a read that gave nothing, shown in the page's own words.
    void failedReadShowsMessage_data()
    {
        QTest::addColumn<bool>("shortRead");
        QTest::newRow("bad checksum") << false;
        QTest::newRow("short reply") << true;
    }
    void failedReadShowsMessage()
    {
        QFETCH(bool, shortRead);
        FootRig rig(kPort, QStringLiteral("Kanto_12"), kantoImage());
        rig.dev->faults.badChecksum = !shortRead;
        if (shortRead)
            rig.dev->malformRead({SimDevice::MalformedRead::ShortByOne, std::nullopt, 1, true});
        auto *page = rig.open<KantoDesktopPage>(QStringLiteral("Kanto"), {});
        QCOMPARE(page->errorText(), std::optional<QString>(QStringLiteral("Failed to read device config")));
        auto *label = page->findChild<QLabel *>(QStringLiteral("loadError"));
        QVERIFY(label->isVisible());
        QCOMPARE(label->text(), QStringLiteral("Failed to read device config"));
        QVERIFY(!page->isPollRunning());
        QVERIFY(!page->content());
    }

    void closingDuringLoadStopsIt()
    {
        FootRig rig(kPort, QStringLiteral("Kanto_12"), kantoImage());
        // The first read's answer waits at the device until the page has closed.
        rig.dev->holdReply(SysexCodec::kRead, 4, SimDevice::Hold::UntilReleased);
        auto *page = rig.open<KantoDesktopPage>(QStringLiteral("Kanto"), {}, false);
        QPointer<KantoDesktopPage> guard(page);
        FootRig::waitUntil([&] { return rig.env.midi().held(rig.dev) == 1; });
        QVERIFY(page->isLoading());
        rig.close();
        QVERIFY(!guard);
        const std::size_t sent = rig.env.midi().sent().size();
        rig.env.midi().release(rig.dev);
        settle(20);
        QCOMPARE(rig.env.midi().sent().size(), sent);
    }

    void editWritesExactBytes_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<Writes>("expected");
        QTest::newRow("tile Program change C") << Edit([](KantoDesktopPage *p) {
            QTest::mouseClick(p->modeList()->tile(2), Qt::LeftButton);
        }) << Writes{{0, {11}}};
        QTest::newRow("tile Custom control again") << Edit([](KantoDesktopPage *p) {
            QTest::mouseClick(p->modeList()->tile(8), Qt::LeftButton);
        }) << Writes{{0, {7}}};
        QTest::newRow("channel 16") << Edit([](KantoDesktopPage *p) { p->channelRow()->dropdown()->pick(15); })
                                    << Writes{{1, {15}}};
        QTest::newRow("slot C function") << Edit([](KantoDesktopPage *p) { p->slotCard(2)->functions()->pick(133); })
                                         << Writes{{6, {133, 0}}};
        QTest::newRow("pedal function") << Edit([](KantoDesktopPage *p) { p->slotCard(4)->functions()->pick(129); })
                                        << Writes{{10, {129, 0}}};
        QTest::newRow("visual keeps function byte 200") << Edit([](KantoDesktopPage *p) {
            QTest::mouseClick(p->slotCard(1)->visual()->toggle(), Qt::LeftButton);
        }) << Writes{{4, {200, 0}}};
        QTest::newRow("visual on") << Edit([](KantoDesktopPage *p) {
            QTest::mouseClick(p->slotCard(0)->visual()->toggle(), Qt::LeftButton);
        }) << Writes{{2, {10, 1}}};
        QTest::newRow("interface") << Edit([](KantoDesktopPage *p) { p->interfaceRow()->dropdown()->pick(0); })
                                   << Writes{{12, {0}}};
        QTest::newRow("ENTER on key 3") << Edit([](KantoDesktopPage *p) {
            p->_writeState(11);
            p->keyRow(2)->dropdown()->pick(33);
        }) << Writes{{0, {10}}, {1850, {33}}};
        QTest::newRow("switch D record then both SysEx buffers") << Edit([](KantoDesktopPage *p) {
            auto &record = p->model().records[3];
            record.bankA[0].type.data = 4;
            record.bankB[0].type.data = 4;
            record.sysExA.setBuffer(ktHexToBytes(QStringLiteral("F0 01 F7")));
            record.sysExB.setBuffer(ktHexToBytes(QStringLiteral("F0 02 F7")));
            p->_writeCustomDataSlot(3);
        }) << Writes{{496, recordWithSysExTypes()}, {1202, ktHexToBytes(QStringLiteral("F0 01 F7"))},
                     {1714, ktHexToBytes(QStringLiteral("F0 02 F7"))}};
        QTest::newRow("pedal record has no SysEx buffers") << Edit([](KantoDesktopPage *p) {
            p->model().records[4].bankA[0].type.data = 4;
            p->_writeCustomDataSlot(4);
        }) << Writes{{657, [] {
                          Bytes record(161, 0);
                          record[3] = 4;
                          return record;
                      }()}};
        QTest::newRow("switch chip writes nothing") << Edit([](KantoDesktopPage *p) {
            p->_writeState(10);
            QTest::mouseClick(p->switchTabs()->tab(2), Qt::LeftButton);
        }) << Writes{{0, {9}}};
    }

    void editWritesExactBytes()
    {
        QFETCH(Edit, edit);
        QFETCH(Writes, expected);
        FootRig rig(kPort, QStringLiteral("Kanto_12"), kantoImage());
        auto *page = rig.open<KantoDesktopPage>(QStringLiteral("Kanto"), {});
        rig.dev->clearRequests();
        edit(page);
        rig.drain(page);
        QCOMPARE(rig.writes(), expected);
    }

    void visualSwitchShowsFunctionClamped()
    {
        FootRig rig(kPort, QStringLiteral("Kanto_12"), kantoImage());
        auto *page = rig.open<KantoDesktopPage>(QStringLiteral("Kanto"), {});
        QCOMPARE(page->slotCard(1)->functions()->shownValue(), 133);
        QCOMPARE(page->model().slotPairs[1].function.data, 200); // held as read
        QCOMPARE(page->slotCard(4)->functions()->count(), 130);
    }

    // The pedal's pair holds its own visual byte (11), shown and edited like a foot switch's.
    void pedalVisualSwitchEditsByte11()
    {
        FootRig rig(kPort, QStringLiteral("Kanto_12"), kantoImage());
        auto *page = rig.open<KantoDesktopPage>(QStringLiteral("Kanto"), {});
        foot_controllers::FootSlotCard *pedal = page->slotCard(4);
        QVERIFY(pedal->visual());
        QVERIFY(pedal->visual()->isVisible());
        QVERIFY(!pedal->visual()->isOn());
        rig.dev->clearRequests();
        QTest::mouseClick(pedal->visual()->toggle(), Qt::LeftButton);
        rig.drain(page);
        QCOMPARE(rig.writes(), (Writes{{10, {7, 1}}}));
        QCOMPARE(rig.memory(10, 2), (Bytes{7, 1}));
        QVERIFY(pedal->visual()->isOn());
        QCOMPARE(page->model().slotPairs[4].visual.data, 1);

        // A device that turns it off again is shown so by the next poll.
        Bytes image = kantoImage();
        image[10] = 7;
        image[11] = 0;
        rig.dev->load(4, 0, image);
        runTask(page->_poll());
        QVERIFY(!pedal->visual()->isOn());
    }

    void oddDeviceBytesAreClamped()
    {
        Bytes image = kantoImage();
        image[0] = 12;
        image[1] = 250;
        image[12] = 9;
        FootRig rig(kPort, QStringLiteral("Kanto_12"), image);
        auto *page = rig.open<KantoDesktopPage>(QStringLiteral("Kanto"), {});
        QCOMPARE(page->modeList()->selected(), 2);
        QCOMPARE(page->settings()->currentIndex(), int(KantoDesktopPage::kNoSettings));
        QCOMPARE(page->interfaceRow()->dropdown()->currentText(), QStringLiteral("TRS-MIDI"));
        Bytes more = image;
        more[0] = 255;
        rig.dev->load(4, 0, more);
        runTask(page->_poll());
        QCOMPARE(page->modeList()->selected(), 2);
        rig.dev->clearRequests();
        QTest::mouseClick(page->modeList()->tile(2), Qt::LeftButton);
        rig.drain(page);
        QCOMPARE(rig.writes(), (Writes{{0, {11}}}));
        QCOMPARE(page->modeList()->selected(), 2);
    }

    void advancedSysExWritesRecordThenBuffer()
    {
        FootRig rig(kPort, QStringLiteral("Kanto_12"), kantoImage());
        auto *page = rig.open<KantoDesktopPage>(QStringLiteral("Kanto"), {});
        page->_writeState(10);
        rig.drain(page);
        QTest::mouseClick(page->switchTabs()->tab(1), Qt::LeftButton);
        BankEditor *editor = page->bankEditor();
        QCOMPARE(editor->key(), QStringLiteral("adv-1"));
        QVERIFY(editor->row(2).box->isVisible());
        QVERIFY(!editor->row(3).box->isVisible());

        rig.dev->clearRequests();
        editor->row(2).type->pick(4); // SysEx for the third of three rows
        rig.drain(page);
        const auto &bank = page->model().records[1].bankA;
        QCOMPARE(bank[0].type.data, 4);
        QCOMPARE(bank[0].channel.data, 0);
        QCOMPARE(bank[1].enabled.data, 0);
        QVERIFY(!editor->addButton()->isEnabled());
        QVERIFY(editor->sysExField()->isVisible());

        // The field shows that it has the keyboard: the focus ring, as every other field.
        QPlainTextEdit *field = editor->sysExField()->editor();
        const auto leftEdge = [field] { return field->grab().toImage().pixelColor(0, field->height() / 2); };
        QCOMPARE(leftEdge(), theme::outline());
        QApplication::setActiveWindow(&rig.env.view());
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        QCOMPARE(leftEdge(), theme::focusRing());

        rig.dev->clearRequests();
        editor->sysExField()->editor()->setPlainText(QStringLiteral("f0 41,10 zz 42 7"));
        QTest::mouseClick(editor->sysExField()->applyButton(), Qt::LeftButton);
        rig.drain(page);
        QCOMPARE(editor->sysExField()->editor()->toPlainText(), QStringLiteral("F0 41 10 42"));
        QCOMPARE(editor->sysExField()->editor()->textCursor().position(), 11); // typing goes on at the end
        Bytes buffer(128, 0);
        buffer[0] = 4;
        buffer[1] = 0xF0;
        buffer[2] = 0x41;
        buffer[3] = 0x10;
        buffer[4] = 0x42;
        QCOMPARE(rig.writes(), (Writes{{174, recordBytes(page, 1)}, {946, buffer}}));
        QCOMPARE(rig.memory(946, 128), buffer);
    }

    void bankEditorRowEdits()
    {
        FootRig rig(kPort, QStringLiteral("Kanto_12"), kantoImage());
        auto *page = rig.open<KantoDesktopPage>(QStringLiteral("Kanto"), {});
        page->_writeState(10);
        page->selectSwitch(1);
        rig.drain(page);
        BankEditor *editor = page->bankEditor();
        auto &bank = page->model().records[1].bankA;

        // Delete row 1 of three: the rest move up, the last is emptied, one record write at its own place.
        rig.dev->clearRequests();
        QTest::mouseClick(editor->row(0).remove, Qt::LeftButton);
        rig.drain(page);
        QCOMPARE(bank[0].data1.data, 21);
        QCOMPARE(bank[1].data1.data, 22);
        QCOMPARE(bank[2].enabled.data, 0);
        QCOMPARE(bank[0].enabled.addr, std::int64_t(kRecord1 + 1));
        QCOMPARE(rig.writes(), (Writes{{174, recordBytes(page, 1)}}));
        QCOMPARE(rig.memory(174, 161), recordBytes(page, 1));

        // Add makes the first free code an enabled PC code on channel 1 with data 0 and 0.
        QTest::mouseClick(editor->addButton(), Qt::LeftButton);
        rig.drain(page);
        QCOMPARE(bank[2].enabled.data, 1);
        QCOMPARE(bank[2].type.data, 0);
        QVERIFY(!editor->row(2).data2Box->isVisible()); // PC has no second byte
        QVERIFY(editor->row(2).data1Box->isVisible());

        // Bank B via the toggle (working mode 1); switching to mode 0 shows bank A again.
        QVERIFY(editor->bankToggle()->isVisible());
        QTest::mouseClick(editor->bankToggle()->tab(1), Qt::LeftButton);
        QCOMPARE(editor->currentBank(), 1);
        QVERIFY(editor->findChild<QLabel *>(QStringLiteral("dimHint"))->isVisible());
        editor->modeDropdown()->pick(0);
        rig.drain(page);
        QCOMPARE(editor->currentBank(), 0);
        QVERIFY(!editor->bankToggle()->isVisible());

        // A full bank adds nothing.
        for (auto &code : bank)
            code.enabled.data = 1;
        editor->refresh();
        rig.dev->clearRequests();
        editor->_addRow();
        rig.drain(page);
        QVERIFY(rig.writes().empty());
    }

    void clearAsksFirst()
    {
        FootRig rig(kPort, QStringLiteral("Kanto_12"), kantoImage());
        auto *page = rig.open<KantoDesktopPage>(QStringLiteral("Kanto"), {});
        page->_writeState(10);
        page->selectSwitch(1);
        rig.drain(page);
        BankEditor *editor = page->bankEditor();
        rig.dev->clearRequests();

        QTest::mouseClick(editor->clearButton(), Qt::LeftButton);
        auto *cancel = rig.visible<QPushButton>(QStringLiteral("cancelButton"));
        QVERIFY(cancel);
        QTest::mouseClick(cancel, Qt::LeftButton);
        settle(20);
        QCOMPARE(page->model().records[1].bankA[0].enabled.data, 1);
        QVERIFY(rig.writes().empty());

        QTest::mouseClick(editor->clearButton(), Qt::LeftButton);
        auto *confirm = rig.visible<QPushButton>(QStringLiteral("confirmButton"));
        QVERIFY(confirm);
        QCOMPARE(confirm->text(), QStringLiteral("Clear"));
        QTest::mouseClick(confirm, Qt::LeftButton);
        rig.drain(page);
        FootRig::waitUntil([&] { return !rig.writes().empty(); });
        QCOMPARE(page->model().records[1].bankA[0].enabled.data, 0);
        QCOMPARE(rig.memory(174 + 1, 80), Bytes(80, 0));
    }

    void pedalDialogWritesRecordFourAndPausesPoll()
    {
        FootRig rig(kPort, QStringLiteral("Kanto_12"), kantoImage());
        auto *page = rig.open<KantoDesktopPage>(QStringLiteral("Kanto"), {});
        QTest::mouseClick(qobject_cast<QPushButton *>(page->pedalButton()), Qt::LeftButton);
        settle(5);
        QVERIFY(page->isModal());
        BankEditor *pedal = page->pedalEditor();
        QVERIFY(pedal);
        QVERIFY(pedal->pedalMode());
        QVERIFY(!pedal->modeDropdown()->isVisible());

        rig.dev->clearRequests();
        runTask(page->_poll());
        QVERIFY(rig.requests(SysexCodec::kRead).empty());

        QTest::mouseClick(pedal->addButton(), Qt::LeftButton);
        rig.drain(page);
        pedal->row(0).type->pick(4); // controller 4 is an ordinary row in pedal mode
        rig.drain(page);
        QVERIFY(pedal->row(0).data2Box->isVisible());
        QVERIFY(pedal->addButton()->isEnabled());
        const Writes writes = rig.writes();
        QCOMPARE(writes.size(), std::size_t(2));
        for (const auto &[address, bytes] : writes) {
            QCOMPARE(address, 657u);
            QCOMPARE(bytes.size(), std::size_t(161));
        }

        auto *close = rig.visible<QToolButton>(QStringLiteral("Close"));
        QVERIFY(close);
        QTest::mouseClick(close, Qt::LeftButton);
        settle(5);
        QVERIFY(!page->isModal());
        rig.dev->clearRequests();
        runTask(page->_poll());
        QCOMPARE(rig.requests(SysexCodec::kRead).size(), std::size_t(2));
    }

    void pollIgnoresEqualImageAndAppliesNew()
    {
        FootRig rig(kPort, QStringLiteral("Kanto_12"), kantoImage());
        auto *page = rig.open<KantoDesktopPage>(QStringLiteral("Kanto"), {});
        // A value changed only on screen stays while the device's image equals the cached one.
        page->model().sendChannel.data = 9;
        runTask(page->_poll());
        QCOMPARE(page->model().sendChannel.data, 9);

        Bytes changed = kantoImage();
        changed[1] = 6;
        rig.dev->load(4, 0, changed);
        runTask(page->_poll());
        QCOMPARE(page->model().sendChannel.data, 6);
        QCOMPARE(page->channelRow()->dropdown()->currentText(), QStringLiteral("Channel 7"));

        // After a good write the next poll applies the device's image even when it equals the cached one.
        page->_writeUsrChan(2);
        rig.drain(page);
        QVERIFY(!page->cachedImage());
        rig.dev->load(4, 0, changed);
        runTask(page->_poll());
        QCOMPARE(page->model().sendChannel.data, 6);
    }

    void pollRunsOnItsTimer()
    {
        FootRig rig(kPort, QStringLiteral("Kanto_12"), kantoImage());
        auto *page = rig.open<KantoDesktopPage>(QStringLiteral("Kanto"), {});
        page->setPollInterval(std::chrono::milliseconds(30));
        Bytes changed = kantoImage();
        changed[0] = 9;
        rig.dev->load(4, 0, changed);
        FootRig::waitUntil([&] { return page->modeList()->selected() == 10; });
        QCOMPARE(page->settings()->currentIndex(), int(KantoDesktopPage::kAdvancedCustom));
    }

    void pollRacedByWriteIsDropped()
    {
        FootRig rig(kPort, QStringLiteral("Kanto_12"), kantoImage());
        auto *page = rig.open<KantoDesktopPage>(QStringLiteral("Kanto"), {});
        Bytes external = kantoImage();
        external[1] = 12; // changed on the device
        rig.dev->load(4, 0, external);
        rig.dev->holdReply(SysexCodec::kRead, 4, SimDevice::Hold::UntilReleased);
        auto poll = page->_poll(); // its first read waits at the device
        FootRig::waitUntil([&] { return rig.env.midi().held(rig.dev) == 1; });
        page->_writeUsrChan(4); // the edit meanwhile
        rig.env.midi().release(rig.dev);
        runTask(std::move(poll));
        QCOMPARE(page->model().sendChannel.data, 4);
        QVERIFY(!page->isPolling());
        rig.drain(page);
        QCOMPARE(rig.memory(1, 1), Bytes{4});
    }

    // A refused write keeps the new value with "Write failed" until the next poll, which shows the device's.
    void failedWriteKeepsValueUntilThePoll()
    {
        FootRig rig(kPort, QStringLiteral("Kanto_12"), kantoImage());
        auto *page = rig.open<KantoDesktopPage>(QStringLiteral("Kanto"), {});
        QStringList toasts;
        connect(page, &kit::EditorPage::toastShown, this, [&](const QString &t) { toasts << t; });
        rig.dev->faults.failStatus = true;
        page->channelRow()->dropdown()->pick(9);
        rig.drain(page);
        QCOMPARE(toasts, QStringList{QStringLiteral("Write failed")});
        QCOMPARE(page->model().sendChannel.data, 9);
        QCOMPARE(page->channelRow()->dropdown()->currentText(), QStringLiteral("Channel 10"));
        QCOMPARE(page->findChild<QLabel *>(QStringLiteral("toast"))->text(), QStringLiteral("Write failed"));
        rig.pollOnce(page);
        QCOMPARE(page->model().sendChannel.data, 3);
        QCOMPARE(page->channelRow()->dropdown()->currentText(), QStringLiteral("Channel 4"));
    }

    void refusedEditsShowTheDeviceAgain_data()
    {
        using Refused = RefusedEdits<KantoDesktopPage>;
        Refused::columns();
        QTest::newRow("program change B tile")
            << Refused::Edit([](KantoDesktopPage *p) { QTest::mouseClick(p->modeList()->tile(1), Qt::LeftButton); })
            << Refused::Shown([](KantoDesktopPage *p) { return std::int64_t(p->modeList()->selected()); })
            << Refused::Held([](const PageRig &rig) { return std::int64_t(kanto::tileOfMode(rig.memory(4, 0, 1).front())); });
        QTest::newRow("slot A visual") << Refused::Edit([](KantoDesktopPage *p) {
            QTest::mouseClick(p->slotCard(0)->visual()->toggle(), Qt::LeftButton);
        }) << Refused::Shown([](KantoDesktopPage *p) { return std::int64_t(p->slotCard(0)->visual()->toggle()->isChecked()); })
           << Refused::byteAt(4, 3);
    }
    void refusedEditsShowTheDeviceAgain()
    {
        FootRig rig(kPort, QStringLiteral("Kanto_12"), kantoImage());
        RefusedEdits<KantoDesktopPage>::check(rig, rig.open<KantoDesktopPage>(QStringLiteral("Kanto"), {}));
    }

    // Two tiles tapped one after the other: the device stores the first but confirms it only after its limit,
    // and refuses the second. The late confirmation is not taken for the second's: each write reports what
    // became of it, and the next poll shows what the device holds.
    void lateConfirmationCompletesNoOtherWrite()
    {
        FootRig rig(kPort, QStringLiteral("Kanto_12"), kantoImage());
        auto *page = rig.open<KantoDesktopPage>(QStringLiteral("Kanto"), {});
        page->setPollInterval(std::chrono::hours(1)); // polled below, once the writes are done
        QStringList toasts;
        connect(page, &kit::EditorPage::toastShown, this, [&](const QString &t) { toasts << t; });
        rig.dev->clearRequests();
        // Stored, confirmed only when the next request reaches the device: by then the link has given it up.
        rig.dev->holdReply(SysexCodec::kWrite, 4, SimDevice::Hold::UntilNextRequest, 1);
        rig.dev->failRequest(SysexCodec::kWrite, 4, 2); // refused, answered in time
        // A write takes its limit when it is issued: the first a short one, as it can only end by it; the second
        // the usual one, so that a slow machine cannot end it before its answer.
        const UsbConnect::TimeLimits usual = page->_conn().timeLimits();
        UsbConnect::TimeLimits limits = usual;
        limits.write = std::chrono::milliseconds(100);
        page->_conn().setTimeLimits(limits);
        QTest::mouseClick(page->modeList()->tile(1), Qt::LeftButton);
        page->_conn().setTimeLimits(usual);
        // No event has run in between: the second write waits behind the first.
        QTest::mouseClick(page->modeList()->tile(2), Qt::LeftButton);
        QCOMPARE(page->pendingWrites(), 2);
        rig.drain(page);
        QCOMPARE(toasts, (QStringList{QStringLiteral("Write failed"), QStringLiteral("Write failed")}));
        const auto writes = rig.requests(SysexCodec::kWrite);
        QCOMPARE(writes.size(), std::size_t(2));
        QCOMPARE(rig.memory(0, 1), writes[0].data);
        runTask(page->_poll());
        QCOMPARE(page->modeList()->selected(), 1);
    }

    // The page is left while the device still owes the confirmation of a write, and opened again: that
    // confirmation, arriving during the new page's load, is taken by none of its exchanges.
    void aWriteConfirmedAfterThePageWasLeftAnswersNothingOnTheNextPage()
    {
        FootRig rig(kPort, QStringLiteral("Kanto_12"), kantoImage());
        auto *page = rig.open<KantoDesktopPage>(QStringLiteral("Kanto"), {});
        // Confirmed when the next request reaches the device: the new page's identity query.
        rig.dev->holdReply(SysexCodec::kWrite, 4, SimDevice::Hold::UntilNextRequest);
        QTest::mouseClick(page->modeList()->tile(1), Qt::LeftButton);
        FootRig::waitUntil([&] { return rig.env.midi().held(rig.dev) == 1; });
        rig.close();
        QCOMPARE(rig.env.midi().held(rig.dev), 1);

        rig.dev->failRequest(SysexCodec::kWrite, 4, 1); // the next page's write is refused
        auto *again = rig.open<KantoDesktopPage>(QStringLiteral("Kanto"), {});
        QCOMPARE(rig.env.midi().held(rig.dev), 0);
        QVERIFY(again->content());
        QCOMPARE(again->modeList()->selected(), 1); // what the device stored
        QStringList toasts;
        connect(again, &kit::EditorPage::toastShown, this, [&](const QString &t) { toasts << t; });
        QTest::mouseClick(again->modeList()->tile(2), Qt::LeftButton);
        rig.drain(again);
        QCOMPARE(toasts, QStringList{QStringLiteral("Write failed")});
        QCOMPARE(rig.memory(0, 1), Bytes{1});
    }

    // A device that answers everything but the identity query misses one poll read: the next edit is still
    // written and confirmed, and the polls after it show the device again.
    void anEditAfterAMissedPollReachesADeviceThatAnswersNoIdentity()
    {
        FootRig rig(kPort, QStringLiteral("Kanto_12"), kantoImage());
        auto *page = rig.open<KantoDesktopPage>(QStringLiteral("Kanto"), {});
        page->setPollInterval(std::chrono::hours(1)); // polled below
        QStringList toasts;
        connect(page, &kit::EditorPage::toastShown, this, [&](const QString &t) { toasts << t; });
        rig.dev->faults.noIdentity = true;
        rig.dev->dropReply(SysexCodec::kRead, 4);
        // The missed read ends only by its limit: a short one. What follows is answered, within the usual limits.
        const UsbConnect::TimeLimits usual = page->_conn().timeLimits();
        UsbConnect::TimeLimits limits = usual;
        limits.read = std::chrono::milliseconds(150);
        page->_conn().setTimeLimits(limits);
        rig.pollOnce(page);
        page->_conn().setTimeLimits(usual);

        QTest::mouseClick(page->modeList()->tile(2), Qt::LeftButton);
        rig.drain(page);
        QCOMPARE(toasts, QStringList{});
        QCOMPARE(kanto::tileOfMode(rig.memory(0, 1).front()), 2);

        Bytes changed = rig.memory(0, KtLayout::kImageSize);
        changed[1] = 6;
        rig.dev->load(4, 0, changed);
        rig.pollOnce(page);
        QCOMPARE(page->model().sendChannel.data, 6);
    }

    // The settings panel scrolls only over the page it shows; the mode list keeps its tiles whole.
    void panelsScrollOnlyOverWhatTheyShow()
    {
        FootRig rig(kPort, QStringLiteral("Kanto_12"), kantoImage());
        auto *page = rig.open<KantoDesktopPage>(QStringLiteral("Kanto"), {});
        settle(5);
        QScrollBar *settings = page->findChild<QScrollArea *>(QStringLiteral("panelScroll"))->verticalScrollBar();
        QVERIFY(settings->maximum() > 0); // five slot cards do not fit
        page->_writeState(0);
        rig.drain(page);
        QCOMPARE(settings->maximum(), 0);
        QVERIFY(!settings->isVisible());

        kit::TileList *modes = page->modeList();
        auto *list = modes->findChild<QScrollArea *>(QStringLiteral("tileScroll"));
        QVERIFY(list->verticalScrollBar()->maximum() > 0);
        for (const int selected : {11, 3, 8, 0}) {
            page->_writeState(selected);
            rig.drain(page);
            const int top = list->verticalScrollBar()->value();
            const QRect shown(0, top, list->viewport()->width(), list->viewport()->height());
            QVERIFY2(shown.contains(modes->tile(selected)->geometry()), qPrintable(QString::number(selected)));
            bool onEdge = false;
            for (int t = 0; t < 12; ++t) {
                QCOMPARE(modes->tile(t)->height(), modes->tile(0)->height()); // the selected one too
                onEdge = onEdge || modes->tile(t)->y() == top;
            }
            QVERIFY2(onEdge, qPrintable(QStringLiteral("tile %1: view starts at %2").arg(selected).arg(top)));
        }
    }

    void narrowBodyShowsNothing()
    {
        FootRig rig(kPort, QStringLiteral("Kanto_12"), kantoImage());
        auto *page = rig.open<KantoDesktopPage>(QStringLiteral("Kanto"), {});
        auto *gate = page->findChild<kit::MinHeightGate *>();
        QVERIFY(gate->child()->isVisible());
        rig.env.view().resize(1160, 400);
        settle(10);
        QVERIFY(!gate->child()->isVisible());
    }

    // The pedal sheet and the question before clearing, opened with the mouse, give the focus back to the
    // button clicked however they close; where clearing removed what was clicked, a control of the page has it.
    void clickedDialogsGiveTheFocusBack_data()
    {
        using dialog_focus::Close;
        QTest::addColumn<QString>("opener"); // "pedal" or "clear"
        QTest::addColumn<Close>("close");
        QTest::addColumn<bool>("toOpener");
        const QString pedal = QStringLiteral("pedal");
        const QString clear = QStringLiteral("clear");
        QTest::newRow("pedal sheet, close") << pedal << dialog_focus::click(QStringLiteral("Close")) << true;
        QTest::newRow("pedal sheet, Escape") << pedal << dialog_focus::escape() << true;
        QTest::newRow("pedal sheet, tap outside") << pedal << dialog_focus::tapOutside() << true;
        QTest::newRow("clear, Cancel") << clear << dialog_focus::click(QStringLiteral("cancelButton")) << true;
        QTest::newRow("clear, Escape") << clear << dialog_focus::escape() << true;
        QTest::newRow("clear, confirmed") << clear << dialog_focus::click(QStringLiteral("confirmButton")) << false;
    }
    void clickedDialogsGiveTheFocusBack()
    {
        QFETCH(QString, opener);
        QFETCH(dialog_focus::Close, close);
        QFETCH(bool, toOpener);
        FootRig rig(kPort, QStringLiteral("Kanto_12"), kantoImage());
        auto *page = rig.open<KantoDesktopPage>(QStringLiteral("Kanto"), {});
        QVERIFY(rig.activate());
        page->_writeState(10);
        page->selectSwitch(1);
        rig.drain(page);
        QWidget *button = opener == QLatin1String("pedal") ? page->pedalButton() : page->bankEditor()->clearButton();
        if (toOpener) {
            checkClickedOpenerTakesFocusBack(rig, page, button, close);
            return;
        }
        dialog_focus::backArrow(page)->setFocus();
        QTest::mouseClick(button, Qt::LeftButton);
        close(rig);
        rig.drain(page);
        QTRY_VERIFY(dialog_focus::onAControlOfThePage(page));
    }
};

QTEST_MAIN(TestKantoPage)
#include "test_kanto_page.moc"
