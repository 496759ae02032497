#include "lib/desktop/pages/kit/kit_style.h"
#include "lib/desktop/pages/kit/number_field.h"
#include "lib/desktop/theme.h"

#include <QApplication>
#include <QComboBox>
#include <QPixmapCache>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

#include <malloc.h>

#include <functional>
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

// How much more the heap holds in use after 100 rounds than before them, once warm.
long long growthOver(const std::function<void()> &round)
{
    for (int i = 0; i < 20; ++i)
        round();
    const std::size_t before = heapInUse();
    for (int i = 0; i < 100; ++i)
        round();
    return static_cast<long long>(heapInUse()) - static_cast<long long>(before);
}

} // namespace

// The style's caches give back what a closed tree of widgets took.
class TestStyleCaches : public QObject
{
    Q_OBJECT

private slots:
    // The application's palette and style sheet, as the pages meet them in the program.
    void initTestCase()
    {
#ifdef __SANITIZE_ADDRESS__
        QSKIP("the sanitizer's allocator keeps books of its own: the heap's figures say nothing");
#endif
        theme::apply(*qApp);
    }

    // The style sheet's entries, the drop-down popups' and viewports' among them, which it leaves unstyled.
    void aClosedTreeGivesBackItsStyleEntries()
    {
        const long long grown = growthOver([] {
            const std::unique_ptr<QWidget> root = pageLikeTree();
            kit::releaseStyleCaches(*root);
        });
        // Without the release each tree leaves its popups' and viewports' entries behind: over 1 MB in 100 trees.
        QVERIFY2(grown < 128 * 1024, qPrintable(QStringLiteral("grew %1 bytes").arg(grown)));
    }

    // The pictures of number fields' step arrows, painted and cleared as a page does, enabled or not.
    void stepArrowsLeaveNoPictureKeys()
    {
        const long long grown = growthOver([] {
            QWidget root;
            root.setStyleSheet(kit::pageStyleSheet());
            auto *layout = new QVBoxLayout(&root);
            for (int i = 0; i < 10; ++i) {
                auto *field = new kit::NumberField(QStringLiteral("Value"), {.honoursEnabled = true}, &root);
                field->show(i, 0, 127, {}, {}, i % 2 == 0);
                layout->addWidget(field);
            }
            root.grab();
            QPixmapCache::clear();
        });
        // Painted with their own palettes the arrows left two keys a field, over half a megabyte in 100 rounds.
        QVERIFY2(grown < 128 * 1024, qPrintable(QStringLiteral("grew %1 bytes").arg(grown)));
    }
};

QTEST_MAIN(TestStyleCaches)
#include "test_style_caches.moc"
