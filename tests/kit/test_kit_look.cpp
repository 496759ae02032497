#include "lib/desktop/pages/kit/kit_style.h"
#include "lib/desktop/pages/kit/kit_widgets.h"
#include "lib/desktop/pages/kit/toast.h"
#include "lib/desktop/theme.h"
#include "lib/desktop/widgets/app_bar.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

// A wheel notch as the window system delivers it: spontaneous, so that Qt hands it on to the parents when the
// widget under the pointer ignores it.
void turnWheel(QWidget *widget, int notches)
{
    const QPointF at = QRectF(widget->rect()).center();
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, -120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::instance()->notify(widget, &event);
}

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
            {"number field",
             [](StyledWindow &w) {
                 auto *n = w.add(new kit::NumberField);
                 n->setRange(0, 127);
                 n->setValue(5);
                 return n;
             },
             [](QWidget *w) { return static_cast<kit::NumberField *>(w)->value(); }, SIGNAL(valueChanged(int))},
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
};

QTEST_MAIN(TestKitLook)
#include "test_kit_look.moc"
