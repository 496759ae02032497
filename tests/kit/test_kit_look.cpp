#include "lib/desktop/pages/kit/kit_style.h"
#include "lib/desktop/pages/kit/number_field.h"
#include "lib/desktop/pages/kit/kit_widgets.h"
#include "lib/desktop/pages/kit/sysex_field.h"
#include "lib/desktop/pages/kit/toast.h"
#include "lib/desktop/pages/tavex25ii/tavex25ii_device_panel.h"
#include "lib/desktop/pages/zemra_mixer/zemra_mixer_device_panel.h"
#include "lib/core/devices/tavex25ii/tavex25ii_panel_spots.h"
#include "lib/core/devices/zemra_mixer/zemra_mixer_panel_spots.h"
#include "lib/desktop/theme.h"
#include "lib/desktop/widgets/app_bar.h"
#include "tests/support/test_env.h"
#include "tests/support/wheel.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

// The pixels of the picture within a small distance of the colour.
int pixelsNear(const QImage &image, const QColor &color, int tolerance = 40)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - color.red()) + std::abs(c.green() - color.green()) + std::abs(c.blue() - color.blue())
                < tolerance)
                ++count;
        }
    }
    return count;
}

QImage picture(QWidget *widget)
{
    return widget->grab().toImage();
}

// How many pixel rows of the picture hold near-white pixels (a caption's height).
int whiteRows(const QImage &image)
{
    int rows = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 235 && c.green() > 235 && c.blue() > 235 && c.alpha() > 235) {
                ++rows;
                break;
            }
        }
    }
    return rows;
}

// The hot spot of the Tavex25II picture that stands for MCP key k.
kit::HotSpot *keySpot(Tavex25IIDevicePanel *panel, int k)
{
    for (std::size_t i = 0; i < kTavex25IIPanelSpots.size(); ++i) {
        if (kTavex25IIPanelSpots[i].kind == Tavex25IISpotKind::Key && kTavex25IIPanelSpots[i].index == k)
            return panel->spots()[i];
    }
    return nullptr;
}

// A window with the editor pages' look (the application's theme, the pages' style sheet) whose body scrolls.
struct StyledWindow {
    QWidget window;
    QScrollArea *scroll = new QScrollArea(&window);
    QWidget *body = new QWidget;
    QVBoxLayout *column = new QVBoxLayout(body);

    explicit StyledWindow(QRect geometry = {100, 40, 420, 320})
    {
        window.setStyleSheet(kit::pageStyleSheet());
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        scroll->setWidgetResizable(true);
        scroll->setWidget(body);
        layout->addWidget(scroll);
        window.setGeometry(geometry);
    }

    template <typename W>
    W *add(W *widget)
    {
        column->addWidget(widget);
        return widget;
    }

    bool showActive()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
};

} // namespace

