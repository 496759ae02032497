/*
 * Carries the keyboard focus across a rebuild that swaps one body widget for another. retireBody
 * notes the path to the focused widget, then hides and discards the old body; takeFocus follows
 * that path in the new body and falls back to its first control. The path holds classes, names and
 * ranks instead of widget pointers, so it outlives the old body.
 */
#include "lib/desktop/pages/kit/body_swap.h"

#include "lib/desktop/pages/kit/number_field.h"
#include "lib/desktop/widgets/focus_return.h"

#include <QWidget>

namespace kit {

namespace {

QList<QWidget *> alike(const QWidget *parent, const QMetaObject *type, const QString &name)
{
    QList<QWidget *> out;
    for (QWidget *child : parent->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->metaObject() == type && child->objectName() == name)
            out << child;
    }
    return out;
}

} // namespace

FocusPlace FocusPlace::of(const QWidget *body, const QWidget *focus)
{
    FocusPlace place;
    if (!body || !focus || (focus != body && !body->isAncestorOf(focus)))
        return place;
    place.m_held = true;
    // Climbs from the focus and prepends, so the steps read downwards; focus on the body itself
    // gives no steps but still counts as held.
    for (const QWidget *w = focus; w != body; w = w->parentWidget())
        place.m_steps.prepend({w->metaObject(), w->objectName(),
                               alike(w->parentWidget(), w->metaObject(), w->objectName()).indexOf(w)});
    return place;
}

QWidget *FocusPlace::in(QWidget *body) const
{
    QWidget *at = body;
    for (const Step &step : m_steps) {
        const QList<QWidget *> candidates = alike(at, step.type, step.name);
        if (step.rank < 0 || step.rank >= candidates.size())
            return nullptr;
        at = candidates[step.rank];
    }
    return at;
}

FocusPlace retireBody(QWidget *old)
{
    if (!old)
        return {};
    const FocusPlace place = FocusPlace::of(old, windowFocus(old));
    for (NumberField *field : old->findChildren<NumberField *>())
        field->retire();
    // Must come before hide(), since Qt passes a hidden widget's focus on along the tab chain.
    if (place.held() && old->parentWidget())
        old->parentWidget()->setFocus(Qt::OtherFocusReason);
    old->hide();
    old->deleteLater();
    return place;
}

void takeFocus(QWidget *body, const FocusPlace &place)
{
    if (!place.held() || !body || !body->isVisible())
        return;
    QWidget *at = place.in(body);
    if (!at || at == body || !takesFocus(at))
        at = firstControl(body);
    (at ? at : body)->setFocus(Qt::OtherFocusReason);
}

} // namespace kit
