#include "lib/core/devices/oskel/oskel_entry.h"
#include "lib/desktop/pages/oskel/oskel_eq_bands.h"
#include "lib/desktop/pages/oskel/oskel_eq_painter.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>

using namespace oskeleq;

namespace {

// A band on with its frequency and gain (tenths of a dB) and, for a peak, its Q cell.
void setBand(OskelEqSet &eq, int band, std::int64_t hz, std::int64_t gainTenths = 0, std::int64_t q = 5)
{
    enableCell(eq, band).data = 1;
    hzCell(eq, band).data = hz;
    if (auto *gain = dbCell(eq, band))
        gain->data = gainTenths;
    if (auto *cell = qCell(eq, band))
        cell->data = q;
}

bool near(double a, double b, double tolerance)
{
    return std::abs(a - b) <= tolerance;
}

} // namespace

class TestEqPainter : public QObject
{
    Q_OBJECT

private slots:
    void geometry()
    {
        QVERIFY(near(EQGeom::xFracForHz(1000), 0.5917, 5e-5));
        QVERIFY(near(EQGeom::xFracForHz(100), 0.2958, 5e-5));
        QVERIFY(near(EQGeom::hzForXFrac(0.5), 489.9, 0.05));
        // Both axes are clamped at their edges.
        QCOMPARE(EQGeom::xFracForHz(5), 0.0);
        QCOMPARE(EQGeom::xFracForHz(30000), 1.0);
        QVERIFY(near(EQGeom::hzForXFrac(-1), 10, 1e-9));
        QVERIFY(near(EQGeom::hzForXFrac(2), 24000, 1e-6));
        QCOMPARE(EQGeom::yFracForDb(15), 0.0);
        QCOMPARE(EQGeom::yFracForDb(20), 0.0);
        QCOMPARE(EQGeom::yFracForDb(-15), 1.0);
        QCOMPARE(EQGeom::yFracForDb(0), 0.5);
        QVERIFY(near(EQGeom::yFracForDb(-3), 0.6, 1e-12));
        // A tap's gain: +15.0 at the top, -15.0 at the bottom, 0 in the middle.
        QCOMPARE(EQGeom::tenthsDbForYFrac(0), 150L);
        QCOMPARE(EQGeom::tenthsDbForYFrac(1), -150L);
        QCOMPARE(EQGeom::tenthsDbForYFrac(0.5), 0L);
        // Every line of the grid goes there and back.
        for (const EqGridLine &line : eqgrid::kFrequencyLines)
            QVERIFY(near(EQGeom::hzForXFrac(EQGeom::xFracForHz(line.value)), line.value, line.value * 1e-9));
    }

    void terms_data()
    {
        QTest::addColumn<int>("shape");
        QTest::addColumn<double>("f");
        QTest::addColumn<double>("bandHz");
        QTest::addColumn<double>("gain");
        QTest::addColumn<double>("q");
        QTest::addColumn<double>("db");
        const auto row = [](const char *name, EqShape shape, double f, double bandHz, double gain, double q, double db) {
            QTest::newRow(name) << int(shape) << f << bandHz << gain << q << db;
        };
        row("peak at its frequency", EqShape::Peak, 1000, 1000, 6.0, 5, 6.0);
        // Q 0.5 (cell 5) gives a width of 2 natural-log units: one width away is exp(-1/2) of the gain.
        row("peak one width away", EqShape::Peak, 1000 * std::exp(2.0), 1000, 6.0, 5, 6.0 * std::exp(-0.5));
        row("narrow peak", EqShape::Peak, 2000, 1000, 10.0, 160, 10.0 * std::exp(-std::pow(std::log(2.0), 2) / (2 * std::pow(10.0 / 160, 2))));
        row("Q below 1 counts as 1", EqShape::Peak, 1000 * std::exp(10.0), 1000, 6.0, 0, 6.0 * std::exp(-0.5));
        row("low cut at its frequency", EqShape::LowCut, 100, 100, 0, 0, -6.0206);
        row("low cut far above", EqShape::LowCut, 24000, 100, 0, 0, -0.0001);
        row("low cut an octave below", EqShape::LowCut, 50, 100, 0, 0, 20 * std::log10(0.25 / 1.25));
        row("low pass at its frequency", EqShape::LowPass, 5000, 5000, 0, 0, -6.0206);
        row("low pass far below", EqShape::LowPass, 10, 5000, 0, 0, 0.0);
        row("low shelf at its frequency", EqShape::LowShelf, 80, 80, 15, 0, 7.5);
        row("low shelf far below", EqShape::LowShelf, 10, 2000, -12, 0, -12.0);
        row("high shelf at its frequency", EqShape::HighShelf, 12000, 12000, 15, 0, 7.5);
        row("high shelf far below", EqShape::HighShelf, 10, 12000, 12, 0, 0.0);
    }
    void terms()
    {
        QFETCH(int, shape);
        QFETCH(double, f);
        QFETCH(double, bandHz);
        QFETCH(double, gain);
        QFETCH(double, q);
        QFETCH(double, db);
        const double got = eqTermDb(EqShape(shape), f, bandHz, gain, q);
        QVERIFY2(near(got, db, 1e-3), qPrintable(QString::number(got, 'f', 6)));
    }

