/*
 * Draws the live steps of one preset record as a grid of lit and dark cells, with a count below.
 * The constructor builds the widgets once, and refresh() recomputes the looks and the count from
 * the record it is given, so the view keeps no copy of the steps. Clearing goes through the host,
 * which changes the record and stores it.
 */
#include "lib/desktop/pages/tavex37/tavex37_seq_live_view.h"

#include "lib/desktop/pages/kit/bare_layout.h"
#include "lib/desktop/pages/kit/kit_widgets.h"
#include "lib/desktop/pages/tavex37/tavex37_seq_cells.h"
#include "lib/desktop/pages/tavex37/tavex37_seq_grid.h"
#include "lib/desktop/pages/tavex37/tavex37_seq_host.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int kRowHeight = 24;     // the least: the rows share the overlay's height beyond it
constexpr int kTallestRow = 64;

} // namespace

Tavex37SeqLiveView::Tavex37SeqLiveView(Tavex37SeqHost *sequencer)
    : m_seq(sequencer), m_grid(new Tavex37SeqGrid(kColumns, 0, kRowHeight)), m_count(new QLabel)
{
    // refresh() makes one cell look per live step, so the grid must have exactly as many cells: 8
    // rows of 32 are 256.
    static_assert(kRows * kColumns == Tavex37Usr::kLiveSteps);
    auto *column = kit::bare<QVBoxLayout>(this, 8);
    column->addWidget(kit::sectionLabel(QStringLiteral("LIVE BUFFER (read-only)")));
    QLabel *hint = kit::dimHint(QStringLiteral("Live patterns are filled by MIDI import or recorded on the device. "
                                               "Each lit cell is a step holding notes."));
    hint->setAlignment(Qt::AlignLeft);
    column->addWidget(hint);

    m_grid->setObjectName(QStringLiteral("liveGrid"));
    m_grid->setRows(kRows);
    m_grid->setRowHeightLimit(kTallestRow);
    // The grid spans the overlay like the step grids, and scrolls sideways when the overlay is narrower than
    // its least width.
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("panelScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(m_grid);
    // With the vertical bar off, rows pushed out of sight could not be reached, so the least
    // height leaves room for the sideways bar under the grid.
    scroll->setMinimumHeight(m_grid->minimumSizeHint().height() + scroll->horizontalScrollBar()->sizeHint().height());
    column->addWidget(scroll, 1);

    auto *status = new QHBoxLayout;
    m_count->setObjectName(QStringLiteral("liveCount"));
    status->addWidget(m_count);
    QPushButton *clear = kit::button(QStringLiteral("Clear"), QStringLiteral("danger"), this);
    // The pattern is asked for at the click, since another one may have been picked after the view
    // was built.
    connect(clear, &QPushButton::clicked, this, [this] { m_seq->_clearLive(m_seq->pattern()); });
    status->addWidget(clear);
    status->addStretch(1);
    column->addLayout(status);
}

void Tavex37SeqLiveView::refresh(const Tavex37Usr &preset)
{
    std::vector<tavex37seq::CellLook> looks;
    looks.reserve(preset.liveSteps.size());
    for (const Tavex37SeqLive &step : preset.liveSteps)
        looks.push_back(tavex37seq::liveStepHasNotes(step) ? tavex37seq::CellLook::On : tavex37seq::CellLook::Off);
    // The looks are in step order and replace the whole grid.
    m_grid->setLooks(std::move(looks));
    m_count->setText(QStringLiteral("%1 / 256 steps used").arg(tavex37seq::liveStepsUsed(preset)));
}
