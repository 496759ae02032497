/*
 * Shows the current pattern in one of three stacked states: failed, loading or the editor.
 * refresh() chooses the state from the record's loaded flag and the set of failed patterns, and
 * queues _ensureSeqPreset() for a record that is not loaded; that read ends by rebuilding the
 * page. Edits change the page's own data first, ask for a rebuild, and then send the changed cell
 * to the device. Clearing the live steps instead stores a whole block and reports the result in a
 * toast.
 */
#include "lib/desktop/pages/tavex37/tavex37_sequencer.h"

#include "lib/core/devices/tavex37/tavex37_seq_blocks.h"
#include "lib/core/usb/usb_connect.h"
#include "lib/desktop/pages/kit/bare_layout.h"
#include "lib/desktop/pages/kit/form_rows.h"
#include "lib/desktop/pages/kit/kit_widgets.h"
#include "lib/desktop/pages/tavex37/tavex37_model_host.h"
#include "lib/desktop/pages/tavex37/tavex37_seq_cells.h"
#include "lib/desktop/pages/tavex37/tavex37_seq_chips.h"
#include "lib/desktop/pages/tavex37/tavex37_seq_drum_view.h"
#include "lib/desktop/pages/tavex37/tavex37_seq_key_view.h"
#include "lib/desktop/pages/tavex37/tavex37_seq_live_view.h"
#include "lib/desktop/theme.h"
#include "lib/desktop/widgets/spinner.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

// These are indexes into m_state, so the constructor has to add its pages in this order.
enum StatePage { kFailedPage, kLoadingPage, kEditorPage };

// Each pair bounds both the drop-down's choices and the value refreshEditor() shows. A stored gate
// of 0 is shown as 20, but the stored byte stays 0 until a value is picked.
constexpr int kGateMin = 20, kGateMax = 100;
constexpr int kSwingMin = 50, kSwingMax = 75;
constexpr int kTempoMin = 30, kTempoMax = 300;
constexpr int kLastTrack = Tavex37Usr::kDrumTracks - 1;

// The position in the list is the stored time value, 0 for 1/4 up to 7 for 1/32T, so the order
// must not change.
const QStringList &timeTexts()
{
    static const QStringList texts{QStringLiteral("1/4"),  QStringLiteral("1/4T"),  QStringLiteral("1/8"),
                                   QStringLiteral("1/8T"), QStringLiteral("1/16"), QStringLiteral("1/16T"),
                                   QStringLiteral("1/32"), QStringLiteral("1/32T")};
    return texts;
}

// A compact drop-down whose picks (a re-pick included) go to onChanged.
kit::Dropdown *_miniDropdown(const QString &name, kit::Options items, QObject *context, std::function<void(int)> onChanged)
{
    auto *dropdown = new kit::Dropdown(std::move(items), true);
    dropdown->setObjectName(name);
    QObject::connect(dropdown, &kit::Dropdown::picked, context, std::move(onChanged));
    return dropdown;
}

QStringList stepPageLabels()
{
    QStringList labels;
    for (int page = 0; page < tavex37seq::kStepPages; ++page)
        labels << tavex37seq::stepPageLabel(page);
    return labels;
}

} // namespace

Tavex37Sequencer::Tavex37Sequencer(Tavex37ModelHost *page, QWidget *parent)
    : QWidget(parent), m_page(page), m_files(page)
{
    setObjectName(QStringLiteral("sequencer"));
    auto *column = kit::bare<QVBoxLayout>(this);
    m_state = new QStackedWidget(this);
    m_state->addWidget(buildFailed());
    auto *loading = new QWidget;
    auto *centre = new QVBoxLayout(loading);
    centre->addWidget(new Spinner(40, loading), 0, Qt::AlignCenter);
    m_state->addWidget(loading);
    m_state->addWidget(buildEditor());
    column->addWidget(m_state);
}

// ---- building

kit::Dropdown *Tavex37Sequencer::patternChooser()
{
    // Makes a new drop-down at each call, because the failed page and the editor each need their
    // own: a widget has only one parent.
    return _miniDropdown(QStringLiteral("seqPattern"), kit::numberOptions(0, Tavex37Seq::kPatterns - 1, 1), this,
                         [this](int v) { _pickPattern(v); });
}

QWidget *Tavex37Sequencer::buildFailed()
{
    auto *failed = new QWidget;
    auto *column = kit::bare<QVBoxLayout>(failed, 10);
    auto *text = new QLabel(QString::fromUtf8(kFailedText), failed);
    text->setObjectName(QString::fromLatin1(theme::kErrorText));
    column->addWidget(text);
    // Picking the pattern again is how its read is retried.
    m_failedPattern = patternChooser();
    column->addWidget(_seqCell(QStringLiteral("Pattern"), m_failedPattern), 0, Qt::AlignLeft);
    column->addStretch(1);
    return failed;
}

