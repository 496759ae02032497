#pragma once

#include "lib/desktop/pages/kit/editor_page.h"
#include "lib/desktop/pages/kit/kit_choosers.h"
#include "lib/desktop/pages/kit/number_field.h"
#include "tests/support/page_rig.h"
#include "tests/support/page_widgets.h"

#include <QObject>
#include <QPushButton>
#include <QStringList>
#include <QTest>

#include <functional>
#include <utility>

// Whole-page actions driven through their buttons and dialogs, as a user does them.

// The floating messages a page shows from now on.
class ToastLog : public QStringList
{
public:
    explicit ToastLog(kit::EditorPage *page)
    {
        QObject::connect(page, &kit::EditorPage::toastShown, &m_receiver, [this](const QString &t) { append(t); });
    }
    // Waits until the page has shown exactly `count` messages.
    void waitFor(qsizetype count) const
    {
        PageRig::waitUntil([this, count] { return size() == count; });
    }
    void waitForAny() const
    {
        PageRig::waitUntil([this] { return !isEmpty(); });
    }

private:
    QObject m_receiver; // ends the connection with the log
};

// A table of edits, each a page action, and the write it leaves last.
template <typename Page>
struct PageEdits {
    using Edit = std::function<void(Page *)>;
    static void columns()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<int>("region");
        QTest::addColumn<int>("address");
        QTest::addColumn<Bytes>("bytes");
    }
    static Edit pick(const char *name, int value)
    {
        return [=](Page *p) {
            kit::Dropdown *box = findIn<kit::Dropdown>(p, QString::fromLatin1(name));
            QVERIFY2(box, name);
            box->pick(value);
        };
    }
    static Edit type(const char *name, const char *text)
    {
        return [=](Page *p) { typeInto(findIn<kit::NumberField>(p, QString::fromLatin1(name)), QString::fromUtf8(text)); };
    }
    // Makes the row's edit on a freshly opened page.
    template <typename Rig>
    static void check()
    {
        QFETCH(Edit, edit);
        QFETCH(int, region);
        QFETCH(int, address);
        QFETCH(Bytes, bytes);
        Rig rig;
        Page *page = rig.open();
        rig.dev->clearRequests();
        edit(page);
        rig.drain(page);
        rig.expectLastWrite(region, address, bytes);
    }
};

// The `k`th read of `region` fails while a page opens: it shows its text and does not poll; `then` looks further.
template <typename Rig>
void checkFailedLoad(int region, int k = 1,
                     const std::function<void(Rig &, decltype(std::declval<Rig &>().open()))> &then = nullptr)
{
    Rig rig;
    rig.dev->failRequest(SysexCodec::kRead, std::uint8_t(region), k);
    auto *page = rig.open();
    QCOMPARE(page->errorText().value_or(QString()), QStringLiteral("Failed to read device config"));
    QVERIFY(!page->isPollRunning());
    if (then)
        then(rig, page);
}

// Clicks the page's factory reset and answers its question with "confirmButton" or "cancelButton"; `picture`
// names a rendering of the question.
inline void answerFactoryReset(PageRig &rig, QWidget *page, const char *answer, const QString &picture = QString())
{
    clickButton(page, QStringLiteral("factoryResetButton"));
    // The question shown now, not one answered before.
    rig.waitUntil([&rig] { return rig.visible<QPushButton>(QStringLiteral("confirmButton")) != nullptr; });
    if (!picture.isEmpty())
        maybeRender(page, picture);
    // Overwriting the device is confirmed with the destructive button, as everywhere.
    auto *confirm = rig.visible<QPushButton>(QStringLiteral("confirmButton"));
    QVERIFY(confirm);
    QCOMPARE(confirm->property("look").toString(), QStringLiteral("danger"));
    auto *chosen = rig.visible<QPushButton>(QString::fromLatin1(answer));
    QVERIFY2(chosen, answer);
    QTest::mouseClick(chosen, Qt::LeftButton);
}

// Save commits the user block (region 5) alone and says so in one message.
inline void checkSaveCommitsRegionFive(PageRig &rig, QWidget *page, const ToastLog &toasts)
{
    clickButton(page, QStringLiteral("saveButton"));
    toasts.waitFor(toasts.size() + 1);
    QCOMPARE(toasts.last(), QStringLiteral("Saved to device"));
    QCOMPARE(rig.dev->commits(5), 1);
    QCOMPARE(rig.dev->commits(4), 0);
}

// Calibrate reads the pads' calibration from region 3 at address 8; `seen`, when given, receives that read.
inline void checkCalibrationRead(PageRig &rig, QWidget *page, SimDevice::Request *seen = nullptr)
{
    rig.dev->clearRequests();
    clickButton(page, QStringLiteral("calibrateButton"));
    rig.waitUntil([&] { return !rig.requests(SysexCodec::kRead).empty(); });
    const SimDevice::Request read = rig.requests(SysexCodec::kRead).front();
    if (seen)
        *seen = read;
    QCOMPARE(int(read.region), 3);
    QCOMPARE(read.address, 8u);
    settle(50);
}
