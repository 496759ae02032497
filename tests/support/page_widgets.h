#pragma once

#include "lib/core/platform/asset_loader.h"
#include "lib/desktop/pages/kit/number_field.h"
#include "lib/desktop/theme.h"
#include "tests/support/test_env.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWidget>

// Reaching a page's controls as a user would, and pictures of what it shows.

// The visible widget of that type and object name under root.
template <typename T>
T *findIn(QWidget *root, const QString &name)
{
    for (T *w : root->findChildren<T *>()) {
        if (w->objectName() == name && w->isVisible())
            return w;
    }
    return nullptr;
}

// Clicks the visible button of that name under root; a missing one fails the test instead of aborting the run.
inline void clickButton(QWidget *root, const QString &name)
{
    QPushButton *button = findIn<QPushButton>(root, name);
    QVERIFY2(button, qPrintable(name));
    QTest::mouseClick(button, Qt::LeftButton);
}

// Whether the visible button of that name under root is there and takes clicks (or, with `enabled` false, is
// there and refuses them).
inline bool buttonIs(QWidget *root, const char *name, bool enabled)
{
    const QPushButton *button = findIn<QPushButton>(root, QString::fromLatin1(name));
    return button && button->isEnabled() == enabled;
}

// Types into a number field and commits with Enter.
inline void typeInto(kit::NumberField *field, const QString &text)
{
    QVERIFY(field);
    field->box()->setFocus();
    field->box()->selectAll();
    QTest::keyClicks(field->box(), text);
    QTest::keyClick(field->box(), Qt::Key_Return);
}

// Saves the window as name.png when VELORAN_RENDER_DIR names a folder.
inline void maybeRender(QWidget *w, const QString &name)
{
    const QByteArray dir = qgetenv("VELORAN_RENDER_DIR");
    if (dir.isEmpty())
        return;
    settle(30);
    w->window()->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(name + QStringLiteral(".png")));
    // With VELORAN_RENDER_SMALL also as a 1366 x 768 screen holds the window (never larger than asked).
    if (qEnvironmentVariableIsEmpty("VELORAN_RENDER_SMALL"))
        return;
    QWidget *window = w->window();
    const QSize asked = window->size();
    window->resize(asked.boundedTo(QSize(1366, 768)));
    settle(30);
    window->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(name + QStringLiteral("-1366.png")));
    window->resize(asked);
    settle(10);
}

// The application's texts and theme, so that the look checks measure what users see; when pictures are asked
// for, also the drawings from the source tree.
inline void preparePageLook(const QString &sourceDir)
{
    localizeApplication();
    theme::apply(*qApp);
    if (!qEnvironmentVariableIsEmpty("VELORAN_RENDER_DIR"))
        AssetLoader::setRoot(sourceDir);
}

// The full texts of the visible row labels under root that show an ellipsis instead.
inline QStringList elidedRowLabels(QWidget *root)
{
    QStringList out;
    for (QLabel *l : root->findChildren<QLabel *>(QStringLiteral("rowLabel"))) {
        if (l->isVisibleTo(root) && l->text() != l->toolTip())
            out << l->toolTip();
    }
    return out;
}

// The full texts of the visible number fields' side hints under root that end in an ellipsis instead.
inline QStringList elidedHints(QWidget *root)
{
    QStringList out;
    for (kit::NumberField *f : root->findChildren<kit::NumberField *>()) {
        if (f->isVisible() && f->hintLabel() && f->hintLabel()->isVisible() && f->shownHint() != f->hintLabel()->text())
            out << f->hintLabel()->text();
    }
    return out;
}

// Whether the widget shows all of itself: visible, and neither clipped by a scrolled or smaller parent nor
// covered by a sibling drawn over it.
inline bool showsWhole(QWidget *w)
{
    return w && w->isVisible() && w->visibleRegion().boundingRect() == w->rect();
}

// The widget's rectangle in the coordinates of root.
inline QRect rectIn(QWidget *w, QWidget *root)
{
    return QRect(w->mapTo(root, QPoint()), w->size());
}

// What the floating message shown on the page covers: the names (or texts) of the visible controls and labels
// whose drawn part it meets, and "outside" when it leaves the page.
inline QStringList toastCovers(QWidget *page)
{
    QStringList out;
    QLabel *toast = page->findChild<QLabel *>(QStringLiteral("toast"));
    if (!toast || !toast->isVisible())
        return {QStringLiteral("no toast")};
    const QRect shown = rectIn(toast, page);
    if (!page->rect().contains(shown))
        out << QStringLiteral("outside");
    for (QWidget *w : page->findChildren<QWidget *>()) {
        if (w == toast || !w->isVisible())
            continue;
        QRect part;
        QString name = w->objectName();
        if (auto *label = qobject_cast<QLabel *>(w); label && !label->text().isEmpty()) {
            const int flags = int(label->alignment()) | (label->wordWrap() ? int(Qt::TextWordWrap) : 0);
            const QSize size = label->fontMetrics().boundingRect(label->contentsRect(), flags, label->text()).size();
            part = QStyle::alignedRect(label->layoutDirection(), label->alignment(),
                                       size.boundedTo(label->contentsRect().size()), label->contentsRect());
            name = label->text();
        } else if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QComboBox *>(w) ||
                   qobject_cast<QLineEdit *>(w) || qobject_cast<QAbstractSlider *>(w) ||
                   qobject_cast<QPlainTextEdit *>(w)) {
            part = w->rect();
        }
        part = part.intersected(w->visibleRegion().boundingRect());
        if (!part.isEmpty() && part.translated(w->mapTo(page, QPoint())).intersects(shown))
            out << name;
    }
    return out;
}

// A short message and long ones that must wrap.
inline QStringList toastSamples()
{
    return {QStringLiteral("Write failed"),
            QStringLiteral("Imported into preset 3, but reading it back failed: the values shown may be stale."),
            QStringLiteral("Patch load failed: the device stopped answering after block 12 of 40, so the patch was "
                           "not loaded")};
}

// How far the scroll area holding body scrolls up and down (0: everything shows).
inline int scrollRange(QWidget *body)
{
    for (QWidget *w = body; w; w = w->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(w))
            return area->verticalScrollBar()->maximum();
    }
    return -1;
}