QWidget *Tavex37Sequencer::buildEditor()
{
    auto *editor = new QWidget;
    auto *column = kit::bare<QVBoxLayout>(editor, 10);

    auto *files = new QHBoxLayout;
    QPushButton *importMid = kit::button(QStringLiteral("Import .mid"), QStringLiteral("outlined"), editor);
    connect(importMid, &QPushButton::clicked, this, [this] { m_files._importMid(mode(), pattern()); });
    QPushButton *exportMid = kit::button(QStringLiteral("Export .mid"), QStringLiteral("outlined"), editor);
    connect(exportMid, &QPushButton::clicked, this, [this] { m_files._exportMid(mode(), pattern()); });
    files->addWidget(importMid);
    files->addWidget(exportMid);
    files->addStretch(1);
    column->addLayout(files);

    // The callbacks below keep this reference as long as the editor lives, so the global block
    // must remain the same object. They look up pattern() at the pick, so an edit goes to the
    // pattern current at that moment.
    Tavex37Seq &seq = m_page->glob().seq;
    auto *settings = new QHBoxLayout;
    settings->setSpacing(18);
    // The picked position is stored as the mode: 0 Drum, 1 Key, 2 Live. The pages of m_views
    // follow the same order.
    m_mode = _miniDropdown(QStringLiteral("seqMode"),
                           kit::listOptions({QStringLiteral("Drum"), QStringLiteral("Key"), QStringLiteral("Live")}),
                           this, [this, &seq](int v) { _editGlob8(seq.mode[std::size_t(pattern())], v); });
    m_pattern = patternChooser();
    m_group = _miniDropdown(QStringLiteral("seqGroup"), kit::numberOptions(0, kLastTrack, 1), this,
                            [this](int t) { _setDrumTrack(t); });
    // The whole cell is kept, not just the drop-down, so that refreshEditor() can hide the caption
    // with it outside drum mode.
    m_groupCell = _seqCell(QStringLiteral("Group"), m_group, 40);
    m_gate = _miniDropdown(QStringLiteral("seqGate"), kit::numberOptions(kGateMin, kGateMax), this,
                           [this, &seq](int v) { _editGlob8(seq.gate[std::size_t(pattern())], v); });
    m_swing = _miniDropdown(QStringLiteral("seqSwing"), kit::numberOptions(kSwingMin, kSwingMax), this,
                            [this, &seq](int v) { _editGlob8(seq.swing[std::size_t(pattern())], v); });
    settings->addWidget(_seqCell(QStringLiteral("Mode"), m_mode, 40));
    settings->addWidget(_seqCell(QStringLiteral("Pattern"), m_pattern));
    settings->addWidget(m_groupCell);
    settings->addWidget(_seqCell(QStringLiteral("Gate"), m_gate, 34));
    settings->addWidget(_seqCell(QStringLiteral("Swing"), m_swing, 42));
    settings->addStretch(1);
    column->addLayout(settings);

    auto *timing = new QHBoxLayout;
    timing->setSpacing(18);
    m_stepPages = new Tavex37SeqChips(stepPageLabels(), 70, editor);
    m_stepPages->setObjectName(QStringLiteral("stepPages"));
    connect(m_stepPages, &Tavex37SeqChips::tapped, this, &Tavex37Sequencer::_setStepPage);
    m_time = _miniDropdown(QStringLiteral("seqTime"), kit::listOptions(timeTexts()), this,
                           [this, &seq](int v) { _editGlob8(seq.time[std::size_t(pattern())], v); });
    // Tempo has its own setter because its cell is 16 bits wide: 300 does not fit in a byte.
    m_tempo = _miniDropdown(QStringLiteral("seqTempo"), kit::numberOptions(kTempoMin, kTempoMax), this,
                            [this](int v) { _setTempo(v); });
    timing->addWidget(m_stepPages, 0, Qt::AlignTop);
    timing->addWidget(_seqCell(QStringLiteral("Time"), m_time, 34), 0, Qt::AlignTop);
    timing->addWidget(_seqCell(QStringLiteral("Tempo"), m_tempo, 42), 0, Qt::AlignTop);
    timing->addStretch(1);
    column->addLayout(timing);

    m_views = new kit::PageStack;
    m_drum = new Tavex37SeqDrumView(this);
    m_key = new Tavex37SeqKeyView(this);
    m_live = new Tavex37SeqLiveView(this);
    // showPage() is given the mode itself, so these three must be added in mode order.
    m_views->addWidget(m_drum);
    m_views->addWidget(m_key);
    m_views->addWidget(m_live);
    column->addWidget(kit::FormRows::scrolling(m_views), 1);
    return editor;
}

