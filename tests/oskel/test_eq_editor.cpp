#include "lib/core/devices/oskel/oskel_entry.h"
#include "lib/desktop/pages/kit/kit_switches.h"
#include "lib/desktop/pages/kit/number_field.h"
#include "lib/desktop/pages/oskel/oskel_eq_bands.h"
#include "lib/desktop/pages/oskel/oskel_eq_canvas.h"
#include "lib/desktop/pages/oskel/oskel_eq_editor.h"
#include "lib/desktop/pages/oskel/oskel_eq_grid.h"
#include "lib/desktop/pages/oskel/oskel_eq_painter.h"
#include "lib/generated/l10n.h"
#include "tests/support/page_widgets.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <qcoro/qcorotimer.h>

#include <memory>

using namespace oskeleq;

namespace {

constexpr std::uint32_t kEq = std::uint32_t(oskel::kEqBlock.address);

// What the editor asked of the page, in order: "W address: bytes" when a write is issued, "R code" for a
// refresh, "changed" for a page rebuild.
struct Journal {
    QStringList lines;
    bool answer = true;
};

QCoro::Task<bool> fakeWrite(std::shared_ptr<Journal> journal, std::uint32_t address, Bytes bytes)
{
    QStringList hex;
    for (const std::uint8_t b : bytes)
        hex << QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    journal->lines << QStringLiteral("W %1: %2").arg(address).arg(hex.join(QLatin1Char(' ')));
    // Answered later, as a device would: a step that waits for it comes after.
    co_await QCoro::sleepFor(std::chrono::milliseconds(3));
    co_return journal->answer;
}

QString write(std::uint32_t address, const char *bytes)
{
    return QStringLiteral("W %1: %2").arg(address).arg(QString::fromLatin1(bytes));
}

const QString kRefreshBand = QStringLiteral("R 2");

// A patch buffer with the EQ on, LC and P2 on, the rest off, and known values.
Bytes patch()
{
    Bytes image(std::size_t(oskel::kPatchBuffer.length), 0);
    image[18] = 1;
    const auto at = [&](std::uint32_t address) -> std::uint8_t & { return image[address]; };
    at(kEq + LC) = 1;
    at(kEq + P2) = 1;
    for (int k = 0; k < 5; ++k) {
        at(kEq + 9 + k) = 10;                       // Q 1.0
        at(kEq + 14 + k) = std::uint8_t(-30 + 15 * k); // -3.0 .. +3.0 dB
        const int hz = 100 * (k + 1) * (k + 1);
        at(kEq + 22 + 2 * k) = std::uint8_t(hz & 0xFF);
        at(kEq + 23 + 2 * k) = std::uint8_t(hz >> 8);
    }
    at(kEq + 19) = 40;   // LS +4.0 dB
    at(kEq + 20) = 0xEC; // HS -2.0 dB
    at(kEq + 21) = 0x5A; // reserved
    const auto hz16 = [&](std::uint32_t offset, int hz) {
        at(kEq + offset) = std::uint8_t(hz & 0xFF);
        at(kEq + offset + 1) = std::uint8_t(hz >> 8);
    };
    hz16(32, 120);   // LS
    hz16(34, 8000);  // HS
    hz16(36, 16000); // LP
    hz16(38, 60);    // LC
    return image;
}

struct Rig {
    OskelEntry entry;
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    std::unique_ptr<OskelEqEditor> editor;

    explicit Rig(int width = 700)
    {
        entry.setData(patch());
        OskelEqLink link;
        link.write = [j = journal](std::uint32_t address, Bytes bytes) { return fakeWrite(j, address, std::move(bytes)); };
        link.refresh = [j = journal](OskelRefresh code) { j->lines << QStringLiteral("R %1").arg(int(code)); };
        link.changed = [j = journal] { j->lines << QStringLiteral("changed"); };
        editor = std::make_unique<OskelEqEditor>(entry, std::move(link));
        editor->resize(width, 900);
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
    }

