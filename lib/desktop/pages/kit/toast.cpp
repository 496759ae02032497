#include "lib/desktop/pages/kit/toast.h"

#include <QEvent>

namespace kit {

Toast::Toast(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("toast"));
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setStyleSheet(QStringLiteral("QLabel#toast { background: #2c2c31; color: #f1f1f3; border: 1px solid #3a3a40;"
                                 " border-radius: 8px; padding: 10px 18px; }"));
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &QWidget::hide);
    parent->installEventFilter(this);
    hide();
}

void Toast::showMessage(const QString &text, std::chrono::milliseconds duration)
{
    setText(text);
    place();
    show();
    raise();
    m_timer.start(duration);
}

bool Toast::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        place();
    return QLabel::eventFilter(watched, event);
}

void Toast::place()
{
    const QWidget *host = parentWidget();
    const int width = std::min(host->width() - 48, std::max(240, fontMetrics().horizontalAdvance(text()) + 48));
    setFixedWidth(std::max(120, width));
    adjustSize();
    move((host->width() - this->width()) / 2, host->height() - height() - 28);
}

} // namespace kit
