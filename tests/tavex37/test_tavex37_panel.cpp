/*
 * Drives the device panel widget the way its owner would: it hands over a view with setView, looks
 * spots up by accessible name, and checks what they show, where they lie and which signal a click
 * sends. Each test function builds its own panel, so nothing carries over from one test or table
 * row to the next. Names and numbers of spots depend on the banks in the view, so a view has to be
 * set before its spots are looked up. Tests that click, grab pixels or read placed geometry also
 * show the panel first.
 */
#include "lib/core/devices/tavex37/tavex37_panel_spots.h"
#include "lib/desktop/pages/kit/kit_style.h"
#include "lib/desktop/pages/tavex37/tavex37_device_panel.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QTest>

#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Compares the whole name, case included, so "KNOB Bank 1" and "Knob Bank" are different spots.
// Numbered names follow the bank on show: "Knob 9" is found with knob bank 1 but not with bank 0.
// Returns null when no spot has the label.
kit::HotSpot *spotNamed(const Tavex37DevicePanel &panel, const QString &label)
{
    for (kit::HotSpot *spot : panel.spots())
        if (spot->accessibleName() == label)
            return spot;
    return nullptr;
}

// Every tap signal of the panel, spied on; `only` checks that exactly one fired once.
struct TapSpies {
    // Spies count only what is emitted after they are connected, so build this after setView and
    // before the click.
    explicit TapSpies(Tavex37DevicePanel *panel)
    {
        // The signal parameter is auto because the signals have different argument lists and thus
        // different pointer types. QSignalSpy can be neither copied nor moved, so the growing
        // vector holds it by pointer.
        const auto add = [&](const char *name, auto signal) {
            spies.emplace_back(name, std::make_unique<QSignalSpy>(panel, signal));
        };
        // These names are the strings in the "signal" column of the tap table. A row whose name is
        // not listed here can never match in only().
        add("knob", &Tavex37DevicePanel::knobTapped);
        add("pad", &Tavex37DevicePanel::padTapped);
        add("fader", &Tavex37DevicePanel::faderTapped);
        add("wheel", &Tavex37DevicePanel::wheelTapped);
        add("button", &Tavex37DevicePanel::buttonTapped);
        add("section", &Tavex37DevicePanel::sectionTapped);
        add("shift", &Tavex37DevicePanel::shiftTapped);
        add("knobBank", &Tavex37DevicePanel::knobBankTapped);
        add("padBank", &Tavex37DevicePanel::padBankTapped);
        add("faderBank", &Tavex37DevicePanel::faderBankTapped);
    }
    // The arguments of the one signal that fired, or none when another or more fired.
    std::optional<QList<QVariant>> only(const QString &name) const
    {
        // Stays empty when the loop finds no spy that fired, so a click that reports nothing also
        // fails the caller's check.
        std::optional<QList<QVariant>> args;
        for (const auto &[spyName, spy] : spies) {
            if (spy->count() == 0)
                continue;
            // A wrong signal or a repeated one ends the search. If "pad" is expected and both pad
            // and section fired, the result is empty, whichever of the two spies comes first.
            if (spyName != name || spy->count() != 1)
                return std::nullopt;
            args = spy->first();
        }
        return args;
    }
    std::vector<std::pair<QString, std::unique_ptr<QSignalSpy>>> spies;
};

// Goes from the table's frame units to panel pixels in three steps: the frame scale gives picture
// units, the panel's scale gives pixels, and the picture's top left corner adds the margin left by
// centring.
QRectF expectedRect(const Tavex37DevicePanel &panel, QRectF frameRect)
{
    const qreal k = kTavex37FrameScale * panel.scale();
    return {panel.pictureArea().topLeft() + frameRect.topLeft() * k, frameRect.size() * k};
}

// A fitted panel places its picture and spots once it is shown.
void showAt(QWidget &panel, QSize size)
{
    // Sized before it is shown, so the first layout already uses the wanted box.
    panel.resize(size);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
}

// Widget geometry is in whole pixels while the expected rectangle is fractional, so each edge may
// be off by up to one pixel.
bool near(QRectF a, QRectF b)
{
    return std::abs(a.left() - b.left()) <= 1 && std::abs(a.top() - b.top()) <= 1 &&
           std::abs(a.right() - b.right()) <= 1 && std::abs(a.bottom() - b.bottom()) <= 1;
}

} // namespace

