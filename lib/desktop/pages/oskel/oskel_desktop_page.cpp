/*
 * Runs the editor page of the OSKEL box: it loads the names, the patch buffer and the preset byte
 * into m_entry and m_current, follows the preset byte by polling, writes edits and redraws the
 * panels. Device work runs in coroutines, and code that uses the page after a wait first checks
 * through a QPointer that it is still open. When a later patch read fails, applyPatch() clears
 * m_patchLoaded, which removes the equaliser, disables Save and empties the poll image so that the
 * patch is read again.
 */
#include "lib/desktop/pages/oskel/oskel_desktop_page.h"

#include "lib/core/devices/oskel/wav_resampler.h"
#include "lib/core/platform/file_chooser.h"
#include "lib/core/usb/usb_connect.h"
#include "lib/desktop/desktop_filter_device.h"
#include "lib/desktop/pages/kit/bare_layout.h"
#include "lib/desktop/pages/kit/device_reads.h"
#include "lib/desktop/pages/kit/kit_containers.h"
#include "lib/desktop/pages/kit/kit_widgets.h"
#include "lib/desktop/pages/kit/user_files.h"
#include "lib/desktop/pages/oskel/oskel_busy_overlay.h"
#include "lib/desktop/pages/oskel/oskel_eq_editor.h"
#include "lib/desktop/pages/oskel/oskel_files.h"
#include "lib/desktop/pages/oskel/oskel_icons.h"
#include "lib/desktop/pages/oskel/oskel_preset_panel.h"
#include "lib/desktop/pages/oskel/oskel_save_dialog.h"
#include "lib/desktop/platform_services.h"
#include "lib/desktop/theme.h"
#include "lib/desktop/widgets/app_bar.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kMargin = 12;
// The IR load writes the cab head, the bytes the box expects after it, the volume and the response.
constexpr std::size_t kCabGap = 14;
constexpr std::uint8_t kCabMark = 2;

kit::BlockRead readOf(const OskelWindow &w)
{
    return {w.region, w.address, w.length};
}

// A short read counts as no patch, so applyPatch() does not fill m_entry from part of the buffer.
bool holdsPatch(const std::optional<Bytes> &patch)
{
    return patch && std::int64_t(patch->size()) >= oskel::kPatchBuffer.length;
}

} // namespace

OskelDesktopPage::OskelDesktopPage(MidiDeviceInfo device, DesktopFilterDevice entry, QWidget *parent)
    : OskelFileHost(std::move(device), std::move(entry), editorPlan(), parent)
{
    setObjectName(QStringLiteral("oskelPage"));

    m_save = kit::button(QStringLiteral("Save"), QStringLiteral("plain"), this);
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_save->setIcon(oskelicons::save(theme::text()));
    connect(m_save, &QPushButton::clicked, this, [this] { _showSaveDialog(); });
    addAppBarAction(m_save);

    m_menu = makeMenuButton(QStringLiteral("Menu"), this);
    m_menu->setObjectName(QStringLiteral("menuButton"));
    QMenu *menu = m_menu->menu();
    // The value is both the key that _onMenu() looks up and the action's data, so a new item needs
    // a row in the table there too.
    const auto item = [this, menu](const QString &text, const QString &value) {
        QAction *action = menu->addAction(text, this, [this, value] { _onMenu(value); });
        action->setData(value);
    };
    item(QStringLiteral("Import preset (.oskp)"), QStringLiteral("imp_preset"));
    item(QStringLiteral("Export preset (.oskp)"), QStringLiteral("exp_preset"));
    menu->addSeparator();
    item(QStringLiteral("Import EQ (.oskq)"), QStringLiteral("imp_eq"));
    item(QStringLiteral("Export EQ (.oskq)"), QStringLiteral("exp_eq"));
    menu->addSeparator();
    item(QStringLiteral("Import all presets (.oska)"), QStringLiteral("imp_all"));
    item(QStringLiteral("Export all presets (.oska)"), QStringLiteral("exp_all"));
    menu->addSeparator();
    item(QStringLiteral("Restore factory"), QStringLiteral("factory"));
    addAppBarAction(m_menu);

    // Needs m_save and m_menu, so it comes after both are made. The connection below precedes
    // start(), so that the end of the first load is not missed.
    updateActions();
    connect(this, &kit::EditorPage::loadFinished, this, &OskelDesktopPage::updateActions);
    start();
}

