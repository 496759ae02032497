#include "lib/desktop/pages/kit/body_swap.h"
#include "lib/desktop/pages/kit/number_field.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A body of editors side by side, each a column of number fields named after their row.
QWidget *body(const QList<int> &rowsPerEditor)
{
    auto *b = new QWidget;
    auto *columns = new QHBoxLayout(b);
    for (int rows : rowsPerEditor) {
        auto *editor = new QWidget(b);
        editor->setObjectName(QStringLiteral("editor"));
        auto *column = new QVBoxLayout(editor);
        for (int r = 0; r < rows; ++r)
            column->addWidget(new kit::NumberField(QStringLiteral("Row %1").arg(r), {}, editor));
        columns->addWidget(editor);
    }
    return b;
}

kit::NumberField *field(QWidget *b, int editor, int row)
{
    return b->findChildren<QWidget *>(QStringLiteral("editor"), Qt::FindDirectChildrenOnly)[editor]
        ->findChildren<kit::NumberField *>()[row];
}

} // namespace

class TestBodySwap : public QObject
{
    Q_OBJECT

private slots:
    // The focus moves from the retired body to the control at its place in the new one, else to the new
    // body's first control; typed text goes with the old body unwritten. With another window active meanwhile
    // (a file chooser's) it is the window's own focus that moves, and it is there on the activation.
    void focusGoesToTheSamePlaceElseTheFirstControl_data()
    {
        QTest::addColumn<QList<int>>("before");
        QTest::addColumn<QList<int>>("after");
        QTest::addColumn<int>("editor");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("expectedEditor");
        QTest::addColumn<int>("expectedRow");
        QTest::addColumn<bool>("elsewhere");
        QTest::newRow("same rows") << QList<int>{3, 3} << QList<int>{3, 3} << 1 << 2 << 1 << 2 << false;
        QTest::newRow("fewer rows there") << QList<int>{3, 3} << QList<int>{3, 1} << 1 << 2 << 0 << 0 << false;
        QTest::newRow("editor gone") << QList<int>{2, 2} << QList<int>{2} << 1 << 0 << 0 << 0 << false;
        QTest::newRow("more rows") << QList<int>{1, 1} << QList<int>{4, 4} << 1 << 0 << 1 << 0 << false;
        QTest::newRow("same rows, another window active")
            << QList<int>{3, 3} << QList<int>{3, 3} << 1 << 2 << 1 << 2 << true;
    }
    void focusGoesToTheSamePlaceElseTheFirstControl()
    {
        QFETCH(QList<int>, before);
        QFETCH(QList<int>, after);
        QFETCH(int, editor);
        QFETCH(int, row);
        QFETCH(int, expectedEditor);
        QFETCH(int, expectedRow);
        QFETCH(bool, elsewhere);
        QWidget window;
        auto *holder = new QVBoxLayout(&window);
        QPointer<QWidget> old = body(before);
        holder->addWidget(old);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        kit::NumberField *typed = field(old, editor, row);
        QSignalSpy changed(typed, &kit::NumberField::changed);
        typed->box()->setFocus();
        QTRY_VERIFY(typed->box()->hasFocus());
        // Leaving the window would commit what is typed: with another window active, nothing is.
        QWidget other;
        auto *otherField = new QLineEdit(&other);
        if (elsewhere) {
            other.show();
            other.activateWindow();
            otherField->setFocus();
            QVERIFY(QTest::qWaitForWindowActive(&other));
            QCOMPARE(window.focusWidget(), typed->box());
        } else {
            QTest::keyClicks(typed->box(), QStringLiteral("9"));
        }

        const kit::FocusPlace place = kit::retireBody(old);
        QVERIFY(place.held());
        QWidget *now = body(after);
        holder->addWidget(now);
        now->show();
        kit::takeFocus(now, place);
        QWidget *expected = field(now, expectedEditor, expectedRow)->box();
        QCOMPARE(window.focusWidget(), expected);
        QTRY_VERIFY(!old);
        QCOMPARE(changed.count(), 0);
        if (elsewhere) {
            QCOMPARE(QApplication::focusWidget(), otherField);
            window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&window));
        }
        QCOMPARE(QApplication::focusWidget(), expected);
    }

    // A body that did not hold the focus leaves it where it is.
    void focusElsewhereStays()
    {
        QWidget window;
        auto *holder = new QVBoxLayout(&window);
        auto *outside = new QLineEdit(&window);
        holder->addWidget(outside);
        QWidget *old = body({2});
        holder->addWidget(old);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        outside->setFocus();
        QTRY_VERIFY(outside->hasFocus());
        const kit::FocusPlace place = kit::retireBody(old);
        QVERIFY(!place.held());
        QWidget *now = body({2});
        holder->addWidget(now);
        now->show();
        kit::takeFocus(now, place);
        QVERIFY(outside->hasFocus());
    }
};

QTEST_MAIN(TestBodySwap)
#include "test_body_swap.moc"
