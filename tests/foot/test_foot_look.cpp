#include "lib/core/devices/kanto/kanto_data.h"
#include "lib/desktop/pages/kanto/kanto_desktop_page.h"
#include "lib/desktop/pages/foot/kanto_slot_card.h"
#include "lib/desktop/pages/kit/kit_widgets.h"
#include "lib/desktop/pages/kit/toast.h"
#include "tests/support/page_rig.h"
#include "tests/support/wheel.h"

#include <QScrollArea>
#include <QScrollBar>

using foot::KantoDesktopPage;

namespace {

const QString kPort = QStringLiteral("RUVOK Kanto PRIV");

// A Kanto in custom-control mode, slot A on function 10.
Bytes customControlImage()
{
    Bytes image(KtLayout::kImageSize, 0);
    image[0] = 7;
    image[2] = 10;
    return image;
}

QScrollArea *enclosingScroll(QWidget *widget)
{
    for (QWidget *w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (auto *scroll = qobject_cast<QScrollArea *>(w))
            return scroll;
    }
    return nullptr;
}

} // namespace

// How the editor pages answer the pointer and show failures, on a real page against the simulated device.
class TestFootLook : public QObject
{
    Q_OBJECT

private slots:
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
        QVERIFY(panel->verticalScrollBar()->maximum() > 0);
        const auto requestsBefore = rig.dev->requests().size();

        turnWheel(functions, 1);
        settle(50);
        QCOMPARE(functions->shownValue(), 10);
        QVERIFY(rig.writes().empty());
        QCOMPARE(rig.dev->requests().size(), requestsBefore);
        QVERIFY(panel->verticalScrollBar()->value() > 0);
        QCOMPARE(rig.memory(2, 1), Bytes{10});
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
        QCOMPARE(toast->kind(), kit::Toast::Kind::Failure);
    }
};

QTEST_MAIN(TestFootLook)
#include "test_foot_look.moc"