// ---- state

int Tavex37Sequencer::pattern() const
{
    return m_page->glob().patternIndex();
}

// The record may not have been read yet; refresh() checks its loaded flag before showing the
// editor.
Tavex37Usr &Tavex37Sequencer::patternPreset()
{
    return m_page->usr().presets[std::size_t(pattern())];
}

// A byte beyond the last mode is taken as the last one, so a stored 9 gives 2, Live. This keeps
// the result usable as a page index.
int Tavex37Sequencer::mode() const
{
    return kit::clampShown(m_page->glob().seq.mode[std::size_t(pattern())].data, 0, tavex37seq::kModes - 1);
}

int Tavex37Sequencer::_drumTrack() const
{
    // One track selection serves all patterns, so there is no lookup by pattern here.
    return kit::clampShown(m_page->glob().drumTrack.data, 0, kLastTrack);
}

// ---- showing

void Tavex37Sequencer::refresh()
{
    const int p = pattern();
    // A preset read by any path (a preset change, the poll, an import) is no longer a failed pattern.
    std::erase_if(m_presetsFailed, [this](int q) { return m_page->usr().presets[std::size_t(q)].loaded; });
    // This comes before the loading test because _ensureSeqPreset() refuses a failed pattern: the
    // spinner would otherwise stay up with no read running.
    if (m_presetsFailed.contains(p)) {
        m_failedPattern->setShownValue(p);
        m_state->setCurrentIndex(kFailedPage);
        return;
    }
    if (!patternPreset().loaded) {
        m_state->setCurrentIndex(kLoadingPage);
        // The read starts from the event loop, not inside refresh(), as it can itself lead to a
        // rebuild. Several refreshes may queue it more than once; the checks in _ensureSeqPreset()
        // let one through. With this widget as context, the call is dropped if the widget is gone.
        QTimer::singleShot(0, this, [this, p] { _ensureSeqPreset(p); });
        return;
    }
    m_state->setCurrentIndex(kEditorPage);
    refreshEditor();
}

void Tavex37Sequencer::refreshEditor()
{
    const Tavex37Seq &seq = m_page->glob().seq;
    const auto p = std::size_t(pattern());
    const int m = mode();
    m_mode->setShownValue(m);
    m_pattern->setShownValue(int(p));
    m_groupCell->setVisible(m == tavex37seq::kDrumMode);
    m_group->setShownValue(_drumTrack());
    m_gate->setShownValue(kit::clampShown(seq.gate[p].data, kGateMin, kGateMax));
    m_swing->setShownValue(kit::clampShown(seq.swing[p].data, kSwingMin, kSwingMax));
    m_time->setShownValue(kit::clampShown(seq.time[p].data, 0, int(timeTexts().size()) - 1));
    m_tempo->setShownValue(kit::clampShown(seq.tempo[p].data, kTempoMin, kTempoMax));

    Tavex37Usr &preset = patternPreset();
    // The live view shows its steps all at once and needs no step pages. The dots are still
    // computed in live mode, with the drum test, but stay hidden with the chips.
    m_stepPages->setVisible(m != tavex37seq::kLiveMode);
    m_stepPages->setSelected(m_stepPage);
    std::vector<bool> dots;
    for (int page = 0; page < tavex37seq::kStepPages; ++page)
        dots.push_back(m == tavex37seq::kKeyMode ? tavex37seq::_keyStepPageHasData(preset, page)
                                                 : tavex37seq::_drumPageHasData(preset, page));
    m_stepPages->setDots(dots);

    m_views->showPage(m);
    // Only the view on show is refreshed; the other two keep what they last displayed until their
    // mode is chosen.
    if (m == tavex37seq::kDrumMode)
        m_drum->refresh(preset);
    else if (m == tavex37seq::kKeyMode)
        m_key->refresh(preset);
    else
        m_live->refresh(preset);
}

// ---- the pattern's record

