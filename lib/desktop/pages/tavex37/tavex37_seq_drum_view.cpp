/*
 * Shows one step page of the drum tracks and edits it through the sequencer host. refresh copies
 * the preset into the drop-downs, the note name and the grid; picks and taps go the other way,
 * fetching the current preset and handing one of its bytes to _editUsr. The view keeps no pattern,
 * track or page of its own and asks the host for them each time.
 */
#include "lib/desktop/pages/tavex37/tavex37_seq_drum_view.h"

#include "lib/core/midi/midi_names.h"
#include "lib/desktop/pages/kit/bare_layout.h"
#include "lib/desktop/pages/kit/form_rows.h"
#include "lib/desktop/pages/kit/kit_widgets.h"
#include "lib/desktop/pages/tavex37/tavex37_seq_cells.h"
#include "lib/desktop/pages/tavex37/tavex37_seq_grid.h"
#include "lib/desktop/pages/tavex37/tavex37_seq_host.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

Tavex37SeqDrumView::Tavex37SeqDrumView(Tavex37SeqHost *sequencer)
    : m_seq(sequencer), m_note(new kit::Dropdown(kit::numberOptions(0, 127), true)), m_noteName(new QLabel),
      m_channel(new kit::Dropdown(kit::numberOptions(0, 15, 1, QStringLiteral("Ch ")), true)),
      m_grid(new Tavex37SeqGrid(tavex37seq::kStepsPerPage, 0))
{
    auto *column = kit::bare<QVBoxLayout>(this, 8);

    m_note->setObjectName(QStringLiteral("drumNote"));
    m_noteName->setObjectName(QStringLiteral("drumNoteName"));
    m_noteName->setMinimumWidth(60);
    m_channel->setObjectName(QStringLiteral("drumChannel"));
    auto *track = new QHBoxLayout;
    track->setSpacing(18);
    auto *note = Tavex37SeqHost::_seqCell(QStringLiteral("Note"), m_note, 40);
    // Appended to the row that _seqCell made, so the name follows the drop-down.
    note->layout()->addWidget(m_noteName);
    track->addWidget(note);
    track->addWidget(Tavex37SeqHost::_seqCell(QStringLiteral("Channel"), m_channel));
    track->addStretch(1);
    column->addLayout(track);

    QStringList labels;
    for (int t = 0; t < Tavex37Usr::kDrumTracks; ++t)
        labels << QStringLiteral("Pad %1").arg(t + 1);
    m_grid->setObjectName(QStringLiteral("drumGrid"));
    // Label taps are reported here because they choose the track whose note and channel the
    // drop-downs edit.
    m_grid->setRows(Tavex37Usr::kDrumTracks, labels, true);
    m_grid->setCellsTappable(true);
    // The grid takes the rest of the overlay.
    column->addWidget(m_grid, 1);

    connect(m_note, &kit::Dropdown::picked, this, [this](int v) {
        // Preset and track are looked up at the moment of the pick, so the edit goes to whatever
        // is current then, not to what was current at construction.
        Tavex37Usr &preset = m_seq->patternPreset();
        m_seq->_editUsr(preset, preset.drums[std::size_t(m_seq->_drumTrack())].note, v);
    });
    connect(m_channel, &kit::Dropdown::picked, this, [this](int v) {
        Tavex37Usr &preset = m_seq->patternPreset();
        m_seq->_editUsr(preset, preset.drums[std::size_t(m_seq->_drumTrack())].channel, v);
    });
    // Only tells the host; the highlighted row changes when refresh reads the track back.
    connect(m_grid, &Tavex37SeqGrid::rowTapped, this, [this](int t) { m_seq->_setDrumTrack(t); });
    connect(m_grid, &Tavex37SeqGrid::cellTapped, this, [this](int row, int shownColumn) {
        Tavex37Usr &preset = m_seq->patternPreset();
        // Column 3 on step page 1 is step 1 * 16 + 3 = 19.
        const int step = m_seq->stepPage() * tavex37seq::kStepsPerPage + shownColumn;
        // Has to be a reference into the preset: _editUsr takes the byte to change together with
        // the preset that holds it.
        AddrUnsigned8Data &cell = preset.drums[std::size_t(row)].steps[std::size_t(step)];
        m_seq->_editUsr(preset, cell, tavex37seq::drumTap(cell.data));
    });
}

void Tavex37SeqDrumView::refresh(const Tavex37Usr &preset)
{
    const int t = m_seq->_drumTrack();
    const Tavex37SeqDrum &track = preset.drums[std::size_t(t)];
    // The clamp serves the display alone: preset is const here, and the name below is looked up
    // from the stored byte.
    m_note->setShownValue(kit::clampShown(track.note.data, 0, 127));
    m_noteName->setText(midinames::noteName(track.note.data));
    m_channel->setShownValue(kit::clampShown(track.channel.data, 0, 15));

    const int first = m_seq->stepPage() * tavex37seq::kStepsPerPage;
    std::vector<tavex37seq::CellLook> looks;
    looks.reserve(std::size_t(Tavex37Usr::kDrumTracks * tavex37seq::kStepsPerPage));
    // Filled track by track, the order in which the grid indexes its looks: track 2, column 5
    // lands at 2 * 16 + 5 = 37.
    for (const Tavex37SeqDrum &row : preset.drums) {
        for (int c = 0; c < tavex37seq::kStepsPerPage; ++c)
            looks.push_back(tavex37seq::drumLook(row.steps[std::size_t(first + c)].data));
    }
    m_grid->setSelected(t);
    m_grid->setFirstStep(first);
    m_grid->setLooks(std::move(looks));
}
