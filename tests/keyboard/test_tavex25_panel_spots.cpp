/*
 * Renders the keyboard's SVG once and checks the hot-spot table against its pixels, the expected
 * set of controls and the labels. initTestCase has to succeed first: it fills picture_ and works
 * out plate_, the colour of the bare body, and eachSpotSitsOnItsDrawnControl reads both. The
 * geometry, count and label checks need only the table and its constants.
 */
#include "lib/core/devices/tavex25/tavex25_panel_spots.h"
#include "lib/desktop/theme.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTest>

#include <algorithm>
#include <map>
#include <numeric>

// The hot-spot table against the drawing it is laid over: a spot that misses its control taps the
// wrong thing, so each is checked on the rendered picture itself.
class TestTavex25PanelSpots : public QObject
{
    Q_OBJECT

private:
    QImage picture_;
    QRgb plate_ = 0;

    // A few points well inside the spot's shape: its centre and one towards each side.
    static QList<QPointF> probes(const Tavex25PanelSpot &spot)
    {
        // The side probes stand 30% of the size away from the centre, so a spot 100 wide that
        // starts at x = 0 is probed at 20, 50 and 80. None goes diagonally, where a rounded corner
        // could leave it outside the shape.
        const QPointF c = spot.rect.center();
        const double dx = spot.rect.width() * 0.3;
        const double dy = spot.rect.height() * 0.3;
        return {c, c + QPointF(-dx, 0), c + QPointF(dx, 0), c + QPointF(0, -dy), c + QPointF(0, dy)};
    }

    static bool inAnySpot(QPoint p)
    {
        for (const auto &spot : kTavex25PanelSpots)
            if (spot.rect.contains(p))
                return true;
        return false;
    }

private slots:
    void initTestCase()
    {
        QSvgRenderer renderer(QStringLiteral(VELORAN_SOURCE_DIR "/assets/images/tavex25_panel.svg"));
        QVERIFY(renderer.isValid());
        // One picture unit has to equal one pixel: the image below is made in this same size, so
        // spot coordinates serve as pixel positions without scaling.
        QCOMPARE(renderer.viewBoxF(), QRectF(QPointF(0, 0), kTavex25PictureSize));

        picture_ = QImage(kTavex25PictureSize.toSize(), QImage::Format_ARGB32);
        // Whatever the drawing leaves uncovered keeps this colour, which is how a later probe can
        // tell that it missed the keyboard.
        picture_.fill(theme::kBackground);
        QPainter painter(&picture_);
        renderer.render(&painter);
        painter.end();

        // The bare body is the colour most often seen outside the hot spots.
        QHash<QRgb, int> counts;
        for (int y = 0; y < picture_.height(); y += 2)
            for (int x = 0; x < picture_.width(); x += 2)
                if (!inAnySpot(QPoint(x, y)))
                    ++counts[picture_.pixel(x, y)];
        int best = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > best)
                best = it.value(), plate_ = it.key();
        // If the background had won the count, bare body and empty margin would look the same to
        // the probes. A failure here makes Qt Test skip the other tests.
        QVERIFY(plate_ != theme::kBackground);
    }

    void spotsLieInsideThePictureAndApart()
    {
        const QRectF picture(QPointF(0, 0), kTavex25PictureSize);
        for (std::size_t i = 0; i < kTavex25PanelSpots.size(); ++i) {
            const auto &spot = kTavex25PanelSpots[i];
            QVERIFY2(picture.contains(spot.rect), spot.label);
            QVERIFY2(spot.radius > 0 && spot.radius <= std::min(spot.rect.width(), spot.rect.height()) / 2, spot.label);
            // Starting at i + 1 compares each pair once and never a spot with itself. Spots that
            // merely share an edge pass, since QRectF::intersects needs a common area.
            for (std::size_t j = i + 1; j < kTavex25PanelSpots.size(); ++j)
                QVERIFY2(!spot.rect.intersects(kTavex25PanelSpots[j].rect),
                         qPrintable(QStringLiteral("%1%2 overlaps %3%4")
                                        .arg(spot.label).arg(spot.index)
                                        .arg(kTavex25PanelSpots[j].label).arg(kTavex25PanelSpots[j].index)));
        }
    }

    void eachControlOfTheKeyboardHasOneSpot()
    {
        // kind -> how many the keyboard has; every index 0..n-1 appears once
        const std::map<Tavex25SpotKind, int> expected{
            {Tavex25SpotKind::Pad, 8}, {Tavex25SpotKind::Knob, 8}, {Tavex25SpotKind::Keybed, 1},
            {Tavex25SpotKind::PitchStrip, 1}, {Tavex25SpotKind::ModulationStrip, 1},
            {Tavex25SpotKind::Transport, 3}, {Tavex25SpotKind::ArpButton, 1},
            {Tavex25SpotKind::ScaleChordButton, 1}};
        std::map<Tavex25SpotKind, QList<int>> seen;
        for (const auto &spot : kTavex25PanelSpots)
            seen[spot.kind].append(spot.index);
        // An expected kind missing from the table yields an empty list from seen[kind] below, so
        // equal sizes and equal lists together also rule out an unexpected kind.
        QCOMPARE(seen.size(), expected.size());
        for (const auto &[kind, count] : expected) {
            QList<int> indices = seen[kind];
            // Sorting makes the order in the table irrelevant. Three transport buttons must give
            // exactly 0, 1, 2, so a gap or a duplicate index fails.
            std::sort(indices.begin(), indices.end());
            QList<int> want(count);
            std::iota(want.begin(), want.end(), 0);
            QCOMPARE(indices, want);
        }
    }

    void eachSpotSitsOnItsDrawnControl()
    {
        for (const auto &spot : kTavex25PanelSpots) {
            for (const QPointF &p : probes(spot)) {
                const QRgb pixel = picture_.pixel(p.toPoint());
                const QString where = QStringLiteral("%1%2 at (%3, %4)").arg(spot.label).arg(spot.index).arg(p.x()).arg(p.y());
                QVERIFY2(pixel != theme::kBackground, qPrintable(where + QStringLiteral(" is off the keyboard")));
                QVERIFY2(pixel != plate_, qPrintable(where + QStringLiteral(" is bare body")));
            }
        }
    }

    void labelsNumberPadsAndKnobsByBank_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("bank");
        QTest::addColumn<QString>("label");
        // The row is a position in the table, so reordering the table means changing these rows.
        // Bank 1 adds eight to the number: the pad at place 7 becomes 7 + 8 + 1 = 16.
        QTest::newRow("first pad, bank 0") << 0 << 0 << "Pad 1";
        QTest::newRow("last pad, bank 1") << 7 << 1 << "Pad 16";
        QTest::newRow("lower-row knob, bank 1") << 12 << 1 << "Knob 13";
        QTest::newRow("keybed ignores the bank") << 16 << 1 << "Keybed";
        QTest::newRow("REC") << 21 << 1 << "REC";
        QTest::newRow("scale and chord button") << 23 << 0 << "Scale / Chord";
    }

    void labelsNumberPadsAndKnobsByBank()
    {
        QFETCH(int, row);
        QFETCH(int, bank);
        QFETCH(QString, label);
        QCOMPARE(tavex25SpotLabel(kTavex25PanelSpots[std::size_t(row)], bank), label);
    }
};

QTEST_MAIN(TestTavex25PanelSpots)
#include "test_tavex25_panel_spots.moc"