class TestKitLook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        theme::apply(*qobject_cast<QApplication *>(QApplication::instance()));
    }

    // Scrolling a panel never changes a value: over an unfocused control the wheel scrolls the panel, and only
    // a control that has the focus takes it.
    void wheelChangesOnlyTheFocusedControl()
    {
        struct Case {
            const char *name;
            std::function<QWidget *(StyledWindow &)> make;
            std::function<int(QWidget *)> value;
            const char *changed; // the signal that reports a change by the user
        };
        const std::vector<Case> cases = {
            {"drop-down",
             [](StyledWindow &w) {
                 auto *d = w.add(new kit::Dropdown(kit::numberOptions(0, 127)));
                 d->setShownValue(5);
                 return d;
             },
             [](QWidget *w) { return static_cast<kit::Dropdown *>(w)->shownValue(); }, SIGNAL(picked(int))},
            {"slider",
             [](StyledWindow &w) {
                 auto *s = w.add(new kit::Slider);
                 s->setOrientation(Qt::Horizontal);
                 s->setRange(0, 127);
                 s->setValue(5);
                 return s;
             },
             [](QWidget *w) { return static_cast<kit::Slider *>(w)->value(); }, SIGNAL(valueChanged(int))},
        };
        for (const Case &c : cases) {
            StyledWindow w;
            QWidget *control = c.make(w);
            w.add(new QWidget)->setFixedHeight(1200);
            QVERIFY(w.showActive());
            QSignalSpy changed(control, c.changed);
            QScrollBar *bar = w.scroll->verticalScrollBar();

            turnWheel(control, 2);
            QVERIFY2(!control->hasFocus(), c.name);
            QVERIFY2(c.value(control) == 5, c.name);
            QVERIFY2(changed.isEmpty(), c.name);
            QVERIFY2(bar->value() > 0, c.name);

            control->setFocus(Qt::TabFocusReason);
            const int scrolled = bar->value();
            turnWheel(control, 1);
            QVERIFY2(c.value(control) != 5, c.name);
            QVERIFY2(!changed.isEmpty(), c.name);
            QVERIFY2(bar->value() == scrolled, c.name);
        }
    }

    // A list opens with at most sixteen rows, every row of a short list in view (no scroll
    // arrows over its first or last row), and inside the window, also where the screen has room below it.
    void popupIsShortAndInsideTheWindow_data()
    {
        QTest::addColumn<int>("options");
        QTest::addColumn<bool>("atBottom");
        QTest::newRow("long list, top of the window") << 130 << false;
        QTest::newRow("long list, bottom of the window") << 130 << true;
        QTest::newRow("short list, top of the window") << 5 << false;
        QTest::newRow("short list, bottom of the window") << 5 << true;
    }

    void popupIsShortAndInsideTheWindow()
    {
        QFETCH(int, options);
        QFETCH(bool, atBottom);
        // The screen has room below the window.
        StyledWindow w(QRect(100, 20, 420, 440));
        if (atBottom)
            w.column->addStretch(1);
        auto *d = w.add(new kit::Dropdown(kit::numberOptions(0, options - 1)));
        d->setShownValue(options - 1);
        if (!atBottom)
            w.column->addStretch(1);
        QVERIFY(w.showActive());

        // The style's "popup" mode (the list laid over the box, scroll arrows at its ends) ignores the row limit.
        QStyleOptionComboBox option;
        option.initFrom(d);
        QVERIFY(!d->style()->styleHint(QStyle::SH_ComboBox_Popup, &option, d));
        d->showPopup();
        QAbstractItemView *view = d->view();
        QWidget *popup = view->window();
        QVERIFY(QTest::qWaitForWindowExposed(popup));
        QVERIFY2(w.window.geometry().contains(popup->geometry()), "the list leaves the window");
        const int row = view->sizeHintForRow(0);
        const int rows = 16; // a list of the sixteen channels shows whole
        QVERIFY(popup->height() <= (rows + 1) * row);
        if (options <= rows) {
            for (int i = 0; i < options; ++i)
                QVERIFY(view->viewport()->rect().contains(view->visualRect(view->model()->index(i, 0))));
        } else {
            QVERIFY(popup->height() >= 10 * row);
        }
        d->hidePopup();
    }

    // After picks in two boxes only the box that has the focus wears the focus ring, wherever the pointer
    // went meanwhile; a click on the page's background takes the focus (and the ring) away.
    void onlyTheFocusedBoxHasTheFocusRing()
    {
        StyledWindow w;
        w.body->setFocusPolicy(Qt::ClickFocus);
        std::vector<kit::Dropdown *> boxes;
        for (int i = 0; i < 3; ++i)
            boxes.push_back(w.add(new kit::Dropdown(kit::numberOptions(0, 9))));
        w.column->addStretch(1);
        QVERIFY(w.showActive());
        QWindow *window = w.window.windowHandle();
        const auto centreOf = [&](QWidget *widget) { return widget->mapTo(&w.window, widget->rect().center()); };

        for (kit::Dropdown *box : {boxes[0], boxes[1]}) {
            QTest::mouseMove(window, centreOf(box));
            QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(box));
            QTRY_VERIFY(box->view()->isVisible());
            QTest::keyClick(box->view(), Qt::Key_Down);
            QTest::keyClick(box->view(), Qt::Key_Return);
            QTRY_VERIFY(!box->view()->isVisible());
        }
        const QPoint empty = w.body->mapTo(&w.window, QPoint(w.body->width() / 2, w.body->height() - 10));
        QTest::mouseMove(window, empty);
        QTRY_VERIFY(boxes[1]->hasFocus());
        // The ring is drawn in the focus colour, which the box's digits share: a ringed box has a border's
        // worth more of it.
        const auto ring = [](QWidget *box) { return pixelsNear(picture(box), theme::focusRing()); };
        const auto ringed = [&](kit::Dropdown *box) {
            return ring(box) > std::min(ring(boxes[0]), ring(boxes[2])) + box->width();
        };
        QVERIFY(ringed(boxes[1]));
        QVERIFY(ring(boxes[2]) < ring(boxes[1]) - boxes[1]->width());

        // The pointer over a box is not focus either.
        QTest::mouseMove(window, centreOf(boxes[2]));
        QTRY_VERIFY(boxes[2]->underMouse());
        QVERIFY(ring(boxes[2]) < ring(boxes[1]) - boxes[1]->width());

        const int focused = ring(boxes[1]);
        QTest::mouseClick(window, Qt::LeftButton, {}, empty);
        QTRY_VERIFY(!boxes[1]->hasFocus());
        QVERIFY(ring(boxes[1]) < focused - boxes[1]->width());
    }

    // One look for the primary action, the update dialogs' and the pages' alike (accent text and outline on no
    // fill), and a focus ring that is not the accent outline: a focused "Cancel" never looks primary.
    void focusRingIsNotThePrimaryLook()
    {
        StyledWindow w;
        auto *dialogPrimary = w.add(new QPushButton(QStringLiteral("Update")));
        dialogPrimary->setObjectName(QString::fromLatin1(theme::kAccentButton));
        QPushButton *pagePrimary = w.add(kit::button(QStringLiteral("Update"), QStringLiteral("accent")));
        QPushButton *cancel = w.add(kit::button(QStringLiteral("Cancel"), QStringLiteral("outlined")));
        for (QPushButton *b : {dialogPrimary, pagePrimary, cancel})
            b->setFixedSize(140, 34);
        w.column->addStretch(1);
        QVERIFY(w.showActive());
        settle(5);
        const auto accentShare = [](QWidget *b) {
            return double(pixelsNear(picture(b), theme::accent())) / double(b->width() * b->height());
        };
        // Outlined, not filled: the accent is the border and the text, a small share of the button.
        for (QPushButton *primary : {dialogPrimary, pagePrimary}) {
            QVERIFY2(accentShare(primary) > 0.02, qPrintable(primary->objectName()));
            QVERIFY2(accentShare(primary) < 0.3, qPrintable(primary->objectName()));
        }
        const int plain = pixelsNear(picture(cancel), theme::focusRing(), 20);
        cancel->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(cancel->hasFocus());
        QCOMPARE(pixelsNear(picture(cancel), theme::accent()), 0);
        QVERIFY(pixelsNear(picture(cancel), theme::focusRing(), 20) > plain + cancel->width());
    }

    // A disabled button looks disabled in every look: none of its look's colour is left.
    void disabledButtonsLookDisabled_data()
    {
        QTest::addColumn<QString>("look");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("outlined") << QStringLiteral("outlined") << theme::text();
        QTest::newRow("danger") << QStringLiteral("danger") << theme::error();
        QTest::newRow("accent") << QStringLiteral("accent") << theme::accent();
    }

    void disabledButtonsLookDisabled()
    {
        QFETCH(QString, look);
        QFETCH(QColor, colour);
        StyledWindow w;
        QPushButton *button = w.add(kit::button(QStringLiteral("+  Add"), look));
        w.column->addStretch(1);
        QVERIFY(w.showActive());
        QVERIFY(pixelsNear(picture(button), colour) > 0);
        button->setEnabled(false);
        QCOMPARE(pixelsNear(picture(button), colour), 0);
    }

    // A side hint longer than its room ends in an ellipsis; one that fits shows whole.
    void longNumberHintEndsInAnEllipsis()
    {
        StyledWindow w({100, 40, 220, 120});
        kit::NumberField::Options options;
        auto *field = w.add(new kit::NumberField(QStringLiteral("CC"), options));
        w.column->addStretch(1);
        QVERIFY(w.showActive());
        field->show(68, 0, 127, QStringLiteral("Legato Footswitch and more"));
        QVERIFY(field->shownHint().endsWith(QChar(0x2026)));
        QVERIFY(field->hintLabel()->fontMetrics().horizontalAdvance(field->shownHint()) <=
                field->hintLabel()->contentsRect().width());
        QCOMPARE(field->hintLabel()->text(), QStringLiteral("Legato Footswitch and more"));
        field->show(68, 0, 127, QStringLiteral("On"));
        QCOMPARE(field->shownHint(), QStringLiteral("On"));
    }

    // A button a row high stays so in every look, short of the theme's least height and padding.
    void buttonsKeepTheHeightTheyAreGiven()
    {
        StyledWindow w;
        std::vector<QPushButton *> buttons;
        for (const char *look : {"outlined", "danger", "accent"}) {
            buttons.push_back(w.add(kit::button(QStringLiteral("Sustain Pedal Mode"), QString::fromLatin1(look))));
            kit::setRowButtonHeight(buttons.back());
        }
        // Named otherwise, as a page names its own actions.
        buttons.back()->setObjectName(QStringLiteral("sustainPedalButton"));
        w.column->addStretch(1);
        QVERIFY(w.showActive());
        for (QPushButton *button : buttons)
            QCOMPARE(button->height(), 30);
    }

    // A colour swatch is drawn whole in the height its row gives it: its border shows at the top and the
    // bottom, and its colour stops short of both edges, in every page's row height.
    void swatchIsDrawnWholeInItsRow()
    {
        StyledWindow w;
        const QColor colour(220, 30, 30);
        std::vector<QPushButton *> swatches;
        for (const int height : {26, 30}) {
            swatches.push_back(w.add(kit::colorSwatch(QStringLiteral("Pad color"), height)));
            kit::showSwatchColor(swatches.back(), colour);
        }
        w.column->addStretch(1);
        QVERIFY(w.showActive());
        for (QPushButton *swatch : swatches) {
            const QImage image = picture(swatch);
            const int rows = image.height();
            QCOMPARE(swatch->height(), swatch->maximumHeight());
            auto rowHolds = [&image, colour](int y) {
                QImage row = image.copy(0, y, image.width(), 1);
                return pixelsNear(row, colour) > image.width() / 2;
            };
            QVERIFY2(rowHolds(rows / 2), qPrintable(QString::number(rows)));
            QVERIFY2(!rowHolds(0), qPrintable(QString::number(rows)));
            QVERIFY2(!rowHolds(rows - 1), qPrintable(QString::number(rows)));
        }
    }

    // The icon buttons of the bars (the menu button among them) and the theme's filled button change when
    // disabled.
    void disabledIconAndFilledButtonsChange()
    {
        StyledWindow w;
        auto *filled = w.add(new QPushButton(QStringLiteral("Got it")));
        filled->setObjectName(QString::fromLatin1(theme::kAccentButton));
        const std::vector<QWidget *> buttons = {filled, w.add(makeMenuButton(QStringLiteral("Preset file"))),
                                                w.add(makeIconButton(Icon::Refresh, QStringLiteral("Refresh")))};
        w.column->addStretch(1);
        QVERIFY(w.showActive());
        for (QWidget *button : buttons) {
            const QImage enabled = picture(button);
            button->setEnabled(false);
            QVERIFY2(picture(button) != enabled, qPrintable(button->toolTip()));
        }
    }

    // Keyboard focus shows on a bar's icon button.
    void focusShowsOnIconButtons()
    {
        StyledWindow w;
        QToolButton *refresh = w.add(makeIconButton(Icon::Refresh, QStringLiteral("Refresh")));
        w.column->addStretch(1);
        QVERIFY(w.showActive());
        const int plain = pixelsNear(picture(refresh), theme::focusRing(), 20);
        refresh->setFocus(Qt::TabFocusReason);
        QVERIFY(pixelsNear(picture(refresh), theme::focusRing(), 20) > plain + refresh->width());
        QCOMPARE(pixelsNear(picture(refresh), theme::accent()), 0);
    }

    // A failure toast is marked in the danger colour; the next plain message is not.
    void failureToastIsMarked()
    {
        StyledWindow w;
        QVERIFY(w.showActive());
        kit::Toast toast(&w.window);
        toast.showMessage(QStringLiteral("Write failed"), kit::Toast::Kind::Failure);
        QVERIFY(pixelsNear(picture(&toast), theme::error()) > 0);
        toast.showMessage(QStringLiteral("Saved"));
        QCOMPARE(pixelsNear(picture(&toast), theme::error()), 0);
    }

    // The key numbers are drawn at the picture's number height whatever their digits and key (the smaller
    // black keys included), and a selected white key leaves the black keys over it as they were.
    void tavex25IIKeysShowTheirNumbersAndKeepTheirPlace()
    {
        StyledWindow w({100, 40, 900, 560});
        auto *panel = w.add(new Tavex25IIDevicePanel(820));
        QVERIFY(w.showActive());
        Tavex25IIDevicePanel::State state;
        state.section = Tavex25IIDevicePanel::KnobSection;
        panel->show(state);
        // Digits are about 0.7 of the font's pixel size.
        const int digits = qRound(16 * panel->scale() * 0.6);
        for (const int k : {0, 9, 16, 24, 1, 13, 22}) { // white keys 1, 10, 17, 25; black keys 2, 14, 23
            kit::HotSpot *spot = keySpot(panel, k);
            QVERIFY(spot);
            QVERIFY2(whiteRows(picture(spot)) >= digits, qPrintable(QStringLiteral("MCP %1").arg(k + 1)));
        }

        const QRect blackKey = keySpot(panel, 1)->geometry(); // between white keys 0 and 2
        const QImage before = picture(panel).copy(blackKey);
        state.section = Tavex25IIDevicePanel::KeySection;
        for (const int white : {0, 2}) {
            state.key = white;
            panel->show(state);
            settle(5);
            QCOMPARE(picture(panel).copy(blackKey), before);
        }
    }

    // The mixer's button names stay readable, marked or not: the picture prints them above the buttons, where
    // neither a button's tint nor its mark reaches.
    void zemraMixerButtonNamesAreReadable()
    {
        StyledWindow w({100, 40, 1000, 520});
        auto *panel = w.add(new ZemraMixerDevicePanel);
        QVERIFY(w.showActive());
        std::vector<QRect> named; // where each button's name is printed
        for (std::size_t i = 0; i < kZemraMixerSpots.size(); ++i) {
            const ZemraMixerSpot::Kind kind = kZemraMixerSpots[i].kind;
            if (kind != ZemraMixerSpot::Track && kind != ZemraMixerSpot::Globe)
                continue;
            QVERIFY(panel->spots()[i]->caption().isEmpty());
            const QRect button = panel->spots()[i]->geometry();
            named.emplace_back(button.left() - 6, button.top() - 17, button.width() + 12, 14);
        }
        const auto names = [panel, &named] {
            std::vector<QImage> shown;
            for (const QRect &r : named)
                shown.push_back(picture(panel).copy(r));
            return shown;
        };
        panel->show(-1, -1, -1, -1);
        settle(5);
        const std::vector<QImage> plain = names();
        panel->show(0, 0, 0, 0);
        settle(5);
        QVERIFY(names() == plain);
    }

    // A toast keeps off the controls near the bottom of its page, and a failure stays longer than a note.
    void toastHidesNoControl()
    {
        StyledWindow w({100, 40, 600, 400});
        w.column->addStretch(1);
        auto *row = new QHBoxLayout;
        for (int i = 0; i < 3; ++i)
            row->addWidget(new QPushButton(QStringLiteral("Action %1").arg(i)));
        w.column->addLayout(row);
        QVERIFY(w.showActive());
        kit::Toast toast(&w.window);
        toast.showMessage(QStringLiteral("Write failed"), kit::Toast::Kind::Failure);
        QVERIFY(toast.isVisible());
        for (QPushButton *button : w.body->findChildren<QPushButton *>()) {
            const QRect area(button->mapTo(&w.window, QPoint()), button->size());
            QVERIFY2(!toast.geometry().intersects(area), qPrintable(button->text()));
        }
        QVERIFY(toast.geometry().bottom() > w.window.height() / 2);
        const auto failure = toast.duration();
        QVERIFY(failure >= std::chrono::seconds(5));
        toast.showMessage(QStringLiteral("Saved to device"));
        QVERIFY(toast.duration() >= std::chrono::seconds(3));
        QVERIFY(toast.duration() < failure);
    }

    // The menu of a button at the window's right end opens under it, inside the window.
    void menuOpensInsideTheWindow()
    {
        StyledWindow w;
        auto *row = new QHBoxLayout;
        row->addStretch(1);
        QToolButton *button = makeMenuButton(QStringLiteral("Preset file"));
        button->menu()->addAction(QStringLiteral("Import a rather long preset name…"));
        row->addWidget(button);
        w.column->addLayout(row);
        w.column->addStretch(1);
        QVERIFY(w.showActive());
        QRect shown;
        QTimer::singleShot(0, button, [button, &shown] {
            shown = button->menu()->geometry();
            button->menu()->close();
        });
        button->showMenu();
        QVERIFY(shown.isValid());
        QVERIFY2(w.window.geometry().contains(shown), "the menu leaves the window");
        QVERIFY(shown.top() >= button->mapToGlobal(QPoint(0, button->height())).y());
    }

    // An inactive SysEx field dims its check mark with its text (the mark does nothing then).
    void inactiveSysExMarkIsDimmed()
    {
        StyledWindow w;
        auto *field = w.add(new kit::SysExField({}));
        QVERIFY(w.showActive());
        const auto accentPixels = [field] { return pixelsNear(picture(field->applyButton()), theme::accent()); };
        QVERIFY(accentPixels() > 0);
        field->setActive(false);
        QCOMPARE(accentPixels(), 0);
        field->setActive(true);
        QVERIFY(accentPixels() > 0);
    }
};

QTEST_MAIN(TestKitLook)
#include "test_kit_look.moc"
