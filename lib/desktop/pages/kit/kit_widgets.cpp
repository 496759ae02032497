#include "lib/desktop/pages/kit/kit_widgets.h"

#include "lib/desktop/pages/kit/kit_style.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QCursor>
#include <QHash>
#include <QStandardItemModel>
#include <QHBoxLayout>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace kit {

Options listOptions(const QStringList &labels)
{
    Options options;
    options.reserve(std::size_t(labels.size()));
    for (int i = 0; i < labels.size(); ++i)
        options.emplace_back(i, labels[i]);
    return options;
}

Options numberOptions(int first, int last, int labelOffset, const QString &prefix)
{
    Options options;
    options.reserve(static_cast<std::size_t>(std::max(0, last - first + 1)));
    for (int v = first; v <= last; ++v)
        options.emplace_back(v, prefix + QString::number(v + labelOffset));
    return options;
}

QLabel *sectionLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("sectionLabel"));
    QFont font = label->font();
    font.setWeight(QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, accentColor());
    label->setPalette(palette);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(accentColor().name()));
    label->setContentsMargins(0, 4, 0, 8);
    return label;
}

QLabel *dimHint(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("dimHint"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(dimColor().name()));
    return label;
}

// ---- Panel

Panel::Panel(const QString &title, QWidget *parent) : QFrame(parent), m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("panel"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    auto *heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("panelTitle"));
    heading->setFixedHeight(38);
    QFont font = heading->font();
    font.setBold(true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
    heading->setFont(font);
    heading->setContentsMargins(12, 0, 12, 0);
    m_layout->addWidget(heading);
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
        m_layout->addWidget(m_scroll, 1);
    } else {
        m_layout->addWidget(body, 1);
    }
    body->setContentsMargins(12, 12, 12, 12);
}

// ---- Dropdown

Dropdown::Dropdown(Options options, bool dense, QWidget *parent) : FocusWheel<QComboBox>(parent)
{
    setObjectName(dense ? QStringLiteral("denseDropdown") : QStringLiteral("dropdown"));
    setProperty("dense", dense);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(3);
    setMaxVisibleItems(kMaxVisibleRows);
    setOptions(std::move(options));
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < static_cast<int>(m_options.size()))
            emit picked(m_options[static_cast<std::size_t>(index)].first);
    });
}

namespace {

// One item model per distinct list of options, shared by every drop-down that offers it: a page has
// hundreds of drop-downs over the same few lists (0..127, channels, functions). The models are never
// changed once made and live as long as the application.
QStandardItemModel *sharedModel(const Options &options)
{
    static QHash<QString, QStandardItemModel *> models;
    QString key;
    for (const auto &[value, label] : options)
        key += QString::number(value) + QLatin1Char('\x1f') + label + QLatin1Char('\x1e');
    if (QStandardItemModel *model = models.value(key))
        return model;
    auto *model = new QStandardItemModel(QCoreApplication::instance());
    for (const auto &[value, label] : options) {
        auto *item = new QStandardItem(label);
        item->setData(value, Qt::UserRole);
        model->appendRow(item);
    }
    models.insert(key, model);
    return model;
}

} // namespace

void Dropdown::setOptions(Options options)
{
    const QSignalBlocker blocker(this);
    m_options = std::move(options);
    setModel(sharedModel(m_options));
    setCurrentIndex(-1);
}

void Dropdown::showPopup()
{
    // The style sheet's row look (height, padding) needs a styled delegate; made on the first opening only, as
    // most of a page's drop-downs are never opened.
    if (!qobject_cast<QStyledItemDelegate *>(itemDelegate()))
        setItemDelegate(new QStyledItemDelegate(this));
    QComboBox::showPopup();
    // Qt keeps the list on the screen; it belongs inside the window: below the box when it fits there, else
    // above it, else on the larger side, shortened.
    QWidget *popup = view()->window();
    if (!popup->isVisible() || popup == window())
        return;
    const QRect area = window()->geometry();
    const QRect box(mapToGlobal(QPoint(0, 0)), size());
    QRect list = popup->geometry();
    if (list.top() < area.top() || list.bottom() > area.bottom()) {
        const int below = area.bottom() - box.bottom();
        const int above = box.top() - area.top();
        if (list.height() > std::max(below, above))
            list.setHeight(std::max(below, above));
        if (list.height() <= below)
            list.moveTop(box.bottom() + 1);
        else
            list.moveBottom(box.top() - 1);
    }
    if (list.right() > area.right())
        list.moveRight(area.right());
    if (list.left() < area.left())
        list.moveLeft(area.left());
    if (list != popup->geometry())
        popup->setGeometry(list);
}

void Dropdown::hidePopup()
{
    QComboBox::hidePopup();
    // The pointer left while the list was open, so no leave event came: drop the hover look it would keep.
    if (testAttribute(Qt::WA_UnderMouse) && !rect().contains(mapFromGlobal(QCursor::pos()))) {
        setAttribute(Qt::WA_UnderMouse, false);
        update();
    }
}

