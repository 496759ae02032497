/*
 * Shows one note range of the key pattern on one step page and edits it by taps. refresh fills the
 * chips, their dots, the row labels and the looks from the preset; a tap turns row and column back
 * into slot and step and hands that byte to _editUsr. Both directions go through shownRange and
 * slotOfRow, so the cell changed is the cell drawn. The host holds the range and the step page.
 */
#include "lib/desktop/pages/tavex37/tavex37_seq_key_view.h"

#include "lib/desktop/pages/kit/bare_layout.h"
#include "lib/desktop/pages/tavex37/tavex37_seq_cells.h"
#include "lib/desktop/pages/tavex37/tavex37_seq_chips.h"
#include "lib/desktop/pages/tavex37/tavex37_seq_grid.h"
#include "lib/desktop/pages/tavex37/tavex37_seq_host.h"

#include <QLabel>
#include <QVBoxLayout>

using tavex37seq::kKeyRanges;

namespace {

QStringList rangeLabels()
{
    QStringList labels;
    for (const auto &range : kKeyRanges)
        labels << tavex37seq::keyRangeLabel(range);
    return labels;
}

// The range the grid shows and the slot of one of its rows (the highest slot on top).
const tavex37seq::KeyRange &shownRange(const Tavex37SeqHost *seq)
{
    // keyNotePage() must be a valid index of kKeyRanges, 0 to 4, as operator[] does not check it.
    return kKeyRanges[std::size_t(seq->keyNotePage())];
}

int slotOfRow(const tavex37seq::KeyRange &range, int row)
{
    // In the range 25 to 50, row 0 is slot 49 and row 24 is slot 25.
    return range.end - 1 - row;
}

} // namespace

Tavex37SeqKeyView::Tavex37SeqKeyView(Tavex37SeqHost *sequencer)
    : m_seq(sequencer), m_ranges(new Tavex37SeqChips(rangeLabels(), 130)),
      m_grid(new Tavex37SeqGrid(tavex37seq::kStepsPerPage, 0))
{
    auto *column = kit::bare<QVBoxLayout>(this, 8);
    m_ranges->setObjectName(QStringLiteral("keyRanges"));
    column->addWidget(Tavex37SeqHost::_seqCell(QStringLiteral("Notes"), m_ranges, 40));
    m_grid->setObjectName(QStringLiteral("keyGrid"));
    m_grid->setCellsTappable(true);
    // The grid takes the rest of the overlay.
    column->addWidget(m_grid, 1);

    // The chip is not highlighted here; that follows when refresh reads the range back from the
    // host.
    connect(m_ranges, &Tavex37SeqChips::tapped, this, [this](int range) { m_seq->_setKeyNotePage(range); });
    connect(m_grid, &Tavex37SeqGrid::cellTapped, this, [this](int row, int shownColumn) {
        Tavex37Usr &preset = m_seq->patternPreset();
        const int step = m_seq->stepPage() * tavex37seq::kStepsPerPage + shownColumn;
        const int slot = slotOfRow(shownRange(m_seq), row);
        AddrUnsigned8Data &cell = preset.keySteps[std::size_t(step)].noteSlots[std::size_t(slot)];
        m_seq->_editUsr(preset, cell, tavex37seq::keyTap(cell.data));
    });
}

void Tavex37SeqKeyView::refresh(const Tavex37Usr &preset)
{
    const auto &range = shownRange(m_seq);
    m_ranges->setSelected(m_seq->keyNotePage());
    std::vector<bool> dots;
    // The dots cover the whole pattern, so a range is lit even when its notes lie on another step
    // page.
    for (const auto &r : kKeyRanges)
        dots.push_back(tavex37seq::keyRangeHasData(preset, r));
    m_ranges->setDots(dots);

    const int rows = range.end - range.start;
    const int first = m_seq->stepPage() * tavex37seq::kStepsPerPage;
    QStringList labels;
    std::vector<tavex37seq::CellLook> looks;
    looks.reserve(std::size_t(rows * tavex37seq::kStepsPerPage));
    for (int row = 0; row < rows; ++row) {
        const int slot = slotOfRow(range, row);
        labels << tavex37seq::_keyNoteName(slot + Tavex37SeqKey::kLowestNote);
        // The preset stores slots within steps while the grid wants whole rows, so the slot stays
        // fixed here and the step runs.
        for (int c = 0; c < tavex37seq::kStepsPerPage; ++c)
            looks.push_back(tavex37seq::keyLook(preset.keySteps[std::size_t(first + c)].noteSlots[std::size_t(slot)].data));
    }
    // Set on each refresh because labels, and possibly the row count, change with the range. The
    // defaults leave the labels untappable and no row highlighted.
    m_grid->setRows(rows, labels);
    m_grid->setFirstStep(first);
    m_grid->setLooks(std::move(looks));
}
