#pragma once

#include "lib/desktop/pages/kit/editor_page.h"
#include "lib/desktop/pages/kit/number_field.h"
#include "tests/support/page_rig.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <cstdint>
#include <functional>
#include <optional>

// What the device does to a page while a number field holds text the user typed and has not committed.

// Puts the focus in the field and types the text there, without committing it.
inline void typeUncommitted(kit::NumberField *field, const QString &text)
{
    QVERIFY(field);
    field->box()->setFocus();
    QTRY_VERIFY(field->box()->hasFocus());
    field->box()->selectAll();
    QTest::keyClicks(field->box(), text);
}

// The device changes what the page shows (`change`: another preset) while `field` holds typed text. The next
// poll writes nothing; the focus goes to `successor()`, the field at the typed one's place, which shows the
// device's value; keys go on to the page (Space and Tab neither leave it nor write).
inline void checkDeviceChangeDropsTyping(PageRig &rig, kit::EditorPage *page, kit::NumberField *field,
                                         const std::function<void()> &change,
                                         const std::function<kit::NumberField *()> &successor)
{
    typeUncommitted(field, QStringLiteral("9"));
    if (QTest::currentTestFailed())
        return;
    rig.dev->clearRequests();
    change();
    rig.pollOnce(page);
    rig.drain(page);
    QVERIFY(rig.writes().empty());
    kit::NumberField *now = successor();
    QVERIFY(now);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(now->box()));
    QCOMPARE(now->box()->text(), kit::NumberField::format(now->value()));
    QTest::keyClick(now->box(), Qt::Key_Space);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    rig.drain(page);
    QVERIFY(page->isVisible());
    QVERIFY(rig.writes().empty());
}

// With writes refused, `refused` takes a new value and the focus moves on to `other`, where the user types
// `typed`. The next poll shows the device's value in `refused` again and leaves `other` as it is: same field,
// same text, still focused. Enter then writes the typed value into the region (at `address`, when given).
inline void checkReReadKeepsTyping(PageRig &rig, kit::EditorPage *page, kit::NumberField *refused,
                                   kit::NumberField *other, std::uint8_t region,
                                   std::optional<std::uint32_t> address = {}, std::uint8_t typed = 7)
{
    QVERIFY(refused && other);
    QPointer<kit::NumberField> first(refused);
    QPointer<kit::NumberField> second(other);
    const std::int64_t held = refused->value();
    rig.dev->faults.failStatus = true;
    typeUncommitted(refused, QString::number(held == 5 ? 6 : 5));
    other->box()->setFocus(); // the focus moving on commits the refused value
    rig.drain(page);
    QVERIFY(!rig.requests(SysexCodec::kWrite).empty());
    typeUncommitted(other, QString::number(typed));
    rig.pollOnce(page);
    QVERIFY(first && second);
    QCOMPARE(first->box()->text(), kit::NumberField::format(held));
    QCOMPARE(second->box()->text(), QString::number(typed));
    QVERIFY(second->box()->hasFocus());
    rig.dev->faults.failStatus = false;
    rig.dev->clearRequests();
    QTest::keyClick(second->box(), Qt::Key_Return);
    rig.drain(page);
    const auto writes = rig.writes(region);
    QVERIFY(!writes.empty());
    QCOMPARE(writes.back().second, Bytes{typed});
    if (address)
        QCOMPARE(writes.back().first, *address);
}
