#include "lib/desktop/pages/kit/toast.h"

#include "lib/desktop/pages/kit/kit_style.h"
#include "lib/desktop/pages/kit/midi_monitor.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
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

// Where a label's text (or picture) is drawn inside it, in its own coordinates; empty when it shows nothing.
QRect drawnPart(const QLabel *label)
{
    if (!label->pixmap().isNull())
        return label->contentsRect();
    if (label->text().isEmpty())
        return {};
    const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                      -label->margin());
    const int flags = int(label->alignment()) | (label->wordWrap() ? int(Qt::TextWordWrap) : 0);
    const QSize size = label->fontMetrics().boundingRect(room, flags, label->text()).size();
    return QStyle::alignedRect(label->layoutDirection(), label->alignment(), size.boundedTo(room.size()), room);
}

// A section's or panel's title, as the kit names them: it is covered whole, with the rule under it.
bool isHeading(const QWidget *w)
{
    static const QStringList names{QStringLiteral("panelTitle"), QStringLiteral("sectionLabel"),
                                   QStringLiteral("editorTitle"), QStringLiteral("monitorTitle"),
                                   QString::fromLatin1(theme::kHeading)};
    return qobject_cast<const QLabel *>(w) && names.contains(w->objectName());
}

// Where the host's visible controls and label texts (or only its headings) lie, in the host's coordinates,
// each grown by a small clearance.
std::vector<QRect> blockedAreas(const QWidget *host, const QWidget *toast, bool headingsOnly)
{
    constexpr int kClearance = 4;
    std::vector<QRect> areas;
    for (const QWidget *w : host->findChildren<QWidget *>()) {
        if (w == toast || !w->isVisible())
            continue;
        QRect part;
        if (isHeading(w))
            part = w->rect();
        else if (headingsOnly)
            continue;
        else if (isControl(w))
            part = w->rect();
        else if (const auto *label = qobject_cast<const QLabel *>(w))
            part = drawnPart(label);
        // Only the part not clipped by a scrolled or smaller parent.
        const QRect seen = part.intersected(w->visibleRegion().boundingRect());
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

QWidget *Toast::areaWidget() const
{
    if (m_area.isEmpty())
        return nullptr;
    for (QWidget *w : parentWidget()->findChildren<QWidget *>(m_area)) {
        if (w != this && w->isVisible() && !w->visibleRegion().isEmpty())
            return w;
    }
    return nullptr;
}

QRect Toast::areaRect() const
{
    constexpr int kSideMargin = 12;
    const QWidget *host = parentWidget();
    if (const QWidget *w = areaWidget())
        return w->visibleRegion().boundingRect().translated(w->mapTo(host, QPoint())).adjusted(4, 4, -4, -4);
    return host->rect().adjusted(kSideMargin, 0, -kSideMargin, 0);
}

// A monitor under the toast ends its list above it; the others take their whole boxes.
void Toast::keepMonitorsClear(bool shown)
{
    for (MidiMonitor *monitor : parentWidget()->findChildren<MidiMonitor *>())
        monitor->keepClearOf(shown ? QRect(monitor->mapFrom(parentWidget(), pos()), size()) : QRect());
}

void Toast::hideEvent(QHideEvent *event)
{
    keepMonitorsClear(false);
    QLabel::hideEvent(event);
}

void Toast::place()
{
    constexpr int kBottomMargin = 28;
    constexpr int kStep = 4;
    constexpr int kLeastWidth = 160;
    const QWidget *host = parentWidget();
    const QRect area = areaRect();
    const bool wholePage = area.height() >= host->height();
    const int widest = std::max(kLeastWidth, std::min(area.width(), fontMetrics().horizontalAdvance(text()) + 48));
    // Near the bottom and the middle of its area, over no label or control: the lowest row with room, nearest
    // the middle; a narrower toast (its text wrapped on more lines) where the widest finds none.
    const auto resizeTo = [this](int width) {
        setFixedWidth(width);
        const int wrapped = heightForWidth(width);
        setFixedHeight(wrapped > 0 ? wrapped : sizeHint().height());
    };
    const auto tryWidth = [&](int width, const std::vector<QRect> &blocked) -> bool {
        resizeTo(width);
        const int preferredX = area.left() + (area.width() - width) / 2;
        const int lowest = area.bottom() + 1 - height() - (wholePage ? kBottomMargin : 0);
        for (int y = lowest; y >= area.top(); y -= kStep) {
            std::vector<std::pair<int, int>> spans;
            for (const QRect &c : blocked) {
                if (c.top() < y + height() && c.bottom() >= y)
                    spans.emplace_back(c.left(), c.right() + 1);
            }
            if (const auto x = freeRun(std::move(spans), area.left(), area.right() + 1, width, preferredX)) {
                move(*x, y);
                return true;
            }
        }
        return false;
    };
    const auto placed = [&](const std::vector<QRect> &blocked) {
        for (int width = widest; width >= std::min(widest, kLeastWidth); width -= 40) {
            if (tryWidth(width, blocked))
                return true;
        }
        return false;
    };
    // Where the page leaves no free room, over controls (the message is gone in a few seconds and lets the
    // pointer through) but never over a heading, which says what the controls under it are.
    if (!placed(blockedAreas(host, this, false)) && !placed(blockedAreas(host, this, true))) {
        // No free room at all: the bottom of the area, wrapped to its width.
        resizeTo(widest);
        move(area.left() + (area.width() - width()) / 2, std::max(area.top(), area.bottom() + 1 - height()));
    }
    keepMonitorsClear(true);
}

} // namespace kit
