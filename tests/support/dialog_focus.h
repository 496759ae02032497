#pragma once

#include "lib/desktop/widgets/app_bar.h"
#include "lib/desktop/widgets/focus_return.h"
#include "lib/desktop/widgets/overlay_dialog.h"
#include "tests/support/page_rig.h"
#include "tests/support/scripted_chooser.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCborValue>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QTest>
#include <QToolButton>

#include <functional>

// Dialogs opened with the mouse and closed every way: the focus comes back to the control that opened them.

namespace dialog_focus {

// One way of ending what a click opened.
using Close = std::function<void(PageRig &)>;

inline OverlayDialog *shownDialog(PageRig &rig)
{
    OverlayDialog *shown = nullptr;
    for (OverlayDialog *dialog : rig.env.view().window()->findChildren<OverlayDialog *>()) {
        if (dialog->isVisible())
            shown = dialog;
    }
    return shown;
}

inline Close escape()
{
    return [](PageRig &rig) {
        rig.waitUntil([&rig] { return rig.dialogShown(); });
        QWidget *focus = QApplication::focusWidget();
        QVERIFY2(focus, "nothing has the focus in the dialog");
        QTest::keyClick(focus, Qt::Key_Escape);
    };
}

// Clicks the dialog's button of that object name (or tool tip: "Close").
inline Close click(const QString &name)
{
    return [name](PageRig &rig) {
        QAbstractButton *button = nullptr;
        rig.waitUntil([&] { return (button = rig.visible<QAbstractButton>(name)) != nullptr; });
        QVERIFY2(button, qPrintable(name));
        QTest::mouseClick(button, Qt::LeftButton);
    };
}

// A tap on the scrim beside the dialog's panel.
inline Close tapOutside()
{
    return [](PageRig &rig) {
        rig.waitUntil([&rig] { return rig.dialogShown(); });
        OverlayDialog *dialog = shownDialog(rig);
        QVERIFY(dialog);
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(4, dialog->height() - 4));
    };
}

// What a file chooser that was cancelled leaves: the page idle again.
inline Close chooserDone(const std::function<bool()> &idle)
{
    return [idle](PageRig &rig) { rig.waitUntil(idle); };
}

// Shows `other` as a top-level window with a field of its own and makes it the active window, as the host's file
// chooser is: the page's window then keeps no more than its own focus. False when it did not become active.
inline bool activateAnotherWindow(QWidget &other)
{
    auto *field = new QLineEdit(&other);
    other.resize(200, 60);
    other.show();
    other.activateWindow();
    field->setFocus();
    return QTest::qWaitForWindowActive(&other);
}

// The chooser's call held open, then answered (its scripted path, or cancelled) from another window that stays
// the active one until `idle`; only then the page's window is activated again, as a window manager does late.
inline Close answeredInAnotherWindow(ScriptedChooser &chooser, const std::function<bool()> &idle)
{
    return [&chooser, idle](PageRig &rig) {
        rig.waitUntil([&chooser] { return chooser.held.has_value(); });
        QVERIFY(chooser.held);
        QWidget other;
        QVERIFY(activateAnotherWindow(other));
        const auto &path = chooser.calls.last().startsWith(QLatin1String("saveFile")) ? chooser.savePath : chooser.openPath;
        chooser.held->success(path ? QCborValue(*path) : QCborValue(QCborValue::Null));
        chooser.held.reset();
        rig.waitUntil(idle);
        QVERIFY(QApplication::activeWindow() == &other);
        QVERIFY(rig.activate());
    };
}

// Picks the item of `menu` whose data is `value` once the menu shows: a menu runs its own loop from the click that
// opens it, so the pick is set up before the click, as a user's Return would come.
inline void pickFromMenuOnceShown(QMenu *menu, const QString &value)
{
    auto *poll = new QTimer(menu);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, menu, [menu, value, poll] {
        if (!menu->isVisible())
            return;
        poll->deleteLater();
        for (QAction *a : menu->actions()) {
            if (a->data().toString() == value || (!a->isSeparator() && a->text() == value))
                menu->setActiveAction(a);
        }
        QTest::keyClick(menu, Qt::Key_Return);
        // The offscreen platform leaves the closed menu the active window; a window manager would give the
        // activation back to the window the menu belongs to.
        if (QWidget *owner = menu->parentWidget())
            owner->window()->activateWindow();
    });
    poll->start();
}

// The app bar's back arrow of the page.
inline QToolButton *backArrow(QWidget *page)
{
    for (const AppBar *bar : page->findChildren<AppBar *>()) {
        if (bar->isVisible() && bar->backButton())
            return bar->backButton();
    }
    return nullptr;
}

// Where the focus goes back when no control opened the dialog (a key of a picture): a control of the page,
// shown and enabled, outside the app bar.
inline bool onAControlOfThePage(const QWidget *page)
{
    const QWidget *focus = QApplication::focusWidget();
    return page->isAncestorOf(focus) && takesFocus(focus) && !AppBar::of(focus);
}

} // namespace dialog_focus

// With the focus on the back arrow (where a closing dialog used to leave it, for Space to press), a mouse click
// on `opener` and `close` ending what it opened leave the focus on the opener, the page still showing.
inline void checkClickedOpenerTakesFocusBack(PageRig &rig, QWidget *page, QWidget *opener,
                                              const dialog_focus::Close &close)
{
    QVERIFY(opener);
    QToolButton *back = dialog_focus::backArrow(page);
    QVERIFY(back);
    back->setFocus();
    QTRY_VERIFY(back->hasFocus());
    QTest::mouseClick(opener, Qt::LeftButton);
    close(rig);
    rig.waitUntil([&rig] { return !rig.dialogShown(); });
    QTRY_COMPARE(QApplication::focusWidget(), opener);
    QVERIFY(page->isVisible());
}