OskelDesktopPage::~OskelDesktopPage() = default;

namespace {

constexpr ProductRow kProducts[]{
    {QLatin1StringView("OSKEL"), QLatin1StringView("Oskel"), QLatin1StringView("oskel.svg")},
};

} // namespace

const ModelEntry &OskelDesktopPage::modelEntry()
{
    static constexpr ModelEntry entry{.page = QLatin1StringView("OskelDesktopPage"),
                                      .products = kProducts,
                                      .make = &makeEditorPage<OskelDesktopPage>,
                                      .factoryAsset = QLatin1StringView(oskelfiles::kFactoryImage)};
    return entry;
}

kit::EditorPlan OskelDesktopPage::editorPlan()
{
    kit::EditorPlan plan;
    plan.windowSize = kWindowSize;
    // _decode() takes the blocks by position: 0 the names, 1 the patch, 2 the preset byte. A
    // change of order here must be made there too.
    plan.loadReads = {readOf(oskel::kNameTable), readOf(oskel::kPatchBuffer), readOf(oskel::kCurrentPreset)};
    // The poll follows the preset byte only; the page keeps the byte of its own current preset as the image
    // (cleared while the patch is to be read again) and reads the patch buffer when it differs.
    plan.pollBlocks = {kit::PollBlock{readOf(oskel::kCurrentPreset), true, 2}};
    plan.keptWindows = {readOf(oskel::kPatchBuffer)};
    plan.forgetImagesAfterWrite = false;
    plan.readFailedText = QStringLiteral("Failed to read Oskel data");
    return plan;
}

// The label stays stored after the work ends, so the busy state decides whether there is a text;
// without one the overlay hides.
std::optional<QString> OskelDesktopPage::busyText() const
{
    return isBusy() ? std::optional<QString>(m_busyLabel) : std::nullopt;
}

void OskelDesktopPage::setBusyLabel(const QString &text)
{
    m_busyLabel = text;
}

// ---- load and poll

void OskelDesktopPage::_decode(const std::vector<Bytes> &blocks)
{
    m_entry.setNameData(blocks[0]);
    m_entry.setData(blocks[1]);
    // An empty block counts as preset 0, and the clamp keeps a byte out of range from becoming the
    // current preset.
    m_current = oskel::clampPreset(blocks[2].empty() ? 0 : blocks[2][0]);
    m_loaded = true;
    m_patchLoaded = true;
}

// Only notes that a patch read is due; _afterPolled() does the read, as it can wait for the
// device.
void OskelDesktopPage::_applyPolled(std::size_t, const Bytes &bytes)
{
    if (bytes.empty())
        return;
    const int preset = oskel::clampPreset(bytes[0]);
    // A missing patch asks for a read even when the preset is the same: with m_current 3, a polled
    // 3 and no patch, the pending preset becomes 3.
    if (preset != m_current || !m_patchLoaded)
        m_pendingPreset = preset;
}

QCoro::Task<void> OskelDesktopPage::_afterPolled(std::size_t)
{
    if (!m_pendingPreset)
        co_return;
    QPointer<OskelDesktopPage> self(this);
    // Copied before the wait, so the patch is stored under the preset that caused this read.
    const int preset = *m_pendingPreset;
    const auto patch = co_await readWindow(oskel::kPatchBuffer);
    if (!stillOpen(self))
        co_return;
    // Cleared even when the read failed: applyPatch() then leaves an empty image, and the next
    // poll sets the pending preset again.
    m_pendingPreset.reset();
    // Must come before applyPatch(), which builds the poll image from m_current.
    setCurrent(preset);
    applyPatch(patch);
    rebuild();
}

