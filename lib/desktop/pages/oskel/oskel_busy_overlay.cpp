/*
 * Covers a page's panels with a dimmed layer, a spinner and a text for as long as showText() is
 * given one. Showing the layer also disables the blocked panels through the focus hold, and an
 * empty optional undoes both. The layer stands in no layout, so an event filter on the parent
 * keeps it at the parent's size.
 */
#include "lib/desktop/pages/oskel/oskel_busy_overlay.h"

#include "lib/desktop/widgets/spinner.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWheelEvent>

OskelBusyOverlay::OskelBusyOverlay(QWidget *blocked, QWidget *parent, QWidget *page)
    : QWidget(parent), m_blocked(blocked), m_text(new QLabel(this)), m_focusHold(page)
{
    setObjectName(QStringLiteral("busyOverlay"));
    auto *layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addWidget(new Spinner(40, this), 0, Qt::AlignHCenter);
    m_text->setObjectName(QStringLiteral("busyText"));
    m_text->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_text);
    layout->addStretch(1);
    parent->installEventFilter(this);
    hide();
}

void OskelBusyOverlay::showText(const std::optional<QString> &text)
{
    m_text->setText(text.value_or(QString()));
    // Disabled panels take no keys.
    m_focusHold.setEnabled(m_blocked, !text);
    setVisible(text.has_value());
    if (text) {
        setGeometry(parentWidget()->rect());
        // Brings the layer above siblings that were created or raised after it.
        raise();
    }
}

QString OskelBusyOverlay::text() const
{
    return m_text->text();
}

bool OskelBusyOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void OskelBusyOverlay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // An alpha of 150 out of 255 lets about two fifths of the panels' light through.
    p.fillRect(rect(), QColor(0, 0, 0, 150));
}

void OskelBusyOverlay::mousePressEvent(QMouseEvent *event)
{
    // An ignored mouse event would go on to the parent widget; accepting it ends it here.
    event->accept();
}

void OskelBusyOverlay::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void OskelBusyOverlay::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}

void OskelBusyOverlay::wheelEvent(QWheelEvent *event)
{
    event->accept();
}