    const QStringList &lines() const { return journal->lines; }
    // Waits until the journal holds n lines, then a little longer to see that nothing follows.
    bool settledAt(int n)
    {
        const bool reached = QTest::qWaitFor([&] { return journal->lines.size() >= n; }, 2000);
        QTest::qWait(20);
        return reached && journal->lines.size() == n;
    }
    kit::NumberField *field(const QString &name) { return findIn<kit::NumberField>(editor.get(), name); }
    OskelEqCanvas *canvas() { return editor->canvas(); }
    QPoint knobOf(int band)
    {
        return OskelEqCanvas::knobCentre(entry.eqSet, band, canvas()->size()).toPoint();
    }
    // A canvas pixel at those fractions of its size.
    QPoint at(double fx, double fy)
    {
        return QPoint(int(fx * (canvas()->width() - 1)), int(fy * (canvas()->height() - 1)));
    }
};

} // namespace

class TestEqEditor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { preparePageLook(QStringLiteral(VELORAN_SOURCE_DIR)); }

    // A committed field stores its clamped value at once and writes it, also when it did not change; text
    // that is no number resends the value held.
    void gridFields_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("written");
        QTest::newRow("dB tenths rounded") << "P1 dB" << "1.234" << "1.2" << write(7182, "0C");
        // 123 tenths lie past the gain's range: 12.0 dB.
        QTest::newRow("dB above the range") << "P1 dB" << "12.34" << "12.0" << write(7182, "78");
        QTest::newRow("dB below the range") << "P1 dB" << "-20" << "-12.0" << write(7182, "88");
        QTest::newRow("dB half away from zero") << "P3 dB" << "-2.25" << "-2.3" << write(7184, "E9");
        QTest::newRow("LS dB") << "LS dB" << "5" << "5.0" << write(7187, "32");
        QTest::newRow("HS dB unchanged") << "HS dB" << "-2" << "-2.0" << write(7188, "EC");
        QTest::newRow("Hz below the range") << "LC Hz" << "25" << "30" << write(7206, "1E 00");
        QTest::newRow("Hz above the range") << "LP Hz" << "99999" << "18000" << write(7204, "50 46");
        QTest::newRow("peak Hz") << "P5 Hz" << "1234" << "1234" << write(7198, "D2 04");
        QTest::newRow("Q zero") << "P1 Q" << "0" << "0.1" << write(7177, "01");
        QTest::newRow("Q above the range") << "P2 Q" << "40" << "16.0" << write(7178, "A0");
        QTest::newRow("nan keeps the gain") << "P2 dB" << "nan" << "-1.5" << write(7183, "F1");
        QTest::newRow("inf keeps the Q") << "P4 Q" << "inf" << "1.0" << write(7180, "0A");
        QTest::newRow("huge keeps the Hz") << "HS Hz" << QString(30, QLatin1Char('9')) << "8000" << write(7202, "40 1F");
        QTest::newRow("exponent keeps the gain") << "LS dB" << "1e400" << "4.0" << write(7187, "28");
    }
    void gridFields()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QFETCH(QString, written);
        Rig rig;
        kit::NumberField *f = rig.field(field);
        QVERIFY(f);
        // Set directly (the box's filter would not let some of these be typed or pasted) and committed by
        // taking the focus away.
        f->box()->setFocus();
        f->box()->setText(text);
        f->box()->clearFocus();
        QCOMPARE(f->box()->text(), shown);
        QVERIFY(rig.settledAt(2));
        QCOMPARE(rig.lines(), QStringList({written, kRefreshBand}));
    }

    void typingInTheBoxIsFiltered()
    {
        Rig rig;
        kit::NumberField *db = rig.field(QStringLiteral("P1 dB"));
        db->box()->setFocus();
        db->box()->selectAll();
        QTest::keyClicks(db->box(), QStringLiteral("-1a.5e"));
        QCOMPARE(db->box()->text(), QStringLiteral("-1.5"));
        kit::NumberField *hz = rig.field(QStringLiteral("P1 Hz"));
        hz->box()->setFocus();
        hz->box()->selectAll();
        QTest::keyClicks(hz->box(), QStringLiteral("12.5"));
        QCOMPARE(hz->box()->text(), QStringLiteral("125"));
    }

    void aFieldBeingEditedSurvivesRebuilds()
    {
        Rig rig;
        kit::NumberField *hz = rig.field(QStringLiteral("P2 Hz"));
        hz->box()->setFocus();
        hz->box()->selectAll();
        QTest::keyClicks(hz->box(), QStringLiteral("777"));
        // Another edit rebuilds the editor; a poll of the page would too.
        rig.editor->_enableBand(LS, true);
        hzCell(rig.entry.eqSet, P2).data = 900;
        rig.editor->rebuild();
        QCOMPARE(hz->box()->text(), QStringLiteral("777"));
        QVERIFY(rig.settledAt(2));
        // A tap outside takes the focus and commits what was typed.
        QTest::mouseClick(rig.editor->grid(), Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(hzCell(rig.entry.eqSet, P2).data, 777);
        QVERIFY2(rig.settledAt(4), qPrintable(rig.lines().join(QLatin1Char('|'))));
        QCOMPARE(rig.lines().mid(2), QStringList({write(7192, "09 03"), kRefreshBand}));
        // Without the focus a rebuild shows the model.
        hzCell(rig.entry.eqSet, P2).data = 900;
        rig.editor->rebuild();
        QCOMPARE(hz->box()->text(), QStringLiteral("900"));
    }

    void switches()
    {
        Rig rig;
        QTest::mouseClick(findIn<kit::ToggleSwitch>(rig.editor.get(), QStringLiteral("P4 on")), Qt::LeftButton);
        QCOMPARE(enableCell(rig.entry.eqSet, P4).data, 1);
        QVERIFY(rig.settledAt(2));
        QCOMPARE(rig.lines(), QStringList({write(7173, "01"), kRefreshBand}));

        // The EQ switch: refresh code 1, then the page rebuilds; the canvas and the grid go.
        rig.journal->answer = false; // whatever the answer
        QTest::mouseClick(findIn<kit::SwitchRow>(rig.editor.get(), QStringLiteral("Enable EQ"))->toggle(),
                          Qt::LeftButton);
        QCOMPARE(rig.entry.patchHead.eqOn.data, 0);
        QVERIFY(!rig.canvas()->isVisible());
        QVERIFY(!rig.editor->grid()->isVisible());
        QVERIFY(rig.settledAt(5));
        QCOMPARE(rig.lines().mid(2), QStringList({write(18, "00"), QStringLiteral("R 1"), QStringLiteral("changed")}));
        QVERIFY(findIn<QPushButton>(rig.editor.get(), QStringLiteral("Reset EQ"))->isEnabled());
    }

    // Moving the selected band to a point: its frequency, its gain unless it has none, on when it was off.
    void canvasPoints_data()
    {
        QTest::addColumn<int>("band");
        QTest::addColumn<double>("fx");
        QTest::addColumn<double>("fy");
        QTest::addColumn<qint64>("hz");
        QTest::addColumn<qint64>("gain");
        QTest::addColumn<QStringList>("writes");
        QTest::newRow("left edge") << int(P1) << 0.0 << 0.5 << qint64(30) << qint64(0)
                                   << QStringList{write(7190, "1E 00"), write(7182, "00")};
        QTest::newRow("right edge") << int(P2) << 1.0 << 0.5 << qint64(18000) << qint64(0)
                                    << QStringList{write(7192, "50 46"), write(7183, "00"), write(7171, "01")};
        QTest::newRow("top edge") << int(LS) << 0.5 << 0.0 << qint64(490) << qint64(120)
                                  << QStringList{write(7200, "EA 01"), write(7187, "78"), write(7169, "01")};
        QTest::newRow("bottom edge") << int(HS) << 0.5 << 1.0 << qint64(490) << qint64(-120)
                                     << QStringList{write(7202, "EA 01"), write(7188, "88"), write(7175, "01")};
        // Low cut: only its frequency, switched on; no gain.
        QTest::newRow("LC") << int(LC) << 0.2958 << 0.1 << qint64(100) << qint64(0)
                            << QStringList{write(7206, "64 00"), write(7168, "01")};
        QTest::newRow("LP off") << int(LP) << 0.5917 << 0.9 << qint64(1000) << qint64(0)
                                << QStringList{write(7204, "E8 03"), write(7176, "01")};
    }
    void canvasPoints()
    {
        QFETCH(int, band);
        QFETCH(double, fx);
        QFETCH(double, fy);
        QFETCH(qint64, hz);
        QFETCH(qint64, gain);
        QFETCH(QStringList, writes);
        Rig rig;
        enableCell(rig.entry.eqSet, P1).data = 0;
        rig.editor->_selectBand(band);
        rig.editor->_onCanvasPoint(QPointF(fx * 600, fy * 300), true, 600, 300);
        const OskelEqSet &eq = rig.entry.eqSet;
        QCOMPARE(hzCell(eq, band).data, hz);
        QCOMPARE(gainDb(eq, band) * 10, double(gain));
        QCOMPARE(enableCell(eq, band).data, 1);
        // Write, refresh, write, refresh...: each write waits for the one before.
        QStringList expected;
        for (const QString &w : writes)
            expected << w << kRefreshBand;
        if (band == P1) // was switched on by the point, so its enable byte follows
            expected << write(7170, "01") << kRefreshBand;
        QVERIFY(rig.settledAt(int(expected.size())));
        QCOMPARE(rig.lines(), expected);
        if (!hasGain(band))
            QCOMPARE(OskelEqCanvas::knobCentre(eq, band, QSizeF(600, 300)).y(), 150.0);
    }

    void knobsAndGestures()
    {
        Rig rig;
        OskelEqCanvas *canvas = rig.canvas();
        QCOMPARE(rig.editor->selectedBand(), int(LC));
        // A quick tap on a knob selects its band and sends nothing.
        QTest::mouseClick(canvas, Qt::LeftButton, {}, rig.knobOf(P3));
        QCOMPARE(rig.editor->selectedBand(), int(P3));
        QCOMPARE(canvas->selected(), int(P3));
        QVERIFY(rig.settledAt(0));

        // A drag moves the selected band with the pointer and writes it once, when released.
        const QPoint from = rig.at(0.1, 0.8);
        QTest::mousePress(canvas, Qt::LeftButton, {}, from);
        QTest::mouseMove(canvas, from + QPoint(20, 0));
        QTest::mouseMove(canvas, rig.at(0.5917, 0.3));
        QCOMPARE(hzCell(rig.entry.eqSet, P3).data, qint64(std::lround(EQGeom::hzForXFrac(rig.at(0.5917, 0.3).x() / double(canvas->width())))));
        QVERIFY(rig.settledAt(0));
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, rig.at(0.5917, 0.3));
        QCOMPARE(enableCell(rig.entry.eqSet, P3).data, 1);
        QVERIFY(rig.settledAt(6));
        QCOMPARE(rig.lines()[0].left(8), QStringLiteral("W 7194: "));
        QCOMPARE(rig.lines()[2].left(8), QStringLiteral("W 7184: "));
        QCOMPARE(rig.lines()[4], write(7172, "01"));

        // A drag that starts on a knob moves the band selected before it.
        rig.journal->lines.clear();
        const QPoint onKnob = rig.knobOf(P2);
        QTest::mousePress(canvas, Qt::LeftButton, {}, onKnob);
        QTest::mouseMove(canvas, onKnob + QPoint(30, 30));
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, onKnob + QPoint(30, 30));
        QCOMPARE(rig.editor->selectedBand(), int(P3));
        QVERIFY(rig.settledAt(6));

        // A tap away from the knobs sends at once.
        rig.journal->lines.clear();
        QTest::mouseClick(canvas, Qt::LeftButton, {}, rig.at(0.02, 0.5));
        QCOMPARE(hzCell(rig.entry.eqSet, P3).data, qint64(30));
        QVERIFY(rig.settledAt(6));
    }

    // The canvas keeps its picture between repaints; every change of what it shows draws it anew.
    void pictureFollowsWhatItShows()
    {
        Rig rig;
        OskelEqCanvas *canvas = rig.canvas();
        const auto picture = [canvas] { return canvas->grab().toImage(); };
        const QImage first = picture();
        QCOMPARE(picture(), first);

        canvas->setSelected(P4);
        const QImage selected = picture();
        QVERIFY(selected != first);

        const QPoint before = rig.knobOf(P4);
        rig.entry.eqSet.peakGains[P4 - OskelEqSet::kFirstPeak].data = 100;
        canvas->update();
        const QImage moved = picture();
        QVERIFY(moved != selected);
        QVERIFY(rig.knobOf(P4) != before);

        canvas->resize(canvas->width() - 40, canvas->height());
        QCOMPARE(picture().size(), canvas->size());
    }

    void resetEq()
    {
        Rig rig;
        rig.editor->_selectBand(P2);
        rig.editor->_resetEq();
        // The block goes out whole; the screen follows once it is answered.
        QCOMPARE(rig.lines(), QStringList({write(7168, "00 00 00 00 00 00 00 00 00 05 05 05 05 05 00 00 00 00 00 00 00 5A "
                                                     "64 00 90 01 E8 03 D0 07 A0 0F 50 00 E0 2E 50 46 1E 00")}));
        QCOMPARE(rig.field(QStringLiteral("HS Hz"))->box()->text(), QStringLiteral("8000"));
        QVERIFY(rig.settledAt(3));
        QCOMPARE(rig.lines().mid(1), QStringList({kRefreshBand, QStringLiteral("changed")}));
        QCOMPARE(rig.field(QStringLiteral("HS Hz"))->box()->text(), QStringLiteral("12000"));
        QCOMPARE(rig.field(QStringLiteral("P1 Q"))->box()->text(), QStringLiteral("0.5"));
        QCOMPARE(rig.entry.patchHead.eqOn.data, 1);
        QCOMPARE(rig.entry.eqSet.reserved.data, 0x5A);
    }

    void anEditorThatWentAwayStopsSending()
    {
        Rig rig;
        rig.editor->_selectBand(P2);
        rig.editor->_sendCurrentBandValues();
        rig.editor.reset();
        // The write already issued is answered; nothing follows it.
        QVERIFY(rig.settledAt(1));
    }

    // A preset change replaces the editor while a field may hold the focus: the focus loss that comes with it
    // commits nothing (and reaches no editor half gone).
    void goingAwayWithAFieldInFocus()
    {
        Rig rig;
        kit::NumberField *q = rig.field(QStringLiteral("P1 Q"));
        q->box()->setFocus();
        QTRY_VERIFY(q->box()->hasFocus());
        QTest::keyClicks(q->box(), QStringLiteral("3"));
        rig.editor.reset();
        QVERIFY(rig.settledAt(0));
    }

    void gridColumns()
    {
        for (const int width : {643, 644, 900, 400}) {
            Rig rig(width);
            OskelEqGrid *grid = rig.editor->grid();
            const bool two = width >= 644;
            QCOMPARE(grid->twoColumns(), two);
            QTest::qWait(10);
            const QWidget *p3 = grid->findChild<QWidget *>(QStringLiteral("P3 row"));
            const QWidget *p4 = grid->findChild<QWidget *>(QStringLiteral("P4 row"));
            const QWidget *lc = grid->findChild<QWidget *>(QStringLiteral("LC row"));
            QCOMPARE(p4->x() > p3->x() + p3->width(), two);
            QCOMPARE(p4->y() == lc->y(), two);
            // Every row fits the editor.
            QVERIFY(p4->geometry().right() < width);
        }
        // Crossing the width while the editor is open moves the rows and keeps a field's focus and text.
        Rig rig(700);
        kit::NumberField *hz = rig.field(QStringLiteral("P5 Hz"));
        hz->box()->setFocus();
        QTest::keyClicks(hz->box(), QStringLiteral("1"));
        rig.editor->resize(600, 900);
        QTest::qWait(10);
        QVERIFY(!rig.editor->grid()->twoColumns());
        QVERIFY(hz->box()->hasFocus());
        QCOMPARE(hz->box()->text(), QStringLiteral("25001"));
    }

    // Pictures of the editor at both widths (with VELORAN_RENDER_DIR).
    void looks()
    {
        if (qEnvironmentVariableIsEmpty("VELORAN_RENDER_DIR"))
            QSKIP("pictures only when asked for");
        for (const int width : {560, 760}) {
            Rig rig(width);
            for (const int band : {LS, P1, P3, HS})
                enableCell(rig.entry.eqSet, band).data = 1;
            rig.editor->_selectBand(P3);
            maybeRender(rig.editor.get(), QStringLiteral("oskel_eq_%1").arg(width));
        }
    }
};

QTEST_MAIN(TestEqEditor)
#include "test_eq_editor.moc"
