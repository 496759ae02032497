/*
 * Lays a dimmed sheet over the page below its bar, with a panel centred in it that keeps the
 * keyboard focus. showPanel() stores the wanted size and place() fits it to the page, then again
 * at each resize seen by the event filter. Clicks beside the panel, the close button and Escape
 * only emit closeRequested(); the sheet goes away when hidePanel() is called.
 */
#include "lib/desktop/pages/tavex37/tavex37_overlay.h"

#include "lib/desktop/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The least room kept around the panel where the window is small.
constexpr int kMargin = 8;

} // namespace

Tavex37Overlay::Tavex37Overlay(QWidget *page, int top)
    : QWidget(page), m_top(top), m_panel(new QFrame(this)), m_title(new QLabel(m_panel)), m_close(new QToolButton(m_panel)),
      m_body(new QWidget(m_panel))
{
    setObjectName(QStringLiteral("overlay"));
    setFocusPolicy(Qt::StrongFocus);
    m_panel->setObjectName(QString::fromLatin1(theme::kPanel));
    m_panel->setFocusPolicy(Qt::StrongFocus);
    auto *column = new QVBoxLayout(m_panel);
    column->setContentsMargins(12, 6, 6, 12);
    auto *titleRow = new QHBoxLayout;
    m_title->setObjectName(QString::fromLatin1(theme::kHeading));
    titleRow->addWidget(m_title, 1);
    m_close->setObjectName(QStringLiteral("overlayClose"));
    m_close->setProperty(theme::kIconButton, true);
    m_close->setText(QStringLiteral("✕"));
    m_close->setToolTip(QStringLiteral("Close"));
    m_close->setAccessibleName(QStringLiteral("Close"));
    connect(m_close, &QToolButton::clicked, this, &Tavex37Overlay::closeRequested);
    titleRow->addWidget(m_close);
    column->addLayout(titleRow);
    m_body->setObjectName(QStringLiteral("overlayBody"));
    column->addWidget(m_body, 1);
    // A child is not told when its parent is resized, so the page's own events are watched to keep
    // the sheet covering it.
    page->installEventFilter(this);
    hide();
}

void Tavex37Overlay::showPanel(const QString &title, QSize size)
{
    const bool opening = isHidden();
    m_title->setText(title);
    m_size = size;
    place();
    show();
    // Raised once, on opening: a message shown since stays above it.
    if (opening) {
        // Recorded before setFocus() below, or the panel itself would be remembered as the place
        // to return to.
        m_focusReturn = FocusReturn(parentWidget());
        raise();
        m_panel->setFocus();
    }
}

void Tavex37Overlay::hidePanel()
{
    if (isHidden())
        return;
    // Done before hide(), since Qt moves the focus on by itself when the widget holding it is
    // hidden.
    m_focusReturn.giveBackFrom(this);
    hide();
}

void Tavex37Overlay::place()
{
    const QWidget *page = parentWidget();
    setGeometry(0, m_top, page->width(), std::max(0, page->height() - m_top));
    const QSize room(std::max(0, width() - 2 * kMargin), std::max(0, height() - 2 * kMargin));
    // On a page of 800 x 600 with a top of 40 the sheet is 800 x 560 and the room 784 x 544; a
    // wanted 900 x 500 becomes 784 x 500, placed at (8, 30).
    const QSize size = m_size.boundedTo(room);
    m_panel->setFixedSize(size);
    m_panel->move((width() - size.width()) / 2, (height() - size.height()) / 2);
}

bool Tavex37Overlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && !isHidden())
        place();
    return QWidget::eventFilter(watched, event);
}

void Tavex37Overlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(theme::kScrim));
}

void Tavex37Overlay::mousePressEvent(QMouseEvent *event)
{
    // Presses that the panel's widgets ignore arrive here too, so the position decides. Accepting
    // the event keeps it from going on to the page.
    if (!m_panel->geometry().contains(event->position().toPoint()))
        emit closeRequested();
    event->accept();
}

void Tavex37Overlay::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        emit closeRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool Tavex37Overlay::focusNextPrevChild(bool next)
{
    QWidget *const start = focusWidget() ? focusWidget() : m_panel;
    QWidget *w = start;
    // Walks the focus chain for one lap at most, passing over widgets outside the panel. The
    // result is true even when none was found, so that Tab never leads under the sheet.
    do {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        const bool inPanel = w == m_panel || m_panel->isAncestorOf(w);
        if (inPanel && takesFocus(w)) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    } while (w != start);
    return true;
}
