#include "lib/core/devices/tavex25ii/tavex25ii_panel_spots.h"
#include "lib/core/devices/tavex37/tavex37_panel_spots.h"
#include "lib/desktop/theme.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTest>

// The hot-spot table against the drawing it lies over: each spot's probes must land on its drawn control,
// never on the bare body or off the keyboard.
class TestTavex25IIPanelSpots : public QObject
{
    Q_OBJECT

private slots:
    void eachSpotSitsOnItsDrawnControl()
    {
        QSvgRenderer renderer(QStringLiteral(VELORAN_SOURCE_DIR "/assets/images/tavex25ii_panel.svg"));
        QVERIFY(renderer.isValid());
        QCOMPARE(renderer.viewBoxF(), QRectF(QPointF(0, 0), kTavex25IIPictureSize));
        QImage picture(kTavex25IIPictureSize.toSize(), QImage::Format_ARGB32);
        picture.fill(theme::kBackground);
        QPainter painter(&picture);
        renderer.render(&painter);
        painter.end();
        const QRgb body = picture.pixel(250, 250); // between the pads and the keys

        const QRectF whole(QPointF(0, 0), kTavex25IIPictureSize);
        for (const Tavex25IIPanelSpot &spot : kTavex25IIPanelSpots) {
            QVERIFY(whole.contains(spot.rect));
            const QPointF c = spot.rect.center();
            const double dx = spot.rect.width() * 0.3;
            QList<QPointF> probes{c, c + QPointF(-dx, 0), c + QPointF(dx, 0)};
            // A white key shows itself below the black keys.
            if (spot.kind == Tavex25IISpotKind::Key && !tavex25IIBlackKey(spot.index))
                probes = {QPointF(c.x(), 500), QPointF(c.x() - dx, 510), QPointF(c.x() + dx, 510)};
            for (const QPointF &p : probes) {
                const QRgb pixel = picture.pixel(p.toPoint());
                const QString where = QStringLiteral("%1 at (%2, %3)").arg(tavex25IISpotLabel(spot, 0)).arg(p.x()).arg(p.y());
                QVERIFY2(pixel != theme::kBackground, qPrintable(where + QStringLiteral(" is off the keyboard")));
                QVERIFY2(pixel != body, qPrintable(where + QStringLiteral(" is bare body")));
            }
        }
    }

    // A tag on the body's top edge (the pedal socket, the Tavex37's Sustain) hangs from the frame: it rises no
    // higher than the frame's top line beside it, and no bare body shows between that line and the tag.
    void tagsHangFromTheFrame_data()
    {
        QTest::addColumn<QString>("asset");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QRectF>("tag");
        QRectF pedal, sustain;
        for (const auto &spot : kTavex25IIPanelSpots)
            if (spot.kind == Tavex25IISpotKind::Pedal)
                pedal = spot.rect;
        for (const auto &spot : kTavex37PanelSpots)
            if (QLatin1String(spot.label) == QLatin1String("Sustain"))
                sustain = spot.frameRect;
        QTest::newRow("tavex25ii pedal") << QStringLiteral("tavex25ii_panel.svg") << kTavex25IIPictureSize << pedal;
        QTest::newRow("tavex37 sustain")
            << QStringLiteral("tavex37_panel.svg") << kTavex37PictureSize
            << QRectF(sustain.topLeft() * kTavex37FrameScale, sustain.size() * kTavex37FrameScale);
    }
    void tagsHangFromTheFrame()
    {
        QFETCH(QString, asset);
        QFETCH(QSizeF, size);
        QFETCH(QRectF, tag);
        QSvgRenderer renderer(QStringLiteral(VELORAN_SOURCE_DIR "/assets/images/") + asset);
        QVERIFY(renderer.isValid());
        QImage picture(size.toSize(), QImage::Format_ARGB32);
        picture.fill(theme::kBackground);
        QPainter painter(&picture);
        renderer.render(&painter);
        painter.end();
        QVERIFY(tag.top() < 4); // a tag on the top edge
        const int centre = int(tag.center().x());
        const int beside = int(tag.left()) - 6;
        const auto firstDrawn = [&](int x) {
            int y = 0;
            while (y < picture.height() && picture.pixel(x, y) == theme::kBackground)
                ++y;
            return y;
        };
        const int frameTop = firstDrawn(beside);
        QVERIFY2(firstDrawn(centre) >= frameTop - 1, "the tag rises above the frame");
        // Below the frame's line the body's colour follows only the height: the tag's column must differ there.
        const QRgb line = picture.pixel(beside, frameTop + 1);
        int y = frameTop;
        while (picture.pixel(beside, y) == line || y <= frameTop + 1)
            ++y;
        for (; y < int(tag.center().y()); ++y)
            QVERIFY2(picture.pixel(centre, y) != picture.pixel(beside, y),
                     qPrintable(QStringLiteral("bare body between the frame's line and the tag at row %1").arg(y)));
    }

    void blackKeysLieOverTheWhiteKeysAndAfterThem()
    {
        // Stacked later, a black key takes the taps inside it.
        int lastWhite = -1;
        int firstBlack = -1;
        for (int i = 0; i < int(kTavex25IIPanelSpots.size()); ++i) {
            const auto &spot = kTavex25IIPanelSpots[std::size_t(i)];
            if (spot.kind != Tavex25IISpotKind::Key)
                continue;
            if (tavex25IIBlackKey(spot.index)) {
                if (firstBlack < 0)
                    firstBlack = i;
            } else {
                lastWhite = i;
            }
        }
        QVERIFY(lastWhite >= 0 && firstBlack > lastWhite);
        QCOMPARE(kTavex25IIPanelSpots.size(), std::size_t(8 + 16 + 4 + 25));
    }
};

QTEST_MAIN(TestTavex25IIPanelSpots)
#include "test_tavex25ii_panel_spots.moc"