// The result tells whether the bytes went into m_entry; bytes of another region, or any while the
// patch is unread, are turned down.
bool OskelDesktopPage::_applyReread(std::uint8_t region, std::uint32_t address, const Bytes &bytes)
{
    // An unread patch is read whole at the next poll anyway.
    return region == oskel::kPatchBuffer.region && m_patchLoaded && m_entry.patch(address, bytes);
}

void OskelDesktopPage::setCurrent(int preset)
{
    m_current = oskel::clampPreset(preset);
}

// Takes the result of a patch read for the preset already in m_current. With preset 4 a whole
// patch gives the image {4}; a missing or short one leaves the old values in m_entry but marks
// them unread and gives an empty image.
void OskelDesktopPage::applyPatch(const std::optional<Bytes> &patch)
{
    m_patchLoaded = holdsPatch(patch);
    if (m_patchLoaded)
        m_entry.setData(*patch);
    // Until a patch of the current preset has been read the poll reads it again at every tick; never the
    // previous preset's values under this preset's name.
    setImage(0, m_patchLoaded ? Bytes{std::uint8_t(m_current)} : Bytes{});
    updateActions();
}

// Reads the patch again, redraws and hands back what was read. A missing or short patch is handed
// back as nullopt, and a closed page gives nothing().
QCoro::Task<kit::ReadBack> OskelDesktopPage::_reloadPatch()
{
    QPointer<OskelDesktopPage> self(this);
    const auto patch = co_await readWindow(oskel::kPatchBuffer);
    if (!stillOpen(self))
        co_return kit::ReadBack::nothing();
    // Unread, the patch is what a failed read after a preset change leaves: hidden, not saved, read again.
    applyPatch(patch);
    rebuild();
    kit::ReadBack read;
    read.add(oskel::kPatchBuffer.region, oskel::kPatchBuffer.address, m_patchLoaded ? patch : std::nullopt);
    co_return read;
}

// All three windows are read before any is applied, so no wait falls between the updates and the
// page is not redrawn from a mix of new names and an old preset.
QCoro::Task<kit::ReadBack> OskelDesktopPage::_reloadAll()
{
    QPointer<OskelDesktopPage> self(this);
    const auto names = co_await readWindow(oskel::kNameTable);
    if (!stillOpen(self))
        co_return kit::ReadBack::nothing();
    const auto patch = co_await readWindow(oskel::kPatchBuffer);
    if (!stillOpen(self))
        co_return kit::ReadBack::nothing();
    const auto preset = co_await readWindow(oskel::kCurrentPreset);
    if (!stillOpen(self))
        co_return kit::ReadBack::nothing();
    const bool presetRead = preset && !preset->empty();
    // Names that could not be read leave the earlier labels in place.
    if (names)
        m_entry.setNameData(*names);
    if (presetRead)
        setCurrent((*preset)[0]);
    // Without the preset byte the patch may be another preset's: unread (no Save), read again by the poll.
    applyPatch(presetRead ? patch : std::nullopt);
    rebuild();
    kit::ReadBack read;
    read.add(oskel::kNameTable.region, oskel::kNameTable.address, names);
    read.add(oskel::kPatchBuffer.region, oskel::kPatchBuffer.address, m_patchLoaded ? patch : std::nullopt);
    read.add(oskel::kCurrentPreset.region, oskel::kCurrentPreset.address, presetRead ? preset : std::nullopt);
    co_return read;
}

// ---- the box's preset

