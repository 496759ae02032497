#include "lib/desktop/pages/kit/toast.h"

#include "lib/desktop/pages/kit/kit_style.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTabBar>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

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

bool isControl(const QWidget *w)
{
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QComboBox *>(w) ||
           qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w) ||
           qobject_cast<const QAbstractSlider *>(w) || qobject_cast<const QPlainTextEdit *>(w) ||
           qobject_cast<const QTabBar *>(w);
}

// Where the host's visible controls lie, in the host's coordinates, each grown by a small clearance.
std::vector<QRect> controlAreas(const QWidget *host, const QWidget *toast)
{
    constexpr int kClearance = 4;
    std::vector<QRect> areas;
    for (const QWidget *w : host->findChildren<QWidget *>()) {
        if (w == toast || !isControl(w) || !w->isVisible())
            continue;
        // Only the part not clipped by a scrolled or smaller parent.
        const QRect seen = w->visibleRegion().boundingRect();
        if (seen.isEmpty())
            continue;
        areas.push_back(seen.translated(w->mapTo(host, QPoint())).adjusted(-kClearance, -kClearance, kClearance,
                                                                           kClearance));
    }
    return areas;
}

// The left edge, nearest to `preferred`, of a run `width` wide inside [from, to) that none of the blocked
// spans enters.
std::optional<int> freeRun(std::vector<std::pair<int, int>> blocked, int from, int to, int width, int preferred)
{
    std::sort(blocked.begin(), blocked.end());
    std::optional<int> best;
    const auto consider = [&](int gapStart, int gapEnd) {
        if (gapEnd - gapStart < width)
            return;
        const int x = std::clamp(preferred, gapStart, gapEnd - width);
        if (!best || std::abs(x - preferred) < std::abs(*best - preferred))
            best = x;
    };
    int start = from;
    for (const auto &[left, right] : blocked) {
        if (left > start)
            consider(start, std::min(left, to));
        start = std::max(start, right);
        if (start >= to)
            break;
    }
    consider(start, to);
    return best;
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

void Toast::showMessage(const QString &text, Kind kind)
{
    showMessage(text, usualDuration(kind), kind);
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
    constexpr int kSideMargin = 24;
    constexpr int kBottomMargin = 28;
    constexpr int kStep = 4;
    const QWidget *host = parentWidget();
    const int width = std::min(host->width() - 2 * kSideMargin,
                               std::max(240, fontMetrics().horizontalAdvance(text()) + 48));
    setFixedWidth(std::max(120, width));
    adjustSize();
    // Near the bottom and the middle, but over no control: the lowest row with room, nearest the middle.
    const std::vector<QRect> controls = controlAreas(host, this);
    const int preferredX = (host->width() - this->width()) / 2;
    const int lowest = host->height() - height() - kBottomMargin;
    for (int y = lowest; y >= 0; y -= kStep) {
        std::vector<std::pair<int, int>> blocked;
        for (const QRect &c : controls) {
            if (c.top() < y + height() && c.bottom() >= y)
                blocked.emplace_back(c.left(), c.right() + 1);
        }
        if (const auto x = freeRun(std::move(blocked), kSideMargin / 2, host->width() - kSideMargin / 2,
                                   this->width(), preferredX)) {
            move(*x, y);
            return;
        }
    }
    move(preferredX, lowest);
}

} // namespace kit
