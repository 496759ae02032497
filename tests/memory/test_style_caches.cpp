#include "lib/desktop/pages/kit/kit_style.h"
#include "lib/desktop/theme.h"

#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

#include <malloc.h>

#include <memory>

namespace {

// Bytes the heap holds in use.
std::size_t heapInUse()
{
    return mallinfo2().uordblks;
}

// A widget tree as a page builds it: its own style sheet, drop-downs (each with its popup) and a scrolled area.
std::unique_ptr<QWidget> pageLikeTree()
{
    auto root = std::make_unique<QWidget>();
    root->setStyleSheet(QStringLiteral("QComboBox { border: 1px solid gray; } QPlainTextEdit { color: gray; }"));
    auto *layout = new QVBoxLayout(root.get());
    for (int i = 0; i < 20; ++i) {
        auto *box = new QComboBox(root.get());
        box->addItems({QStringLiteral("one"), QStringLiteral("two")});
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        layout->addWidget(box);
    }
    layout->addWidget(new QPlainTextEdit(root.get()));
    root->ensurePolished();
    for (QWidget *child : root->findChildren<QWidget *>())
        child->ensurePolished();
    root->adjustSize();
    return root;
}

} // namespace

// The style sheet's caches give back what a closed tree of widgets took, the popups and viewports it leaves
// unstyled among them.
class TestStyleCaches : public QObject
{
    Q_OBJECT

private slots:
    // The application's palette and style sheet, as the pages meet them in the program.
    void initTestCase() { theme::apply(*qApp); }

    void aClosedTreeGivesBackItsStyleEntries()
    {
        const auto cycle = [] {
            const std::unique_ptr<QWidget> root = pageLikeTree();
            kit::releaseStyleCaches(*root);
        };
        for (int i = 0; i < 20; ++i)
            cycle();
        const std::size_t before = heapInUse();
        for (int i = 0; i < 200; ++i)
            cycle();
        const std::size_t after = heapInUse();
        const long long grown = static_cast<long long>(after) - static_cast<long long>(before);
        // Without the release each tree leaves its popups' and viewports' entries behind: some 2 MB in 200 trees.
        QVERIFY2(grown < 128 * 1024, qPrintable(QStringLiteral("grew %1 bytes").arg(grown)));
    }
};

QTEST_MAIN(TestStyleCaches)
#include "test_style_caches.moc"
