#include "lib/desktop/widgets/focus_return.h"

#include "lib/desktop/widgets/app_bar.h"

#include <QApplication>
#include <QToolButton>

namespace {

bool within(const QWidget *w, const QWidget *area)
{
    return w && area && (w == area || area->isAncestorOf(w));
}

} // namespace

QWidget *windowFocus(const QWidget *w)
{
    return w ? w->window()->focusWidget() : QApplication::focusWidget();
}

bool takesFocus(const QWidget *w)
{
    return w && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

QWidget *firstControl(QWidget *root, const QWidget *except)
{
    if (!root)
        return nullptr;
    for (QWidget *w = root->nextInFocusChain(); w && w != root; w = w->nextInFocusChain()) {
        if (root->isAncestorOf(w) && takesFocus(w) && !AppBar::of(w) && !within(w, except))
            return w;
    }
    return nullptr;
}

FocusReturn::FocusReturn(QWidget *context) : m_opener(windowFocus(context)), m_context(context) {}

QWidget *FocusReturn::opener() const
{
    if (!m_opener || (m_opener->focusPolicy() & Qt::TabFocus) != Qt::TabFocus)
        return nullptr;
    if (m_context && m_opener->window() != m_context->window())
        return nullptr;
    // The back arrow leaves the page, it opens nothing: it only had the focus when a dialog opened by itself.
    const AppBar *bar = AppBar::of(m_opener);
    return bar && bar->backButton() == m_opener ? nullptr : m_opener.data();
}

void FocusReturn::giveBack(const QWidget *except) const
{
    const auto usable = [except](const QWidget *w) { return takesFocus(w) && !within(w, except); };
    QWidget *to = opener();
    // A context with no control of its own (a panel emptied by a rebuild) hands over to the one around it.
    for (QWidget *root = m_context; !usable(to) && root; root = root->parentWidget())
        to = firstControl(root, except);
    if (usable(to))
        to->setFocus(Qt::OtherFocusReason);
}

void FocusReturn::giveBackFrom(const QWidget *closing) const
{
    const QWidget *focus = windowFocus(closing);
    if (!focus || within(focus, closing))
        giveBack(closing);
}

FocusHold::FocusHold(QWidget *holder) : m_holder(holder) {}

void FocusHold::setEnabled(QWidget *target, bool enabled)
{
    if (!target)
        return;
    if (!enabled) {
        QWidget *holder = m_holder ? m_holder.data() : target->parentWidget();
        if (holder && !within(holder, target) && within(windowFocus(target), target)) {
            // Should the control be gone by then, the first control of what is enabled again takes the focus.
            m_held = FocusReturn(target);
            m_target = target;
            m_heldBy = holder;
            // Set on the window's own focus when another window is active: it is there on the activation.
            holder->setFocus(Qt::OtherFocusReason);
        }
        target->setEnabled(false);
        return;
    }
    target->setEnabled(true);
    if (!m_held || !within(m_target, target))
        return;
    // A focus moved on meanwhile, by a click or Tab, stays where it went.
    const QWidget *focus = windowFocus(target);
    if (!focus || focus == m_heldBy)
        m_held->giveBack();
    m_held.reset();
}
