#pragma once

#include "lib/desktop/pages/tavex37/tavex37_pattern_files.h"
#include "lib/desktop/pages/tavex37/tavex37_seq_host.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <set>

class QStackedWidget;
class Tavex37ModelHost;
class Tavex37SeqChips;
class Tavex37SeqDrumView;
class Tavex37SeqKeyView;
class Tavex37SeqLiveView;

namespace kit {
class Dropdown;
class PageStack;
} // namespace kit

// The step sequencer shown in the overlay. Pattern p is the sequencer data of preset record p, read from the
// device when the pattern is first shown; the pattern's settings live in the global block.
class Tavex37Sequencer : public QWidget, public Tavex37SeqHost
{
    Q_OBJECT

public:
    static constexpr auto kFailedText = "Failed to read this pattern’s data.";

    Tavex37Sequencer(Tavex37ModelHost *page, QWidget *parent);

    // Shows the current pattern (or its progress indicator, or its failure) and starts its read if needed.
    void refresh();

    Tavex37ModelHost *page() const { return m_page; }
    // The current pattern: the pattern byte clamped to 0..7, and its preset record.
    int pattern() const override;
    Tavex37Usr &patternPreset() override;
    // The pattern's mode clamped to 0..2.
    int mode() const;
    int _drumTrack() const override;
    int stepPage() const override { return m_stepPage; }
    int keyNotePage() const override { return m_keyNotePage; }
    const std::set<int> &presetsLoading() const { return m_presetsLoading; }
    const std::set<int> &presetsFailed() const { return m_presetsFailed; }

    // Reads preset p unless it is loaded, being read or failed.
    QCoro::Task<void> _ensureSeqPreset(int p);
    void _setDrumTrack(int t) override;
    void _setStepPage(int page);
    void _setKeyNotePage(int range) override;
    void _editUsr(Tavex37Usr &preset, AddrUnsigned8Data &cell, std::int64_t value) override;
    QCoro::Task<void> _clearLive(int p) override;

private:
    QWidget *buildFailed();
    QWidget *buildEditor();
    kit::Dropdown *patternChooser();
    void refreshEditor();
    void _pickPattern(int v);
    void _editGlob8(AddrUnsigned8Data &cell, int value);
    void _setTempo(int value);

    Tavex37ModelHost *m_page;
    Tavex37PatternFiles m_files;
    // Survive switching patterns and modes; the device never sees them.
    int m_keyNotePage = 0;
    int m_stepPage = 0;
    std::set<int> m_presetsLoading;
    std::set<int> m_presetsFailed;

    QStackedWidget *m_state = nullptr;
    kit::Dropdown *m_failedPattern = nullptr;
    kit::Dropdown *m_mode = nullptr;
    kit::Dropdown *m_pattern = nullptr;
    QWidget *m_groupCell = nullptr;
    kit::Dropdown *m_group = nullptr;
    kit::Dropdown *m_gate = nullptr;
    kit::Dropdown *m_swing = nullptr;
    Tavex37SeqChips *m_stepPages = nullptr;
    kit::Dropdown *m_time = nullptr;
    kit::Dropdown *m_tempo = nullptr;
    kit::PageStack *m_views = nullptr;
    Tavex37SeqDrumView *m_drum = nullptr;
    Tavex37SeqKeyView *m_key = nullptr;
    Tavex37SeqLiveView *m_live = nullptr;
};