class TestTavex37Panel : public QObject
{
    Q_OBJECT

private slots:
    // Labels count from one, reported values from zero. In bank 2, "Knob 11" is 8 knobs of bank 1
    // plus the third, value 10. "Pad 28" is 16 pads plus a row of 8 plus the fourth, value 27.
    // Faders come four to a bank, so "Fader 8" closes bank 2 with value 7.
    void tapsReportTheirTargets_data()
    {
        QTest::addColumn<int>("bank");  // knob, pad and fader bank alike
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("signal");
        QTest::addColumn<int>("value");  // -1: a signal without a value
        const int none = Qt::NoModifier;
        QTest::newRow("knob 1") << 0 << "Knob 1" << none << "knob" << 0;
        QTest::newRow("first knob, bank 2") << 1 << "Knob 9" << none << "knob" << 8;
        QTest::newRow("third knob, bank 2") << 1 << "Knob 11" << int(Qt::ControlModifier) << "knob" << 10;
        QTest::newRow("pad 5 with shift") << 0 << "Pad 5" << int(Qt::ShiftModifier) << "pad" << 4;
        QTest::newRow("second row, fourth pad, bank 2") << 1 << "Pad 28" << none << "pad" << 27;
        QTest::newRow("last fader, bank 2") << 1 << "Fader 8" << int(Qt::MetaModifier) << "fader" << 7;
        QTest::newRow("pitch bend") << 0 << "Pitch Bend" << none << "wheel" << 0;
        QTest::newRow("modulation") << 0 << "Modulation" << none << "wheel" << 1;
        QTest::newRow("left button") << 0 << "Left button" << none << "button" << 0;
        QTest::newRow("right button") << 0 << "Right button" << none << "button" << 1;
        QTest::newRow("sustain") << 0 << "Sustain" << none << "section" << 5;
        QTest::newRow("arpeggiator") << 0 << "Arpeggiator" << none << "section" << 7;
        QTest::newRow("note repeat") << 0 << "Note Repeat" << none << "section" << 8;
        QTest::newRow("global") << 0 << "Global" << none << "section" << 0;
        QTest::newRow("sequencer") << 0 << "Sequencer" << none << "section" << 10;
        // Reports the same section as "Global", so a click on either looks alike to the receiver.
        // The two differ in marking, which the selection table covers.
        QTest::newRow("keyboard") << 0 << "Keyboard settings" << none << "section" << 0;
        QTest::newRow("scale") << 0 << "Scale" << none << "shift" << 0;
        QTest::newRow("chord") << 0 << "Chord" << none << "shift" << 1;
        QTest::newRow("pad bank display") << 1 << "PAD Bank 2" << none << "padBank" << -1;
        QTest::newRow("knob bank display") << 0 << "KNOB Bank 1" << none << "knobBank" << -1;
        QTest::newRow("fader bank display") << 1 << "FADER Bank 2" << none << "faderBank" << -1;
        // The key sends the same signal as the bank display above, but its name stays the same in
        // both banks.
        QTest::newRow("knob bank key") << 0 << "Knob Bank" << none << "knobBank" << -1;
        QTest::newRow("fader bank key") << 1 << "Fader Bank" << none << "faderBank" << -1;
    }

    void tapsReportTheirTargets()
    {
        QFETCH(int, bank);
        QFETCH(QString, label);
        QFETCH(int, modifiers);
        QFETCH(QString, signal);
        QFETCH(int, value);
        Tavex37DevicePanel panel;
        showAt(panel, QSize(1236, 490));
        Tavex37PanelView view;
        view.knobBank = view.padBank = view.faderBank = bank;
        panel.setView(view);
        TapSpies spies(&panel);

        kit::HotSpot *spot = spotNamed(panel, label);
        QVERIFY(spot);
        QCOMPARE(spot->toolTip(), label);
        // Tapped where it is drawn: nothing lies on top of it there.
        const bool marked = spot->isMarked();
        // The spot's geometry is in panel coordinates, as childAt expects. The click needs the
        // spot's own coordinates, hence mapFrom.
        const QPoint centre = spot->geometry().center();
        // mouseClick delivers straight to the given widget, even one that is covered, so only this
        // check notices an overlap.
        QCOMPARE(panel.childAt(centre), spot);
        QTest::mouseClick(spot, Qt::LeftButton, Qt::KeyboardModifiers(modifiers), spot->mapFrom(&panel, centre));

        const auto args = spies.only(signal);
        QVERIFY2(args, "exactly one tap reported by its own signal");
        // Bank signals have -1 in the table and carry nothing to compare.
        if (value >= 0)
            QCOMPARE(args->at(0).toInt(), value);
        // These three signals pass the held keys as a second argument: a shift click on "Pad 5"
        // must give 4 and ShiftModifier.
        if (signal == "knob" || signal == "pad" || signal == "fader")
            QCOMPARE(args->at(1).value<Qt::KeyboardModifiers>(), Qt::KeyboardModifiers(modifiers));
        // The panel changes nothing itself.
        QCOMPARE(spot->isMarked(), marked);
    }

