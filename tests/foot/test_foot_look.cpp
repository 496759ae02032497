/*
 * Opens the Kanto page on a simulated device and checks what a user would see and touch:
 * scrolling, toast placement, dialog centring and the look of a failure. Each test builds its own
 * FootRig from the same custom-control image, opens the page through it and lets the event loop
 * settle before measuring, because geometry counts only once layout has run. The tests then act on
 * real widgets and compare the result with the page's plan, its model or the device's record of
 * requests and memory. Faults are switched on after the page has opened, so that they meet the
 * edit and not the load.
 */
#include "lib/core/devices/kanto/kanto_data.h"
#include "lib/desktop/pages/kanto/kanto_desktop_page.h"
#include "lib/desktop/pages/families/foot_controllers/foot_slot_card.h"
#include "lib/generated/l10n.h"
#include "lib/desktop/pages/kit/kit_widgets.h"
#include "lib/desktop/pages/kit/confirm_dialog.h"
#include "lib/desktop/pages/kit/toast.h"
#include "lib/desktop/widgets/app_bar.h"
#include "lib/desktop/widgets/firmware_update_dialog.h"
#include "lib/desktop/widgets/overlay_dialog.h"
#include "lib/desktop/widgets/update_dialog.h"
#include "tests/support/page_rig.h"
#include "tests/support/page_widgets.h"
#include "tests/support/wheel.h"

#include <QAbstractSlider>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <functional>


namespace {

const QString kPort = QStringLiteral("RUVOK Kanto PRIV");

// A Kanto in custom-control mode, slot A on function 10.
Bytes customControlImage()
{
    // Bytes left at 0 matter too: the channel in byte 1 starts at 0, so the tests that pick
    // channel value 9 make a real change.
    Bytes image(KtLayout::kImageSize, 0);
    image[0] = 7;
    image[2] = 10;
    return image;
}

// Climbs from the parent upwards, so a widget that is itself a scroll area is not its own answer.
// Gives null when no ancestor scrolls; callers must check.
QScrollArea *enclosingScroll(QWidget *widget)
{
    for (QWidget *w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (auto *scroll = qobject_cast<QScrollArea *>(w))
            return scroll;
    }
    return nullptr;
}

// Where the page's visible controls lie, in the page's coordinates.
std::vector<std::pair<QString, QRect>> controlsOf(QWidget *page)
{
    std::vector<std::pair<QString, QRect>> out;
    for (QWidget *w : page->findChildren<QWidget *>()) {
        // These base classes also take in their subclasses: push and tool buttons through
        // QAbstractButton, sliders and scroll bars through QAbstractSlider.
        const bool control = qobject_cast<QAbstractButton *>(w) || qobject_cast<QComboBox *>(w) ||
                             qobject_cast<QLineEdit *>(w) || qobject_cast<QAbstractSlider *>(w);
        // Only the part not clipped by a scroll area counts. A control scrolled out of view has an
        // empty region and is left out, so it cannot report a false overlap. The region is in the
        // widget's own coordinates, hence the shift by its origin on the page.
        const QRect seen = w->visibleRegion().boundingRect();
        if (control && w->isVisible() && !seen.isEmpty())
            out.emplace_back(w->objectName() + QLatin1Char(' ') + w->accessibleName() + w->toolTip(),
                             seen.translated(w->mapTo(page, QPoint())));
    }
    return out;
}

// Returns the first visible overlay below the window, or null. Hidden ones are passed over, since
// a closed dialog may still be a child of the window.
OverlayDialog *openDialog(QWidget *window)
{
    for (auto *dialog : window->findChildren<OverlayDialog *>()) {
        if (dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

} // namespace

// How the editor pages answer the pointer and show failures, on a real page against the simulated device.
class TestFootLook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        preparePageLook(QStringLiteral(VELORAN_SOURCE_DIR));
    }

    // Scrolling the mode settings over a drop-down scrolls them and writes nothing.
    void wheelOverDropdownScrollsThePanelAndSendsNothing()
    {
        FootRig rig(kPort, QStringLiteral("Kanto_12"), customControlImage());
        auto *page = rig.open<KantoDesktopPage>(QStringLiteral("Kanto"), {});
        // Short enough that the custom-control panel scrolls.
        rig.env.view().resize(page->plan().windowSize.width(), 520);
        rig.env.view().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&rig.env.view()));
        settle(20);
        kit::Dropdown *functions = page->slotCard(0)->functions();
        QScrollArea *panel = enclosingScroll(functions);
        QVERIFY(panel);
        // The panel needs room to scroll, or the final check that it moved could not succeed.
        QVERIFY(panel->verticalScrollBar()->maximum() > 0);
        // Counted after the page has settled, so the requests of the load are in the number and
        // the comparison sees just what the wheel caused.
        const auto requestsBefore = rig.dev->requests().size();