QCoro::Task<void> OskelDesktopPage::_changePreset(int preset)
{
    QPointer<OskelDesktopPage> self(this);
    // Kept for a refused select: no patch has been read by then, so m_entry still holds this
    // preset's values and only the number has to go back.
    const int previous = m_current;
    setCurrent(preset);
    // The page shows the new number at once, while m_entry still holds the old patch; the load
    // state keeps Menu and Save disabled until the two agree again.
    setLoadState(true);
    updateActions();
    // The preset goes out twice, in the address and as the single byte written. Both use
    // m_current, which setCurrent() has already clamped.
    const bool selected = co_await _write(oskel::kSelectCommand.region, oskel::selectAddress(m_current),
                                          Bytes(1, std::uint8_t(m_current)));
    if (!stillOpen(self))
        co_return;
    if (selected) {
        const auto patch = co_await readWindow(oskel::kPatchBuffer);
        if (!stillOpen(self))
            co_return;
        applyPatch(patch);
        // Presets count from 0 inside and from 1 on the screen, so preset 0 is reported as 1.
        if (!m_patchLoaded)
            _toast(QStringLiteral("Failed to read preset %1: trying again").arg(m_current + 1),
                   kit::Toast::Kind::Failure);
    } else {
        // "Write failed" is shown by the write.
        setCurrent(previous);
    }
    setLoadState(false);
    updateActions();
}

// ---- patch edits

QCoro::Task<std::optional<Bytes>> OskelDesktopPage::readWindow(const OskelWindow &window)
{
    return kit::readOrNothing(_conn(), window.region, window.address, window.length);
}

QCoro::Task<bool> OskelDesktopPage::_writeUsr(std::uint32_t address, Bytes bytes)
{
    return _write(oskel::kPatchBuffer.region, address, std::move(bytes));
}

// The lambda captures nothing and takes its values as parameters, which are kept in the
// coroutine's frame. Captures would live in the temporary lambda, which is gone after this
// statement while the write may still be waiting.
void OskelDesktopPage::_refresh(OskelRefresh code)
{
    // Sent without waiting; a refused refresh changes nothing the page shows.
    [](UsbConnect &conn, OskelRefresh what) -> QCoro::Task<void> {
        // Nobody awaits this task, so a failure has to be caught and logged here.
        try {
            co_await conn.flashWrite(oskel::kRefreshCommand.region, oskel::kRefreshCommand.address,
                                     Bytes(1, std::uint8_t(what)));
        } catch (const std::exception &e) {
            qDebug().noquote() << "refresh failed:" << e.what();
        }
    }(_conn(), code);
}

QCoro::Task<void> OskelDesktopPage::_enableIr(bool on)
{
    QPointer<OskelDesktopPage> self(this);
    AddrUnsigned8Data &cell = m_entry.patchHead.irOn;
    cell.data = on ? 1 : 0;
    // Redrawn before the write, so the switch follows the click without waiting for the device.
    rebuild();
    co_await _writeUsr(std::uint32_t(cell.addr), cell.bytes());
    if (stillOpen(self))
        _refresh(OskelRefresh::Patch);
}

// Changes the model and the screen only. Moves of the control end here, and the device is written
// by _sendVol() when the value is released or committed.
void OskelDesktopPage::setVolume(std::int64_t volume)
{
    m_entry.cab.volume.data = oskel::kVolumeRange.clamp(volume);
    rebuild();
}

// Sends the volume held in m_entry, so setVolume() has to run first. The refresh follows the
// write, once the new byte has been sent.
QCoro::Task<void> OskelDesktopPage::_sendVol()
{
    QPointer<OskelDesktopPage> self(this);
    const AddrUnsigned8Data &cell = m_entry.cab.volume;
    co_await _writeUsr(std::uint32_t(cell.addr), cell.bytes());
    if (stillOpen(self))
        _refresh(OskelRefresh::Volume);
}

// ---- WAV files

