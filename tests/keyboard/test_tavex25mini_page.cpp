/*
 * Tests the Tavex25Mini desktop page against a simulated device: what it reads and shows, which
 * bytes each edit sends, and how polling, refused writes, factory reset and focus behave. The
 * device keeps two blocks, a global one of 16 bytes in region 4 and a user record of 93 bytes in
 * region 5. A Rig loads both into the simulator, open() brings up the page, the test works its
 * widgets, and drain() lets outstanding traffic finish before requests, model and widgets are
 * compared. Order matters in the race tests, where answers are held at the device and released one
 * at a time.
 */
#include "lib/core/devices/tavex25mini/tavex25mini_data.h"
#include "lib/core/devices/tavex25mini/tavex25mini_panel_spots.h"
#include "lib/desktop/editor_registry.h"
#include "lib/desktop/pages/kit/kit_choosers.h"
#include "lib/desktop/pages/kit/kit_switches.h"
#include "lib/desktop/pages/kit/midi_monitor.h"
#include "lib/desktop/pages/kit/number_field.h"
#include "lib/desktop/pages/kit/picture_panel.h"
#include "lib/desktop/pages/kit/sysex_field.h"
#include "lib/desktop/pages/tavex25mini/tavex25mini_desktop_page.h"
#include "lib/desktop/pages/tavex25mini/tavex25mini_device_panel.h"
#include "lib/desktop/theme.h"
#include "lib/generated/l10n.h"
#include "tests/support/chain_faults.h"
#include "tests/support/dialog_focus.h"
#include "tests/support/monitor_check.h"
#include "tests/support/page_actions.h"
#include "tests/support/page_rig.h"
#include "tests/support/page_widgets.h"
#include "tests/support/refused_edits.h"
#include "tests/support/row_labels.h"
#include "tests/support/test_asset_root.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using Page = Tavex25MiniDesktopPage;

namespace {

const QString kPort = QStringLiteral("TAVEX25MINI");
// (region, byte count) of each request.
using Sizes = std::vector<std::pair<int, int>>;

// Curve 2, Minor, scale D, chord off, arp Order 2 octaves, gate 50, swing 60, latch on, 1/8, sync off,
// tempo 100, port Pedal.
Bytes globImage()
{
    // Position is the address in region 4: arp mode 5 stands at 4, latch at 8, sync at 10 and the
    // port at 14. The tempo takes two bytes at 12, low byte first, so 100 is stored as 100, 0.
    return {2, 1, 2, 255, 5, 1, 50, 60, 1, 2, 0, 0xEE, 100, 0, 0, 0xEE};
}

// A record with valid kinds: keybed channel 3, SUS CC Toggle, knob CC, pedal a switch.
Bytes usrImage(unsigned seed = 1)
{
    // The pattern fills the whole record first and the bytes below then overwrite the ones that
    // choose a kind, so every such byte holds a value the page knows. Another seed gives a record
    // that can be told apart from the default one, which the factory reset tests rely on.
    Bytes u = patternImage(imagewalk::sizeOf(Tavex25MiniUsrData{}), seed);
    u[0] = 2;
    // The octave is a signed byte: 0xFE is 254, and 254 - 256 = -2.
    u[1] = 0xFE; // octave -2
    u[2] = 5;
    u[5] = 1;
    // The length byte of the stored SUS SysEx message; the message bytes follow from address 11.
    u[10] = 3;
    u[75] = 0;
    u[76] = 2;
    u[82] = 1;
    u[84] = 1;
    u[88] = 0;
    return u;
}

// Puts the global image at the start of region 4 and the user record at the start of region 5
// before the page opens. A test that needs other stored values passes altered copies of the two
// images, so the page meets them on its first load.
struct Rig : PageRig {
    explicit Rig(Bytes usr = usrImage(), Bytes glob = globImage())
        : PageRig(kPort, QStringLiteral("TAVEX25MINI_3"), {{4, 0, glob}, {5, 0, usr}})
    {
    }
    Page *open(bool wait = true)
    {
        return PageRig::open<Page>(QStringLiteral("TAVEX25MINI"), QStringLiteral("tavex25mini.svg"), wait);
    }
};

// Row names such as Mode, Type, Channel and CC occur in more than one column of the Glob tab, so a
// lookup there has to start from the column with the given title instead of the page.
QWidget *globColumn(Page *page, const QString &title)
{
    return findIn<QWidget>(page, title);
}

// Every visible widget of the page lies inside the window.
void verifyNothingClipped(Page *page)
{
    // Both sides of the comparison are in window coordinates: the window's own rect starts at 0,
    // 0, and each widget's corner is mapped to the window below.
    const QRect window = page->window()->rect();
    for (QWidget *w : page->findChildren<QWidget *>()) {
        if (!w->isVisible() || w->inherits("QScrollBar"))
            continue;
        // Rows inside a scrolling body may lie below its fold: they scroll into view.
        bool scrolled = false;
        // Walks up from the widget to the page; one scroll area anywhere on the way is enough to
        // exempt the widget.
        for (QWidget *p = w->parentWidget(); p && p != page; p = p->parentWidget())
            scrolled = scrolled || qobject_cast<QScrollArea *>(p) != nullptr;
        if (scrolled)
            continue;
        const QRect r(w->mapTo(page->window(), QPoint()), w->size());
        QVERIFY2(window.contains(r), qPrintable(w->objectName() + QStringLiteral(" ") + w->metaObject()->className()));
    }
}

} // namespace