        turnWheel(functions, 1);
        settle(50);
        // Three places must still agree on 10: the drop-down here, and below it the list of
        // writes, which stays empty, and byte 2 in the device's memory.
        QCOMPARE(functions->shownValue(), 10);
        QVERIFY(rig.writes().empty());
        QCOMPARE(rig.dev->requests().size(), requestsBefore);
        QVERIFY(panel->verticalScrollBar()->value() > 0);
        QCOMPARE(rig.memory(2, 1), Bytes{10});
    }

    // A page taller than the screen keeps its size inside a window that the screen holds: the page scrolls
    // under its bar, whose back arrow stays in view and leaves the page. Where it fits nothing scrolls.
    void pageLargerThanTheScreenScrollsUnderItsBar_data()
    {
        QTest::addColumn<QSize>("screen");
        // 768 - 63 = 705 pixels are left for the window.
        QTest::newRow("1366 x 768") << QSize(1366, 705); // less a panel and the window's title bar
        QTest::newRow("large") << QSize(1920, 1080);
    }
    void pageLargerThanTheScreenScrollsUnderItsBar()
    {
        QFETCH(QSize, screen);
        FootRig rig(kPort, QStringLiteral("Kanto_12"), customControlImage());
        // Set before the page opens, so that the size it asks for is already capped. boundedTo
        // takes the smaller value for width and height separately, so a page that is too tall
        // still keeps its planned width where that fits.
        rig.platform.onSetSize = [&rig, screen](QSize size) { rig.env.view().resize(size.boundedTo(screen)); };
        auto *page = rig.open<KantoDesktopPage>(QStringLiteral("Kanto"), {});
        settle(20);
        const QSize planned = page->plan().windowSize;
        QCOMPARE(rig.env.view().size(), planned.boundedTo(screen));
        auto *scroll = page->findChild<QScrollArea *>(QStringLiteral("pageScroll"));
        QVERIFY(scroll);
        // The bar lies outside the scroll area, so the scrolled content is the planned height less
        // the bar.
        QCOMPARE(scroll->widget()->height(), planned.height() - AppBar::kHeight);
        // Content is planned height less bar, the viewport is window height less bar, so the bar
        // cancels out. A plan 800 high on a screen of 705 would leave 95 to scroll; a plan that
        // fits leaves 0.
        QCOMPARE(scroll->verticalScrollBar()->maximum(), std::max(0, planned.height() - screen.height()));
        QCOMPARE(scroll->horizontalScrollBar()->maximum(), 0);
        if (screen.height() >= planned.height())
            QCOMPARE(scroll->widget()->size(), QSize(planned.width(), planned.height() - AppBar::kHeight));

        maybeRender(page, QStringLiteral("small-screen-%1").arg(screen.height()));
        QToolButton *back = rig.visible<QToolButton>(QStringLiteral("Back"));
        QVERIFY(back);
        QVERIFY(rig.env.view().rect().contains(QRect(back->mapTo(&rig.env.view(), QPoint()), back->size())));
        // Checked again at the far end of the scroll range, where a bar that moved with the
        // content would have left the window.
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        settle(5);
        QVERIFY(rig.env.view().rect().contains(QRect(back->mapTo(&rig.env.view(), QPoint()), back->size())));
        QTest::mouseClick(back, Qt::LeftButton);
        // Retried while events run, as the page need not be gone the moment the click returns. One
        // page left means that the opened one was taken off the view.
        QTRY_COMPARE(rig.env.view().pageCount(), 1);
    }

    // Messages stay the usual few seconds (a failure longer) and lie over none of the page's controls.
    void toastsStayAndHideNoControl()
    {
        FootRig rig(kPort, QStringLiteral("Kanto_12"), customControlImage());
        auto *page = rig.open<KantoDesktopPage>(QStringLiteral("Kanto"), {});
        settle(20);
        rig.dev->faults.failStatus = true;
        page->channelRow()->dropdown()->pick(9);
        // Waits for the queued write to finish; the toast reports its outcome and cannot be
        // expected earlier.
        rig.drain(page);
        auto *toast = page->findChild<kit::Toast *>(QStringLiteral("toast"));
        QVERIFY(toast->isVisible());
        QCOMPARE(toast->text(), QStringLiteral("Write failed"));
        QVERIFY(toast->duration() >= std::chrono::seconds(5));
        maybeRender(page, QStringLiteral("toast-kanto"));
        // The toast's geometry is relative to its parent and the areas are relative to the page,
        // so this comparison relies on both sharing one origin.
        for (const auto &[name, area] : controlsOf(page))
            QVERIFY2(!toast->geometry().intersects(area), qPrintable(name));
        // Real time has to pass here: the duration checked above is only a setting, while this
        // shows the toast still up after 1.5 seconds.
        QTest::qWait(1500);
        QVERIFY(toast->isVisible());

        rig.dev->faults.failStatus = false;
        // Runs the save to its end, then reads the same toast object, whose text and duration must
        // have been replaced by those of the success. A success lasts at least 3 seconds but
        // strictly less than a failure.
        runTask(page->_save(4));
        QCOMPARE(toast->text(), QStringLiteral("Saved to device"));
        QVERIFY(toast->duration() >= std::chrono::seconds(3));
        QVERIFY(toast->duration() < kit::Toast::kFailureDuration);
    }

    // Every dialog opens centred in its window: the pedal sheet, a confirmation and both update dialogs.
    void dialogsAreCentred()
    {
        FootRig rig(kPort, QStringLiteral("Kanto_12"), customControlImage());
        auto *page = rig.open<KantoDesktopPage>(QStringLiteral("Kanto"), {});
        settle(20);
        // Each entry pairs a name with the action that opens one dialog. The name serves as the
        // failure message and as part of the rendered picture's name. A new dialog kind is covered
        // by adding an entry.
        const std::vector<std::pair<const char *, std::function<void()>>> openers = {
            {"pedal sheet", [page] { QTest::mouseClick(qobject_cast<QPushButton *>(page->pedalButton()), Qt::LeftButton); }},
            {"confirmation", [page] { kit::makeConfirmDialog(page, QStringLiteral("Factory reset"), QStringLiteral("Sure?"), QStringLiteral("Reset"), true)->open(); }},
            {"app update", [page] { showDesktopAppUpdateDialog(page, AppUpdateInfo{QStringLiteral("9.9.9"), false}); }},
            {"forced app update", [page] { showDesktopAppUpdateDialog(page, AppUpdateInfo{QStringLiteral("9.9.9"), true}); }},
            {"firmware update", [page] { showDesktopFirmwareUpdateDialog(page, FirmwareUpdateInfo{99, false}); }},
        };
        for (const auto &[name, open] : openers) {
            open();
            settle(20);
            // Searched from the window, not the page, so the dialog is found whichever of the two
            // it hangs under.
            OverlayDialog *dialog = openDialog(page->window());
            QVERIFY2(dialog, name);
            maybeRender(page, QStringLiteral("dialog-%1").arg(QString::fromLatin1(name)));
            const QRect panel = dialog->panel()->geometry();
            QVERIFY2(dialog->rect().contains(panel), name);
            // QRect::center() rounds down to whole pixels, so each axis can be one off. In a
            // dialog 401 wide the centre is x = 200; a panel 300 wide placed at 50 has its centre
            // at 199. One pixel on both axes gives the 2 allowed.
            QVERIFY2((panel.center() - dialog->rect().center()).manhattanLength() <= 2, name);
            // Closed before the next opener runs, since openDialog takes the first visible overlay
            // and would otherwise find this one again.
            dialog->done(0);
            settle(20);
        }
    }

    // A write the device refuses is told in the failure look.
    void failedWriteToastIsAFailure()
    {
        FootRig rig(kPort, QStringLiteral("Kanto_12"), customControlImage());
        auto *page = rig.open<KantoDesktopPage>(QStringLiteral("Kanto"), {});
        rig.dev->faults.failStatus = true;
        page->channelRow()->dropdown()->pick(9);
        rig.drain(page);
        auto *toast = page->findChild<kit::Toast *>(QStringLiteral("toast"));
        QVERIFY(toast->isVisible());
        QCOMPARE(toast->text(), QStringLiteral("Write failed"));
        // The text alone would not show how the message is drawn; the kind tells a failure from an
        // ordinary message.
        QCOMPARE(toast->kind(), kit::Toast::Kind::Failure);
    }
};

// The class with Q_OBJECT is declared in this .cpp, so its generated moc code has to be included
// below it, or the test would not link.
QTEST_MAIN(TestFootLook)
#include "test_foot_look.moc"