QCoro::Task<void> OskelDesktopPage::_pickWav()
{
    QPointer<OskelDesktopPage> self(this);
    try {
        PlatformServices *services = PlatformServices::of(this);
        if (!services)
            throw FileError("No file chooser");
        const auto file = co_await services->files().openFile(QStringLiteral("Open IR file"),
                                                                QStringList(QStringLiteral("wav")));
        // A cancelled dialog returns no file and ends quietly, without a message.
        if (!stillOpen(self) || !file)
            co_return;
        // The file is only listed here; it is opened and converted when its row is clicked.
        m_picked.push_back({file->name, file->path});
        rebuild();
    } catch (const std::exception &e) {
        if (stillOpen(self))
            _toast(QStringLiteral("Open failed: ") + QString::fromUtf8(e.what()), kit::Toast::Kind::Failure);
    }
}

// The file is taken by value because m_picked can grow and move its elements while this coroutine
// waits.
QCoro::Task<void> OskelDesktopPage::_resample(OskelPickedFile file)
{
    QPointer<OskelDesktopPage> self(this);
    // A named action: GCC 12 destroys a lambda temporary inside a co_await expression twice.
    const std::function<QCoro::Task<void>()> load = [self, file]() -> QCoro::Task<void> {
        const auto ir = oskel::resampleWavToIr(kit::readUserFile(file.path, oskel::kMaxWavBytes));
        if (!ir) {
            self->_toast(QStringLiteral("Resample failed (unsupported WAV)"), kit::Toast::Kind::Failure);
            co_return;
        }
        const OskelCab &cab = self->m_entry.cab;
        // One write covers the whole run from the cab head: 4 bytes of head, 14 zeros, the mark at
        // offset 18, the volume at 19 and the response from 20. A change to any part shifts those
        // after it.
        Bytes bytes{'C', 'A', 'B', 0};
        bytes.insert(bytes.end(), kCabGap, 0);
        bytes.push_back(kCabMark);
        // The volume lies inside the written run, so the current one is sent again; another value
        // here would change it with every load.
        bytes.push_back(cab.volume.bytes().front());
        bytes.insert(bytes.end(), ir->begin(), ir->end());
        const bool ok = co_await self->_writeUsr(std::uint32_t(cab.cabHead[0].addr), std::move(bytes));
        if (stillOpen(self) && ok) {
            self->_refresh(OskelRefresh::Patch);
            self->_toast(QStringLiteral("IR loaded"));
        }
    };
    // Errors thrown while reading or converting, such as a file over the limit, pass through
    // _runBusy(), which ends the busy state before they are shown here.
    try {
        co_await _runBusy(QStringLiteral("Resampling…"), load);
    } catch (const std::exception &e) {
        if (stillOpen(self))
            _toast(QStringLiteral("Resample failed: ") + QString::fromUtf8(e.what()), kit::Toast::Kind::Failure);
    }
}

// Runs an action with the page marked busy and clears the mark whether the action returns or
// throws. An exception is passed on, so the caller has to report it.
QCoro::Task<void> OskelDesktopPage::_runBusy(QString text, std::function<QCoro::Task<void>()> action)
{
    QPointer<OskelDesktopPage> self(this);
    // Set before the busy state, so busyText() gives the new label from the moment the page is
    // busy.
    m_busyLabel = text;
    setBusy(true);
    updateActions();
    const auto done = [&self] {
        // The page may have closed during the action, and then there is no state left to restore.
        if (!stillOpen(self))
            return;
        self->setBusy(false);
        self->updateActions();
    };
    try {
        co_await action();
    } catch (...) {
        done();
        throw;
    }
    done();
}

// ---- saving a preset

Bytes OskelDesktopPage::_stringToBytes(const QString &text)
{
    // Latin-1 gives one byte per character, so cutting the text to kNameSize characters also
    // bounds the bytes. Shorter names are filled with zeros, which keeps the bytes that
    // _saveEffect() appends at a fixed offset.
    const QByteArray latin = text.left(OskelPatchHead::kNameSize).toLatin1();
    Bytes out(latin.begin(), latin.end());
    out.resize(std::size_t(OskelPatchHead::kNameSize), 0);
    return out;
}

