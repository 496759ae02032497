/*
 * Provides two selectors, a row of tabs and a scrolling list of tiles with a description below. A
 * click is only reported through tapped; the highlight moves when the owner answers with
 * setSelected, which sets a property that the style sheet matches and polishes the buttons again.
 * The tile list also keeps its scroll position on tile edges: a resize of the viewport recomputes
 * the padding at the end, and a changed selection scrolls into view on a later turn of the event
 * loop.
 */
#include "lib/desktop/pages/kit/kit_tabs.h"

#include "lib/desktop/pages/kit/bare_layout.h"

#include <QEvent>
#include <QFrame>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace kit {

// ---- TabRow

TabRow::TabRow(const QStringList &labels, int height, QWidget *parent) : QWidget(parent)
{
    auto *layout = kit::bare<QHBoxLayout>(this, 8);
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

// An index outside the row clears every highlight but is still what selected() returns. The style
// evaluates property selectors on polishing, so without the unpolish and polish pair the old look
// would remain.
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
    auto *layout = kit::bare<QVBoxLayout>(this, 8);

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
    // Takes up the spare height when the tiles are shorter than the view, so they stay together at
    // the top.
    tileLayout->addStretch(1);
    auto *tileScroll = new QScrollArea(this);
    m_tileScroll = tileScroll;
    tileScroll->setObjectName(QStringLiteral("tileScroll"));
    tileScroll->setFocusPolicy(Qt::NoFocus);
    tileScroll->setWidgetResizable(true);
    tileScroll->setFrameShape(QFrame::NoFrame);
    tileScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tileScroll->setWidget(tiles);
    // The viewport is watched rather than this widget because its height is what alignEnd measures
    // against.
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
    // The minimum must not exceed the maximum: a limit of 200 gives a minimum of 84, a limit of 60
    // gives 60.
    descriptionScroll->setMinimumHeight(std::min(descriptionMaxHeight, 84));
    descriptionScroll->setWidget(m_description);
    layout->addWidget(descriptionScroll);
}

void TileList::setSelected(int index)
{
    // Compared before m_selected is overwritten. Setting the same index again refreshes the look
    // but leaves the user's scroll position alone.
    const bool moved = index != m_selected;
    m_selected = index;
    for (int i = 0; i < m_tiles.size(); ++i) {
        m_tiles[i]->setProperty("selected", i == index);
        m_tiles[i]->style()->unpolish(m_tiles[i]);
        m_tiles[i]->style()->polish(m_tiles[i]);
    }
    // value() yields an empty string for an index without a description, so clearing the selection
    // also clears the text.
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

// Takes the first tile's height for all of them. With 10 tiles at a pitch of 40 and a view of 300,
// the overflow is 400 - 6 - 300 = 94, which is 14 past a tile's top; padding of 26 makes the last
// scroll position 120, the top of the fourth tile.
void TileList::alignEnd()
{
    if (m_tiles.isEmpty())
        return;
    const int spacing = m_tileLayout->spacing();
    const int pitch = m_tiles.first()->sizeHint().height() + spacing;
    const int overflow = int(m_tiles.size()) * pitch - spacing - m_tileScroll->viewport()->height();
    QMargins margins = m_tileLayout->contentsMargins();
    // The outer remainder turns a full pitch into 0 when the overflow is already a whole number of
    // tiles, which would otherwise add an empty row.
    margins.setBottom(overflow > 0 ? (pitch - overflow % pitch) % pitch : 0);
    m_tileLayout->setContentsMargins(margins);
}

// Needs a valid index, which setSelected checks before scheduling, and geometry that is already
// laid out. A tile wholly in view leaves the bar untouched.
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
        // With tiles 34 high at a pitch of 40 and a view of 300, tile 9 ends at 393: the loop
        // walks back to tile 3 at 120, as 273 fits, and stops at tile 2, as 313 does not. A target
        // taller than the view keeps its own top.
        for (int i = index - 1; i >= 0 && target.bottom() - m_tiles[i]->y() < view; --i)
            top = m_tiles[i]->y();
    } else {
        return;
    }
    bar->setValue(top);
}

} // namespace kit
