/*
 * Keeps the model of the keyboard's memory and the state of the view, and moves data between the
 * device and the dashboard. Loading reads the global block and then the preset it names; later
 * polls bring the global block again, and a preset chosen on the keyboard waits in m_polledGlob
 * until its record has been read. User actions change the model or the view state, write to the
 * device where needed and call rebuild(), after which the dashboard fetches a new dashboardView().
 * A coroutine that uses members after a wait holds a QPointer and tests stillOpen() first, because
 * the page may have closed meanwhile.
 */
#include "lib/desktop/pages/tavex37/tavex37_desktop_page.h"

#include "lib/core/devices/tavex37/tavex37_step_edits.h"
#include "lib/core/usb/midi_transport.h"
#include "lib/core/usb/usb_connect.h"
#include "lib/desktop/desktop_filter_device.h"
#include "lib/desktop/pages/kit/color_picker.h"
#include "lib/desktop/pages/kit/device_reads.h"
#include "lib/desktop/pages/kit/midi_monitor.h"
#include "lib/desktop/pages/kit/preset_files.h"
#include "lib/desktop/pages/tavex37/tavex37_dashboard.h"
#include "lib/desktop/widgets/pad_calibration.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::uint8_t kGlobRegion = Tavex37GlobData::kRegion;
constexpr std::uint8_t kUsrRegion = Tavex37UsrData::kRegion;
constexpr auto kPresetSize = std::int64_t(Tavex37UsrData::kPresetSize);

// Its failure shows the plan's "Failed to read device config".
kit::BlockRead globalRead()
{
    return kit::BlockRead{kGlobRegion, 0, std::int64_t(Tavex37GlobData::kSize)};
}

} // namespace

// Static because the constructor passes the result to its base class, at a time when this class's
// members do not exist yet.
kit::EditorPlan Tavex37DesktopPage::editorPlan()
{
    kit::EditorPlan plan;
    plan.windowSize = kWindowSize;
    // The shown preset's record after the global block that names it.
    kit::BlockRead preset{kUsrRegion, 0, kPresetSize, [](const std::vector<Bytes> &earlier) {
                              // The address is unknown when the plan is made, so the read above
                              // starts with 0 as its address and this function works out the real
                              // one. It decodes the global block into a temporary, since m_glob is
                              // filled only in _decode(). If the block names preset index 2, the
                              // read goes to presetBase(2).
                              Tavex37GlobData glob;
                              glob.setData(earlier.front());
                              return kit::BlockRead{kUsrRegion, std::uint32_t(Tavex37UsrData::presetBase(glob.presetIndex())),
                                                    kPresetSize};
                          }};
    preset.failedText = QString::fromLatin1(kPresetReadFailed);
    // The order is fixed: the preset's address comes from the first result, and _decode() takes
    // the global block as blocks[0] and the preset as blocks[1].
    plan.loadReads = {globalRead(), preset};
    // This is the only polled block, so _applyPolled() and _afterPolled() can ignore their index.
    // Preset records are read on demand instead.
    plan.pollBlocks = {kit::PollBlock{globalRead(), true, 0}};
    plan.keptWindows = {{kUsrRegion, 0, std::int64_t(Tavex37UsrData::kSize)}};
    // A poll result that differs from the bytes read before always applies.
    plan.counting = kit::EditorPlan::Counting::None;
    plan.forgetImagesAfterWrite = false;
    // The panels and editors fill the page: the monitor's box is the one place a message covers nothing.
    plan.toastArea = QStringLiteral("monitorBox");
    return plan;
}

Tavex37DesktopPage::Tavex37DesktopPage(MidiDeviceInfo device, DesktopFilterDevice entry, QWidget *parent)
    : Tavex37DashboardHost(std::move(device), std::move(entry), editorPlan(), parent), m_usr(std::make_unique<Tavex37UsrData>())
{
    setObjectName(QStringLiteral("tavex37Page"));
    // Called here and not by the base class, because virtual calls made from a base constructor
    // would not reach this class's overrides. The model has to exist by now, as loading fills it.
    start();
}

