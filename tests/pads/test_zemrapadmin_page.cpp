/*
 * Runs the ZEMRA-PAD POCKET editor page against a simulated device and, in two tests, checks the
 * data model and the panel picture without a page. The page tests load region 4 (global) and
 * region 5 (four presets), open the page, clear the request log and then compare the device's
 * traffic and memory with the model and the widgets. Edits are drained before they are compared;
 * export, import, save and factory reset are awaited through their toasts. The expected addresses
 * all derive from the preset and record sizes, so a layout change affects the image builder and
 * the tests together.
 */
#include "lib/core/devices/zemrapadmin/zemrapadmin_data.h"
#include "lib/desktop/editor_registry.h"
#include "lib/desktop/pages/kit/color_picker.h"
#include "lib/desktop/pages/kit/kit_choosers.h"
#include "lib/desktop/pages/kit/kit_switches.h"
#include "lib/desktop/pages/kit/midi_monitor.h"
#include "lib/desktop/pages/kit/number_field.h"
#include "lib/desktop/pages/kit/sysex_field.h"
#include "lib/desktop/pages/zemrapadmin/zemrapadmin_desktop_page.h"
#include "lib/generated/l10n.h"
#include "tests/support/page_rig.h"
#include "tests/support/page_widgets.h"
#include "tests/support/scripted_chooser.h"
#include "tests/support/test_asset_root.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

using Page = ZemraPadMinDesktopPage;

namespace {

// A preset is 112 records of 26 bytes (2912 in all), then 16 control-key bytes from 2912, the pad
// bank at 2928, the pad curve at 2929 and aftertouch at 2930, which makes 2931.
constexpr std::uint32_t kPreset = 2931;
constexpr std::uint32_t kUsr = 4 * kPreset;
// (region, address, bytes) of each write.
using Write = std::tuple<int, std::uint32_t, Bytes>;
using Writes = std::vector<Write>;

// Tempo 120, swing 55, 1/16, sync off, latch on, byte 6 = 9, preset 1.
Bytes globImage(std::uint8_t preset = 1)
{
    // Tempo is stored low byte first in two bytes. There are no bank bytes here: each preset holds
    // its own bank in region 5, and byte 7 is the index of the shown preset.
    return {120, 0, 55, 4, 0, 1, 9, preset};
}

// Presets whose records have valid types and channels; pad bank 0, map all pads; record r of preset p has
// the colour (p * 40 + r % 16 * 10, r, 200).
Bytes usrImage(unsigned seed = 1)
{
    // The pattern goes in first and the loops then replace the bytes that need valid or known
    // contents. The three values, Led and the SysEx bytes keep the pattern.
    Bytes u = patternImage(kUsr, seed);
    for (std::uint32_t p = 0; p < 4; ++p) {
        const std::uint32_t base = p * kPreset;
        for (std::uint32_t r = 0; r < 112; ++r) {
            const std::uint32_t rec = base + 26 * r;
            // Only types 0 to 3 occur, so tests that need a custom pad with its SysEx field must
            // write type 4 themselves.
            u[rec] = std::uint8_t(r % 4);
            u[rec + 1] = std::uint8_t(r % 16);
            // The cast keeps the low eight bits: in preset 3 a record with r % 16 = 15 gives 120 +
            // 150 = 270, stored as 14. Records of a preset still differ, because green is the
            // record number.
            u[rec + 5] = std::uint8_t(p * 40 + r % 16 * 10);
            u[rec + 6] = std::uint8_t(r);
            u[rec + 7] = 200;
            u[rec + 9] = 3;
        }
        for (std::uint32_t m = 0; m < 16; ++m)
            u[base + 2912 + m] = 0;
        u[base + 2928] = 0;
        u[base + 2929] = 1;
        u[base + 2930] = 0;
    }
    return u;
}

// Record 111 of preset 2 starts at 2 * 2931 + 26 * 111 = 8748. Both arguments count from 0, and a
// field's offset within the record is added by the caller.
std::uint32_t recordAddress(int preset, int record)
{
    return std::uint32_t(preset) * kPreset + 26 * std::uint32_t(record);
}

// Places the global and preset images at address 0 of regions 4 and 5, and reduces the logged
// requests to the parts that the tests compare.
struct Rig : PageRig {
    // The preset image comes first because many tests change only that one. Both arguments have
    // the same type, so a swapped pair would still compile.
    explicit Rig(Bytes usr = usrImage(), Bytes glob = globImage())
        : PageRig(QStringLiteral("ZEMRA-PAD POCKET"), QStringLiteral("ZEMRA-PAD POCKET_2"), {{4, 0, glob}, {5, 0, usr}})
    {
    }
    Page *open(bool wait = true)
    {
        return PageRig::open<Page>(QStringLiteral("ZEMRA-PAD Pocket"), QStringLiteral("zemra_pad_min.svg"), wait);
    }
    // Keeps region and byte count but not the address, so a comparison covers the order and size
    // of the reads and not where each one starts.
    std::vector<std::pair<int, int>> reads() const
    {
        std::vector<std::pair<int, int>> out;
        for (const auto &r : requests(SysexCodec::kRead))
            out.emplace_back(r.region, int(r.count));
        return out;
    }
    // Starts a poll directly, without waiting for the page's timer, and returns once the page
    // reports that it is finished. Checks made afterwards therefore see the completed poll.
    void pollOnce(Page *page)
    {
        page->_poll();
        waitUntil([page] { return !page->isPolling(); });
    }
    // Keeps the writes of both regions in the order of the log, which factoryReset needs to tell
    // which region was written last.
    Writes allWrites() const
    {
        Writes out;
        for (const auto &r : requests(SysexCodec::kWrite))
            out.emplace_back(r.region, r.address, r.data);
        return out;
    }
};

// The read sizes of the 11724-byte user block (chunks of at most 1009).
std::vector<std::pair<int, int>> usrReads()
{
    // 11724 bytes give 11 reads of 1009 and a last one of 625, so 12 entries.
    std::vector<std::pair<int, int>> out;
    for (int left = int(kUsr); left > 0; left -= 1009)
        out.emplace_back(5, std::min(left, 1009));
    return out;
}

// Gives null when the page has no such field, which the callers that look for a row by its label
// test for.
kit::NumberField *numberField(Page *page, const QString &label)
{
    return findIn<kit::NumberField>(page, label);
}

kit::Dropdown *dropdown(Page *page, const QString &label)
{
    return findIn<kit::Dropdown>(page, label);
}

// Searches the whole view and takes only a visible picker, so one left hidden by an earlier dialog
// is passed over. The result is null when no dialog is open.
kit::ColorPicker *openPicker(Rig &rig)
{
    for (auto *open : rig.env.view().findChildren<kit::ColorPicker *>())
        if (open->isVisible())
            return open;
    return nullptr;
}

// The buttons are not inside the picker, so the search starts two parents above it. The picker
// must therefore still sit in its dialog.
QPushButton *dialogButton(kit::ColorPicker *picker, const QString &name)
{
    return picker->parentWidget()->parentWidget()->findChild<QPushButton *>(name);
}

} // namespace

