/*
 * Drives the EQ editor through typed values and mouse clicks against a simulated box, then
 * compares the exact writes the box received, its memory and the page's own entry. EqPageRig fills
 * the box with a known patch, opens the page, waits for the editor and drops the opening traffic,
 * so a test sees just the writes it caused. Expected traffic is built from bandWrite, a cell write
 * followed by its refresh, joined with operator+ when one gesture makes several. Preset changes
 * replace the editor object, so tests fetch it again through editor() instead of keeping a
 * pointer.
 */
#include "lib/core/devices/oskel/oskel_entry.h"
#include "lib/core/usb/sysex_codec.h"
#include "lib/desktop/pages/kit/kit_switches.h"
#include "lib/desktop/pages/kit/number_field.h"
#include "lib/desktop/pages/oskel/oskel_desktop_page.h"
#include "lib/desktop/pages/oskel/oskel_eq_bands.h"
#include "lib/desktop/pages/oskel/oskel_eq_canvas.h"
#include "lib/desktop/pages/oskel/oskel_eq_editor.h"
#include "lib/desktop/pages/oskel/oskel_eq_grid.h"
#include "lib/desktop/pages/oskel/oskel_eq_painter.h"
#include "lib/generated/l10n.h"
#include "tests/support/page_rig.h"
#include "tests/support/page_widgets.h"

#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace oskeleq;
using Writes = std::vector<std::pair<std::uint32_t, Bytes>>;

namespace {

// Serves both as an index into the image from patch() and as a device address, because the rig
// places the patch buffer at address 0 of window 5.
constexpr std::uint32_t kEq = std::uint32_t(oskel::kEqBlock.address);
constexpr std::uint32_t kRefresh = oskel::kRefreshCommand.address;

// EQ on; LC at 50 Hz and P1 at 1 kHz, +3.0 dB, Q 0.7 are on; the reserved byte 0x33.
Bytes patch(std::uint8_t lcHzLow = 50)
{
    Bytes p = patternImage(std::size_t(oskel::kPatchBuffer.length), 5);
    p[17] = 1;
    p[18] = 1;
    // Clears the nine enable bytes so that LC and P1, set just below, are the bands that are on.
    std::fill(p.begin() + kEq, p.begin() + kEq + 9, 0);
    p[kEq + LC] = 1;
    p[kEq + P1] = 1;
    p[kEq + 9] = 7;
    p[kEq + 14] = 30;
    // A non-zero reserved byte lets the reset test show that it is carried over and not zeroed.
    p[kEq + 21] = 0x33;
    // Frequencies are stored low byte first: 0xE8, 0x03 is 0x03E8, 1000 Hz.
    p[kEq + 22] = 0xE8;
    p[kEq + 23] = 0x03;
    // The high byte stays 0, so the parameter alone is the LC frequency in Hz; it tells one
    // preset's patch from another's.
    p[kEq + 38] = lcHzLow;
    p[kEq + 39] = 0;
    return p;
}

// A simulated box with the windows the page reads and writes; selecting preset n loads patch(40 + n).
struct EqPageRig : PageRig {
    EqPageRig()
        : PageRig(QStringLiteral("OSKEL"), QStringLiteral("OSKEL_1"),
                  {{5, 0, patch()},
                   {5, oskel::kNameTable.address, Bytes(std::size_t(oskel::kNameTable.length), 0)},
                   {5, kRefresh, Bytes(1, 0)},
                   {4, oskel::kCurrentPreset.address, Bytes(1, 0)},
                   {4, oskel::kSelectCommand.address, Bytes(oskel::kPresetCount, 0)}})
    {
        // Each preset has its own select address, so each gets its own hook. The hook updates the
        // current preset together with the patch: selecting 4 stores 4 and loads an LC of 44 Hz.
        for (int n = 0; n < oskel::kPresetCount; ++n) {
            dev->onWrite(4, oskel::selectAddress(n), [this, n] {
                dev->load(4, oskel::kCurrentPreset.address, Bytes(1, std::uint8_t(n)));
                dev->load(5, 0, patch(std::uint8_t(40 + n)));
            });
        }
        page = open<OskelDesktopPage>(QStringLiteral("OSKEL"), QStringLiteral("oskel.svg"));
        // The editor shows once the page has laid out its loaded content, which may take a turn of the loop.
        waitUntil([this] { return editor() != nullptr; });
        // Loading the page makes requests too; without this they would mix with those of the test.
        dev->clearRequests();
    }