Tavex37DesktopPage::~Tavex37DesktopPage()
{
    // The device leaves its sequencer view with the editor, even while requests are still queued.
    if (!isLoading() && m_overlay == kSequencer) {
        // The same 0 that _setSeqSoft() sends when the overlay closes, but through the write meant
        // for closing. Nothing is needed with the patch overlay open, since _selectSection() sent
        // the 0 on leaving the sequencer.
        m_glob.seqView.data = 0;
        writeOnClose(kGlobRegion, std::uint32_t(m_glob.seqView.addr), m_glob.seqView.bytes());
    }
}

namespace {

constexpr ProductRow kProducts[]{
    {QLatin1StringView("TAVEX-37 PRO"), QLatin1StringView("TAVEX-37 Pro"), QLatin1StringView("tavex37.svg")},
    {QLatin1StringView("TAVEX-37 ELITE"), QLatin1StringView("TAVEX-37 Elite"), QLatin1StringView("tavex37.svg")},
    {QLatin1StringView("LUMOKEY-37 PLAY"), QLatin1StringView("LUMOKEY-37 PLAY"), QLatin1StringView("tavex37.svg")},
};
// The pad count has to agree with the grid: 2 rows of 8 columns make 16.
constexpr PadCalibrationConfig kCalibration{.name = QLatin1StringView("TAVEX37"), .padCount = 16, .rows = 2, .columns = 8,
                                            .order = pad_calibration::kInOrder, .baseAddr = 8};

} // namespace

const ModelEntry &Tavex37DesktopPage::modelEntry()
{
    static constexpr ModelEntry entry{.page = QLatin1StringView("Tavex37DesktopPage"),
                                      .products = kProducts,
                                      .make = &makeEditorPage<Tavex37DesktopPage>,
                                      .calibration = &kCalibration,
                                      .presetFiles = {QLatin1StringView("tavex37-preset"), QLatin1StringView("tavex37")}};
    return entry;
}

// ---- load and poll

void Tavex37DesktopPage::_decode(const std::vector<Bytes> &blocks)
{
    // Goes first, because the index of the preset that blocks[1] belongs to is read from it. If
    // setData() refuses the record, the counters stay as they were.
    m_glob.setData(blocks[0]);
    const int p = m_glob.presetIndex();
    if (m_usr->setData(p, blocks[1]))
        presetRead(p);
}

bool Tavex37DesktopPage::_applyReread(std::uint8_t region, std::uint32_t address, const Bytes &bytes)
{
    // Records lie one after another, so the division gives the record's index: with records of n
    // bytes, address n + 3 falls in preset 1. An address past the last record is refused below,
    // before it can index the array.
    const int p = int(address / Tavex37UsrData::kPresetSize);
    if (region != kUsrRegion || p >= Tavex37UsrData::kPresets)
        return false;
    Tavex37Usr &preset = m_usr->presets[std::size_t(p)];
    // A preset read again since holds the device's bytes already.
    if (!preset.loaded || !imagewalk::patch(preset, Tavex37UsrData::presetBase(p), address, bytes))
        return false;
    // Only part of the record was replaced, so the count of whole reads must not move.
    presetRead(p, false);
    return true;
}

// Keeps two counters per preset, so that a reader can tell a fresh record from a patched one.
// After one full read and one partial re-read the generation has risen by 2 and the reads by 1.
void Tavex37DesktopPage::presetRead(int p, bool whole)
{
    ++m_presetGenerations[std::size_t(p)];
    if (whole)
        ++m_presetReads[std::size_t(p)];
}

QCoro::Task<bool> Tavex37DesktopPage::_loadPreset(int p)
{
    const kit::ReadBack read = co_await readPreset(p);
    co_return read.complete();
}

