/*
 * Builds the bar at the top of a page and the drawn icon buttons used in it and elsewhere. Icons
 * are painted in code at two pixel densities, and a menu button is an icon button with its own
 * menu plus an event filter that positions the menu as it shows. The bar keeps its title between
 * two equally stretched side areas, one for the back button and one for actions. Widgets are owned
 * through their Qt parents, so nothing here is deleted by hand.
 */
#include "lib/desktop/widgets/app_bar.h"

#include "lib/desktop/theme.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace {

// Paints in a 20 by 20 logical grid whatever the ratio: at ratio 2 the pixmap holds 40 by 40
// pixels, yet the coordinates below stay the same. The ratio must be set before the painter
// starts, since the painter takes its scale from the pixmap.
QPixmap drawIcon(Icon icon, QColor color, qreal ratio)
{
    const int size = 20;
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap has undefined contents, so it is cleared before drawing.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    switch (icon) {
    case Icon::Back:
        p.drawLine(QPointF(4, 10), QPointF(16, 10));
        p.drawPolyline(QPolygonF({QPointF(10, 4), QPointF(4, 10), QPointF(10, 16)}));
        break;
    case Icon::Close:
        p.drawLine(QPointF(5, 5), QPointF(15, 15));
        p.drawLine(QPointF(15, 5), QPointF(5, 15));
        break;
    case Icon::Refresh: {
        const QRectF box(4, 4, 12, 12);
        // Angles are in sixteenths of a degree, counterclockwise from three o'clock: the arc
        // starts at 60 degrees, near (13, 4.8), and ends at 350, leaving a gap of 70 degrees.
        p.drawArc(box, 60 * 16, 290 * 16);
        // The arrow head at the arc's open end.
        QPainterPath head;
        head.moveTo(13.5, 1.8);
        head.lineTo(13.6, 5.6);
        head.lineTo(9.9, 5.4);
        p.drawPath(head);
        break;
    }
    case Icon::More:
        // Without a pen each dot is 3.6 wide. The 2 wide outline would make it 5.6, more than the
        // 5.5 between centres, and the dots would run together.
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        for (const qreal y : {4.5, 10.0, 15.5})
            p.drawEllipse(QPointF(10, y), 1.8, 1.8);
        break;
    }
    return pixmap;
}

// Places a button's menu under the button with their right edges aligned, inside the button's window.
class MenuPlacement : public QObject
{
public:
    MenuPlacement(QToolButton *button, QMenu *menu) : QObject(menu), m_button(button)
    {
        menu->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The menu's size is needed for right alignment, so the place is worked out when it shows,
        // not when it is built.
        if (event->type() == QEvent::Show) {
            auto *menu = static_cast<QMenu *>(watched);
            const QRect area = m_button->window()->geometry();
            QPoint at = m_button->mapToGlobal(QPoint(m_button->width() - menu->width(), m_button->height()));
            // QRect::right() is left + width - 1, hence the + 1: in a window from 0 to 399, a menu
            // 150 wide starts at 250 at most. The outer max wins when the menu is larger than the
            // window, keeping its left edge in view; the next line does the same for the top.
            at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - menu->width())));
            at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - menu->height())));
            menu->move(at);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QToolButton *m_button; // owns the menu, so it outlives this
};

} // namespace

QToolButton *makeIconButton(Icon icon, const QString &toolTip, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setProperty(theme::kIconButton, true);
    button->setToolTip(toolTip);
    button->setAccessibleName(toolTip);
    button->setCursor(Qt::PointingHandCursor);
    // A click takes the focus too, so what its menu or dialog opens gives the focus back to it.
    button->setFocusPolicy(Qt::StrongFocus);
    QIcon drawn;
    for (qreal ratio : {1.0, 2.0}) {
        drawn.addPixmap(drawIcon(icon, theme::text(), ratio), QIcon::Normal);
        drawn.addPixmap(drawIcon(icon, theme::textDim().darker(150), ratio), QIcon::Disabled);
    }
    button->setIcon(drawn);
    button->setIconSize(QSize(20, 20));
    button->setFixedSize(32, 32);
    return button;
}

QToolButton *makeMenuButton(const QString &toolTip, QWidget *parent)
{
    QToolButton *button = makeIconButton(Icon::More, toolTip, parent);
    button->setPopupMode(QToolButton::InstantPopup);
    // setMenu does not take ownership, so the button is made the menu's parent; the placement
    // filter in turn belongs to the menu.
    auto *menu = new QMenu(button);
    new MenuPlacement(button, menu);
    button->setMenu(menu);
    return button;
}

// The search starts at w itself, so a bar is found from itself too. It follows parents across
// windows: a menu owned by a button in the bar also counts as inside it.
const AppBar *AppBar::of(const QWidget *w)
{
    for (; w; w = w->parentWidget()) {
        if (const auto *bar = qobject_cast<const AppBar *>(w))
            return bar;
    }
    return nullptr;
}

AppBar::AppBar(const QString &title, bool withBack, QWidget *parent)
    : QWidget(parent), m_title(new QLabel(title, this)), m_actions(new QHBoxLayout), m_left(new QWidget(this))
{
    setObjectName(QString::fromLatin1(theme::kAppBar));
    // A plain QWidget subclass paints a style sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(kHeight);
    m_title->setObjectName(QString::fromLatin1(theme::kPageTitle));
    m_title->setAlignment(Qt::AlignCenter);

    auto *leftLayout = new QHBoxLayout(m_left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    // Without a back button m_back stays null, but the left area remains as the counterweight to
    // the actions.
    if (withBack) {
        m_back = makeIconButton(Icon::Back, QStringLiteral("Back"), m_left);
        connect(m_back, &QToolButton::clicked, this, &AppBar::backClicked);
        leftLayout->addWidget(m_back);
    }
    leftLayout->addStretch(1);

    auto *right = new QWidget(this);
    m_actions->setParent(nullptr);
    right->setLayout(m_actions);
    m_actions->setContentsMargins(0, 0, 0, 0);
    m_actions->setSpacing(6);
    // This stretch comes first, so widgets appended later by addAction gather at the right end.
    m_actions->addStretch(1);

    // Left and right take the same width so that the title stays centred.
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 0, 12, 0);
    layout->addWidget(m_left, 1);
    layout->addWidget(m_title, 0);
    layout->addWidget(right, 1);
}

void AppBar::setTitle(const QString &title)
{
    m_title->setText(title);
}

// The layout reparents the widget to the bar's right area, which then owns it.
void AppBar::addAction(QWidget *widget)
{
    m_actions->addWidget(widget);
}
