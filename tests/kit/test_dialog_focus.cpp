#include "lib/desktop/pages/kit/confirm_dialog.h"
#include "lib/desktop/pages/kit/kit_widgets.h"
#include "lib/desktop/widgets/app_bar.h"
#include "lib/desktop/widgets/overlay_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

// A page as the editor pages are built: an app bar with its back arrow over a body of controls; the page itself
// takes the focus from a click on its background.
struct Page {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QWidget *page = new QWidget(window.get());
    AppBar *bar = new AppBar(QStringLiteral("Page"), true, page);
    QLabel *picture = new QLabel(QStringLiteral("picture"), page);
    QPushButton *first = kit::button(QStringLiteral("First"), QStringLiteral("outlined"), page);
    QPointer<QPushButton> opener = kit::button(QStringLiteral("Open"), QStringLiteral("outlined"), page);

    Page()
    {
        page->setFocusPolicy(Qt::ClickFocus);
        auto *column = new QVBoxLayout(page);
        for (QWidget *w : std::initializer_list<QWidget *>{bar, picture, first, opener})
            column->addWidget(w);
        auto *whole = new QVBoxLayout(window.get());
        whole->addWidget(page);
        window->resize(500, 400);
        window->show();
        window->activateWindow();
    }
    QWidget *back() const { return bar->findChild<QToolButton *>(); }
};

} // namespace

class TestDialogFocus : public QObject
{
    Q_OBJECT

private slots:
    // However a dialog was opened (a click, a key) and however it closes, the control that opened it takes the
    // focus back; one gone, hidden or disabled meanwhile hands it to the page's first control, never to the
    // app bar. A click on what takes no focus leaves the page holding it: that too ends on the first control.
    void theOpenerTakesTheFocusBack_data()
    {
        using Step = std::function<void(Page &)>;
        QTest::addColumn<bool>("byClick");
        QTest::addColumn<Step>("meanwhile");
        QTest::addColumn<bool>("toOpener");
        const Step nothing = [](Page &) {};
        QTest::newRow("clicked") << true << nothing << true;
        QTest::newRow("Space") << false << nothing << true;
        QTest::newRow("opener hidden") << true << Step([](Page &p) { p.opener->hide(); }) << false;
        QTest::newRow("opener disabled") << true << Step([](Page &p) { p.opener->setEnabled(false); }) << false;
        QTest::newRow("opener gone") << true << Step([](Page &p) { delete p.opener; }) << false;
    }
    void theOpenerTakesTheFocusBack()
    {
        using Step = std::function<void(Page &)>;
        QFETCH(bool, byClick);
        QFETCH(Step, meanwhile);
        QFETCH(bool, toOpener);
        Page p;
        QVERIFY(QTest::qWaitForWindowActive(p.window.get()));
        QObject::connect(p.opener, &QPushButton::clicked, p.page, [&p] {
            kit::makeConfirmDialog(p.page, QStringLiteral("Sure?"), QStringLiteral("Body"), QStringLiteral("Do"), false)
                ->open();
        });
        p.back()->setFocus();
        if (byClick) {
            QTest::mouseClick(p.opener, Qt::LeftButton);
        } else {
            p.opener->setFocus();
            QTest::keyClick(p.opener, Qt::Key_Space);
        }
        auto *dialog = p.window->findChild<OverlayDialog *>();
        QVERIFY(dialog && dialog->isVisible());
        meanwhile(p);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(QApplication::focusWidget(), toOpener ? static_cast<QWidget *>(p.opener) : p.first);
    }

    // No control opened it: a click on what takes no focus left the page holding it, or the dialog opened by
    // itself while the back arrow had the focus. Either way the page's first control takes it after.
    void withoutAnOpenerTheFirstControlTakesTheFocus_data()
    {
        QTest::addColumn<bool>("clickPicture");
        QTest::newRow("a click on the picture") << true;
        QTest::newRow("opened by itself") << false;
    }
    void withoutAnOpenerTheFirstControlTakesTheFocus()
    {
        QFETCH(bool, clickPicture);
        Page p;
        QVERIFY(QTest::qWaitForWindowActive(p.window.get()));
        p.back()->setFocus();
        if (clickPicture) {
            QTest::mouseClick(p.picture, Qt::LeftButton);
            QCOMPARE(QApplication::focusWidget(), p.page);
        }
        OverlayDialog *dialog =
            kit::makeConfirmDialog(p.page, QStringLiteral("Sure?"), QStringLiteral("Body"), QStringLiteral("Do"), false);
        dialog->open();
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(2, 2)); // the scrim
        QCOMPARE(QApplication::focusWidget(), p.first);
    }
};

QTEST_MAIN(TestDialogFocus)
#include "test_dialog_focus.moc"