QCoro::Task<kit::ReadBack> Tavex37DesktopPage::readPreset(int p)
{
    QPointer<Tavex37DesktopPage> self(this);
    const auto address = std::uint32_t(Tavex37UsrData::presetBase(p));
    // A malformed reply ends as a failed read: no progress indicator is left running and the poll goes on.
    const auto bytes = co_await kit::readOrNothing(_conn(), kUsrRegion, address, kPresetSize);
    // Nothing of the page may be touched past this point if it has closed; the caller gets an
    // empty result.
    if (!stillOpen(self))
        co_return kit::ReadBack::nothing();
    // The test of bytes comes first, so an empty optional is never dereferenced. A record that
    // arrived but was refused by setData() counts as failed too.
    const bool read = bytes && m_usr->setData(p, *bytes);
    m_presetReadFailed[std::size_t(p)] = !read;
    if (read)
        presetRead(p);
    kit::ReadBack readBack;
    // Refused bytes are reported as absent, so that _loadPreset() and the file actions see the
    // same failure as m_presetReadFailed.
    readBack.add(kUsrRegion, address, read ? bytes : std::nullopt);
    co_return readBack;
}

void Tavex37DesktopPage::_applyPolled(std::size_t, const Bytes &bytes)
{
    // Decoded into a temporary so that the preset numbers can be compared before m_glob changes.
    Tavex37GlobData polled;
    polled.setData(bytes);
    // A preset chosen on the keyboard is shown only once its record has been read (or its read has failed).
    if (polled.preset.data != m_glob.preset.data) {
        // Until _afterPolled() has read the new record, m_glob goes on naming the old preset, and
        // _preset() with it. Otherwise the editors would turn to a record that may not have been
        // read.
        m_polledGlob = bytes;
        return;
    }
    m_glob.setData(bytes);
}

QCoro::Task<void> Tavex37DesktopPage::_afterPolled(std::size_t)
{
    QPointer<Tavex37DesktopPage> self(this);
    if (m_polledGlob) {
        Tavex37GlobData polled;
        polled.setData(*m_polledGlob);
        // The result is ignored on purpose: the keyboard has already changed preset, so the page
        // follows even if the read failed, and the dashboard then shows the failure.
        co_await _loadPreset(polled.presetIndex());
        if (!stillOpen(self))
            co_return;
        // Takes the block and clears the member in one step, so that the next poll does not apply
        // it a second time.
        m_glob.setData(*std::exchange(m_polledGlob, std::nullopt));
        rebuild();
        co_return;
    }
    // A shown preset whose read failed before is read again.
    if (_preset().loaded)
        co_return;
    // Success and failure both end in a rebuild. After a failure, _refresh() calls
    // retryUnreadPreset(), which prepares another attempt for the next poll.
    co_await _loadPreset(m_glob.presetIndex());
    if (stillOpen(self))
        rebuild();
}

// Works by emptying the stored image of the polled block. The next bytes then differ from it, and
// a differing block is applied, which leads to _afterPolled() and its read.
void Tavex37DesktopPage::retryUnreadPreset()
{
    // Whatever left the shown preset unread (a failed read after a preset change, a failed block write and
    // read-back), the next poll applies the global block again and so reads the preset again.
    if (!isLoading() && !_preset().loaded)
        setImage(0, {});
}

void Tavex37DesktopPage::_afterLoad()
{
    keepSubscription(connect(transport(), &MidiTransport::rawMidi, this, [this](const Bytes &bytes) {
        // The subscription begins with the load, and a chunk may come when there is no dashboard
        // to show it.
        if (!isOpen() || !m_dashboard)
            return;
        // The keyboard's step reports change the patterns before the monitor sees the chunk.
        if (Tavex37StepEdits::handle(m_glob, *m_usr, bytes))
            rebuild();
        // The monitor gets the step reports as well; the isStepReport filter it was built with
        // tells them apart.
        m_dashboard->monitor()->onMidi(bytes);
    }));
}

// ---- writes

void Tavex37DesktopPage::_wGlob8(const AddrUnsigned8Data &cell)
{
    _writeCell(kGlobRegion, cell);
}

void Tavex37DesktopPage::_wGlob16(const AddrUnsigned16Data &cell)
{
    _writeCell(kGlobRegion, cell);
}

bool Tavex37DesktopPage::_wUsr8(const Tavex37Usr &preset, const AddrBaseData &cell)
{
    // Only the low byte is sent: a value of 300 (0x12C) goes out as 44 (0x2C).
    return _writeUsr(preset, std::uint32_t(cell.addr), {std::uint8_t(cell.data & 0xFF)});
}