    // Each row gives the same selection to knobs, pads and faders, so the marks prove that the
    // section alone decides which list counts. The bank is shared too, and that is why rows with
    // bank 1 also expect "Knob Bank" and "Fader Bank" to be marked.
    void selectionFollowsTheSection_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("bank");
        QTest::addColumn<std::vector<int>>("selection");  // of knobs, pads and faders alike
        QTest::addColumn<int>("choice");                 // wheel, button side and chord view alike
        QTest::addColumn<QStringList>("marked");
        QTest::newRow("pads 17, 18 in the pad section") << 2 << 1 << std::vector<int>{16, 17} << 0
                                                       << QStringList{"Pad 17", "Pad 18", "Knob Bank", "Fader Bank"};
        // Knob bank 2 covers indices 8 to 15, so 16 and 17 mark no knob, and the pads stay
        // unmarked because their section is not the current one.
        QTest::newRow("the same pads in the knob section") << 1 << 1 << std::vector<int>{16, 17} << 0
                                                          << QStringList{"Knob Bank", "Fader Bank"};
        // Index 3 is "Knob 4", which lies in bank 1 and is not on show, so it adds no mark.
        QTest::newRow("knobs of both banks") << 1 << 1 << std::vector<int>{8, 10, 3} << 0
                                             << QStringList{"Knob 9", "Knob 11", "Knob Bank", "Fader Bank"};
        QTest::newRow("knobs of bank 1") << 1 << 0 << std::vector<int>{3, 0} << 0 << QStringList{"Knob 1", "Knob 4"};
        QTest::newRow("fader") << 3 << 0 << std::vector<int>{1} << 0 << QStringList{"Fader 2"};
        QTest::newRow("scale") << 9 << 0 << std::vector<int>{0} << 0 << QStringList{"Scale"};
        // Scale and chord share section 9; the choice of 1 turns on the chord view and moves the
        // mark.
        QTest::newRow("chord") << 9 << 0 << std::vector<int>{0} << 1 << QStringList{"Chord"};
        QTest::newRow("modulation") << 4 << 0 << std::vector<int>{0} << 1 << QStringList{"Modulation"};
        QTest::newRow("left button") << 6 << 0 << std::vector<int>{0} << 0 << QStringList{"Left button"};
        // Section 0 marks "Global" only, although a tap on the keyboard reports section 0 as well.
        QTest::newRow("global, keyboard never") << 0 << 0 << std::vector<int>{0} << 0 << QStringList{"Global"};
        QTest::newRow("sustain") << 5 << 0 << std::vector<int>{0} << 0 << QStringList{"Sustain"};
        QTest::newRow("arpeggiator") << 7 << 0 << std::vector<int>{0} << 0 << QStringList{"Arpeggiator"};
        QTest::newRow("note repeat") << 8 << 0 << std::vector<int>{0} << 0 << QStringList{"Note Repeat"};
        QTest::newRow("sequencer never") << 10 << 0 << std::vector<int>{0} << 0 << QStringList{};
    }

    void selectionFollowsTheSection()
    {
        QFETCH(int, section);
        QFETCH(int, bank);
        QFETCH(std::vector<int>, selection);
        QFETCH(int, choice);
        QFETCH(QStringList, marked);
        Tavex37DevicePanel panel;
        Tavex37PanelView view;
        view.section = section;
        view.knobBank = view.padBank = view.faderBank = bank;
        view.knobSel = view.padSel = view.faderSel = selection;
        view.wheel = view.buttonSide = choice;
        view.chordView = choice == 1;
        panel.setView(view);

        // Goes through all spots, not just the expected ones, so a mark too many fails as surely
        // as a missing one.
        for (kit::HotSpot *spot : panel.spots()) {
            const bool expected = marked.contains(spot->accessibleName());
            QVERIFY2(spot->isMarked() == expected, qPrintable(spot->accessibleName()));
            QAccessibleInterface *button = QAccessible::queryAccessibleInterface(spot);
            QVERIFY(button);
            QCOMPARE(button->role(), QAccessible::Button);
            QCOMPARE(button->text(QAccessible::Name), spot->accessibleName());
            // The state is a set of bit fields; the cast gives QCOMPARE the same type on both
            // sides.
            QCOMPARE(bool(button->state().selected), expected);
        }
    }

    void numbersAndTintsFollowTheBanks()
    {
        Tavex37DevicePanel panel;
        Tavex37PanelView view;
        view.knobBank = 1;
        view.padBank = 1;
        view.faderBank = 1;
        // The colour index counts within the shown bank: index 3 in pad bank 2 is pad 16 + 3 + 1 =
        // 20.
        view.padColors[3] = QColor(255, 0, 0);
        panel.setView(view);

        QCOMPARE(spotNamed(panel, "Knob 9")->caption(), QString("9"));
        QCOMPARE(spotNamed(panel, "Fader 5")->caption(), QString("5"));
        kit::HotSpot *pad = spotNamed(panel, "Pad 20");
        QVERIFY(pad);
        QCOMPARE(pad->caption(), QString("20"));
        // rgb() leaves the opacity out, so colour and opacity are checked apart. 0.45 of 255 is
        // 114.75, rounded to 115.
        QCOMPARE(pad->fill().rgb(), QColor(255, 0, 0).rgb());
        QCOMPARE(pad->fill().alpha(), qRound(0.45 * 255));

        QColor screen = kit::accentColor();
        screen.setAlphaF(0.22f);
        // These spots write out their full name over a tint of the accent colour, whereas knobs,
        // pads and faders show just their number.
        for (const QString label : {"PAD Bank 2", "KNOB Bank 2", "FADER Bank 2", "Sustain"}) {
            kit::HotSpot *spot = spotNamed(panel, label);
            QVERIFY2(spot, qPrintable(label));
            QCOMPARE(spot->caption(), label);
            QCOMPARE(spot->fill(), screen);
        }
        // These keep an accessible name but draw neither caption nor fill.
        for (const QString label : {"Global", "Knob Bank", "Pitch Bend", "Keyboard settings"}) {
            QVERIFY(spotNamed(panel, label)->caption().isEmpty());
            QCOMPARE(spotNamed(panel, label)->fill().alpha(), 0);
        }

        // A bank byte out of range shows the nearer bank.
        view.knobBank = 7;
        // Bank 7 is held to 1, whose last knob is 16, and bank -2 is held to 0, whose first pad is
        // 1.
        view.padBank = -2;
        panel.setView(view);
        QVERIFY(spotNamed(panel, "Knob 16"));
        QVERIFY(spotNamed(panel, "Pad 1"));
    }

    void hotSpotsLieOnTheTableRectangles()
    {
        // Pad 28 (bank 2, second row, fourth column) from the table, in picture units.
        Tavex37DevicePanel panel;
        Tavex37PanelView view;
        view.padBank = 1;
        panel.setView(view);
        // Picture units do not depend on the widget's size, so the panel need not be shown here.
        const QRectF pad = spotNamed(panel, "Pad 28")->pictureRect();
        const QRectF frame(887, 248, 94, 74);
        QCOMPARE(pad, QRectF(frame.topLeft() * kTavex37FrameScale, frame.size() * kTavex37FrameScale));
        // 8 knobs, 16 pads and 4 faders of one bank, 2 wheels, 2 buttons, 5 section spots, scale
        // and chord, 3 bank displays, 2 bank keys and the keyboard make 45.
        QCOMPARE(int(panel.spots().size()), 45);
        // Wheels and buttons alternate in the drawing order.
        QStringList order;
        for (kit::HotSpot *spot : panel.spots())
            order << spot->accessibleName();
        const int wheel = int(order.indexOf("Pitch Bend"));
        QCOMPARE(order.mid(wheel, 4), (QStringList{"Pitch Bend", "Left button", "Modulation", "Right button"}));
        QCOMPARE(order.last(), QString("Keyboard settings"));
    }

    void geometryKeepsItsProportionsInAnyBox_data()
    {
        QTest::addColumn<QSize>("box");
        QTest::newRow("dashboard") << QSize(1236, 490);
        QTest::newRow("natural") << QSize(2297, 911);
        QTest::newRow("tall") << QSize(600, 600);
        QTest::newRow("wide") << QSize(3000, 400);
    }

    void geometryKeepsItsProportionsInAnyBox()
    {
        QFETCH(QSize, box);
        Tavex37DevicePanel panel;
        Tavex37PanelView view;
        view.padBank = 1;
        panel.setView(view);
        showAt(panel, box);

        // The tighter side sets the scale. In the 600 by 600 box that is the width: 600 / 2297 is
        // about 0.261, so the picture is about 238 high with equal margins above and below. In the
        // 3000 by 400 box it is the height, about 0.439.
        const qreal scale = std::min(box.width() / 2297.0, box.height() / 911.0);
        QCOMPARE(panel.scale(), scale);
        const QRectF area = panel.pictureArea();
        QCOMPARE(area.size(), QSizeF(2297 * scale, 911 * scale));
        QCOMPARE(area.center(), QRectF(QPointF(), QSizeF(box)).center());

        // Rectangles in frame units, before any scaling. "Pad 28" exists only because the view
        // above shows pad bank 2.
        const std::pair<const char *, QRectF> spots[] = {{"Knob 1", {526, 53, 78, 78}},
                                                         {"Pad 28", {887, 248, 94, 74}},
                                                         {"Fader 4", {1912, 70, 70, 170}},
                                                         {"Sustain", {308, 1, 116, 40}},
                                                         {"Keyboard settings", {58, 438, 1928, 368}}};
        for (const auto &[label, frame] : spots) {
            const QRectF placed = spotNamed(panel, label)->geometry();
            QVERIFY2(near(placed, expectedRect(panel, frame)), label);
        }
    }

    void picturesSpanTheCanvas_data()
    {
        QTest::addColumn<QString>("asset");
        QTest::newRow("default") << QString::fromLatin1(Tavex37DevicePanel::kDefaultPicture);
        QTest::newRow("elite") << QString::fromLatin1(Tavex37DevicePanel::kElitePicture);
        QTest::newRow("lumokey play") << QString::fromLatin1(Tavex37DevicePanel::kLumokeyPlayPicture);
    }

    // The hot spots are placed on the canvas, so every picture is drawn over exactly that canvas.
    void picturesSpanTheCanvas()
    {
        QFETCH(QString, asset);
        // The lookup gives an empty path when the file is not found, which the next check reports
        // with the asset's name.
        const QString path = QFINDTESTDATA("../../" + asset);
        QVERIFY2(!path.isEmpty(), qPrintable(asset));
        QSvgRenderer picture(path);
        QVERIFY(picture.isValid());
        // A view box with another origin or size would shift or stretch the drawing under spots
        // that stay where they are.
        QCOMPARE(picture.viewBoxF(), QRectF(QPointF(), kTavex37PictureSize));
    }

    void dashboardSizeIsTheCanvasHeight()
    {
        Tavex37DevicePanel panel;
        // At a height of 490 the 2297 by 911 picture is 1235.49 wide, and the hint has the next
        // whole pixel.
        QCOMPARE(panel.sizeHint(), QSize(1236, 490));
    }

    void markChangesAnimate()
    {
        Tavex37DevicePanel panel;
        // Shown before the view is set, so the mark changes on a visible panel.
        showAt(panel, QSize(1236, 490));
        Tavex37PanelView view;
        view.section = 3;
        view.faderSel = {0};
        panel.setView(view);

        kit::HotSpot *fader = spotNamed(panel, "Fader 1");
        // Renders the spot anew on each call and samples the middle of its top edge, one pixel
        // down, where the border runs.
        const auto borderPixel = [fader] { return fader->grab().toImage().pixelColor(fader->width() / 2, 1); };
        // Must come right after setView: the border may not have reached the accent colour yet, or
        // the change was a jump.
        QVERIFY(borderPixel() != kit::accentColor());
        // Repeats the grab while the event loop runs, which lets the animation advance, and fails
        // if the accent colour is not reached within a second.
        QTRY_COMPARE_WITH_TIMEOUT(borderPixel().rgb(), kit::accentColor().rgb(), 1000);
    }
};

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(TestTavex37Panel)
#include "test_tavex37_panel.moc"
