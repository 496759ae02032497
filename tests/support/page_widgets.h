#pragma once

#include "lib/core/platform/asset_loader.h"
#include "lib/desktop/pages/kit/number_field.h"
#include "lib/desktop/theme.h"
#include "tests/support/test_env.h"

#include <QApplication>
#include <QDir>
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
}

// The application's texts; when pictures are asked for, also its theme and the drawings from the source tree.
inline void preparePageLook(const QString &sourceDir)
{
    localizeApplication();
    if (!qEnvironmentVariableIsEmpty("VELORAN_RENDER_DIR")) {
        theme::apply(*qApp);
        AssetLoader::setRoot(sourceDir);
    }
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

// How far the scroll area holding body scrolls up and down (0: everything shows).
inline int scrollRange(QWidget *body)
{
    for (QWidget *w = body; w; w = w->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(w))
            return area->verticalScrollBar()->maximum();
    }
    return -1;
}
