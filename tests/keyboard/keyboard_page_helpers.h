#pragma once

#include "lib/desktop/pages/kit/number_field.h"
#include "tests/support/page_rig.h"

#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

// What the keyboard page tests share: finding shown controls by name, typing into number fields and
// saving a picture of the window when VELORAN_RENDER_DIR is set.

template <typename T>
T *findIn(QWidget *root, const QString &name)
{
    for (T *w : root->findChildren<T *>()) {
        if (w->objectName() == name && w->isVisible())
            return w;
    }
    return nullptr;
}

inline void typeInto(kit::NumberField *field, const QString &text)
{
    QVERIFY(field);
    field->box()->setFocus();
    field->box()->selectAll();
    QTest::keyClicks(field->box(), text);
    QTest::keyClick(field->box(), Qt::Key_Return);
}

inline void maybeRender(QWidget *w, const QString &name)
{
    const QByteArray dir = qgetenv("VELORAN_RENDER_DIR");
    if (dir.isEmpty())
        return;
    settle(30);
    w->window()->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(name + QStringLiteral(".png")));
}