QCoro::Task<void> OskelDesktopPage::_showSaveDialog()
{
    QPointer<OskelDesktopPage> self(this);
    // The button's own state is the guard: updateActions() enables it only on an idle page whose
    // patch has been read.
    if (!m_save->isEnabled())
        co_return;
    const auto choice = co_await askSavePreset(this, m_entry.presetLabels, m_current);
    // The box may have changed meanwhile: store only over a patch that was read.
    if (!stillOpen(self) || !choice || !m_save->isEnabled())
        co_return;
    co_await _saveEffect(choice->slot, choice->name);
}

// Saves in two steps: the head with the new name goes into the patch buffer, then one write stores
// the buffer in the slot. If the first fails the second is not sent, so the slot is not
// overwritten under a wrong name.
QCoro::Task<void> OskelDesktopPage::_saveEffect(int slot, QString name)
{
    QPointer<OskelDesktopPage> self(this);
    Bytes head = _stringToBytes(name);
    // The order is fixed by the buffer: the name, the IR switch, the EQ switch and the five
    // letters, kNameSize + 7 bytes in all.
    for (const auto &cell : {m_entry.patchHead.irOn, m_entry.patchHead.eqOn})
        head.push_back(cell.bytes().front());
    for (const char c : {'p', 'a', 't', 'c', 'h'})
        head.push_back(std::uint8_t(c));
    if (!co_await _writeUsr(oskel::kPatchBuffer.address, std::move(head)) || !stillOpen(self))
        co_return;
    // The slot is carried by the address; the byte written is 0 for every slot.
    const bool stored = co_await _writeUsr(oskel::storeAddress(slot), Bytes(1, 0));
    if (!stillOpen(self) || !stored)
        co_return;
    // The label changes only after the store went through, without reading the name table again.
    // m_current stays, so saving to another slot does not switch to it.
    m_entry.presetLabels[std::size_t(oskel::clampPreset(slot))] = OskelEntry::presetLabel(oskel::clampPreset(slot), name);
    rebuild();
    _toast(QStringLiteral("Saved"));
}

// ---- menu

QCoro::Task<void> OskelDesktopPage::_onMenu(QString value)
{
    if (!m_menu->isEnabled())
        co_return;
    // Maps the values set in the constructor to the file actions; a value without a row does
    // nothing.
    const std::vector<std::pair<const char *, QCoro::Task<void> (*)(OskelFileHost *)>> actions = {
        {"imp_preset", &oskelfiles::_importPreset}, {"exp_preset", &oskelfiles::_exportPreset},
        {"imp_eq", &oskelfiles::_importEq},         {"exp_eq", &oskelfiles::_exportEq},
        {"imp_all", &oskelfiles::_importAll},       {"exp_all", &oskelfiles::_exportAll},
        {"factory", &oskelfiles::_factoryReset}};
    for (const auto &[name, action] : actions) {
        if (value == QLatin1String(name)) {
            co_await action(this);
            // Returns without touching the page, which may have closed while the action ran.
            co_return;
        }
    }
}

// Menu needs a loaded, open and idle page without an error; Save needs a read patch as well. After
// a failed patch read Menu can thus be used while Save stays disabled.
void OskelDesktopPage::updateActions()
{
    const bool idle = m_loaded && isOpen() && !isLoading() && !isBusy() && !errorText();
    setControlEnabled(m_menu, idle);
    setControlEnabled(m_save, idle && m_patchLoaded);
}

// ---- screen

