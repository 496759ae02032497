#include "lib/desktop/pages/families/foot_controllers/foot_bank_editor.h"
#include "lib/desktop/pages/kit/confirm_dialog.h"
#include "lib/desktop/pages/kit/form_rows.h"
#include "lib/desktop/pages/kit/kit_widgets.h"
#include "lib/desktop/pages/kit/sysex_field.h"
#include "lib/desktop/widgets/app_bar.h"
#include "lib/desktop/widgets/focus_return.h"
#include "lib/desktop/widgets/overlay_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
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
    void add(QWidget *w)
    {
        page->layout()->addWidget(w);
        w->show();
    }
};

// A control of a kit widget that the widget itself disables and enables again: `disable` runs while the control
// has the focus, `enable` after.
struct OwnDisable {
    QWidget *control;
    std::function<void()> disable;
    std::function<void()> enable;
};

// Another top-level window, made the active one (a file chooser's own window): the page's window keeps no more
// than its own focus meanwhile.
struct OtherWindow {
    QWidget window;
    QLineEdit *field = new QLineEdit(&window);

    bool activate()
    {
        window.show();
        window.activateWindow();
        field->setFocus();
        return QTest::qWaitForWindowActive(&window);
    }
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

    // The focus goes back inside the window of the dialog that closes, whichever window is active: closed while
    // another one is, the dialog leaves its window's own focus on its opener (for the activation to bring back)
    // and the other window's alone; opened while another one was, it takes no control of that window for its
    // opener.
    void theFocusGoesBackInsideTheDialogsWindow_data()
    {
        QTest::addColumn<bool>("openedElsewhere");
        QTest::newRow("closed while another window is active") << false;
        QTest::newRow("opened while another window was active") << true;
    }
    void theFocusGoesBackInsideTheDialogsWindow()
    {
        QFETCH(bool, openedElsewhere);
        Page p;
        QVERIFY(QTest::qWaitForWindowActive(p.window.get()));
        p.opener->setFocus();
        OtherWindow other;
        if (openedElsewhere)
            QVERIFY(other.activate());
        OverlayDialog *dialog =
            kit::makeConfirmDialog(p.page, QStringLiteral("Sure?"), QStringLiteral("Body"), QStringLiteral("Do"), false);
        dialog->open();
        if (openedElsewhere) {
            p.window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(p.window.get()));
        } else {
            QVERIFY(other.activate());
        }
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cancelButton")), Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(other.window.focusWidget(), other.field);
        if (openedElsewhere) {
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(p.opener));
            return;
        }
        QCOMPARE(QApplication::focusWidget(), other.field);
        QCOMPARE(p.window->focusWidget(), static_cast<QWidget *>(p.opener));
        p.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(p.window.get()));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(p.opener));
    }

    // A control, or a container around it, disabled while the control has the focus: the holder (the page) keeps
    // the focus meanwhile, not the window's next control nor nothing, and the control takes it back once enabled,
    // also when another window is active all that while (the focus then returns with the activation). A focus
    // moved on meanwhile stays where it went.
    void aDisabledControlTakesTheFocusBackOnceEnabled_data()
    {
        QTest::addColumn<bool>("container");
        QTest::addColumn<bool>("elsewhere");
        QTest::addColumn<bool>("movedOn");
        QTest::newRow("control") << false << false << false;
        QTest::newRow("container") << true << false << false;
        QTest::newRow("control, another window active") << false << true << false;
        QTest::newRow("container, another window active") << true << true << false;
        QTest::newRow("container, the focus moved on meanwhile") << true << false << true;
    }
    void aDisabledControlTakesTheFocusBackOnceEnabled()
    {
        QFETCH(bool, container);
        QFETCH(bool, elsewhere);
        QFETCH(bool, movedOn);
        Page p;
        auto *box = new QWidget(p.page);
        auto *column = new QVBoxLayout(box);
        auto *control = kit::button(QStringLiteral("Load"), QStringLiteral("outlined"), box);
        column->addWidget(control);
        column->addWidget(kit::button(QStringLiteral("Next"), QStringLiteral("outlined"), box));
        p.page->layout()->addWidget(box);
        box->show();
        QVERIFY(QTest::qWaitForWindowActive(p.window.get()));
        control->setFocus();
        OtherWindow other;
        if (elsewhere)
            QVERIFY(other.activate());
        QWidget *target = container ? box : static_cast<QWidget *>(control);
        FocusHold hold(p.page);
        hold.setEnabled(target, false);
        QVERIFY(!control->isEnabled());
        QCOMPARE(p.window->focusWidget(), p.page);
        if (movedOn)
            p.first->setFocus();
        hold.setEnabled(target, true);
        QWidget *expected = movedOn ? static_cast<QWidget *>(p.first) : control;
        QCOMPARE(p.window->focusWidget(), expected);
        if (elsewhere) {
            QCOMPARE(QApplication::focusWidget(), other.field);
            p.window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(p.window.get()));
        }
        QCOMPARE(QApplication::focusWidget(), expected);
    }

    // The kit widgets that disable one of their own controls while the user may be on it (a busy phase after
    // Enter or a pick, the row "Add" made filling the list) leave the focus inside the page meanwhile, not on the
    // back arrow nor nothing, and the control takes it back once enabled.
    void aControlItsWidgetDisablesTakesTheFocusBack_data()
    {
        using Build = std::function<OwnDisable(Page &)>;
        QTest::addColumn<Build>("build");
        const auto sysEx = [](bool apply) {
            return Build([apply](Page &p) {
                auto *field = new kit::SysExField({}, p.page);
                p.add(field);
                QWidget *control = apply ? static_cast<QWidget *>(field->applyButton()) : field->editor();
                return OwnDisable{control, [field] { field->setActive(false); }, [field] { field->setActive(true); }};
            });
        };
        QTest::newRow("SysEx text") << sysEx(false);
        QTest::newRow("SysEx apply button") << sysEx(true);
        QTest::newRow("form drop-down") << Build([](Page &p) {
            auto refreshers = std::make_shared<kit::Refreshers>();
            auto enabled = std::make_shared<bool>(true);
            kit::FormRows rows(refreshers.get());
            QWidget *row = rows.dropdown(QStringLiteral("Channel"), kit::listOptions({QStringLiteral("1"), QStringLiteral("2")}),
                                         [] { return 0; }, [](int) {}, [enabled] { return *enabled; });
            row->setParent(p.page);
            p.add(row);
            const auto set = [refreshers, enabled](bool on) {
                *enabled = on;
                for (const auto &refresh : *refreshers)
                    refresh();
            };
            return OwnDisable{row->findChild<kit::Dropdown *>(), [set] { set(false); }, [set] { set(true); }};
        });
        QTest::newRow("foot bank Add filling the list") << Build([](Page &p) {
            using foot_controllers::BankEditor;
            auto codes = std::make_shared<BankEditor::Codes>();
            for (std::size_t i = 0; i + 1 < codes->size(); ++i)
                (*codes)[i].enabled.data = 1;
            auto *editor = new BankEditor(BankEditor::Flavor::KantoPlusTap, p.page);
            editor->setCodes(codes.get(), QStringLiteral("tap"));
            p.add(editor);
            QPushButton *add = editor->addButton();
            return OwnDisable{add, [add] { QTest::keyClick(add, Qt::Key_Space); },
                              [editor, codes] {
                                  codes->back().enabled.data = 0;
                                  editor->refresh();
                              }};
        });
    }
    void aControlItsWidgetDisablesTakesTheFocusBack()
    {
        using Build = std::function<OwnDisable(Page &)>;
        QFETCH(Build, build);
        Page p;
        const OwnDisable c = build(p);
        QVERIFY(QTest::qWaitForWindowActive(p.window.get()));
        c.control->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), c.control);
        c.disable();
        QVERIFY(!c.control->isEnabled());
        QWidget *held = QApplication::focusWidget();
        QVERIFY(held && p.page->isAncestorOf(held) && !AppBar::of(held));
        c.enable();
        QVERIFY(c.control->isEnabled());
        QCOMPARE(QApplication::focusWidget(), c.control);
    }
};

QTEST_MAIN(TestDialogFocus)
#include "test_dialog_focus.moc"