// Tests that open a page build their own rig, so changed device memory, set failures and the
// request log end with the test or data row.
class TestZemraPadMinPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { preparePageLook(QStringLiteral(VELORAN_SOURCE_DIR)); }

    // Checks decoding without a page: images of the wrong size are ignored, each field knows its
    // address in the block, and indexes past the end are limited when used but stay stored as
    // read.
    void model()
    {
        ZemraPadMinGlobData g;
        // Only exactly 8 bytes are accepted. Had either of these images been decoded, tempo would
        // be 1 + 256 = 257 and not 0.
        g.setData(Bytes(7, 1));
        g.setData(Bytes(9, 1));
        QCOMPARE(g.tempo.data, 0);
        // 0x2C + 0x01 * 256 = 300. The preset byte 5 is past the last preset, so presetIndex()
        // gives 3.
        g.setData({0x2C, 0x01, 50, 4, 0, 0, 0, 5});
        QCOMPARE(g.tempo.data, 300);
        QCOMPARE(g.swing.addr, 2);
        QCOMPARE(g.preset.addr, 7);
        QCOMPARE(g.presetIndex(), 3);

        Bytes image = usrImage(3);
        // Two bank bytes out of range: 255 would turn into -1 if it were read as signed, and 9 is
        // just too large. Both must lead to bank index 6.
        image[2 * kPreset + 2928] = 0xFF;
        image[kPreset + 2928] = 9;
        // The length says 2 although 16 message bytes are stored, so the later check can show that
        // the other 14 are not cut off or cleared.
        image[3 * kPreset + 9] = 2;
        ZemraPadMinUsrListData u;
        // One byte too few and one too many. The address of the last field still being 0 shows
        // that neither image was decoded.
        u.setData(Bytes(kUsr - 1, 1));
        u.setData(Bytes(kUsr + 1, 1));
        QCOMPARE(u.presets[3].aftertouch.addr, 0);
        u.setData(image);
        // Aftertouch of preset 3 is the last byte of the block: 3 * 2931 + 2930 = 11723.
        QCOMPARE(u.presets[3].aftertouch.addr, std::int64_t(11723));
        // The first control key of preset 1 is at 2931 + 2912 = 5843.
        QCOMPARE(u.presets[1].map[0].addr, std::int64_t(5843));
        QCOMPARE(u.presets[2].pads[111].type.addr, std::int64_t(8748));
        QCOMPARE(u.presets[2].padBank.data, 255); // the plain byte, not -1
        QCOMPARE(u.presets[2].bank(), 6);
        QCOMPARE(u.presets[1].bank(), 6);
        // Bytes past the SysEx length stay as read.
        QVERIFY(u.presets[3].pads[0].sys.bytes == Bytes(image.begin() + 3 * kPreset + 10, image.begin() + 3 * kPreset + 26));
        // Encoding gives back each byte of the image, the two bank bytes out of range included, so
        // decoding does not correct what it stores.
        QVERIFY(imagewalk::encode(u) == image);

        // The arguments are bank and slot. Slot 0 is the top left, position 12, and slot 3 the top
        // right, position 15, so bank 6 gives 6 * 16 + 15 = 111. Bank 9 is treated as 6.
        QCOMPARE(pocket::recordOf(0, 0), 12);
        QCOMPARE(pocket::recordOf(6, 12), 96);
        QCOMPARE(pocket::recordOf(6, 3), 111);
        QCOMPARE(pocket::recordOf(9, 3), 111);
    }

    // Each target's probes land on its drawn pad, never in the gaps between the pads.
    void targetsSitOnTheDrawnPads()
    {
        // The panel picture is drawn at the grid's reference size, so target coordinates can be
        // used directly as pixel positions. The test compares colours: a probe fails if it hits
        // the colour found between two columns.
        const pads::PadGrid grid;
        QSvgRenderer renderer(QStringLiteral(VELORAN_SOURCE_DIR "/assets/images/zemrapadmin_panel.svg"));
        QVERIFY(renderer.isValid());
        // Without equal sizes the picture would be scaled, and the probes would land somewhere
        // other than on the pads they are meant for.
        QCOMPARE(renderer.viewBoxF(), QRectF(QPointF(0, 0), grid.reference));
        QImage picture(grid.reference.toSize(), QImage::Format_ARGB32);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        renderer.render(&painter);
        // The painter has to finish before pixels are read from the image.
        painter.end();
        const QRgb gap = picture.pixel(323, 200); // between the first two columns
        for (int s = 0; s < 16; ++s) {
            const QRectF r = grid.target(s);
            const QPointF c = r.center();
            // The outer probes lie 0.4 of the width from the centre, diagonally up and down, so
            // they stay a tenth of the width inside the edges. A shifted or oversized target would
            // push one of them into a gap.
            const double d = r.width() * 0.4;
            for (const QPointF &p : {c, c + QPointF(-d, -d), c + QPointF(d, d)})
                QVERIFY2(picture.pixel(p.toPoint()) != gap, qPrintable(QStringLiteral("slot %1").arg(s)));
            // The last column has no neighbour on its right, so the check of the gap beyond the
            // target covers the first three columns.
            if (s % 4 < 3) // the drawn pad ends where the target does
                QCOMPARE(picture.pixel(QPointF(r.right() + 20, c.y()).toPoint()), gap);
        }
    }

    void loadReadsTheTwoBlocks()
    {
        Rig rig;
        Page *page = rig.open();
        QVERIFY(!page->errorText());
        // The global block is read first, in one piece of 8 bytes, and the preset block follows in
        // chunks. Comparing the complete list also rules out further reads.
        std::vector<std::pair<int, int>> expected{{4, 8}};
        for (const auto &r : usrReads())
            expected.push_back(r);
        QCOMPARE(rig.reads(), expected);
        QCOMPARE(page->padPanelTitle(), QStringLiteral("PAD1"));
        QVERIFY(page->devicePanel()->target(12)->isMarked());
        QCOMPARE(page->devicePanel()->target(0)->accessibleName(), QStringLiteral("Pad 13"));
        QCOMPARE(dropdown(page, QStringLiteral("presetChoice"))->currentText(), QStringLiteral("Presets 2"));
        QCOMPARE(numberField(page, QStringLiteral("Tempo"))->box()->text(), QStringLiteral("120"));
        // The monitor lists what arrives from now on, the device's own packets left out.
        rig.env.midi().emitFrom(rig.dev, {0x90, 0x3C, 0x64});
        QTRY_COMPARE(page->monitor()->log()->rowCount(), 1);
        QVERIFY(page->monitor()->list()->isVisible());
        QCOMPARE(page->monitor()->clearButton()->width(), 120);
        QCOMPARE(page->monitor()->clearButton()->text(), QStringLiteral("Clear"));
    }

    // The global block loads, but the presets do not. Half a load must still show the error and
    // must not start polling.
    void failedLoadShowsTheText()
    {
        Rig rig;
        rig.dev->failRequest(SysexCodec::kRead, 5);
        Page *page = rig.open();
        QCOMPARE(page->errorText().value_or(QString()), QStringLiteral("Failed to read device config"));
        QVERIFY(!page->isPollRunning());
    }

    // The global block is read on each poll. The 12 further reads for the presets are expected
    // only after the preset index has changed, so the log is cleared before each poll to count
    // them.
    void pollRereadsPresetsOnlyWhenThePresetChanges()
    {
        Rig rig;
        Page *page = rig.open();
        rig.dev->clearRequests();
        rig.pollOnce(page);
        QCOMPARE(rig.reads(), (std::vector<std::pair<int, int>>{{4, 8}}));

        // Byte 6 alone: decoded again, nothing else read.
        rig.dev->load(4, 6, {10});
        rig.dev->clearRequests();
        rig.pollOnce(page);
        QCOMPARE(rig.reads(), (std::vector<std::pair<int, int>>{{4, 8}}));

        // Another preset on the device: the presets are read again and shown.
        Bytes usr = usrImage(9);
        // New presets are loaded together with the new index, so the final comparison shows that
        // the page took over the new contents and not just the number.
        rig.dev->load(5, 0, usr);
        rig.dev->load(4, 7, {3});
        rig.dev->clearRequests();
        rig.pollOnce(page);
        std::vector<std::pair<int, int>> expected{{4, 8}};
        for (const auto &r : usrReads())
            expected.push_back(r);
        QCOMPARE(rig.reads(), expected);
        QCOMPARE(dropdown(page, QStringLiteral("presetChoice"))->currentText(), QStringLiteral("Presets 4"));
        // The whole block is compared without exceptions, since this model keeps each byte of it.
        QVERIFY(imagewalk::encode(page->usr()) == usr);
    }

    // One edit as the user makes it, and exactly what the device receives.
    void edits_data()
    {
        // The script is split at "|" and not at spaces, because the label "Pad Bank" and the SysEx
        // text both contain spaces.
        QTest::addColumn<QString>("edit");
        QTest::addColumn<Writes>("writes");
        const std::uint32_t p = kPreset; // preset 1 is shown (index 1)
        const std::uint32_t rec = recordAddress(1, 0); // slot 12, bank 0: record 0
        QTest::newRow("preset") << "preset|2" << Writes{{4, 7, {2}}};
        // 400 is limited to 300 = 0x012C and sent low byte first. The test also checks that the
        // field itself then shows 300.
        QTest::newRow("tempo as 16 bits") << "number|Tempo|400" << Writes{{4, 0, {0x2C, 0x01}}};
        QTest::newRow("swing") << "number|Swing|60" << Writes{{4, 2, {60}}};
        QTest::newRow("time") << "pick|Time|5" << Writes{{4, 3, {5}}};
        QTest::newRow("sync") << "toggle|Sync" << Writes{{4, 4, {1}}};
        QTest::newRow("latch") << "toggle|Latch" << Writes{{4, 5, {0}}};
        QTest::newRow("pad curve") << "pick|PadCurve|3" << Writes{{5, p + 2929, {3}}};
        // The bank is part of the preset on this device, so the write goes to region 5 at 2931 +
        // 2928 = 5859.
        QTest::newRow("pad bank") << "pick|Pad Bank|4" << Writes{{5, p + 2928, {4}}};
        QTest::newRow("aftertouch") << "toggle|Aftertouch" << Writes{{5, p + 2930, {1}}};
        // Slot 12 is position 0, hence the first of the 16 control-key bytes.
        QTest::newRow("control key") << "pick|Mode|1" << Writes{{5, p + 2912, {1}}};
        QTest::newRow("type") << "pick|Type|1" << Writes{{5, rec, {1}}};
        QTest::newRow("channel") << "pick|Channel|9" << Writes{{5, rec + 1, {9}}};
        QTest::newRow("value 1") << "number|Note|64" << Writes{{5, rec + 2, {64}}};
        QTest::newRow("value 3") << "number|MaxVel|1" << Writes{{5, rec + 4, {1}}};
        QTest::newRow("led") << "number|Led|255" << Writes{{5, rec + 8, {255}}};
        // One run from offset 9 of the record: the length 4, then the message. Bytes beyond the
        // message are not sent.
        QTest::newRow("sysex run") << "sysex|F0 7E 01 F7" << Writes{{5, rec + 9, {4, 0xF0, 0x7E, 0x01, 0xF7}}};
    }
    // Slot 12 is selected when the page opens and the stored bank is 0, so record edits go to
    // record 0 of preset 1 at address 2931. The log is cleared after the load, which leaves just
    // the traffic of the edit.
    void edits()
    {
        QFETCH(QString, edit);
        QFETCH(Writes, writes);
        Bytes usr = usrImage();
        usr[kPreset + 0] = 0; // record 0 of preset 1: a note pad
        // A stored type of 4 is what brings up the SysEx field; with the note type the lookup
        // below would find nothing.
        if (edit.startsWith(QStringLiteral("sysex|")))
            usr[kPreset + 0] = 4;
        Rig rig(usr);
        Page *page = rig.open();
        rig.dev->clearRequests();
        const QStringList words = edit.split(QLatin1Char('|'));
        const QString name = words.value(1);
        if (words[0] == QStringLiteral("preset")) {
            dropdown(page, QStringLiteral("presetChoice"))->pick(words[1].toInt());
        } else if (words[0] == QStringLiteral("number")) {
            typeInto(numberField(page, name), words[2]);
        } else if (words[0] == QStringLiteral("pick")) {
            dropdown(page, name)->pick(words[2].toInt());
        } else if (words[0] == QStringLiteral("toggle")) {
            findIn<kit::ToggleSwitch>(page, name)->click();
        } else {
            auto *field = findIn<kit::SysExField>(page, QStringLiteral("sysexField"));
            QVERIFY(field);
            field->editor()->setPlainText(words[1]);
            QTest::mouseClick(field->applyButton(), Qt::LeftButton);
        }
        rig.drain(page);
        // The complete list is compared, so an edit that sends a second or unneeded write fails as
        // well.
        QCOMPARE(rig.allWrites(), writes);
        if (edit == QStringLiteral("number|Tempo|400"))
            QCOMPARE(numberField(page, QStringLiteral("Tempo"))->box()->text(), QStringLiteral("300"));
    }

    // Control keys: "Control" always starts at "Note Repeat"; the picture keeps the record's colour.
    void controlKeys()
    {
        Bytes usr = usrImage();
        usr[kPreset + 2912 + 12] = 4; // pad 13 of preset 1: "Swing +"
        Rig rig(usr);
        Page *page = rig.open();
        // Slot 0 is pad 13 at position 12, so its key lies at 2931 + 2912 + 12 = 5855.
        page->_select(0);
        QCOMPARE(dropdown(page, QStringLiteral("Mode"))->currentText(), QStringLiteral("Control"));
        QCOMPARE(dropdown(page, QStringLiteral("Function"))->currentText(), QStringLiteral("Swing +"));
        QVERIFY(!findIn<kit::Dropdown>(page, QStringLiteral("Type")));
        rig.dev->clearRequests();
        // Control was already shown, with function 4 stored. Choosing it again writes 1, the first
        // function, and does not keep the old one.
        dropdown(page, QStringLiteral("Mode"))->pick(1);
        rig.drain(page);
        QCOMPARE(rig.allWrites(), (Writes{{5, kPreset + 2912 + 12, {1}}}));
        // 0 is reserved for playing the pad, so entry 7 of the function list is stored as 8.
        dropdown(page, QStringLiteral("Function"))->pick(7);
        rig.drain(page);
        QCOMPARE(rig.memory(5, kPreset + 2912 + 12, 1), Bytes{8});
        QCOMPARE(dropdown(page, QStringLiteral("Function"))->currentText(), QStringLiteral("Latch"));
        const QColor fill = page->devicePanel()->target(0)->fill();
        // With bank 0, slot 0 is record 12. A control key changes the rows but not the record, so
        // the target still takes its colour from there.
        QCOMPARE(fill.rgb(), kit::cellColor(page->usr().presets[1].pads[12].color).rgb());
    }

    // Rows follow the stored type; out-of-range values show clamped and stay stored.
    void padRowsByType_data()
    {
        // A null hint means that no hint label may exist, while an empty one asks for a label
        // without text. An empty label list means no value rows; empty strings mean that the rows
        // exist but their labels are not checked.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("value1");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<bool>("sysex");
        QTest::newRow("note") << 0 << 60 << QStringList{"Note", "MinVel", "MaxVel"} << "C (4)" << false;
        QTest::newRow("cc toggle") << 1 << 7 << QStringList{"CC", "Value1", "Value2"} << "Channel Volume MSB" << false;
        QTest::newRow("momentary, value past 127") << 2 << 200 << QStringList{"CC", "Up", "Down"} << "" << false;
        QTest::newRow("program") << 3 << 5 << QStringList{"LSB", "MSB", "Program"} << QString() << false;
        QTest::newRow("custom") << 4 << 5 << QStringList{} << QString() << true;
        // The type list falls back to "Custom", but the SysEx field stays away: it is tied to the
        // stored value 4.
        QTest::newRow("type 7") << 7 << 5 << QStringList{"", "", ""} << QString() << false;
    }
    void padRowsByType()
    {
        QFETCH(int, type);
        QFETCH(int, value1);
        QFETCH(QStringList, labels);
        QFETCH(QString, hint);
        QFETCH(bool, sysex);
        Bytes usr = usrImage();
        // Changes record 0 of preset 1, the one behind slot 12 that is selected when the page
        // opens.
        usr[kPreset] = std::uint8_t(type);
        usr[kPreset + 2] = std::uint8_t(value1);
        Rig rig(usr);
        Page *page = rig.open();
        QCOMPARE(dropdown(page, QStringLiteral("Type"))->currentText(), type == 7 ? QStringLiteral("Custom")
                                                                                  : pads::padTypes()[type]);
        for (int i = 0; i < 3; ++i) {
            // value(i) gives an empty string for the custom row, whose list is empty, where
            // labels[i] would reach past the end.
            kit::NumberField *field = findIn<kit::NumberField>(page, labels.value(i));
            auto *holder = findIn<QWidget>(page, QStringLiteral("value%1").arg(i + 1));
            QCOMPARE(holder != nullptr, !labels.isEmpty());
            if (!labels.isEmpty() && !labels[i].isEmpty())
                QVERIFY(field);
        }
        auto *hintLabel = findIn<QLabel>(page, QStringLiteral("valueHint"));
        QCOMPARE(hintLabel != nullptr, !hint.isNull());
        if (hintLabel)
            QCOMPARE(hintLabel->text(), hint);
        QCOMPARE(findIn<kit::SysExField>(page, QStringLiteral("sysexField")) != nullptr, sysex);
        QVERIFY(numberField(page, QStringLiteral("Led")));
        QVERIFY(findIn<QPushButton>(page, QStringLiteral("padColor")));
        if (value1 > 127) {
            auto *field = findIn<QWidget>(page, QStringLiteral("value1"))->findChild<kit::NumberField *>();
            QCOMPARE(field->box()->text(), QStringLiteral("127"));
            rig.dev->clearRequests();
            // Focus passing through, and Enter on the shown value, write nothing.
            field->box()->setFocus();
            QTest::keyClick(field->box(), Qt::Key_Return);
            numberField(page, QStringLiteral("Led"))->box()->setFocus();
            // A late write gets time to show up before the log is checked for being empty.
            settle(20);
            QVERIFY(rig.writes().empty());
            QCOMPARE(page->usr().presets[1].pads[0].values[0].data, 200);
        }
    }

    // A tap on the top-left target edits the record of pad 13 in the shown bank.
    void targetsSelectRecordsOfTheBank_data()
    {
        // The bank column holds the stored byte, which counts from 0, while the row names count
        // from 1. "bank 4, pad 6" is byte 3 and position 5, so record 3 * 16 + 5 = 53.
        QTest::addColumn<int>("bank");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("record");
        QTest::newRow("bank 1, top left") << 0 << 0 << "PAD13" << 12;
        QTest::newRow("bank 4, pad 6") << 3 << 9 << "PAD6" << 53;
        QTest::newRow("bank 7, top left") << 6 << 0 << "PAD13" << 108;
        QTest::newRow("bank 7, top right") << 6 << 3 << "PAD16" << 111;
    }
    // The tap is checked twice: by the title and mark on the page, and by the address of a Led
    // edit made afterwards. For record 111 that address is 2931 + 26 * 111 + 8 = 5825.
    void targetsSelectRecordsOfTheBank()
    {
        QFETCH(int, bank);
        QFETCH(int, slot);
        QFETCH(QString, title);
        QFETCH(int, record);
        Bytes usr = usrImage();
        usr[kPreset + 2928] = std::uint8_t(bank);
        Rig rig(usr);
        Page *page = rig.open();
        QTest::mouseClick(page->devicePanel()->target(slot), Qt::LeftButton);
        QCOMPARE(page->selectedSlot(), slot);
        QCOMPARE(findIn<QLabel>(page, QStringLiteral("padPanelTitle"))->text(), title);
        QVERIFY(page->devicePanel()->target(slot)->isMarked());
        // Slot 12 starts out marked, so it must lose the mark unless it is the tapped slot.
        QVERIFY(!page->devicePanel()->target(12)->isMarked() || slot == 12);
        // The targets show the bank's colours at 45 %.
        const QColor fill = page->devicePanel()->target(slot)->fill();
        QCOMPARE(fill.rgb(), kit::cellColor(page->usr().presets[1].pads[std::size_t(record)].color).rgb());
        // rgb() ignores the alpha, so the opacity is checked on its own.
        QCOMPARE(qRound(fill.alphaF() * 100), 45);
        settle(250); // the fades
        maybeRender(page, QStringLiteral("zemrapadmin-bank%1-slot%2").arg(bank + 1).arg(slot));
        rig.dev->clearRequests();
        typeInto(numberField(page, QStringLiteral("Led")), QStringLiteral("77"));
        rig.drain(page);
        QCOMPARE(rig.allWrites(), (Writes{{5, recordAddress(1, record) + 8, {77}}}));
    }

    // Record 0 starts as pure red, so each of the three dialogs has a known outcome: a cancelled
    // blue leaves nothing behind, a confirmed red is written again, and a confirmed orange is
    // written and shown on the target.
    void colourDialog()
    {
        Bytes usr = usrImage();
        usr[kPreset + 5] = 255;
        usr[kPreset + 6] = 0;
        usr[kPreset + 7] = 0;
        Rig rig(usr);
        Page *page = rig.open();
        rig.dev->clearRequests();
        QPushButton *swatch = findIn<QPushButton>(page, QStringLiteral("padColor"));
        QCOMPARE(swatch->accessibleName(), QStringLiteral("Pad color"));

        // Cancel after a pick: nothing.
        QTest::mouseClick(swatch, Qt::LeftButton);
        settle(20);
        kit::ColorPicker *picker = openPicker(rig);
        QVERIFY(picker);
        QCOMPARE(picker->color(), QColor(255, 0, 0));
        QCOMPARE(dialogButton(picker, QStringLiteral("cancelButton"))->text(), QStringLiteral("Cancel"));
        picker->setColor(QColor(0, 0, 255));
        QTest::mouseClick(dialogButton(picker, QStringLiteral("cancelButton")), Qt::LeftButton);
        settle(20);
        QVERIFY(rig.writes().empty());
        // Index 2 is blue, which would be 255 if the cancelled colour had been stored.
        QCOMPARE(page->usr().presets[1].pads[0].color[2].data, 0);

        // OK without a change writes the colour again, one write at the red cell.
        QTest::mouseClick(swatch, Qt::LeftButton);
        settle(20);
        // The picker is looked up anew for each dialog, because the old pointer belongs to the one
        // that was closed.
        picker = openPicker(rig);
        maybeRender(page, QStringLiteral("zemrapadmin-colour"));
        QCOMPARE(dialogButton(picker, QStringLiteral("confirmButton"))->text(), QStringLiteral("OK"));
        QTest::mouseClick(dialogButton(picker, QStringLiteral("confirmButton")), Qt::LeftButton);
        rig.drain(page);
        QCOMPARE(rig.allWrites(), (Writes{{5, kPreset + 5, {255, 0, 0}}}));

        rig.dev->clearRequests();
        QTest::mouseClick(swatch, Qt::LeftButton);
        settle(20);
        picker = openPicker(rig);
        picker->setColor(QColor(255, 128, 0));
        QTest::mouseClick(dialogButton(picker, QStringLiteral("confirmButton")), Qt::LeftButton);
        rig.drain(page);
        QCOMPARE(rig.allWrites(), (Writes{{5, kPreset + 5, {255, 128, 0}}}));
        QCOMPARE(page->devicePanel()->target(12)->fill().rgb(), QColor(255, 128, 0).rgb());
    }

    // Closing the page with the dialog still open must write no colour, just as a cancel does.
    void colourDialogClosedWithThePage()
    {
        Rig rig;
        Page *page = rig.open();
        rig.dev->clearRequests();
        QTest::mouseClick(findIn<QPushButton>(page, QStringLiteral("padColor")), Qt::LeftButton);
        settle(20);
        QVERIFY(openPicker(rig));
        rig.close();
        settle(20);
        QVERIFY(rig.writes().empty());
    }

    void exportPreset()
    {
        Rig rig;
        Page *page = rig.open();
        QStringList toasts;
        connect(page, &kit::EditorPage::toastShown, this, [&](const QString &t) { toasts << t; });
        ScriptedChooser chooser(rig.env.messenger());
        QTemporaryDir dir;
        // The extension is recognised in capitals, so nothing is appended and the file is found
        // under this name.
        chooser.savePath = dir.filePath(QStringLiteral("mine.BDQ"));
        QTest::mouseClick(findIn<QPushButton>(page, QStringLiteral("exportButton")), Qt::LeftButton);
        rig.waitUntil([&] { return !toasts.isEmpty(); });
        QCOMPARE(toasts.last(), QStringLiteral("Exported preset 2"));
        QCOMPARE(chooser.calls, QStringList{QStringLiteral("saveFile:zemra-pad-pocket-preset2.bdq")});
        QCOMPARE(chooser.titles, QStringList{QStringLiteral("Export preset 2")});
        QFile saved(dir.filePath(QStringLiteral("mine.BDQ")));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // The file holds the raw 2931 bytes of preset 1 as the device has them, starting at
        // address 2931.
        QVERIFY(toBytes(saved.readAll()) == rig.memory(5, kPreset, kPreset));

        // A path without the extension gets it; a file that cannot be written is reported.
        chooser.savePath = dir.filePath(QStringLiteral("other"));
        QTest::mouseClick(findIn<QPushButton>(page, QStringLiteral("exportButton")), Qt::LeftButton);
        // The toasts add up over the test, so each step waits for the next total. Success and
        // failure both produce one.
        rig.waitUntil([&] { return toasts.size() == 2; });
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("other.bdq"))));
        chooser.savePath = dir.filePath(QStringLiteral("missing/folder/x.bdq"));
        QTest::mouseClick(findIn<QPushButton>(page, QStringLiteral("exportButton")), Qt::LeftButton);
        rig.waitUntil([&] { return toasts.size() == 3; });
        QVERIFY2(toasts.last().startsWith(QStringLiteral("Export failed: ")), qPrintable(toasts.last()));

        // Set only now, because the exports before it need a working read.
        rig.dev->failRequest(SysexCodec::kRead, 5);
        QTest::mouseClick(findIn<QPushButton>(page, QStringLiteral("exportButton")), Qt::LeftButton);
        rig.waitUntil([&] { return toasts.size() == 4; });
        QCOMPARE(toasts.last(), QStringLiteral("Export failed: could not read preset"));
    }

    void importPreset_data()
    {
        QTest::addColumn<int>("size"); // -1: the path is a folder
        QTest::addColumn<bool>("refuse");
        QTest::addColumn<bool>("failReadBack");
        QTest::addColumn<QString>("message");
        QTest::newRow("one byte short") << 2930 << false << false << "File format error (2930 bytes, expected 2931)";
        QTest::newRow("far too big") << 100000 << false << false << "File format error (100000 bytes, expected 2931)";
        QTest::newRow("unreadable") << -1 << false << false << "Import failed: ";
        QTest::newRow("good") << 2931 << false << false << "Imported into preset 3";
        QTest::newRow("write refused") << 2931 << true << false << "Import failed";
        QTest::newRow("read-back fails")
            << 2931 << false << true << "Imported into preset 3, but reading it back failed: the values shown may be stale.";
    }
    // The import targets the shown preset, index 2, at address 5862. The size is checked before
    // anything is sent. After a write, accepted or refused, the page reads the device again, and
    // the last checks look at what that leaves on the screen.
    void importPreset()
    {
        QFETCH(int, size);
        QFETCH(bool, refuse);
        QFETCH(bool, failReadBack);
        QFETCH(QString, message);
        Bytes usr = usrImage();
        usr[2 * kPreset] = 4; // record 0 of preset 2: a custom pad
        Rig rig(usr, globImage(2));
        Page *page = rig.open();
        // Text typed and not applied gives way to what the device then holds.
        auto *field = findIn<kit::SysExField>(page, QStringLiteral("sysexField"));
        QVERIFY(field);
        field->editor()->setPlainText(QStringLiteral("AA BB"));
        QStringList toasts;
        connect(page, &kit::EditorPage::toastShown, this, [&](const QString &t) { toasts << t; });
        ScriptedChooser chooser(rig.env.messenger());
        QTemporaryDir dir;
        // Size -1 marks the folder case and must become 0, since a negative number converted to
        // size_t would be enormous.
        Bytes file = patternImage(std::size_t(std::max(size, 0)), 5);
        if (size >= 10) {
            file[0] = 4;
            file[9] = 2;
            file[10] = 0xF0;
            file[11] = 0xF7;
        }
        // The bank is part of the imported data here. Without these two bytes the page could
        // switch to another bank or to the control rows, and the SysEx field checked at the end
        // would not be that of record 0.
        if (size == 2931) {
            file[2912] = 0; // position 0 plays its pad
            file[2928] = 0; // bank 1: slot 12 still shows record 0
        }
        chooser.openPath = size < 0 ? dir.path() : dir.filePath(QStringLiteral("in.bdq"));
        if (size >= 0) {
            QFile out(*chooser.openPath);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(toByteArray(file));
        }
        if (refuse) // the first chunk is taken, the second refused
            rig.dev->failRequest(SysexCodec::kWrite, 5, 2);
        if (failReadBack)
            rig.dev->failRequest(SysexCodec::kRead, 5);
        rig.dev->clearRequests();
        QTest::mouseClick(findIn<QPushButton>(page, QStringLiteral("importButton")), Qt::LeftButton);
        rig.waitUntil([&] { return !toasts.isEmpty(); });
        // Only the start is compared, because the message for an unreadable path goes on with text
        // that the row leaves open.
        QVERIFY2(toasts.last().startsWith(message), qPrintable(toasts.last()));
        QVERIFY(!page->isBusy());
        const bool good = size == 2931;
        QCOMPARE(!rig.writes(5).empty(), good);
        if (!good)
            return;
        QCOMPARE(rig.writes(5).front().first, 2 * kPreset);
        // When the read-back fails, the model must stay exactly as it was before the import, which
        // is why the message calls the shown values stale.
        if (failReadBack) {
            QVERIFY(imagewalk::encode(page->usr()) == usr);
            return;
        }
        // Also after a refused write the screen shows what the device holds.
        QVERIFY(imagewalk::encode(page->usr()) == rig.memory(5, 0, kUsr));
        // The first chunk, with record 0, was taken either way.
        field = findIn<kit::SysExField>(page, QStringLiteral("sysexField"));
        QVERIFY(field);
        // Each byte is followed by a space, so the text ends in one. The typed "AA BB" was
        // replaced.
        QCOMPARE(field->editor()->toPlainText(), QStringLiteral("F0 F7 "));
    }

    void factoryReset_data()
    {
        QTest::addColumn<int>("imageSize"); // -1: no asset
        QTest::addColumn<int>("refuse");    // the region whose write is refused, 0: none
        QTest::addColumn<bool>("failReadBack");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << -1 << 0 << false << "Missing asset: assets/bin/ZMPPF.bin";
        QTest::newRow("short") << 11723 << 0 << false << "Factory data invalid (11723 bytes)";
        QTest::newRow("long") << 11725 << 0 << false << "Factory data invalid (11725 bytes)";
        QTest::newRow("good") << 11724 << 0 << false << "Factory restored. Click Save to make it persistent.";
        QTest::newRow("presets refused") << 11724 << 5 << false << "Factory reset failed";
        QTest::newRow("read-back fails")
            << 11724 << 0 << true << "Factory restored, but reading it back failed: the values shown may be stale.";
    }
    // Reset takes the preset image from an asset and must check its size before it sends anything.
    // The rows differ in where the sequence breaks: at the asset, at the second preset write or at
    // the read-back.
    void factoryReset()
    {
        QFETCH(int, imageSize);
        QFETCH(int, refuse);
        QFETCH(bool, failReadBack);
        QFETCH(QString, message);
        TestAssetRoot assets;
        const Bytes image = usrImage(11);
        if (imageSize >= 0) {
            // For 11725 the copy stops at the end of the image and the last byte stays 0x22; for
            // 11723 the image's last byte is left out. Taking the smaller size keeps the copy
            // inside both buffers.
            Bytes sized(std::size_t(imageSize), 0x22);
            std::copy_n(image.begin(), std::min<std::size_t>(std::size_t(imageSize), image.size()), sized.begin());
            assets.put(QStringLiteral("assets/bin/ZMPPF.bin"), toByteArray(sized));
        }
        Rig rig;
        Page *page = rig.open();
        QStringList toasts;
        connect(page, &kit::EditorPage::toastShown, this, [&](const QString &t) { toasts << t; });
        // The second write to the region is refused, so the first chunk has already changed the
        // device when the reset fails.
        if (refuse)
            rig.dev->failRequest(SysexCodec::kWrite, std::uint8_t(refuse), 2);
        if (failReadBack)
            rig.dev->failRequest(SysexCodec::kRead, 5);
        rig.dev->clearRequests();
        QTest::mouseClick(findIn<QPushButton>(page, QStringLiteral("factoryResetButton")), Qt::LeftButton);
        settle(20);
        // The reset asks first, so nothing starts until the dialog in the view is confirmed.
        QTest::mouseClick(rig.env.view().findChild<QPushButton *>(QStringLiteral("confirmButton")), Qt::LeftButton);
        rig.waitUntil([&] { return !toasts.isEmpty(); });
        QCOMPARE(toasts.first(), message);
        QVERIFY(!page->isBusy());
        if (imageSize != 11724) {
            QVERIFY(rig.dev->requests().empty()); // nothing sent
            return;
        }
        // The presets, then the global block (also after a refusal), then the read-back.
        const Writes writes = rig.allWrites();
        QVERIFY(!writes.empty());
        QCOMPARE(std::get<0>(writes.back()), 4);
        // The factory global block: tempo 120, swing 50, time 4, sync and latch off, byte 6 zero
        // and preset index 0.
        QCOMPARE(std::get<2>(writes.back()), (Bytes{120, 0, 50, 4, 0, 0, 0, 0}));
        // Writing i + 1 < size() avoids size() - 1, which would wrap around for an empty list.
        // Everything before the last write must go to the presets.
        for (std::size_t i = 0; i + 1 < writes.size(); ++i)
            QCOMPARE(std::get<0>(writes[i]), 5);
        const auto reads = rig.reads();
        QCOMPARE(reads.front(), (std::pair<int, int>{4, 8}));
        // The read-back stops at its first failure: one global read and one refused preset read.
        // Otherwise it takes 1 + 12 reads.
        QCOMPARE(int(reads.size()), 1 + (failReadBack ? 1 : int(usrReads().size())));
        QCOMPARE(page->glob().tempo.data, 120);
        QCOMPARE(page->glob().preset.data, 0);
        const bool shown = imagewalk::encode(page->usr()) == rig.memory(5, 0, kUsr);
        // After a refused write the device holds a mixture of old and new bytes, and the page must
        // show exactly that. Only a failed read-back leaves page and device different.
        QCOMPARE(shown, !failReadBack);
        if (!refuse && !failReadBack)
            QVERIFY(rig.memory(5, 0, kUsr) == image);
    }

    // While one whole-block action runs the others do nothing and their buttons say so.
    void wholeBlockActionsDoNotOverlap()
    {
        TestAssetRoot assets;
        assets.put(QStringLiteral("assets/bin/ZMPPF.bin"), toByteArray(usrImage(4)));
        Rig rig;
        Page *page = rig.open();
        ScriptedChooser chooser(rig.env.messenger());
        // Holding the chooser's reply keeps the import pending, and the page busy, for as long as
        // the test needs.
        chooser.hold = true;
        QTest::mouseClick(findIn<QPushButton>(page, QStringLiteral("importButton")), Qt::LeftButton);
        rig.waitUntil([&] { return chooser.held.has_value(); });
        QVERIFY(page->isBusy());
        for (const char *name : {"exportButton", "importButton", "factoryResetButton", "saveButton"})
            QVERIFY2(!findIn<QPushButton>(page, QString::fromLatin1(name))->isEnabled(), name);
        // Called directly because the disabled buttons would swallow a click; the methods
        // themselves have to refuse.
        page->_export();
        page->_factoryReset();
        settle(20);
        QCOMPARE(chooser.calls.size(), 1);
        // The refused reset must not even open its confirmation dialog.
        QVERIFY(!rig.env.view().findChild<QPushButton *>(QStringLiteral("confirmButton")));
        // Answers without a file, which has to end the import and enable the controls again.
        chooser.held->success(QCborValue(QCborValue::Null));
        rig.waitUntil([page] { return !page->isBusy(); });
        QVERIFY(findIn<QPushButton>(page, QStringLiteral("exportButton"))->isEnabled());
        QVERIFY(findIn<kit::NumberField>(page, QStringLiteral("Tempo"))->isEnabled());
    }

    void saveCommitsRegion5()
    {
        Rig rig;
        Page *page = rig.open();
        QStringList toasts;
        connect(page, &kit::EditorPage::toastShown, this, [&](const QString &t) { toasts << t; });
        QTest::mouseClick(findIn<QPushButton>(page, QStringLiteral("saveButton")), Qt::LeftButton);
        rig.waitUntil([&] { return !toasts.isEmpty(); });
        QCOMPARE(toasts.last(), QStringLiteral("Saved to device"));
        // One save gives exactly one commit of the preset region.
        QCOMPARE(rig.dev->commits(5), 1);
    }

    void registryOpensThePage()
    {
        QVERIFY(Page::handles(DesktopFilterDevice{QStringLiteral("Zemra-Pad Pocket"), {}}));
        // The shorter name must not match, so the name is not compared by its beginning alone.
        QVERIFY(!Page::handles(DesktopFilterDevice{QStringLiteral("ZEMRA-PAD"), {}}));
        const EditorRow *row = editorRowFor(DesktopFilterDevice{QStringLiteral("ZEMRA-PAD Pocket"), {}});
        QVERIFY(row && row->make);
        QCOMPARE(row->page, QStringLiteral("ZemraPadMinDesktopPage"));
    }

    void lookAtIt()
    {
        Rig rig;
        Page *page = rig.open();
        QCOMPARE(page->window()->size(), QSize(1010, 720));
        // 30 packets with a note-on and a control change each give 60 rows; the SysEx message adds
        // the last one, 61.
        for (int i = 0; i < 30; ++i)
            rig.env.midi().emitFrom(rig.dev, {0x90, std::uint8_t(36 + i), 100, 0xB0, 7, std::uint8_t(i)});
        rig.env.midi().emitFrom(rig.dev, {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7});
        QTRY_VERIFY(page->monitor()->log()->rowCount() == 61);
        maybeRender(page, QStringLiteral("zemrapadmin-monitor"));
    }
};

QTEST_MAIN(TestZemraPadMinPage)
#include "test_zemrapadmin_page.moc"