QWidget *OskelDesktopPage::_buildContent()
{
    auto *dashboard = new QWidget;
    dashboard->setObjectName(QStringLiteral("oskelDashboard"));
    auto *fill = kit::bare<QVBoxLayout>(dashboard);
    auto *panels = new QWidget(dashboard);
    auto *row = new QHBoxLayout(panels);
    row->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    row->setSpacing(kMargin);

    auto *presetPanel = new kit::Panel(QStringLiteral("PRESET / IR"), panels);
    presetPanel->setObjectName(QStringLiteral("presetIrPanel"));
    presetPanel->setFixedWidth(kPresetPanelWidth);
    m_presetPanel = new OskelPresetPanel;
    presetPanel->setBody(m_presetPanel, true);
    row->addWidget(presetPanel);
    connect(m_presetPanel, &OskelPresetPanel::presetPicked, this, [this](int preset) { _changePreset(preset); });
    connect(m_presetPanel, &OskelPresetPanel::irToggled, this, [this](bool on) { _enableIr(on); });
    connect(m_presetPanel, &OskelPresetPanel::volumeMoved, this, [this](int volume) { setVolume(volume); });
    // The final value is set before it is sent, because _sendVol() reads it from the model and no
    // move need have come before it, as with a typed value.
    const auto send = [this](std::int64_t volume) {
        setVolume(volume);
        _sendVol();
    };
    connect(m_presetPanel, &OskelPresetPanel::volumeReleased, this, send);
    connect(m_presetPanel, &OskelPresetPanel::volumeCommitted, this, send);
    connect(m_presetPanel, &OskelPresetPanel::openClicked, this, [this] { _pickWav(); });
    // The index is checked against the list before use, so -1 or a row past the end does nothing.
    connect(m_presetPanel, &OskelPresetPanel::fileClicked, this, [this](int index) {
        if (index >= 0 && index < int(m_picked.size()))
            _resample(m_picked[std::size_t(index)]);
    });

    m_eqPanel = new kit::Panel(QStringLiteral("EQUALISER"), panels);
    m_eqPanel->setObjectName(QStringLiteral("equaliserPanel"));
    // The holder outlives the editors: rebuildEq() deletes and creates them inside it without
    // touching the panel.
    m_eqHolder = new QWidget;
    m_eqHolder->setObjectName(QStringLiteral("eqHolder"));
    kit::bare<QVBoxLayout>(m_eqHolder); // the editor fills it when a preset is read
    m_eqPanel->setBody(m_eqHolder);
    row->addWidget(m_eqPanel, 1);
    fill->addWidget(panels);

    // The overlay is a sibling of the panels, not their child, since disabling the panels would
    // disable their children too.
    m_overlay = new OskelBusyOverlay(panels, dashboard, this);
    return new kit::MinHeightGate(dashboard, kDashboardMinHeight);
}

void OskelDesktopPage::rebuildEq()
{
    if (!m_patchLoaded) {
        delete m_eqEditor;
        m_eqEditor = nullptr;
        // No preset has the number -1, so the editor of the next patch read is made anew.
        m_eqPreset = -1;
        return;
    }
    // A new editor for every preset, so its selection starts again.
    if (!m_eqEditor || m_eqPreset != m_current) {
        delete m_eqEditor;
        // The editor reaches the page through these four callbacks: writing patch bytes, sending a
        // refresh code, redrawing and showing a message.
        m_eqEditor = new OskelEqEditor(
            m_entry,
            {[this](std::uint32_t address, Bytes bytes) { return _writeUsr(address, std::move(bytes)); },
             [this](OskelRefresh code) { _refresh(code); }, [this] { rebuild(); },
             [this](const QString &text) { _toast(text); }},
            m_eqHolder);
        m_eqHolder->layout()->addWidget(m_eqEditor);
        m_eqPreset = m_current;
    }
    // Runs for a kept editor too: after an edit of the same preset it is updated in place and not
    // replaced.
    m_eqEditor->rebuild();
}

// Redraws the screen from the page's state; the overload that takes a code sends a command to the
// box instead. It uses the panels and the overlay without a check, so _buildContent() must have
// made them.
void OskelDesktopPage::_refresh()
{
    m_presetPanel->showEntry(m_entry, m_current, m_patchLoaded, m_picked);
    rebuildEq();
    m_overlay->showText(busyText());
    updateActions();
}