bool Tavex37DesktopPage::_writeUsr(const Tavex37Usr &preset, std::uint32_t address, Bytes bytes)
{
    // The cells of a preset that was never read have no addresses yet, so a write could land
    // anywhere in the region. False tells the caller that nothing was sent; true means only that
    // the write was handed on, not that the device took it.
    if (!preset.loaded)
        return false;
    _write(kUsrRegion, address, std::move(bytes));
    return true;
}

void Tavex37DesktopPage::_setSeqSoft(int value)
{
    // While loading, neither the model nor the device changes, so the two do not drift apart.
    if (isLoading())
        return;
    m_glob.seqView.data = value;
    _wGlob8(m_glob.seqView);
}

// ---- view

QString Tavex37DesktopPage::_editorTitle() const
{
    // Selections count from 0 and titles from 1, so primary knob 0 reads "Knob[1]". The overlays
    // have no case here because _selectSection() never stores them in m_section.
    switch (m_section) {
    case kKnob:
        return QStringLiteral("Knob[%1]").arg(m_knobSel.primary() + 1);
    case kPad:
        return QStringLiteral("Pad[%1]").arg(m_padSel.primary() + 1);
    case kFader:
        return QStringLiteral("Fader[%1]").arg(m_faderSel.primary() + 1);
    case kWheel:
        return m_wheel != 0 ? QStringLiteral("Modulation") : QStringLiteral("Pitch Bend");
    case kPedal:
        return QStringLiteral("Pedal");
    case kButton:
        return m_buttonSide != 0 ? QStringLiteral("Right") : QStringLiteral("Left");
    case kArp:
        return QStringLiteral("Arp");
    case kRepeat:
        return QStringLiteral("Note Repeat");
    case kScale:
        return m_chordView ? QStringLiteral("Chord") : QStringLiteral("Scale");
    default:
        return QStringLiteral("Keyboard");
    }
}

int Tavex37DesktopPage::shownBank(const AddrUnsigned8Data &cell)
{
    // The device's byte may hold more than the two banks shown: 5 counts as bank 1. This keeps
    // indexes built from it, as in _shownPadColors(), inside the preset's pads.
    return std::clamp<int>(int(cell.data), 0, 1);
}

std::array<QColor, Tavex37DesktopPage::kPadsPerBank> Tavex37DesktopPage::_shownPadColors()
{
    std::array<QColor, kPadsPerBank> colors;
    // Bank 0 covers pads 0 to 15 and bank 1 pads 16 to 31.
    const int first = kPadsPerBank * shownBank(m_glob.padBank);
    for (int i = 0; i < kPadsPerBank; ++i)
        colors[std::size_t(i)] = kit::cellColor(_preset().pads[std::size_t(first + i)].rgb);
    return colors;
}

Tavex37DashboardView Tavex37DesktopPage::dashboardView()
{
    Tavex37DashboardView view;
    view.preset = m_glob.presetIndex();
    view.editorTitle = _editorTitle();
    view.presetLoaded = _preset().loaded;
    view.presetReadFailed = presetReadFailed(view.preset);
    view.panel.section = m_section;
    view.panel.wheel = m_wheel;
    view.panel.buttonSide = m_buttonSide;
    view.panel.chordView = m_chordView;
    view.panel.knobBank = shownBank(m_glob.knobBank);
    view.panel.padBank = shownBank(m_glob.padBank);
    view.panel.faderBank = shownBank(m_glob.faderBank);
    view.panel.knobSel = m_knobSel.members();
    view.panel.padSel = m_padSel.members();
    view.panel.faderSel = m_faderSel.members();
    view.panel.padColors = _shownPadColors();
    view.overlay = m_overlay;
    return view;
}