QCoro::Task<void> Tavex37Sequencer::_ensureSeqPreset(int p)
{
    if (p < 0 || p >= Tavex37UsrData::kPresets)
        co_return;
    // A failed pattern is not retried here, or each refresh would start another read. Whoever
    // wants a retry must first take p out of m_presetsFailed, as _pickPattern() does.
    if (m_page->usr().presets[std::size_t(p)].loaded || m_presetsLoading.contains(p) || m_presetsFailed.contains(p))
        co_return;
    // The widget can be destroyed while the read is awaited, so no member may be touched
    // afterwards until this pointer has been checked.
    QPointer<Tavex37Sequencer> self(this);
    m_presetsLoading.insert(p);
    bool read = false;
    try {
        read = co_await m_page->_loadPreset(p);
    } catch (const std::exception &e) {
        // Ends as a failed read that picking the pattern again retries.
        qDebug().noquote() << "pattern read failed:" << e.what();
    }
    if (!self)
        co_return;
    m_presetsLoading.erase(p);
    // Another path may have loaded the record during the wait; then the pattern does not count as
    // failed even though this read did.
    if (!read && !m_page->usr().presets[std::size_t(p)].loaded)
        m_presetsFailed.insert(p);
    // Needed after success and failure alike, to replace the spinner with the editor or the error
    // text.
    m_page->rebuild();
}

// ---- edits

void Tavex37Sequencer::_pickPattern(int v)
{
    // The failed mark is removed before the rebuild, so a re-picked pattern leaves the failed page
    // at once. The direct read at the end marks v as loading straight away, and a read queued by
    // refresh() then finds it under way or done and returns.
    AddrUnsigned8Data &cell = m_page->glob().seq.pattern;
    cell.data = v;
    m_presetsFailed.erase(v);
    m_page->rebuild();
    m_page->_wGlob8(cell);
    _ensureSeqPreset(v);
}

// The cell must be the one inside the page's global block, as it is changed in place and then
// sent. The value is not checked here: the drop-downs offer only values in range.
void Tavex37Sequencer::_editGlob8(AddrUnsigned8Data &cell, int value)
{
    cell.data = value;
    m_page->rebuild();
    m_page->_wGlob8(cell);
}

void Tavex37Sequencer::_setTempo(int value)
{
    AddrUnsigned16Data &cell = m_page->glob().seq.tempo[std::size_t(pattern())];
    cell.data = value;
    m_page->rebuild();
    m_page->_wGlob16(cell);
}

void Tavex37Sequencer::_setDrumTrack(int t)
{
    AddrUnsigned8Data &cell = m_page->glob().drumTrack;
    cell.data = t;
    m_page->rebuild();
    // While the page is loading, the selection changes on screen but is not sent to the device.
    if (!m_page->isLoading())
        m_page->_wGlob8(cell);
}

void Tavex37Sequencer::_setStepPage(int page)
{
    // Only the view changes, so nothing is written to the device.
    m_stepPage = std::clamp(page, 0, tavex37seq::kStepPages - 1);
    m_page->rebuild();
}

void Tavex37Sequencer::_setKeyNotePage(int range)
{
    m_keyNotePage = std::clamp(range, 0, int(tavex37seq::kKeyRanges.size()) - 1);
    m_page->rebuild();
}

// The cell must belong to the given record, since both are passed on to the write.
void Tavex37Sequencer::_editUsr(Tavex37Usr &preset, AddrUnsigned8Data &cell, std::int64_t value)
{
    cell.data = value;
    m_page->rebuild();
    m_page->_wUsr8(preset, cell);
}

// Empties the live steps in memory first, so the screen shows the result at once, then stores the
// block built from the emptied record. The index p is not checked and must be valid; the live view
// passes pattern(), which is clamped.
QCoro::Task<void> Tavex37Sequencer::_clearLive(int p)
{
    using Stored = Tavex37PatternFiles::Stored;
    QPointer<Tavex37ModelHost> page(m_page);
    Tavex37Usr &preset = m_page->usr().presets[std::size_t(p)];
    // A record that was never read holds nothing worth storing, so the device is left alone.
    if (!preset.loaded)
        co_return;
    tavex37seq::clearLive(preset);
    m_page->rebuild();
    const Stored stored = co_await Tavex37PatternFiles::storeBlock(m_page, p, tavex37seq::_liveBlock(preset));
    // The page may have closed during the store, and everything below uses it.
    if (!Tavex37ModelHost::stillOpen(page))
        co_return;
    if (stored == Stored::WriteFailedUnread)
        m_presetsFailed.insert(p); // read again when the pattern is picked again
    m_page->rebuild();
    // Only a committed store counts as success. A failed commit gets its own message, apart from
    // the other failures.
    if (stored == Stored::Committed)
        m_page->_toast(QStringLiteral("Live buffer cleared"));
    else
        m_page->_toast(stored == Stored::CommitFailed ? QStringLiteral("Clear not saved to the device")
                                                      : QStringLiteral("Clear failed"),
                       kit::Toast::Kind::Failure);
}