    // Looks the editor up afresh on each call and gives null while none is shown.
    OskelEqEditor *editor() { return visible<OskelEqEditor>(QStringLiteral("eqEditor")); }
    // Waits until the device has seen n patch-buffer writes and refresh commands, and a little more.
    Writes settledWrites(std::size_t n)
    {
        // n is a minimum to wait for, not a limit. The extra pause lets a surplus write arrive, so
        // that comparing the whole list also catches writes that should not happen.
        waitUntil([&] { return writes(5).size() >= n; });
        settle(30);
        return writes(5);
    }

    OskelDesktopPage *page = nullptr;
};

// The refresh value 2 goes with writes inside the EQ block; the EQ switch at address 18 uses 1
// instead.
Writes bandWrite(std::uint32_t address, Bytes bytes)
{
    return {{address, std::move(bytes)}, {kRefresh, {2}}};
}

Writes operator+(Writes a, const Writes &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

// Each test slot builds its own rig, so no patch, selection or request log carries over from one
// to the next.
class TestEqPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { preparePageLook(QStringLiteral(VELORAN_SOURCE_DIR)); }

    void fieldsWriteTheirCellThenRefresh()
    {
        EqPageRig rig;
        OskelEqEditor *editor = rig.editor();
        QVERIFY(editor);
        QCOMPARE(findIn<kit::NumberField>(editor, QStringLiteral("P1 Q"))->box()->text(), QStringLiteral("0.7"));
        typeInto(findIn<kit::NumberField>(editor, QStringLiteral("P1 dB")), QStringLiteral("-4.5"));
        // -4.5 dB is kept as -45 tenths and sent as a signed byte: 256 - 45 = 211 = 0xD3.
        QCOMPARE(rig.settledWrites(2), bandWrite(kEq + 14, {0xD3}));
        QCOMPARE(rig.memory(5, kEq + 14, 1), Bytes{0xD3});
        QCOMPARE(rig.page->oskelEntry().eqSet.peakGains[0].data, -45);

        // settledWrites counts from the last clear, so each step has to empty the log before it
        // expects 2 writes again.
        rig.dev->clearRequests();
        typeInto(findIn<kit::NumberField>(editor, QStringLiteral("LP Hz")), QStringLiteral("9000"));
        // 9000 is 0x2328, sent low byte first in a single two-byte write, so the box gets both
        // halves together.
        QCOMPARE(rig.settledWrites(2), bandWrite(kEq + 36, {0x28, 0x23}));

        // A write the box refuses shows "Write failed"; the value stays and the refresh still follows.
        rig.dev->clearRequests();
        // The spy has to exist before the failing write, or the toast would go uncounted.
        QSignalSpy toasts(rig.page, &kit::EditorPage::toastShown);
        rig.dev->failRequest(SysexCodec::kWrite, 5);
        typeInto(findIn<kit::NumberField>(editor, QStringLiteral("P2 Q")), QStringLiteral("2"));
        rig.settledWrites(2);
        QCOMPARE(rig.requests(SysexCodec::kWrite).back().address, kRefresh);
        QCOMPARE(toasts.count(), 1);
        QCOMPARE(toasts.front().front().toString(), QStringLiteral("Write failed"));
        // Q 2 is held as 20 tenths; the entry keeps the typed value although the box refused it.
        QCOMPARE(rig.page->oskelEntry().eqSet.peakQ[1].data, 20);
    }

    void canvasTapWritesTheBandInTurn()
    {
        EqPageRig rig;
        OskelEqEditor *editor = rig.editor();
        OskelEqCanvas *canvas = editor->canvas();
        // P1's knob selects P1; a tap at the middle of the canvas puts it at 490 Hz, 0 dB.
        QTest::mouseClick(canvas, Qt::LeftButton, {},
                          OskelEqCanvas::knobCentre(rig.page->oskelEntry().eqSet, P1, canvas->size()).toPoint());
        QCOMPARE(editor->selectedBand(), int(P1));
        QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(canvas->width() / 2, canvas->height() / 2));
        const Writes writes = rig.settledWrites(6);
        // Computed from the real canvas width, since half of an odd width rounds down and lands
        // slightly left of the middle.
        const std::int64_t hz = std::lround(EQGeom::hzForXFrac((canvas->width() / 2) / double(canvas->width())));
        // One tap makes three cell writes in a fixed order, frequency, gain, enable, each with its
        // own refresh, hence the 6 above. 490 Hz is 0x01EA and goes out as EA 01. The enable is
        // written even though P1 is already on in the patch.
        QCOMPARE(writes, bandWrite(kEq + 22, {std::uint8_t(hz & 0xFF), std::uint8_t(hz >> 8)}) +
                             bandWrite(kEq + 14, {0}) + bandWrite(kEq + P1, {1}));
        QCOMPARE(rig.memory(5, kEq + 14, 1), Bytes{0});
    }

