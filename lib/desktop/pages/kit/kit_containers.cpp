#include "lib/desktop/pages/kit/kit_containers.h"
#include "lib/desktop/pages/kit/bare_layout.h"
#include "lib/desktop/theme.h"

#include <QEvent>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace kit {

// ---- Panel

Panel::Panel(const QString &title, QWidget *parent)
    : QFrame(parent), m_layout(kit::bare<QVBoxLayout>(this, 0)), m_heading(new QLabel(title, this))
{
    setObjectName(QString::fromLatin1(theme::kPanel));
    m_heading->setObjectName(QStringLiteral("panelTitle"));
    m_heading->setFixedHeight(38);
    QFont font = m_heading->font();
    font.setBold(true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
    m_heading->setFont(font);
    m_heading->setContentsMargins(12, 0, 12, 0);
    m_layout->addWidget(m_heading);
}

void Panel::setTitle(const QString &title)
{
    m_heading->setText(title);
}

QString Panel::title() const
{
    return m_heading->text();
}

void Panel::setBody(QWidget *body, bool scrolling)
{
    m_body = body;
    body->setObjectName(body->objectName().isEmpty() ? QStringLiteral("panelBody") : body->objectName());
    if (scrolling) {
        m_scroll = new QScrollArea(this);
        m_scroll->setObjectName(QStringLiteral("panelScroll"));
        // Not a tab stop of its own: it follows the focused control into view.
        m_scroll->setFocusPolicy(Qt::NoFocus);
        m_scroll->setWidgetResizable(true);
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scroll->setWidget(body);
        // The scroll area shows and hides the bar's holder, not the bar.
        m_scroll->verticalScrollBar()->parentWidget()->installEventFilter(this);
        m_layout->addWidget(m_scroll, 1);
    } else {
        m_layout->addWidget(body, 1);
    }
    keepBodyWidth();
}

void Panel::keepBodyWidth()
{
    constexpr int kMargin = 12;
    const QScrollBar *bar = m_scroll ? m_scroll->verticalScrollBar() : nullptr;
    const int room = bar && bar->parentWidget()->isHidden() ? bar->sizeHint().width() : 0;
    m_body->setContentsMargins(kMargin, kMargin, kMargin + room, kMargin);
}

bool Panel::eventFilter(QObject *watched, QEvent *event)
{
    if (m_scroll && watched == m_scroll->verticalScrollBar()->parentWidget() &&
        (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        keepBodyWidth();
    return QFrame::eventFilter(watched, event);
}

// ---- PageStack

PageStack::PageStack(QWidget *parent) : QStackedWidget(parent)
{
    connect(this, &QStackedWidget::currentChanged, this, [this] { updateGeometry(); });
}

int PageStack::addLazyPage(std::function<QWidget *()> build)
{
    const int index = addWidget(new QWidget);
    m_builders.emplace(index, std::move(build));
    return index;
}

void PageStack::showPage(int index)
{
    const auto lazy = m_builders.find(index);
    if (lazy != m_builders.end()) {
        const auto build = std::move(lazy->second);
        m_builders.erase(lazy);
        QWidget *placeholder = widget(index);
        QWidget *page = build();
        insertWidget(index, page);
        removeWidget(placeholder);
        placeholder->deleteLater();
    }
    setCurrentIndex(index);
}

void PageStack::childEvent(QChildEvent *event)
{
    QStackedWidget::childEvent(event);
    if (event->added() && event->child()->isWidgetType())
        event->child()->installEventFilter(this);
}

bool PageStack::eventFilter(QObject *watched, QEvent *event)
{
    // A page whose own size changed (its style polished, rows shown or hidden) resizes the stack too.
    if (event->type() == QEvent::LayoutRequest && watched == currentWidget())
        updateGeometry();
    return QStackedWidget::eventFilter(watched, event);
}

QSize PageStack::sizeHint() const
{
    if (!currentWidget())
        return QStackedWidget::sizeHint();
    const QMargins m = contentsMargins();
    return currentWidget()->sizeHint() + QSize(m.left() + m.right(), m.top() + m.bottom());
}

int PageStack::heightForWidth(int width) const
{
    QWidget *page = currentWidget();
    if (!page)
        return QStackedWidget::heightForWidth(width);
    const QMargins m = contentsMargins();
    const int inner = width - m.left() - m.right();
    const int height = page->hasHeightForWidth() ? page->heightForWidth(inner) : page->sizeHint().height();
    return height + m.top() + m.bottom();
}

QSize PageStack::minimumSizeHint() const
{
    // Inside a scroll area the page keeps its preferred height and scrolls, rather than being squeezed. A page
    // whose height follows its width (wrapping rows) needs only that height: its plain size hint stacks every
    // wrapping row as if at its narrowest and would scroll over empty space.
    const QSize hint = sizeHint();
    QWidget *page = currentWidget();
    if (page && page->hasHeightForWidth() && width() > 0)
        return {hint.width(), heightForWidth(width())};
    return hint;
}

// ---- MinHeightGate

MinHeightGate::MinHeightGate(QWidget *child, int minHeight, QWidget *parent)
    : QWidget(parent), m_child(child), m_minHeight(minHeight)
{
    child->setParent(this);
    // The parent may give less than the child needs: the child is hidden then, not squeezed.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    auto *layout = kit::bare<QVBoxLayout>(this);
    layout->addWidget(child);
}

void MinHeightGate::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_child->setVisible(event->size().height() >= m_minHeight);
}

} // namespace kit
