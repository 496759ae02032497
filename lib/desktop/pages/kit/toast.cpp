#include "lib/desktop/pages/kit/toast.h"

#include "lib/desktop/pages/kit/kit_style.h"

#include <QEvent>
#include <QStyle>

namespace kit {

namespace {

// The danger colour laid at a quarter over the fill, opaque: the toast lies over the page's controls.
QColor failureFill()
{
    const QColor fill = theme::toast();
    const QColor danger = dangerColor();
    const auto mix = [](int base, int over) { return (3 * base + over) / 4; };
    return QColor(mix(fill.red(), danger.red()), mix(fill.green(), danger.green()), mix(fill.blue(), danger.blue()));
}

} // namespace

Toast::Toast(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("toast"));
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setStyleSheet(QStringLiteral("QLabel#toast { background: %1; color: %2; border: 1px solid %3;"
                                 " border-radius: 8px; padding: 10px 18px; }"
                                 " QLabel#toast[failure=\"true\"] { background: %4; border-color: %5; }")
                      .arg(theme::css(theme::toast()), theme::css(theme::toastText()), theme::css(theme::toastOutline()),
                           theme::css(failureFill()), theme::css(dangerColor())));
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &QWidget::hide);
    parent->installEventFilter(this);
    hide();
}

void Toast::showMessage(const QString &text, std::chrono::milliseconds duration, Kind kind)
{
    if (kind != m_kind) {
        m_kind = kind;
        setProperty("failure", kind == Kind::Failure);
        style()->unpolish(this);
        style()->polish(this);
    }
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
