#include "lib/desktop/pages/kit/body_swap.h"

#include "lib/desktop/pages/kit/number_field.h"

#include <QApplication>
#include <QWidget>

namespace kit {

bool retireBody(QWidget *old)
{
    if (!old)
        return false;
    QWidget *focus = QApplication::focusWidget();
    const bool held = focus && (focus == old || old->isAncestorOf(focus));
    for (NumberField *field : old->findChildren<NumberField *>())
        field->retire();
    if (held && old->parentWidget())
        old->parentWidget()->setFocus(Qt::OtherFocusReason);
    old->hide();
    old->deleteLater();
    return held;
}

void takeFocus(QWidget *body, bool held)
{
    if (held && body && body->isVisible())
        body->setFocus(Qt::OtherFocusReason);
}

} // namespace kit