// A slot that needs the page builds its own Rig, so edits and injected faults do not carry over to
// the next slot or data row. Slots ending in _data supply the rows for the slot of the same name
// without that ending.
class TestTavex25MiniPage : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the other slots, so the look is in place before any page is
    // measured or rendered.
    void initTestCase() { preparePageLook(QStringLiteral(VELORAN_SOURCE_DIR)); }

    void modelDecodesBothBlocksAtTheirAddresses()
    {
        // Fifteen bytes are one short of the block's 16. The decoder must ignore such an answer as
        // a whole, so the curve keeps its initial 0 and does not become 9.
        Tavex25MiniGlobData glob;
        glob.setData(Bytes(15, 9));
        QCOMPARE(glob.keyCurve.data, 0); // short: unchanged
        Bytes g = globImage();
        // Low byte first: 0x2C is 44, 0x01 counts 256, and together they give 300. A tempo above
        // 255 proves that both bytes are decoded.
        g[12] = 0x2C;
        g[13] = 0x01;
        glob.setData(g);
        QCOMPARE(glob.arp.tempo.data, 300);
        QCOMPARE(glob.arp.tempo.addr, 12);
        QCOMPARE(glob.port.addr, 14);
        QCOMPARE(glob.shift.chord.data, 255);

        Tavex25MiniUsrData usr;
        const Bytes u = usrImage();
        // The record without its last byte, 92 of 93. The pedal's last value sits at address 92,
        // and it stays 0 because the short record is refused whole.
        usr.setData(Bytes(u.begin(), u.end() - 1));
        QCOMPARE(usr.pedal.values[2].data, 0);
        usr.setData(u);
        QCOMPARE(usr.keybed.octave.data, -2);
        QCOMPARE(usr.button.sys.length.addr, 10);
        QCOMPARE(usr.knob.type.addr, 75);
        QCOMPARE(usr.pedal.type.addr, 88);
        QCOMPARE(usr.pedal.values[2].addr, 92);
        // Encoding the decoded record must give back the same 93 bytes, so no byte is lost, moved
        // or altered between decode and encode.
        QVERIFY(imagewalk::encode(usr) == u);
        // The key block alone: the rest stays.
        usr.setKeyData({9, 0xFD, 0xF4, 1});
        // The four bytes passed above are one short of the five-byte key block, so nothing was
        // taken over and the channel is still the 2 from usrImage.
        QCOMPARE(usr.keybed.channel.data, 2);
        usr.setKeyData({9, 0xFD, 0xF4, 1, 2});
        // The five-byte block is accepted, with octave and transpose read as signed: 0xFD is 253 -
        // 256 = -3 and 0xF4 is 244 - 256 = -12. The SUS mode at address 5, the first byte after
        // the block, must keep its 1.
        QCOMPARE(usr.keybed.octave.data, -3);
        QCOMPARE(usr.keybed.transpose.data, -12);
        QCOMPARE(usr.button.mode.data, 1);
    }

    void loadReadsGlobalThenUserRecord()
    {
        Rig rig;
        Page *page = rig.open();
        // Each pair is a region and a byte count. The order is part of the check: global block
        // first, then the whole user record.
        QCOMPARE(rig.reads(), (std::vector<std::pair<int, int>>{{4, 16}, {5, 93}}));
        QVERIFY(imagewalk::encode(page->usr()) == usrImage());
        QCOMPARE(page->glob().arp.tempo.data, 100);
        QCOMPARE(page->tab(), int(Page::KeybedTab));
        QVERIFY(page->isPollRunning());
        QCOMPARE(modelFor(DesktopFilterDevice{QStringLiteral("tavex25mini"), {}})->page,
                 QStringLiteral("Tavex25MiniDesktopPage"));
        // The match ignores letter case but takes the full name: the shorter TAVEX25 must not open
        // this page.
        QVERIFY(Page::modelEntry().handles(DesktopFilterDevice{QStringLiteral("Tavex25Mini"), {}}));
        QVERIFY(!Page::modelEntry().handles(DesktopFilterDevice{QStringLiteral("TAVEX25"), {}}));
        QCOMPARE(rowLabels(page),
                 (QStringList{QStringLiteral("Channel"), QStringLiteral("Key Curve"), QStringLiteral("Octave"),
                              QStringLiteral("Transpose"), QStringLiteral("Min Vel"), QStringLiteral("Max Vel")}));
        QCOMPARE(findIn<kit::NumberField>(page, QStringLiteral("Octave"))->box()->text(), QStringLiteral("-2"));
    }

    void failedReadShowsThePageText_data()
    {
        QTest::addColumn<int>("region");
        QTest::newRow("global") << 4;
        QTest::newRow("user") << 5;
    }
    void failedReadShowsThePageText()
    {
        QFETCH(int, region);
        // Either read may fail and the page must end in its failed state. The row picks the region
        // whose read is refused.
        checkFailedLoad<Rig>(region, 1, [](Rig &rig, Page *) {
            // Both reads were issued, the second after the first whatever it gave.
            QCOMPARE(rig.reads().size(), std::size_t(2));
        });
    }

    void pollReadsBothBlocksAgainstTheirOwnImages()
    {
        Rig rig;
        Page *page = rig.open();
        // Nothing changed: two reads, no change.
        rig.dev->clearRequests();
        rig.pollOnce(page);
        // A poll reads the global block whole but only the first five bytes of the user record,
        // the key block. The rest of the record is read on load, not on each tick.
        QCOMPARE(rig.reads(), (std::vector<std::pair<int, int>>{{4, 16}, {5, 5}}));

        // The device's keybed and arpeggiator change: both follow; other user bytes do not.
        rig.dev->load(5, 0, {7, 3});
        // Address 80 lies outside the five polled bytes, so the knob's maximum must keep its
        // loaded value although the device now holds 99.
        rig.dev->load(5, 80, {99});
        rig.dev->load(4, 4, {0});
        rig.pollOnce(page);
        QCOMPARE(page->usr().keybed.channel.data, 7);
        QCOMPARE(page->usr().keybed.octave.data, 3);
        QCOMPARE(page->glob().arp.mode.data, 0);
        QCOMPARE(page->usr().knob.values[2].data, usrImage()[80]);
        // The widget must follow too, not just the model: the dropdown shows the polled channel
        // without the tab being chosen again.
        QCOMPARE(findIn<kit::Dropdown>(page, QStringLiteral("Channel"))->shownValue(), 7);

        // A global read that gives nothing does not stop the key read.
        rig.dev->load(5, 3, {11});
        rig.dev->load(4, 4, {3});
        // The global block's read is refused while the device already holds arp mode 3. The model
        // must keep the earlier 0, and the key block's new minimum of 11 must still arrive.
        rig.dev->failRequest(SysexCodec::kRead, 4);
        rig.dev->clearRequests();
        rig.pollOnce(page);
        QCOMPARE(rig.reads(), (std::vector<std::pair<int, int>>{{4, 16}, {5, 5}}));
        QCOMPARE(page->usr().keybed.minVel.data, 11);
        QCOMPARE(page->glob().arp.mode.data, 0);
    }

    void pollDropsWhatRacedAWrite()
    {
        Rig rig;
        Page *page = rig.open();
        // Number of answers waiting at the device. Waiting for it to reach 1 fixes the moment at
        // which a request has arrived but the page has not yet heard back.
        const auto held = [&] { return rig.env.midi().held(rig.dev); };

        // An edit while the global read is in flight: that block is dropped and the key block not read. The
        // read's answer, then the edit's, wait at the device until the test lets them go.
        rig.dev->load(4, 4, {0});
        rig.dev->load(5, 0, {9});
        rig.dev->clearRequests();
        rig.dev->holdReply(SysexCodec::kRead, 4, SimDevice::Hold::UntilReleased);
        rig.dev->holdReply(SysexCodec::kWrite, 5, SimDevice::Hold::UntilReleased);
        page->_poll();
        rig.waitUntil([&] { return held() == 1; });
        // The edit goes to region 5 while the read in flight is of region 4. The read is dropped
        // all the same, so the rule is that any write spoils a running poll, not just one to the
        // same block.
        typeInto(findIn<kit::NumberField>(page, QStringLiteral("Min Vel")), QStringLiteral("12"));
        QCOMPARE(page->pendingWrites(), 1);
        rig.env.midi().release(rig.dev);
        rig.waitUntil([page] { return !page->isPolling(); });
        // One read only: the poll ended after the dropped global block. The model therefore keeps
        // arp mode 5 and channel 2, although the device holds 0 and 9.
        QCOMPARE(rig.reads(), (std::vector<std::pair<int, int>>{{4, 16}}));
        QCOMPARE(page->glob().arp.mode.data, 5);
        QCOMPARE(page->usr().keybed.channel.data, 2);
        // No poll starts while that write is unanswered.
        rig.waitUntil([&] { return held() == 1; });
        QCOMPARE(page->pendingWrites(), 1);
        // With the write's answer still held, a tick must return without starting a read.
        // Otherwise it could bring back bytes from before the edit.
        page->_poll();
        QVERIFY(!page->isPolling());
        rig.env.midi().release(rig.dev);
        rig.drain(page);

        // An edit while the key read is in flight: the global block was applied, the key block is dropped.
        rig.dev->load(4, 4, {6});
        rig.dev->load(5, 0, {10});
        rig.dev->clearRequests();
        // Only the key read is held this time, so the global block is answered and applied before
        // the edit is made.
        rig.dev->holdReply(SysexCodec::kRead, 5, SimDevice::Hold::UntilReleased);
        page->_poll();
        rig.waitUntil([&] { return held() == 1; });
        QCOMPARE(rig.reads().size(), std::size_t(2));
        // The crossing runs the other way here: a write to region 4 makes the page drop a key
        // block read from region 5.
        page->_selectTab(Page::ArpTab);
        typeInto(findIn<kit::NumberField>(page, QStringLiteral("Gate")), QStringLiteral("70"));
        rig.env.midi().release(rig.dev);
        rig.waitUntil([page] { return !page->isPolling(); });
        QCOMPARE(page->glob().arp.mode.data, 6);
        QCOMPARE(page->usr().keybed.channel.data, 2);
        rig.drain(page);

        // The next quiet tick applies what the device then holds.
        rig.pollOnce(page);
        // The quiet poll brings the device's channel 10, which was dropped before, together with
        // the two edits, minimum 12 and gate 70. Neither edit was lost at the device.
        QCOMPARE(page->usr().keybed.channel.data, 10);
        QCOMPARE(page->usr().keybed.minVel.data, 12);
        QCOMPARE(page->glob().arp.gate.data, 70);
    }

    void editsWriteExactBytes_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<std::function<void(Page *)>>("edit");
        QTest::addColumn<int>("region");
        QTest::addColumn<int>("address");
        QTest::addColumn<Bytes>("bytes");
        using Edit = std::function<void(Page *)>;
        // Makes an edit that picks a dropdown entry. The value is the one the menu uses, which can
        // differ from the byte sent. Without a column the row is searched on the whole page, which
        // will do where its name is unique on the shown tab. Captures are by value because the
        // edit runs after this lambda has returned.
        const auto drop = [](const char *name, int value, const char *column = nullptr) {
            return Edit([=](Page *p) {
                QWidget *root = column ? globColumn(p, QString::fromLatin1(column)) : p;
                findIn<kit::Dropdown>(root, QString::fromLatin1(name))->pick(value);
            });
        };
        // Types into a number field as a user would, so the field's own bounds apply: the expected
        // byte can differ from the typed text.
        const auto type = [](const char *name, const char *text, const char *column = nullptr) {
            return Edit([=](Page *p) {
                QWidget *root = column ? globColumn(p, QString::fromLatin1(column)) : p;
                typeInto(findIn<kit::NumberField>(root, QString::fromLatin1(name)), QString::fromUtf8(text));
            });
        };
        const auto click = [](const char *name) {
            return Edit([=](Page *p) { QTest::mouseClick(findIn<QAbstractButton>(p, QString::fromLatin1(name)), Qt::LeftButton); });
        };
        QTest::newRow("keybed channel") << 0 << drop("Channel", 15) << 5 << 0 << Bytes{15};
        QTest::newRow("key curve") << 0 << drop("Key Curve", 4) << 4 << 0 << Bytes{4};
        // The typed -9 is clamped to the lower bound of -3, which goes out as 256 - 3 = 253.
        QTest::newRow("octave -3") << 0 << type("Octave", "-9") << 5 << 1 << Bytes{253};
        QTest::newRow("transpose -12") << 0 << type("Transpose", "-12") << 5 << 2 << Bytes{244};
        // Clamped from 200 to 127.
        QTest::newRow("max vel") << 0 << type("Max Vel", "200") << 5 << 4 << Bytes{127};
        QTest::newRow("knob aftertouch") << 1 << drop("Type", 1) << 5 << 75 << Bytes{1};
        QTest::newRow("knob speed") << 1 << drop("Speed", 4) << 5 << 76 << Bytes{4};
        QTest::newRow("knob cc") << 1 << type("CC", "74") << 5 << 78 << Bytes{74};
        QTest::newRow("knob max") << 1 << type("Max Vel", "100") << 5 << 80 << Bytes{100};
        QTest::newRow("arp mode") << 2 << drop("Mode", 6) << 4 << 4 << Bytes{6};
        QTest::newRow("arp octave 4") << 2 << drop("Octave", 3) << 4 << 5 << Bytes{3};
        QTest::newRow("gate clamped") << 2 << type("Gate", "5") << 4 << 6 << Bytes{20};
        // A click toggles the stored state: globImage has latch on, so 0 is sent, and sync off, so
        // the next row sends 1.
        QTest::newRow("latch off") << 2 << click("Latch") << 4 << 8 << Bytes{0};
        QTest::newRow("sync on") << 2 << click("Sync") << 4 << 10 << Bytes{1};
        QTest::newRow("tempo 120") << 2 << type("Tempo", "120") << 4 << 12 << Bytes{120, 0};
        // The tempo is written as a pair even when just one byte changes. 300 is 1 * 256 + 44,
        // sent low byte first as 44, 1.
        QTest::newRow("tempo 300") << 2 << type("Tempo", "300") << 4 << 12 << Bytes{44, 1};
        // Entry 0 of the Scale menu means off and is stored as 255. The entries after it are
        // stored one lower than their menu value, so C is entry 1 and byte 0. Chord works the same
        // way: entry 3 sends 2.
        QTest::newRow("scale off") << 3 << drop("Scale", 0) << 4 << 2 << Bytes{255};
        QTest::newRow("scale C") << 3 << drop("Scale", 1) << 4 << 2 << Bytes{0};
        QTest::newRow("chord 9th") << 3 << drop("Chord", 3) << 4 << 3 << Bytes{2};
        QTest::newRow("minor to major") << 3 << drop("Type", 0) << 4 << 1 << Bytes{0};
        QTest::newRow("mod speed") << 4 << drop("Speed", 3, "MODULATION") << 5 << 84 << Bytes{3};
        QTest::newRow("mod cc") << 4 << type("CC", "1", "MODULATION") << 5 << 85 << Bytes{1};
        QTest::newRow("pitch channel") << 4 << drop("Channel", 4, "PITCH BEND") << 5 << 81 << Bytes{4};
        QTest::newRow("pitch speed") << 4 << drop("Speed", 0, "PITCH BEND") << 5 << 82 << Bytes{0};
        QTest::newRow("port midi out") << 4 << drop("Port", 1, "Pedal") << 4 << 14 << Bytes{1};
        QTest::newRow("pedal expression") << 4 << drop("Type", 1, "Pedal") << 5 << 88 << Bytes{1};
        QTest::newRow("pedal down") << 4 << type("Down", "90", "Pedal") << 5 << 92 << Bytes{90};
        // One write of five bytes from address 88 sets the whole pedal: type 0, channel 0, CC 64,
        // up value 0 and down value 127.
        QTest::newRow("sustain pedal mode") << 4 << click("sustainPedalButton") << 5 << 88 << Bytes{0, 0, 64, 0, 127};
        QTest::newRow("sus program change") << 4 << drop("Mode", 3, "SUS") << 5 << 5 << Bytes{3};
        QTest::newRow("sus value2") << 4 << type("Value2", "33", "SUS") << 5 << 9 << Bytes{33};
        // The SysEx field exists only in the custom mode, so mode 4 has to be picked before the
        // field can be looked up. The write starts at address 10 with the length, 4 for F0 7E 01
        // F7, followed by the message bytes.
        QTest::newRow("sus sysex") << 4 << Edit([](Page *p) {
            findIn<kit::Dropdown>(globColumn(p, QStringLiteral("SUS")), QStringLiteral("Mode"))->pick(4);
            auto *field = findIn<kit::SysExField>(p, QStringLiteral("susSysexField"));
            field->editor()->setPlainText(QStringLiteral("F0 7E 01 F7"));
            field->submit();
        }) << 5 << 10 << Bytes{4, 0xF0, 0x7E, 0x01, 0xF7};
    }
    // Refused edits of the global block, of the polled key block and of the rest of the record.
    void refusedEditsShowTheDeviceAgain_data()
    {
        using Refused = RefusedEdits<Page>;
        Refused::columns();
        // The edit chooses its own tab, so a row does not depend on which tab the page opened
        // with.
        const auto pick = [](int tab, const char *name, int value) {
            return Refused::Edit([=](Page *p) {
                p->_selectTab(tab);
                findIn<kit::Dropdown>(p, QString::fromLatin1(name))->pick(value);
            });
        };
        // Reads what the widget shows, not the model, since the point is that the user sees the
        // device's value again. It chooses the tab itself so that it can be called at any time.
        const auto shownPick = [](int tab, const char *name) {
            return Refused::Shown([=](Page *p) {
                p->_selectTab(tab);
                return std::int64_t(findIn<kit::Dropdown>(p, QString::fromLatin1(name))->shownValue());
            });
        };
        // The three rows cover the cases that differ: region 4, the polled key block of region 5,
        // and address 78 of region 5, which polling does not read.
        QTest::newRow("key curve") << pick(0, "Key Curve", 4) << shownPick(0, "Key Curve") << Refused::byteAt(4, 0);
        QTest::newRow("keybed channel") << pick(0, "Channel", 15) << shownPick(0, "Channel") << Refused::byteAt(5, 0);
        QTest::newRow("knob cc") << Refused::Edit([](Page *p) {
            p->_selectTab(1);
            typeInto(findIn<kit::NumberField>(p, QStringLiteral("CC")), QStringLiteral("74"));
        }) << Refused::Shown([](Page *p) {
            p->_selectTab(1);
            return findIn<kit::NumberField>(p, QStringLiteral("CC"))->value();
        }) << Refused::byteAt(5, 78);
    }
    void refusedEditsShowTheDeviceAgain()
    {
        Rig rig;
        RefusedEdits<Page>::check(rig, rig.open());
    }

    void editsWriteExactBytes()
    {
        QFETCH(int, tab);
        QFETCH(std::function<void(Page *)>, edit);
        QFETCH(int, region);
        QFETCH(int, address);
        QFETCH(Bytes, bytes);
        Rig rig;
        Page *page = rig.open();
        page->_selectTab(tab);
        rig.dev->clearRequests();
        // Taken before the edit because some edits make more than one write. The SysEx row first
        // sends the mode and then the message, and the generation has to rise once for each, while
        // expectLastWrite looks at the last one only.
        const int generation = page->writeGeneration();
        edit(page);
        rig.drain(page);
        rig.expectLastWrite(region, address, bytes);
        // Every write counts, in either region.
        QCOMPARE(page->writeGeneration(), generation + int(rig.writes().size()));
    }

    // Stored values above their bounds show as stored; focus passing over them writes nothing, a step clamps.
    void storedValuesOutsideTheBoundsShowUnchanged()
    {
        Bytes glob = globImage();
        // Both tempo bytes at 0xFF give 65535, the largest value two bytes can hold, which the Arp
        // tab has to show as it stands.
        glob[12] = 0xFF;
        glob[13] = 0xFF;
        Bytes usr = usrImage();
        usr[1] = 10; // octave, -3..3
        Rig rig(usr, glob);
        Page *page = rig.open();
        // Keyboard focus needs an active window; without one the focus checks below could not
        // succeed.
        QVERIFY(rig.activate());
        auto *octave = findIn<kit::NumberField>(page, QStringLiteral("Octave"));
        QCOMPARE(octave->box()->text(), QStringLiteral("10"));
        rig.dev->clearRequests();
        octave->box()->setFocus();
        QTRY_VERIFY(octave->box()->hasFocus());
        octave->box()->clearFocus();
        rig.drain(page);
        QVERIFY(rig.writes().empty());
        // One step down from 10 would be 9, still above the bound, so the result goes to the
        // nearest allowed value, 3, and that is what gets written.
        QTest::mouseClick(octave->downButton(), Qt::LeftButton);
        rig.drain(page);
        rig.expectLastWrite(5, 1, Bytes{3});
        page->_selectTab(Page::ArpTab);
        auto *tempo = findIn<kit::NumberField>(page, QStringLiteral("Tempo"));
        QCOMPARE(tempo->box()->text(), QStringLiteral("65535"));
    }

    // Choosing another SUS mode rebuilds its rows; the focus stays on the mode.
    void susModePickKeepsTheFocus()
    {
        Rig rig;
        Page *page = rig.open();
        QVERIFY(rig.activate());
        page->_selectTab(Page::GlobTab);
        auto *mode = findIn<kit::Dropdown>(globColumn(page, QStringLiteral("SUS")), QStringLiteral("Mode"));
        mode->setFocus();
        QTRY_VERIFY(mode->hasFocus());
        // The key moves the mode from the stored 1 to 2, which has other rows.
        QTest::keyClick(mode, Qt::Key_Down);
        rig.drain(page);
        QCOMPARE(page->usr().button.mode.data, 2);
        // The dropdown is looked up again through the focus, because the rebuild may have replaced
        // the one that mode points to.
        auto *now = qobject_cast<kit::Dropdown *>(QApplication::focusWidget());
        QVERIFY(now);
        QCOMPARE(now->objectName(), QStringLiteral("Mode"));
        // The Arp tab has a row named Mode as well, so the name alone would not prove that the
        // focus stayed in the SUS column.
        QVERIFY(globColumn(page, QStringLiteral("SUS"))->isAncestorOf(now));
    }

    // The picture's printed names are readable at the scale the page draws it (cap heights of 7 px and more,
    // as a 10 px text has) and none runs over the edge of its button.
    void pictureNamesAreReadable()
    {
        Rig rig;
        Page *page = rig.open();
        auto *panel = page->findChild<kit::PicturePanel *>();
        QVERIFY(panel);
        // Pixels per drawing unit on the page. The picture is rendered at this size, so the pixel
        // counts below are those a user sees.
        const double scale = panel->width() / kTavex25MiniPictureSize.width();
        QSvgRenderer svg(QStringLiteral(VELORAN_SOURCE_DIR "/assets/images/tavex25mini_panel.svg"));
        QVERIFY(svg.isValid());
        // On a black ground a light pixel can come only from the drawing.
        QImage image((kTavex25MiniPictureSize * scale).toSize(), QImage::Format_ARGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        svg.render(&painter);
        painter.end();
        // Turns drawing units into pixels. The aligned rect is the smallest whole-pixel rect that
        // holds the scaled one, so a partly covered edge pixel counts as inside.
        const auto shown = [scale](const QRectF &units) {
            return QRectF(units.topLeft() * scale, units.size() * scale).toAlignedRect();
        };
        // The names' light grey, faded at the glyphs' edges; the buttons' rims are darker.
        const auto lightAt = [&image](int x, int y, int least = 110) {
            // The bounds test comes first because the ring round a button near the picture's edge
            // can reach outside the image, where pixel() must not be asked.
            return image.rect().contains(x, y) && qGray(image.pixel(x, y)) > least;
        };
        // Measures the height of a name as the number of pixel rows with at least one light pixel.
        // The inner loop stops at the first hit, so a row counts once however many letters cross
        // it.
        const auto lightRows = [&](const QRect &band) {
            int rows = 0;
            for (int y = band.top(); y <= band.bottom(); ++y) {
                for (int x = band.left(); x <= band.right(); ++x) {
                    if (lightAt(x, y)) {
                        ++rows;
                        break;
                    }
                }
            }
            return rows;
        };
        for (const Tavex25MiniPanelSpot &spot : kTavex25MiniPanelSpots) {
            // Round controls and the keybed are left out: the check is for names printed on
            // rectangular buttons.
            if (spot.circle || QString::fromLatin1(spot.label) == QLatin1String("Keybed"))
                continue;
            const QRect button = shown(spot.rect);
            // Nothing light in a ring of two pixels round the button: no name runs over its edge.
            for (int y = button.top() - 2; y <= button.bottom() + 2; ++y) {
                // The ring also takes in the button's outermost pixel line. With a left edge at
                // 40, columns 38, 39 and 40 are tested and 41 onwards is left to the name. The
                // higher limit of 170 lets the rim and faint glyph edges pass.
                for (int x = button.left() - 2; x <= button.right() + 2; ++x) {
                    if (!button.adjusted(1, 1, -1, -1).contains(x, y))
                        QVERIFY2(!lightAt(x, y, 170), qPrintable(QStringLiteral("%1 at %2,%3").arg(spot.label).arg(x).arg(y)));
                }
            }
        }
        for (const char *name : {"Modulation", "Sustain button", "Arpeggiator", "Scale / Chord"}) {
            const auto spot = std::find_if(kTavex25MiniPanelSpots.begin(), kTavex25MiniPanelSpots.end(),
                                           [name](const Tavex25MiniPanelSpot &s) { return qstrcmp(s.label, name) == 0; });
            // Two pixels are taken off each side first, so that the rim cannot add rows to the
            // count for the name.
            QVERIFY2(lightRows(shown(spot->rect).adjusted(2, 2, -2, -2)) >= 7, name);
        }
        // "PITCH" over the pitch buttons, "OCT" between the octave buttons.
        QVERIFY(lightRows(shown(QRectF(28, 110, 66, 22))) >= 7);
        QVERIFY(lightRows(shown(QRectF(50, 240, 23, 24))) >= 7);
    }

    // The Glob tab's four headings keep their texts in one style (capitals at the left), and the controller
    // names beside its "CC" fields show whole.
    void globTabHeadingsAndHints()
    {
        Bytes usr = usrImage();
        // Controller 0 has a long name, which makes it a good test for hints that might be cut
        // short. Three columns are set to it, and each must show the name.
        usr[7] = 0;  // SUS, CC Toggle: CC 0
        usr[85] = 0; // modulation CC 0
        usr[90] = 0; // pedal CC 0
        Rig rig(usr);
        Page *page = rig.open();
        page->_selectTab(Page::GlobTab);
        settle(20);
        QStringList texts;
        QList<QLabel *> titles;
        // Labels on other tabs may exist but be hidden, so only the visible ones are collected.
        for (QLabel *l : page->findChildren<QLabel *>(QStringLiteral("columnTitle"))) {
            if (l->isVisible()) {
                titles << l;
                texts << l->text();
            }
        }
        // The text itself stays in mixed case, as Pedal shows. The capitals come from the font's
        // capitalization, which is checked below for each heading.
        QCOMPARE(texts, (QStringList{"MODULATION", "PITCH BEND", "Pedal", "SUS"}));
        for (QLabel *l : titles) {
            QCOMPARE(l->font(), titles.first()->font());
            QCOMPARE(l->font().capitalization(), QFont::AllUppercase);
            QCOMPARE(l->palette().color(QPalette::WindowText), titles.first()->palette().color(QPalette::WindowText));
            QCOMPARE(l->x(), 0);
        }
        QStringList hints;
        for (kit::NumberField *f : page->findChildren<kit::NumberField *>()) {
            if (f->isVisible() && f->hintLabel()->isVisible())
                hints << f->hintLabel()->text();
        }
        // One hint each for SUS, the modulation strip and the pedal.
        QCOMPARE(hints.count(QStringLiteral("Bank Select MSB")), 3);
        QCOMPARE(elidedHints(page), QStringList());
        maybeRender(page, QStringLiteral("tavex25mini-glob"));
    }

    void sustainPedalModeShowsThePresetAndFollowsThePort()
    {
        Bytes glob = globImage();
        // With the port set to Midi Out the pedal's settings do not apply, so its rows and the
        // sustain button must be disabled. Port itself stays enabled, since it is the only way
        // back.
        glob[14] = 1; // Midi Out
        Rig rig(usrImage(), glob);
        Page *page = rig.open();
        page->_selectTab(Page::GlobTab);
        QWidget *pedal = globColumn(page, QStringLiteral("Pedal"));
        auto *sustain = findIn<QPushButton>(page, QStringLiteral("sustainPedalButton"));
        // A number field is judged by its up button.
        const auto rowsEnabled = [&] {
            return findIn<kit::Dropdown>(pedal, QStringLiteral("Type"))->isEnabled() &&
                   findIn<kit::Dropdown>(pedal, QStringLiteral("Channel"))->isEnabled() &&
                   findIn<kit::NumberField>(pedal, QStringLiteral("CC"))->upButton()->isEnabled() &&
                   findIn<kit::NumberField>(pedal, QStringLiteral("Down"))->upButton()->isEnabled();
        };
        // Not simply the opposite of rowsEnabled, whose negation would hold with a single row
        // disabled. Here each row tested must be disabled.
        const auto rowsDisabled = [&] {
            return !findIn<kit::Dropdown>(pedal, QStringLiteral("Type"))->isEnabled() &&
                   !findIn<kit::Dropdown>(pedal, QStringLiteral("Channel"))->isEnabled() &&
                   !findIn<kit::NumberField>(pedal, QStringLiteral("CC"))->upButton()->isEnabled() &&
                   !findIn<kit::NumberField>(pedal, QStringLiteral("Up"))->upButton()->isEnabled();
        };
        QVERIFY(rowsDisabled());
        QVERIFY(!sustain->isEnabled());
        QVERIFY(findIn<kit::Dropdown>(pedal, QStringLiteral("Port"))->isEnabled());
        maybeRender(page, QStringLiteral("tavex25mini-glob-midi-out"));

        // No drain follows before the checks: the rows must come alive with the pick itself and
        // not wait for the device's answer.
        findIn<kit::Dropdown>(pedal, QStringLiteral("Port"))->pick(0);
        QVERIFY(rowsEnabled());
        QVERIFY(sustain->isEnabled());
        rig.dev->clearRequests();
        QTest::mouseClick(sustain, Qt::LeftButton);
        rig.drain(page);
        // Counts region 5 only, because the port write just made belongs to region 4 and may still
        // be under way. The whole preset has to go out as a single write.
        QCOMPARE(rig.writes(5).size(), std::size_t(1));
        QCOMPARE(findIn<kit::Dropdown>(pedal, QStringLiteral("Type"))->shownValue(), 0);
        QCOMPARE(findIn<kit::Dropdown>(pedal, QStringLiteral("Channel"))->shownValue(), 0);
        auto *cc = findIn<kit::NumberField>(pedal, QStringLiteral("CC"));
        QCOMPARE(cc->box()->text(), QStringLiteral("64"));
        QCOMPARE(cc->hintLabel()->text(), kit::controllerHint(64));
        QCOMPARE(findIn<kit::NumberField>(pedal, QStringLiteral("Up"))->box()->text(), QStringLiteral("0"));
        QCOMPARE(findIn<kit::NumberField>(pedal, QStringLiteral("Down"))->box()->text(), QStringLiteral("127"));
        maybeRender(page, QStringLiteral("tavex25mini-glob"));
        verifyNothingClipped(page);
    }

    void rowsFollowTheKindBytes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("hint");
        const QString m = QStringLiteral("Mode"), ch = QStringLiteral("Channel");
        // The hint column says whether the third row explains its controller number. A single CC
        // has one value; the push mode in the next row has two.
        QTest::newRow("cc single") << 0 << QStringList{m, ch, QStringLiteral("CC"), QStringLiteral("Value1")} << true;
        QTest::newRow("cc push") << 2
                                 << QStringList{m, ch, QStringLiteral("CC"), QStringLiteral("Value1"), QStringLiteral("Value2")}
                                 << true;
        QTest::newRow("program change")
            << 3 << QStringList{m, ch, QStringLiteral("LSB"), QStringLiteral("MSB"), QStringLiteral("Program")} << false;
        // The custom mode leaves only the Mode row, and the SysEx field takes the place of the
        // others.
        QTest::newRow("custom") << 4 << QStringList{m} << false;
        // Mode 9 is not in the menu. The rows are those of a two-value CC, but without a hint,
        // because the page cannot tell what the number means there.
        QTest::newRow("outside the list")
            << 9 << QStringList{m, ch, QStringLiteral("CC"), QStringLiteral("Value1"), QStringLiteral("Value2")} << false;
    }
    void rowsFollowTheKindBytes()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, rows);
        QFETCH(bool, hint);
        Bytes usr = usrImage();
        usr[5] = std::uint8_t(mode);
        usr[7] = 64;
        // With this knob type the CC row disappears, as the list of Knob rows below expects.
        usr[75] = 2; // knob CW
        Bytes glob = globImage();
        glob[0] = 0; // key curve below the list
        glob[3] = 7; // chord past the list
        Rig rig(usr, glob);
        Page *page = rig.open();
        // Curve byte 0 lies below the menu's first value, so the menu shows 1 while the model
        // keeps the 0 it read.
        QCOMPARE(findIn<kit::Dropdown>(page, QStringLiteral("Key Curve"))->shownValue(), 1);
        page->_selectTab(Page::GlobTab);
        QWidget *sus = globColumn(page, QStringLiteral("SUS"));
        QCOMPARE(rowLabels(sus), rows);
        // A mode past the end shows the last entry, so 9 shows as 4. The SysEx field goes by the
        // real byte and appears for 4 but not for 9.
        QCOMPARE(findIn<kit::Dropdown>(sus, QStringLiteral("Mode"))->shownValue(), std::min(mode, 4));
        QCOMPARE(findIn<kit::SysExField>(page, QStringLiteral("susSysexField")) != nullptr, mode == 4);
        if (mode == 4) {
            maybeRender(page, QStringLiteral("tavex25mini-glob-sus-custom"));
            verifyNothingClipped(page);
        }
        if (mode != 4) {
            // The third row is CC in the controller modes and LSB for a program change, which has
            // no controller to name.
            const QString shown = findIn<kit::NumberField>(sus, rows[2])->hintLabel()->text();
            QCOMPARE(shown.isEmpty(), !hint);
        }
        page->_selectTab(Page::KnobTab);
        QCOMPARE(rowLabels(page), (QStringList{QStringLiteral("Type"), QStringLiteral("Speed"), QStringLiteral("Channel"),
                                               QStringLiteral("Min Vel"), QStringLiteral("Max Vel")}));
        page->_selectTab(Page::ShiftTab);
        QCOMPARE(findIn<kit::Dropdown>(page, QStringLiteral("Chord"))->currentText(), QStringLiteral("Random"));
        QCOMPARE(findIn<kit::Dropdown>(page, QStringLiteral("Scale"))->currentText(), QStringLiteral("D"));
        // Showing clamped bytes writes nothing.
        QVERIFY(rig.writes().empty());
        QCOMPARE(page->glob().keyCurve.data, 0);
    }

    void hotSpotsChooseTheirTabs()
    {
        Rig rig;
        Page *page = rig.open();
        const auto &spots = page->devicePanel()->spots();
        // Widgets and table entries are paired by index in the loop, so the counts must agree
        // first.
        QCOMPARE(spots.size(), kTavex25MiniPanelSpots.size());
        for (std::size_t i = 0; i < spots.size(); ++i) {
            const Tavex25MiniPanelSpot &spot = kTavex25MiniPanelSpots[i];
            // Starts from a tab other than the spot's own, so that the click has to make the
            // change: a spot for tab 0 starts from 1, the others from 0.
            page->_selectTab(spot.tab == 0 ? 1 : 0);
            QTest::mouseClick(spots[i], Qt::LeftButton);
            QCOMPARE(page->tab(), spot.tab);
            QCOMPARE(spots[i]->toolTip(), QString::fromLatin1(spot.label));
            QCOMPARE(spots[i]->isMarked(), spot.marks);
            // On its drawn place: scaled by the panel's width over the picture's.
            const double scale = page->devicePanel()->width() / kTavex25MiniPictureSize.width();
            QVERIFY(std::abs(spots[i]->x() - spot.rect.left() * scale) <= 1);
        }
        QCOMPARE(page->devicePanel()->width(), 680);
        // The height follows from the picture's proportions: 680 * 293 / 967 is about 206.04,
        // rounded to 206.
        QCOMPARE(page->devicePanel()->height(), qRound(680 * 293 / 967.0));
    }

    void everyTabFitsTheWindow()
    {
        Rig rig;
        Page *page = rig.open();
        QCOMPARE(page->window()->size(), Page::kWindowSize);
        const char *names[] = {"keybed", "knob", "arp", "scch", "glob"};
        for (int tab = 0; tab < 5; ++tab) {
            page->_selectTab(tab);
            // Gives the layout time to settle after the tab change, as positions are measured
            // next.
            settle(5);
            verifyNothingClipped(page);
            maybeRender(page, QStringLiteral("tavex25mini-%1").arg(QString::fromLatin1(names[tab])));
        }
    }

    void factoryReset_data()
    {
        QTest::addColumn<int>("imageSize"); // -1: no asset
        // The region whose write is refused, 0: none; -5: the record, its refusal lost behind a repeated status
        // of the global block's write.
        QTest::addColumn<int>("refuse");
        QTest::addColumn<QString>("readBack"); // how the region-5 read-back fails, empty: it does not
        QTest::addColumn<QString>("message");
        QTest::addColumn<Sizes>("writes");
        using W = Sizes;
        // No file means no traffic at all. The {root} mark is replaced in the test, because the
        // asset folder is not known when the rows are built.
        QTest::newRow("missing") << -1 << 0 << QString()
                                 << "The factory image is missing: copy it to {root}/assets/bin/TVXMF.bin, then try again."
                                 << W{};
        // One byte less than the 16 + 93 = 109 that the two blocks need, so the image is turned
        // down before anything is sent.
        QTest::newRow("short") << 108 << 0 << QString() << "Factory data invalid (108 bytes)" << W{};
        // A file longer than 109 bytes is accepted: the two blocks come from its start and the
        // rest is ignored.
        QTest::newRow("good") << 200 << 0 << QString() << "Factory restored. Click Save to make it persistent."
                              << W{{4, 16}, {5, 93}};
        // A refusal of the global block ends the reset, so the user record is not sent after it.
        QTest::newRow("global refused") << 109 << 4 << QString() << "Factory reset failed" << W{{4, 16}};
        QTest::newRow("record refused") << 109 << 5 << QString() << "Factory reset failed" << W{{4, 16}, {5, 93}};
        QTest::newRow("record refused behind a repeated status")
            << 109 << -5 << QString() << "Factory reset failed" << W{{4, 16}, {5, 93}};
        for (const char *readBack : {"refused", "malformed"})
            QTest::addRow("read-back %s", readBack)
                << 109 << 0 << QString::fromLatin1(readBack)
                << "Factory restored, but reading it back failed: the values shown may be stale." << W{{4, 16}, {5, 93}};
    }
    void factoryReset()
    {
        QFETCH(int, imageSize);
        QFETCH(int, refuse);
        QFETCH(QString, readBack);
        const bool failReadBack = !readBack.isEmpty();
        QFETCH(QString, message);
        QFETCH(Sizes, writes);
        TestAssetRoot assets;
        // Another seed than the record on the device, so a successful restore shows in the bytes.
        Bytes usr = usrImage(5);
        usr[5] = 4; // SUS custom
        // A two-byte message, F0 F7, which the SysEx field must show after the restore.
        usr[10] = 2;
        usr[11] = 0xF0;
        usr[12] = 0xF7;
        Bytes image = globImage();
        // The device starts with arp mode 5, so 3 in the model later proves that the global block
        // of the image arrived and was read back.
        image[4] = 3;
        image.insert(image.end(), usr.begin(), usr.end());
        assets.putSized(QStringLiteral("assets/bin/TVXMF.bin"), image, imageSize, 0x22);
        Bytes shown = usrImage();
        // Puts the device into the custom mode as well, so that the SysEx field is there to type
        // into before the reset.
        shown[5] = 4;
        Rig rig(shown);
        Page *page = rig.open();
        page->_selectTab(Page::GlobTab);
        // Text typed and not applied is replaced by the restored message.
        findIn<kit::SysExField>(page, QStringLiteral("susSysexField"))->editor()->setPlainText(QStringLiteral("F0 01"));
        ToastLog toasts(page);
        if (refuse > 0)
            rig.dev->failRequest(SysexCodec::kWrite, std::uint8_t(refuse));
        if (readBack == QLatin1String("refused"))
            rig.dev->failRequest(SysexCodec::kRead, 5);
        else if (readBack == QLatin1String("malformed"))
            rig.dev->malformRead({SimDevice::MalformedRead::EchoOnly, 5});
        rig.dev->clearRequests();
        if (refuse < 0)
            refuseLastBehindARepeat(*rig.dev, {4, 1}, {5, 1}, {5, 1});
        // Smaller images and a missing file send nothing, so there would be no answer to hold or
        // wait for.
        const bool sends = imageSize >= 109;
        // The reset's first answer waits at the device while the test looks at the busy page.
        rig.dev->faults.holdAll = sends;
        const int generation = page->writeGeneration();
        answerFactoryReset(rig, page, "confirmButton");
        if (sends) {
            // One held answer means the first block has been sent and the reset is under way,
            // which is the only time the busy state can be looked at.
            rig.waitUntil([&] { return rig.env.midi().held(rig.dev) == 1; });
            QVERIFY(page->isBusy());
            // The generation rises as soon as the reset is under way, before the device has
            // answered.
            QVERIFY(page->writeGeneration() > generation);
            for (const char *name : {"saveButton", "factoryResetButton", "sustainPedalButton"})
                QVERIFY(!findIn<QPushButton>(page, QString::fromLatin1(name))->isEnabled());
            QVERIFY(!page->monitor()->clearButton()->isEnabled());
            QVERIFY(findIn<kit::Dropdown>(page, QStringLiteral("Port"))->isEnabled());
            page->_poll();
            QVERIFY(!page->isPolling());
            // Holding ends before the release; otherwise the answer to the next block would be
            // held as well and the reset could not finish.
            rig.dev->faults.holdAll = false;
            rig.env.midi().release(rig.dev);
        }
        toasts.waitForAny();
        QCOMPARE(toasts.first(), QString(message).replace(QStringLiteral("{root}"), AssetLoader::root()));
        QVERIFY(!page->isBusy());
        QVERIFY(findIn<QPushButton>(page, QStringLiteral("sustainPedalButton"))->isEnabled());
        // Region and size of each write in the order sent, which shows how far the reset got
        // before a refusal.
        std::vector<std::pair<int, int>> seen;
        for (const auto &r : rig.requests(SysexCodec::kWrite))
            seen.emplace_back(r.region, int(r.data.size()));
        QCOMPARE(seen, writes);
        // True when both blocks were sent and neither was refused; a failed read-back does not
        // change it, because the device has the new data by then.
        const bool restored = writes.size() == 2 && refuse == 0;
        if (restored) {
            QVERIFY(rig.memory(4, 0, 16) == Bytes(image.begin(), image.begin() + 16));
            QVERIFY(rig.memory(5, 0, 93) == usr);
        }
        // The model shows the device: re-read once the image was sent, also after a refused write (the global
        // block even when the record's read failed); untouched when nothing was sent.
        const bool sent = !writes.empty();
        // The image's mode 3 is expected whenever the global block was accepted, which includes a
        // refusal of the record after it. If that block was refused or nothing was sent, the 5
        // remains.
        QCOMPARE(page->glob().arp.mode.data, restored || std::abs(refuse) == 5 ? 3 : 5);
        QCOMPARE(imagewalk::encode(page->usr()) == usr, restored && !failReadBack);
        // Rises once when the record was read again, even after a refused write. It stays 0 when
        // nothing was sent or the read-back failed.
        QCOMPARE(page->resetCounter(), sent && !failReadBack ? 1 : 0);
        const QString text = findIn<kit::SysExField>(page, QStringLiteral("susSysexField"))->editor()->toPlainText().trimmed();
        // Three outcomes for the typed text: a full restore replaces it with the image's message,
        // a refused reset with the message still on the device, and without a good read of the
        // record it stays as typed.
        if (restored && !failReadBack)
            QCOMPARE(text, QStringLiteral("F0 F7"));
        else if (sent && !failReadBack)
            QVERIFY(text != QStringLiteral("F0 01"));
        else
            QCOMPARE(text, QStringLiteral("F0 01"));
    }

    void resetCancelledSendsNothing()
    {
        TestAssetRoot assets;
        // The image has the full 109 bytes, so the answer to the question is the only thing that
        // can stop the reset.
        assets.put(QStringLiteral("assets/bin/TVXMF.bin"), QByteArray(109, 1));
        Rig rig;
        Page *page = rig.open();
        rig.dev->clearRequests();
        const int generation = page->writeGeneration();
        answerFactoryReset(rig, page, "cancelButton");
        // Leaves time for a write started by mistake to show up before the list is checked.
        settle(50);
        QVERIFY(rig.writes().empty());
        QVERIFY(!page->isBusy());
        QCOMPARE(page->writeGeneration(), generation);
    }

    void saveCommitsTheRecordAndWriteFailureIsShown()
    {
        Rig rig;
        Page *page = rig.open();
        ToastLog toasts(page);
        checkSaveCommitsRegionFive(rig, page, toasts);

        // Refuses the next edit of region 5, so its failure must reach the user as a message.
        rig.dev->failRequest(SysexCodec::kWrite, 5);
        typeInto(findIn<kit::NumberField>(page, QStringLiteral("Min Vel")), QStringLiteral("3"));
        rig.drain(page);
        QCOMPARE(toasts.last(), QStringLiteral("Write failed"));
        QCOMPARE(page->usr().keybed.minVel.data, 3);
        // A failed write has to stop counting as pending, because polls do not start while one is
        // outstanding.
        QCOMPARE(page->pendingWrites(), 0);
    }

    void monitorShowsWhatTheDeviceSends()
    {
        Rig rig;
        Page *page = rig.open();
        checkMonitorFeed(rig, page, page->monitor());
    }

    // The factory question opened with the mouse gives the focus back to its button however it closes, also
    // after a reset that disabled the button while it ran.
    void clickedFactoryResetGivesTheFocusBack_data()
    {
        QTest::addColumn<dialog_focus::Close>("close");
        // Says whether the way of closing starts the reset; only then is there a message to wait
        // for and traffic to expect.
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("Cancel") << dialog_focus::click(QStringLiteral("cancelButton")) << false;
        QTest::newRow("Escape") << dialog_focus::escape() << false;
        QTest::newRow("tap outside") << dialog_focus::tapOutside() << false;
        QTest::newRow("confirmed") << dialog_focus::click(QStringLiteral("confirmButton")) << true;
    }
    void clickedFactoryResetGivesTheFocusBack()
    {
        QFETCH(dialog_focus::Close, close);
        QFETCH(bool, confirmed);
        TestAssetRoot assets;
        // Both blocks at full length, so the confirmed row runs a real reset, during which the
        // button is disabled and cannot hold the focus.
        Bytes image = globImage();
        const Bytes usr = usrImage(5);
        image.insert(image.end(), usr.begin(), usr.end());
        assets.put(QStringLiteral("assets/bin/TVXMF.bin"), toByteArray(image));
        Rig rig;
        Page *page = rig.open();
        QVERIFY(rig.activate());
        page->_selectTab(Page::GlobTab);
        ToastLog toasts(page);
        checkClickedOpenerTakesFocusBack(rig, page, findIn<QPushButton>(page, QStringLiteral("factoryResetButton")),
                                         [&](PageRig &r) {
                                             close(r);
                                             // The confirmed reset must finish before the focus is
                                             // checked, because the button is enabled again only
                                             // then. The other ways of closing start nothing, so
                                             // waiting for a message would be in vain.
                                             if (confirmed)
                                                 toasts.waitForAny();
                                         });
        // Also proves that each row took the way it names: writes after confirming, none after the
        // other three.
        QCOMPARE(rig.writes().empty(), !confirmed);
    }
};

QTEST_MAIN(TestTavex25MiniPage)
#include "test_tavex25mini_page.moc"