void Dropdown::setShownValue(int value)
{
    const QSignalBlocker blocker(this);
    setCurrentIndex(findData(value));
}

int Dropdown::shownValue() const
{
    return currentIndex() < 0 ? -1 : currentData().toInt();
}

void Dropdown::pick(int value)
{
    const int index = findData(value);
    if (index < 0)
        return;
    setCurrentIndex(index);
    emit activated(index);
}

// ---- Captioned

Captioned::Captioned(const QString &caption, QWidget *control, bool upperCase, QWidget *parent)
    : QWidget(parent), m_caption(new QLabel(upperCase ? caption.toUpper() : caption, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_caption->setObjectName(QStringLiteral("caption"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    layout->addWidget(m_caption);
    layout->addWidget(control);
}

// ---- LabeledDropdown

LabeledDropdown::LabeledDropdown(const QString &label, Options options, QWidget *parent)
    : QFrame(parent), m_dropdown(new Dropdown(std::move(options), false, this))
{
    setObjectName(QStringLiteral("boxedRow"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 6, 8, 6);
    auto *text = new QLabel(label, this);
    layout->addWidget(text, 1);
    layout->addWidget(m_dropdown, 2);
}

// ---- ToggleSwitch

ToggleSwitch::ToggleSwitch(QWidget *parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

QSize ToggleSwitch::sizeHint() const
{
    return {44, 24};
}

void ToggleSwitch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(1, 3, -1, -3);
    p.setPen(Qt::NoPen);
    p.setBrush(isChecked() ? accentColor() : theme::outline());
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    const qreal d = track.height() + 4;
    const qreal x = isChecked() ? track.right() - d + 2 : track.left() - 2;
    p.setBrush(isChecked() ? QColor(Qt::white) : dimColor());
    p.drawEllipse(QRectF(x + 2, track.center().y() - d / 2 + 2, d - 4, d - 4));
    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(isChecked() ? theme::text() : accentColor(), 1.5));
        const QRectF ring = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
        p.drawRoundedRect(ring, ring.height() / 2, ring.height() / 2);
    }
}

// ---- SwitchRow

SwitchRow::SwitchRow(const QString &label, QWidget *parent) : QFrame(parent), m_switch(new ToggleSwitch(this))
{
    setObjectName(QStringLiteral("boxedRow"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 6, 12, 6);
    layout->addWidget(new QLabel(label, this), 1);
    layout->addWidget(m_switch);
    connect(m_switch, &QAbstractButton::clicked, this, &SwitchRow::toggledByUser);
}

void SwitchRow::setOn(bool on)
{
    const QSignalBlocker blocker(m_switch);
    m_switch->setChecked(on);
}

bool SwitchRow::isOn() const
{
    return m_switch->isChecked();
}

// ---- TabRow

TabRow::TabRow(const QStringList &labels, int height, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    for (int i = 0; i < labels.size(); ++i) {
        auto *tab = new QPushButton(labels[i], this);
        tab->setObjectName(QStringLiteral("tab"));
        // The height wins over the style sheet's button minimum.
        tab->setStyleSheet(QStringLiteral("min-height: %1px; max-height: %1px; padding: 0;").arg(height - 4));
        tab->setCursor(Qt::PointingHandCursor);
        tab->setFocusPolicy(Qt::TabFocus);
        connect(tab, &QPushButton::clicked, this, [this, i] { emit tapped(i); });
        layout->addWidget(tab, 1);
        m_tabs.append(tab);
    }
    setSelected(0);
}

void TabRow::setSelected(int index)
{
    m_selected = index;
    for (int i = 0; i < m_tabs.size(); ++i) {
        m_tabs[i]->setProperty("selected", i == index);
        m_tabs[i]->style()->unpolish(m_tabs[i]);
        m_tabs[i]->style()->polish(m_tabs[i]);
    }
}

// ---- TileList

TileList::TileList(const QStringList &captions, const QStringList &descriptions, int descriptionMaxHeight,
                   QWidget *parent)
    : QWidget(parent), m_descriptions(descriptions), m_description(new QLabel(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    auto *tiles = new QWidget(this);
    auto *tileLayout = new QVBoxLayout(tiles);
    m_tileLayout = tileLayout;
    tileLayout->setContentsMargins(0, 0, 4, 0);
    tileLayout->setSpacing(6);
    for (int i = 0; i < captions.size(); ++i) {
        auto *tile = new QPushButton(captions[i], tiles);
        tile->setObjectName(QStringLiteral("tile"));
        tile->setCursor(Qt::PointingHandCursor);
        tile->setFocusPolicy(Qt::TabFocus);
        tile->setMinimumHeight(34);
        connect(tile, &QPushButton::clicked, this, [this, i] { emit tapped(i); });
        tileLayout->addWidget(tile);
        m_tiles.append(tile);
    }
    tileLayout->addStretch(1);
    auto *tileScroll = new QScrollArea(this);
    m_tileScroll = tileScroll;
    tileScroll->setObjectName(QStringLiteral("tileScroll"));
    tileScroll->setFocusPolicy(Qt::NoFocus);
    tileScroll->setWidgetResizable(true);
    tileScroll->setFrameShape(QFrame::NoFrame);
    tileScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tileScroll->setWidget(tiles);
    tileScroll->viewport()->installEventFilter(this);
    layout->addWidget(tileScroll, 1);

    auto *divider = new QFrame(this);
    divider->setObjectName(QStringLiteral("divider"));
    divider->setFixedHeight(1);
    layout->addWidget(divider);

    m_description->setObjectName(QStringLiteral("description"));
    m_description->setWordWrap(true);
    m_description->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_description->setContentsMargins(2, 2, 2, 2);
    auto *descriptionScroll = new QScrollArea(this);
    descriptionScroll->setObjectName(QStringLiteral("descriptionScroll"));
    descriptionScroll->setFocusPolicy(Qt::NoFocus);
    descriptionScroll->setWidgetResizable(true);
    descriptionScroll->setFrameShape(QFrame::NoFrame);
    descriptionScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    descriptionScroll->setMaximumHeight(descriptionMaxHeight);
    descriptionScroll->setMinimumHeight(std::min(descriptionMaxHeight, 84));
    descriptionScroll->setWidget(m_description);
    layout->addWidget(descriptionScroll);
}

void TileList::setSelected(int index)
{
    const bool moved = index != m_selected;
    m_selected = index;
    for (int i = 0; i < m_tiles.size(); ++i) {
        m_tiles[i]->setProperty("selected", i == index);
        m_tiles[i]->style()->unpolish(m_tiles[i]);
        m_tiles[i]->style()->polish(m_tiles[i]);
    }
    m_description->setText(m_descriptions.value(index));
    // A selection that changed (on the device, say) scrolls into view once laid out.
    if (moved && index >= 0 && index < m_tiles.size())
        QTimer::singleShot(0, this, [this, index] { scrollToTile(index); });
}

bool TileList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tileScroll->viewport() && event->type() == QEvent::Resize)
        alignEnd();
    return QWidget::eventFilter(watched, event);
}

void TileList::alignEnd()
{
    if (m_tiles.isEmpty())
        return;
    const int spacing = m_tileLayout->spacing();
    const int pitch = m_tiles.first()->sizeHint().height() + spacing;
    const int overflow = int(m_tiles.size()) * pitch - spacing - m_tileScroll->viewport()->height();
    QMargins margins = m_tileLayout->contentsMargins();
    margins.setBottom(overflow > 0 ? (pitch - overflow % pitch) % pitch : 0);
    m_tileLayout->setContentsMargins(margins);
}

void TileList::scrollToTile(int index)
{
    QScrollBar *bar = m_tileScroll->verticalScrollBar();
    const int view = m_tileScroll->viewport()->height();
    const QRect target = m_tiles[index]->geometry();
    int top = bar->value();
    if (target.top() < top) {
        top = target.top();
    } else if (target.bottom() >= top + view) {
        // The view starts on the edge of the first tile from which the target still fits: a view that starts
        // inside a tile shows slivers at both ends.
        top = target.top();
        for (int i = index - 1; i >= 0 && target.bottom() - m_tiles[i]->y() < view; --i)
            top = m_tiles[i]->y();
    } else {
        return;
    }
    bar->setValue(top);
}

// ---- buttons

QIcon cableIcon(const QColor &color)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    // A jack plug: the body, its tip, and the cable curling away.
    p.drawRoundedRect(QRectF(17, 5, 9, 12), 2, 2);
    p.drawLine(QPointF(21.5, 17), QPointF(21.5, 21));
    p.drawLine(QPointF(19.5, 2), QPointF(19.5, 5));
    p.drawLine(QPointF(23.5, 2), QPointF(23.5, 5));
    QPainterPath cable(QPointF(21.5, 21));
    cable.cubicTo(QPointF(21.5, 30), QPointF(6, 30), QPointF(6, 20));
    cable.lineTo(QPointF(6, 8));
    p.setBrush(Qt::NoBrush);
    p.drawPath(cable);
    return QIcon(pixmap);
}

QPushButton *button(const QString &text, const QString &look, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QStringLiteral("button"));
    b->setProperty("look", look);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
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
    // Inside a scroll area the page keeps its preferred height and scrolls, rather than being squeezed.
    return sizeHint();
}

// ---- MinHeightGate

MinHeightGate::MinHeightGate(QWidget *child, int minHeight, QWidget *parent)
    : QWidget(parent), m_child(child), m_minHeight(minHeight)
{
    child->setParent(this);
    // The parent may give less than the child needs: the child is hidden then, not squeezed.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
}

void MinHeightGate::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_child->setVisible(event->size().height() >= m_minHeight);
}

} // namespace kit
