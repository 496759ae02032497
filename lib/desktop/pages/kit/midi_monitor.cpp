/*
 * Shows received MIDI as a scrolling, coloured log that holds a bounded number of lines. Each
 * piece is classified into entries, which wait in a pending batch until a single-shot timer
 * flushes them into the list model. The flush then picks the page of the stack, waiting text or
 * list, by whether the model has rows, and scrolls to the newest line. The band kept free below
 * the lines is a viewport margin, so it changes neither the model nor the list's own geometry.
 */
#include "lib/desktop/pages/kit/midi_monitor.h"

#include "lib/desktop/pages/kit/bare_layout.h"
#include "lib/desktop/pages/kit/kit_widgets.h"

#include <QBrush>
#include <QColor>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace kit {

int MidiLogModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant MidiLogModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_entries.size()))
        return {};
    const midimonitor::Entry &entry = m_entries[std::size_t(index.row())];
    if (role == Qt::DisplayRole)
        return entry.text;
    if (role == Qt::ForegroundRole)
        return QBrush(QColor::fromRgba(entry.color));
    return {};
}

// Makes room at the front before adding at the back, so the log never exceeds kMaxEntries, even
// between the two notifications. With 150 lines held and 80 new ones, keep is 120 and drop 30,
// ending at 200. With 250 new ones, incoming is 200 and keep 0: the old lines all go and the first
// 50 new ones are skipped.
void MidiLogModel::append(const std::vector<midimonitor::Entry> &entries)
{
    if (entries.empty())
        return;
    const std::size_t incoming = std::min<std::size_t>(entries.size(), kMaxEntries);
    const std::size_t keep = std::min(m_entries.size(), kMaxEntries - incoming);
    const std::size_t drop = m_entries.size() - keep;
    if (drop > 0) {
        // Qt takes the last row inclusively, and the calls must bracket the change to the deque
        // for the view to stay in step.
        beginRemoveRows({}, 0, int(drop) - 1);
        m_entries.erase(m_entries.begin(), m_entries.begin() + std::ptrdiff_t(drop));
        endRemoveRows();
    }
    const int first = int(m_entries.size());
    beginInsertRows({}, first, first + int(incoming) - 1);
    m_entries.insert(m_entries.end(), entries.end() - std::ptrdiff_t(incoming), entries.end());
    endInsertRows();
}

void MidiLogModel::clear()
{
    beginResetModel();
    m_entries.clear();
    endResetModel();
}

// The log's list, whose lines can be kept above a band at its bottom.
class MonitorList : public QListView
{
public:
    using QListView::QListView;
    void reserveBottom(int pixels) { setViewportMargins(0, 0, 0, pixels); }
};

MidiMonitor::MidiMonitor(Options options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options)), m_model(new MidiLogModel(this))
{
    setObjectName(QStringLiteral("midiMonitor"));
    auto *layout = kit::bare<QVBoxLayout>(this, m_options.headerGap);
    auto *header = new QHBoxLayout;
    auto *title = new QLabel(m_options.title, this);
    title->setObjectName(QStringLiteral("monitorTitle"));
    header->addWidget(title, 1);
    m_clear = button(m_options.clearText, QStringLiteral("outlined"), this);
    m_clear->setObjectName(QStringLiteral("monitorClear"));
    m_clear->setFixedSize(m_options.clearWidth, m_options.clearHeight);
    // Exactly the given height (the style's own least height, with its padding, would outgrow the header and
    // lay the box over the button's bottom); the height holds the 1-pixel border.
    m_clear->setStyleSheet(QStringLiteral("QPushButton { padding: 0 12px; min-height: %1px; max-height: %1px; }")
                               .arg(std::max(0, m_options.clearHeight - 2)));
    header->addWidget(m_clear);
    layout->addLayout(header);

    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("monitorBox"));
    auto *waiting = new QLabel(m_options.emptyText, m_stack);
    waiting->setObjectName(QStringLiteral("monitorWaiting"));
    waiting->setAlignment(Qt::AlignCenter);
    m_stack->addWidget(waiting);
    m_list = new MonitorList(m_stack);
    m_list->setObjectName(QStringLiteral("monitorList"));
    m_list->setModel(m_model);
    // Lets the view measure one line for all, which holds because each has the same font.
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setFocusPolicy(Qt::NoFocus);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSize(11);
    m_list->setFont(mono);
    m_stack->addWidget(m_list);
    if (m_options.background.isValid()) {
        // HexArgb keeps the alpha, which the default name format leaves out.
        const QString colour = m_options.background.name(QColor::HexArgb);
        m_stack->setStyleSheet(QStringLiteral("QStackedWidget#monitorBox, QListView#monitorList, "
                                              "QLabel#monitorWaiting { background: %1; }")
                                   .arg(colour));
    }
    if (m_options.boxHeight > 0) {
        m_stack->setFixedHeight(m_options.boxHeight);
        layout->addWidget(m_stack);
    } else {
        layout->addWidget(m_stack, 1);
    }

    m_frame.setSingleShot(true);
    m_frame.setInterval(100); // ten batches a second look live and keep a fast stream cheap
    connect(&m_frame, &QTimer::timeout, this, &MidiMonitor::flush);
    // The pending batch goes too, or the next flush would bring back lines received before the
    // click. A timer still running then flushes an empty batch, which the model ignores.
    connect(m_clear, &QPushButton::clicked, this, [this] {
        m_pending.clear();
        m_model->clear();
        showState();
    });
    showState();
}

void MidiMonitor::onMidi(const Bytes &piece)
{
    auto entries = midimonitor::classify(piece, m_options.hide);
    if (entries.empty())
        return;
    m_pending.insert(m_pending.end(), std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()));
    // A running timer is left alone: restarting it with each piece would put off the flush for as
    // long as a stream lasts.
    if (!m_frame.isActive())
        m_frame.start();
}

void MidiMonitor::flush()
{
    m_model->append(m_pending);
    m_pending.clear();
    showState();
    m_list->scrollToBottom();
}

// Defined here because the header only declares MonitorList, so the conversion to QListView needs
// the full class.
QListView *MidiMonitor::list() const
{
    return m_list;
}

void MidiMonitor::keepClearOf(const QRect &covered)
{
    constexpr int kGap = 4;
    const QRect list(m_list->mapTo(this, QPoint()), m_list->size());
    const QRect over = covered.intersected(list);
    // QRect's bottom is its last row, hence the + 1: a list spanning 40 to 239 and covered from
    // 210 down reserves 30 + 4 = 34 pixels.
    setBottomReserve(over.isEmpty() ? 0 : list.bottom() - over.top() + 1 + kGap);
}

void MidiMonitor::setBottomReserve(int pixels)
{
    if (pixels == m_reserve)
        return;
    QScrollBar *bar = m_list->verticalScrollBar();
    // Read before the margin changes, since a shorter viewport raises the maximum; a reader who
    // has scrolled up is not moved to the end.
    const bool atNewest = bar->value() == bar->maximum();
    m_reserve = pixels;
    m_list->reserveBottom(pixels);
    if (atNewest)
        m_list->scrollToBottom();
}

void MidiMonitor::showState()
{
    // Page 0 is the waiting text and page 1 the list, in the order the constructor added them.
    m_stack->setCurrentIndex(m_model->rowCount() == 0 ? 0 : 1);
}

} // namespace kit