    void responseSumsTheBandsThatAreOn()
    {
        OskelEqSet eq;
        // Off bands add nothing, whatever their values.
        setBand(eq, P1, 1000, 60);
        setBand(eq, LC, 100);
        for (auto &enable : eq.enables)
            enable.data = 0;
        for (const double f : {10.0, 100.0, 1000.0, 24000.0})
            QCOMPARE(responseDb(eq, f), 0.0);

        enableCell(eq, P1).data = 1;
        QVERIFY(near(responseDb(eq, 1000), 6.0, 1e-9));
        enableCell(eq, LC).data = 1;
        QVERIFY(near(responseDb(eq, 100), -6.0206 + eqTermDb(EqShape::Peak, 100, 1000, 6.0, 5), 1e-4));
        // Low cut and low pass ignore whatever a gain would be; the shelves take theirs.
        setBand(eq, LP, 18000);
        setBand(eq, HS, 12000, -120);
        QVERIFY(near(responseDb(eq, 12000),
                     eqTermDb(EqShape::LowCut, 12000, 100, 0, 0) + eqTermDb(EqShape::LowPass, 12000, 18000, 0, 0) - 6.0 +
                         eqTermDb(EqShape::Peak, 12000, 1000, 6.0, 5),
                     1e-9));
    }

    void labelsStayInside()
    {
        // The label right of its line by one pixel, and never within 2 pixels of a side.
        QCOMPARE(eqgrid::frequencyLabelAt(1000, 14, 600, 300), QPointF(600 * EQGeom::xFracForHz(1000) + 1, 288));
        QCOMPARE(eqgrid::frequencyLabelAt(18000, 20, 100, 300).x(), 78.0);
        QCOMPARE(eqgrid::frequencyLabelAt(30, 12, 5, 300).x(), 2.0);
        for (const EqAxisLabel &label : eqgrid::kFrequencyLabels) {
            const QPointF at = eqgrid::frequencyLabelAt(label.value, 18, 400, 300);
            QVERIFY(at.x() >= 2 && at.x() + 18 <= 398);
        }
        QCOMPARE(eqgrid::gainLabelAt(15, 600, 300), QPointF(578, 1));
        QCOMPARE(eqgrid::gainLabelAt(-12, 600, 300), QPointF(578, 271));
        QCOMPARE(eqgrid::gainLabelAt(-15, 600, 300).y(), 289.0);
    }

    void curve()
    {
        // One point per pixel column and one more; beyond the axis on its edge.
        const QPolygonF flat = eqgrid::curvePoints([](double) { return 0.0; }, 300.5, 300);
        QCOMPARE(flat.size(), 302);
        QCOMPARE(flat.front(), QPointF(0, 150));
        QCOMPARE(flat.back(), QPointF(301, 150));
        const QPolygonF loud = eqgrid::curvePoints([](double) { return 24.0; }, 10, 300);
        const QPolygonF quiet = eqgrid::curvePoints([](double) { return -40.0; }, 10, 300);
        for (int i = 0; i <= 10; ++i) {
            QCOMPARE(loud[i].y(), 0.0);
            QCOMPARE(quiet[i].y(), 300.0);
        }
        // The curve samples the axis at i / n.
        double seen = 0;
        eqgrid::curvePoints([&seen](double hz) { return seen = std::max(seen, hz), 0.0; }, 4, 300);
        QVERIFY(near(seen, 24000, 1e-6));
    }

    void paintsTheCurveOverTheGrid()
    {
        OskelEntry entry;
        const QColor curve = QColor::fromRgba(EQResponsePainter::kCurveColor);
        const auto render = [&entry] {
            QImage image(400, 300, QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            QPainter p(&image);
            EQResponsePainter(entry).paint(p, image.size());
            return image;
        };
        // Every band off: the curve is the 0-dB line.
        QImage image = render();
        QCOMPARE(image.pixelColor(300, 150).rgb(), curve.rgb());
        QCOMPARE(image.pixelColor(200, 75).alpha(), 0);
        // P1 on at the middle frequency with 7.5 dB: the curve passes a quarter down the canvas there.
        setBand(entry.eqSet, P1, std::lround(EQGeom::hzForXFrac(0.5)), 75);
        image = render();
        QCOMPARE(image.pixelColor(200, 75).rgb(), curve.rgb());
        QVERIFY(image.pixelColor(300, 150).rgb() != curve.rgb());
    }
};

QTEST_MAIN(TestEqPainter)
#include "test_eq_painter.moc"