    void resetEqWritesTheWholeBlock()
    {
        EqPageRig rig;
        QSignalSpy toasts(rig.page, &kit::EditorPage::toastShown);
        QTest::mouseClick(findIn<QPushButton>(rig.editor(), QStringLiteral("Reset EQ")), Qt::LeftButton);
        // Nine enables off, five Q cells at 0.5, seven gains at 0, then the reserved byte still
        // 0x33 from the patch. The frequencies follow in the order P1 to P5, LS, HS, LP, LC: 100,
        // 400, 1000, 2000, 4000, 80, 12000, 18000 and 30 Hz.
        const Bytes block{0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 5, 5, 5, 5, 0, 0, 0, 0, 0, 0, 0, 0x33,
                          0x64, 0x00, 0x90, 0x01, 0xE8, 0x03, 0xD0, 0x07, 0xA0, 0x0F, 0x50, 0x00,
                          0xE0, 0x2E, 0x50, 0x46, 0x1E, 0x00};
        QCOMPARE(rig.settledWrites(2), bandWrite(kEq, block));
        QCOMPARE(rig.memory(5, kEq, 40), block);
        // EQ on stays.
        QCOMPARE(rig.memory(5, 18, 1), Bytes{1});
        QCOMPARE(findIn<kit::NumberField>(rig.editor(), QStringLiteral("HS Hz"))->box()->text(), QStringLiteral("12000"));
        // Nothing is asked first, so the reset is told afterwards.
        QTRY_COMPARE(toasts.count(), 1);
        QCOMPARE(toasts.front().front().toString(), QStringLiteral("EQ reset"));
    }

    void eqSwitchRefreshesThePatch()
    {
        EqPageRig rig;
        QTest::mouseClick(findIn<kit::SwitchRow>(rig.editor(), QStringLiteral("Enable EQ"))->toggle(), Qt::LeftButton);
        // The patch starts with the EQ on, so one click writes 0.
        QCOMPARE(rig.settledWrites(2), (Writes{{18, {0}}, {kRefresh, {1}}}));
        QVERIFY(!rig.editor()->canvas()->isVisible());
    }

    void aNewPresetBringsANewEditor()
    {
        EqPageRig rig;
        // QPointer turns null when the editor is destroyed, which is how the test tells a replaced
        // editor from one that was merely refilled.
        QPointer<OskelEqEditor> before = rig.editor();
        // Selects a band other than LC, so that finding LC selected later proves the choice was
        // not carried over.
        before->_selectBand(P3);
        runTask(rig.page->_changePreset(4));
        QVERIFY(!before);
        rig.waitUntil([&] { return rig.editor() != nullptr; });
        QPointer<OskelEqEditor> after = rig.editor();
        QVERIFY(after);
        QCOMPARE(after->selectedBand(), int(LC));
        // Preset 4 loads patch(44).
        QCOMPARE(findIn<kit::NumberField>(after, QStringLiteral("LC Hz"))->box()->text(), QStringLiteral("44"));
        // The box changes preset itself: the poll brings the new patch and again a new editor.
        after->_selectBand(P5);
        // Loads memory directly without a select write, as when the change is made on the box.
        rig.dev->load(4, oskel::kCurrentPreset.address, Bytes{7});
        rig.dev->load(5, 0, patch(47));
        runTask(rig.page->_poll());
        QTRY_COMPARE(rig.page->currentPreset(), 7);
        // Both conditions are needed: the old editor may still be visible for a while, and
        // editor() alone would return it.
        rig.waitUntil([&] { return !after && rig.editor(); });
        QCOMPARE(rig.editor()->selectedBand(), int(LC));
        QCOMPARE(findIn<kit::NumberField>(rig.editor(), QStringLiteral("LC Hz"))->box()->text(), QStringLiteral("47"));
    }

    void looks()
    {
        EqPageRig rig;
        // Cells changed through this reference bypass the editor, so the page shows them only
        // after the rebuild below.
        OskelEntry &entry = rig.page->oskelEntry();
        for (const int band : {LS, P2, P4, HS}) {
            enableCell(entry.eqSet, band).data = 1;
            if (auto *gain = dbCell(entry.eqSet, band))
                gain->data = band == HS ? -60 : 45;
        }
        rig.editor()->_selectBand(P2);
        rig.page->rebuild();
        QVERIFY(rig.editor()->grid()->twoColumns());
        maybeRender(rig.page, QStringLiteral("oskel_eq_page"));
    }
};

QTEST_MAIN(TestEqPage)
#include "test_eq_page.moc"