void Tavex37DesktopPage::followTaps(Tavex37DevicePanel *panel)
{
    // Knobs, pads and faders pass on the modifier keys, which decide how a click changes the
    // selection. The taps below have no selection and connect directly.
    connect(panel, &Tavex37DevicePanel::knobTapped, this, [this](int k, Qt::KeyboardModifiers mods) { _tapKnob(k, mods); });
    connect(panel, &Tavex37DevicePanel::padTapped, this, [this](int i, Qt::KeyboardModifiers mods) { _tapPad(i, mods); });
    connect(panel, &Tavex37DevicePanel::faderTapped, this, [this](int f, Qt::KeyboardModifiers mods) { _tapFader(f, mods); });
    connect(panel, &Tavex37DevicePanel::wheelTapped, this, &Tavex37DesktopPage::_tapWheel);
    connect(panel, &Tavex37DevicePanel::buttonTapped, this, &Tavex37DesktopPage::_tapButton);
    connect(panel, &Tavex37DevicePanel::shiftTapped, this, &Tavex37DesktopPage::_tapScale);
    connect(panel, &Tavex37DevicePanel::sectionTapped, this, &Tavex37DesktopPage::_selectSection);
    connect(panel, &Tavex37DevicePanel::knobBankTapped, this, &Tavex37DesktopPage::_switchKnobBank);
    connect(panel, &Tavex37DevicePanel::padBankTapped, this, &Tavex37DesktopPage::_switchPadBank);
    connect(panel, &Tavex37DevicePanel::faderBankTapped, this, &Tavex37DesktopPage::_switchFaderBank);
}

void Tavex37DesktopPage::_selectSection(int s)
{
    if (s == kSequencer || s == kPatch) {
        // Leaving the sequencer is reported before anything new is entered. From sequencer to
        // patch the device gets 0; choosing the sequencer while it is open sends 0 and then 1.
        if (m_overlay == kSequencer)
            _setSeqSoft(0);
        if (s == kSequencer)
            _setSeqSoft(1);
        m_overlay = s;
    } else {
        // An ordinary section changes only the editor below and leaves an open overlay in place.
        m_section = s;
    }
    rebuild();
}

void Tavex37DesktopPage::_closeOverlay()
{
    // Tested before reset(), since afterwards nothing tells whether the device is still in its
    // sequencer view.
    if (m_overlay == kSequencer)
        _setSeqSoft(0);
    m_overlay.reset();
    rebuild();
}

void Tavex37DesktopPage::_selectKnob(int k, Qt::KeyboardModifiers modifiers)
{
    m_knobSel.click(k, Tavex37Selection::clickOf(modifiers));
    rebuild();
}

void Tavex37DesktopPage::_selectPad(int i, Qt::KeyboardModifiers modifiers)
{
    m_padSel.click(i, Tavex37Selection::clickOf(modifiers));
    rebuild();
}

void Tavex37DesktopPage::_selectFader(int f, Qt::KeyboardModifiers modifiers)
{
    m_faderSel.click(f, Tavex37Selection::clickOf(modifiers));
    rebuild();
}

void Tavex37DesktopPage::_tapKnob(int k, Qt::KeyboardModifiers modifiers)
{
    _selectSection(kKnob);
    _selectKnob(k, modifiers);
}

void Tavex37DesktopPage::_tapPad(int i, Qt::KeyboardModifiers modifiers)
{
    _selectSection(kPad);
    _selectPad(i, modifiers);
}

void Tavex37DesktopPage::_tapFader(int f, Qt::KeyboardModifiers modifiers)
{
    _selectSection(kFader);
    _selectFader(f, modifiers);
}

void Tavex37DesktopPage::_tapWheel(int w)
{
    _selectSection(kWheel);
    m_wheel = w;
    // _selectSection() has already rebuilt with the old wheel, so a second rebuild is needed to
    // show the new one. The button and scale taps do the same.
    rebuild();
}

void Tavex37DesktopPage::_tapButton(int b)
{
    _selectSection(kButton);
    m_buttonSide = b;
    rebuild();
}

void Tavex37DesktopPage::_tapScale(bool chord)
{
    _selectSection(kScale);
    m_chordView = chord;
    rebuild();
}

// The cell must be one of m_glob's own, because the change is made in place and the write uses the
// cell's address. Rebuilding first shows the new bank without waiting for the device.
void Tavex37DesktopPage::_setBank(AddrUnsigned8Data &cell, int value)
{
    cell.data = value;
    rebuild();
    _wGlob8(cell);
}

void Tavex37DesktopPage::_switchKnobBank()
{
    // Swaps 0 and 1. Starting from the clamped bank keeps the result in range: a byte of 5 counts
    // as 1 and becomes 0.
    _setBank(m_glob.knobBank, 1 - shownBank(m_glob.knobBank));
}

