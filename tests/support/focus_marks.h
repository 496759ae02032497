#pragma once

#include "lib/desktop/widgets/app_bar.h"

#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <set>

// Whether each control that Tab reaches shows that it has the focus: the control and what lies around it
// (its frame may be drawn by its parent) drawn with and without the focus must differ by more than a caret.

namespace focus_marks_detail {

// How far around the control the pictures reach: a frame drawn by the parent lies within it.
inline constexpr int kReach = 8;

// The nearest ancestor larger than the control: the one that draws a frame around it, if any does.
inline QWidget *frameHost(QWidget *control)
{
    QWidget *host = control->parentWidget();
    while (host && host->parentWidget() && !host->isWindow() && host->size() == control->size())
        host = host->parentWidget();
    return host ? host : control;
}

inline QImage around(QWidget *control)
{
    QWidget *host = frameHost(control);
    const QRect area = QRect(control->mapTo(host, QPoint()), control->size())
                           .adjusted(-kReach, -kReach, kReach, kReach)
                           .intersected(host->rect());
    return host->grab(area).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The columns in which the two pictures differ.
inline int differingColumns(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return a.width() + b.width();
    std::set<int> columns;
    for (int y = 0; y < a.height(); ++y) {
        const auto *ra = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *rb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (ra[x] != rb[x])
                columns.insert(x);
        }
    }
    return int(columns.size());
}

// "QLineEdit#numberText \"Velocity\"": the class, the object name and the first name found going up.
inline QString describe(const QWidget *w)
{
    QString name = w->accessibleName();
    for (const QWidget *p = w->parentWidget(); name.isEmpty() && p; p = p->parentWidget())
        name = p->accessibleName().isEmpty() ? p->objectName() : p->accessibleName();
    return QStringLiteral("%1#%2 \"%3\"").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), name);
}

} // namespace focus_marks_detail

// The visible, enabled widgets under root (outside the app bar) that Tab gives the focus to.
inline QList<QWidget *> tabStops(QWidget *root)
{
    QList<QWidget *> out;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && w->isVisible() && w->isEnabled() &&
            !AppBar::of(w))
            out << w;
    }
    return out;
}

// The tab stops under root whose focus does not show: each drawn without the focus and with it (the caret
// always on, as in a still picture) and the two differing in no more than two columns, a caret's width.
// The window must be active, so that the focus goes where it is set. `checked`, when given, gets every stop
// described as in the answer with its place under root, and a stop it already holds is passed over: a walk
// through a page's views checks what each adds.
inline QStringList unmarkedTabStops(QWidget *root, QStringList *checked = nullptr)
{
    using namespace focus_marks_detail;
    const int flashTime = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0); // the caret stays on
    QStringList unmarked;
    QList<QPointer<QWidget>> stops;
    for (QWidget *w : tabStops(root))
        stops << w;
    for (const QPointer<QWidget> &w : stops) {
        if (!w || !w->isVisible() || !w->isEnabled())
            continue; // a commit on focus loss may rebuild or hide what comes later
        if (checked) {
            const QRect place(w->mapTo(root, QPoint()), w->size());
            const QString key = describe(w) + QStringLiteral(" at %1,%2 %3x%4")
                                                  .arg(place.x()).arg(place.y()).arg(place.width()).arg(place.height());
            if (checked->contains(key))
                continue;
            *checked << key;
        }
        if (w->hasFocus())
            w->clearFocus();
        QCoreApplication::processEvents();
        const QImage without = around(w);
        // Not the Tab reason: a line edit would select its text, which is no mark of its own.
        w->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        const QImage with = around(w);
        if (!w->hasFocus())
            unmarked << describe(w) + QStringLiteral(" (takes no focus)");
        else if (differingColumns(without, with) <= 2)
            unmarked << describe(w);
        if (w)
            w->clearFocus();
    }
    QCoreApplication::processEvents();
    QApplication::setCursorFlashTime(flashTime);
    return unmarked;
}