void Tavex37DesktopPage::_switchPadBank()
{
    _setBank(m_glob.padBank, 1 - shownBank(m_glob.padBank));
}

void Tavex37DesktopPage::_switchFaderBank()
{
    _setBank(m_glob.faderBank, 1 - shownBank(m_glob.faderBank));
}

void Tavex37DesktopPage::_syncControlSelection()
{
    m_knobSel.followBank(int(m_glob.knobBank.data), kKnobsPerBank);
    m_padSel.followBank(int(m_glob.padBank.data), kPadsPerBank);
    m_faderSel.followBank(int(m_glob.faderBank.data), kFadersPerBank);
}

QWidget *Tavex37DesktopPage::_buildContent()
{
    // While this constructor runs m_dashboard is still null, so code that can run early tests it.
    // The dashboard is a child object of the page and is deleted with it.
    m_dashboard = new Tavex37Dashboard(this);
    return m_dashboard->holder();
}

void Tavex37DesktopPage::_refresh()
{
    retryUnreadPreset();
    // Has to come before the dashboard's refresh, which copies the selections. In this way a bank
    // switched on the keyboard also moves the selection when the poll reports it.
    _syncControlSelection();
    if (m_dashboard)
        m_dashboard->refresh();
}

// ---- preset actions

QCoro::Task<void> Tavex37DesktopPage::_changePreset(int p)
{
    QPointer<Tavex37DesktopPage> self(this);
    setBusy(true);
    // The earlier error text is kept while the read runs; the result replaces or clears it below.
    setLoadState(true, errorText());
    // Set before the wait, so the page turns to the new preset at once and a poll that returns the
    // same number is not taken for a choice made on the keyboard. If the read fails, m_glob still
    // names p and polling tries again.
    m_glob.preset.data = p;
    _wGlob8(m_glob.preset);
    const bool read = co_await _loadPreset(p);
    if (!stillOpen(self))
        co_return;
    setLoadState(false, read ? std::nullopt : std::optional<QString>(QString::fromLatin1(kPresetReadFailed)));
    setBusy(false);
}

QCoro::Task<void> Tavex37DesktopPage::_saveUsr()
{
    co_await _save(kUsrRegion);
}

QCoro::Task<kit::ReadBack> Tavex37DesktopPage::rereadPreset(int p)
{
    QPointer<Tavex37DesktopPage> self(this);
    const kit::ReadBack read = co_await readPreset(p);
    if (stillOpen(self))
        rebuild();
    co_return read;
}

kit::PresetFiles Tavex37DesktopPage::presetFiles(int p)
{
    kit::PresetFiles files;
    files.region = kUsrRegion;
    files.size = Tavex37UsrData::kPresetSize;
    files.baseName = QString(modelEntry().presetFiles.base);
    files.extension = QString(modelEntry().presetFiles.extension);
    // The index is captured by value here and in applyWritten, so the bytes still go to the preset
    // the action began with if another one is chosen meanwhile.
    files.readBack = [this, p] { return rereadPreset(p); };
    // The open dialog has no title of its own.
    files.texts.importTitle = QString();
    // The device took the bytes: they are what it holds.
    files.applyWritten = [this, p](const Bytes &written) {
        // The counters move only if the record was accepted, but the page is redrawn either way.
        if (m_usr->setData(p, written))
            presetRead(p);
        rebuild();
    };
    return files;
}

QCoro::Task<void> Tavex37DesktopPage::_export()
{
    // Read once before any wait, so the whole action concerns one preset.
    const int p = m_glob.presetIndex();
    co_await kit::exportPreset(this, presetFiles(p), p);
}

QCoro::Task<void> Tavex37DesktopPage::_import()
{
    const int p = m_glob.presetIndex();
    co_await kit::importPreset(this, presetFiles(p), p);
}

void Tavex37DesktopPage::_calibrate()
{
    // The calibration pointer is dereferenced without a test, so modelEntry() has to keep that
    // field set.
    showPadCalibration(this, &_conn(), *modelEntry().calibration);
}
