/*
 * Shows and edits the settings of a KantoPlus pedal. Everything read from the device sits in one
 * m_model, which _decode, _applyPolled and a successful import fill from a whole image. User input
 * goes the other way: a handler changes a cell in the model, the screen is brought up to date, and
 * the cell or its whole record is written out. _refresh puts the model on the widgets, and the
 * mode decides which settings page is on show. Those pages are made by factories handed to page
 * stacks, so a page must be shown before its widgets are touched.
 */
#include "lib/desktop/pages/kanto_plus/kanto_plus_desktop_page.h"

#include "engine/engine_view.h"
#include "lib/core/platform/file_chooser.h"
#include "lib/core/usb/usb_connect.h"
#include "lib/desktop/navigation.h"
#include "lib/desktop/pages/families/foot_controllers/foot_panels.h"
#include "lib/desktop/pages/families/foot_controllers/foot_bank_editor.h"
#include "lib/desktop/pages/families/foot_controllers/foot_slot_card.h"
#include "lib/desktop/pages/kanto_plus/kanto_plus_editors.h"
#include "lib/desktop/pages/kit/kit_widgets.h"
#include "lib/desktop/platform_services.h"
#include "lib/desktop/theme.h"
#include "lib/desktop/widgets/app_bar.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

using namespace foot_controllers;


namespace {

// Plain char pointers keep the table below constant data. The texts are UTF-8 (the mixed key
// description holds a long dash), so _buildContent converts them with fromUtf8.
struct ModeText {
    const char *tile;
    const char *description;
};

// The position in this table is the mode number stored in the device: index 3 is the mode for
// which settingsOf returns kAdvancedCustom. Adding or moving an entry means changing kModeCount,
// settingsOf and the upper bound in _state as well.
const ModeText kModes[] = {
    {"Program Switch A", "A to D keys are used to send PC code, E, F keys are turned groups, a total of 128 timbre. "
                         "The way to display PC number is a pure number."},
    {"Program Switch B", "A to D keys are used to send CC code, E to F keys for the flip group, a total of 128 "
                         "timbre. The way to display CC number is a pure number."},
    {"Custom Mode", "Set up custom MIDI CC and some common MIDI."},
    {"Advanced Custom Mode",
     "You can customize the way you use your pedals more flexibly, E to F keys for the flip group."},
    {"Manufacturer Control",
     "Control manufacturer's equipment. Refer to the manufacturer's instructions for details."},
    {"Touch Screen Mode", "A---Swipe up     B---Swipe down     C----Swipe left     D---Swipe right"},
    {"Video Mode", "A---Quick astern     B---Fast forward     C---Play/pause     D---Loop playback, need to use the "
                   "chrome browser and install extension plug-ins, temporarily support youtube"},
    {"Keyboard Mode A", "A---Up     B---Down     C---Left     D---Right"},
    {"Keyboard Mode B", "A---Page up     B---Page down     C---Space     D---Enter"},
    {"Multimedia Keys", "A---Last song     B---Next song     C---Volume -     D---Volume +"},
    {"Custom Keyboard", "Assign common keyboard keys with modifier chords across 6 pages."},
    {"Mixed Key Mode", "Mix key — each pedal has three functions to choose from: Custom Midi, Custom Keyboard, "
                       "Tuner. E and F keys are turned groups."},
    {"Speaker Control", "Speaker mode can control the speaker."},
};
// Has to equal the number of entries in kModes. _writeMode lets 0 to 12 through, the same range to
// which _state limits what it reads.
constexpr int kModeCount = 13;

// Shared by the tab rows of the advanced, keyboard and mix key pages. The four labels match the
// range 0 to 3 to which selectKey and selectMixKey clamp.
const QStringList kTabs{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};

// The order carries meaning, because a key is stored as its position: 0 is the up arrow and 9 is
// Vol+. _refresh clamps to 9, so that bound has to follow the length of this list.
const QStringList kTunerKeys{QStringLiteral("↑"), QStringLiteral("↓"), QStringLiteral("←"), QStringLiteral("→"),
                             QStringLiteral("Page up"), QStringLiteral("Page down"), QStringLiteral("Last song"),
                             QStringLiteral("Next song"), QStringLiteral("Vol-"), QStringLiteral("Vol+")};

// Each option stores the group index but shows the last number of that group of four, counted from
// 0: index 0 shows 3, index 1 shows 7 and index 31 shows 127.
kit::Options programGroupOptions()
{
    kit::Options options;
    for (int i = 0; i < 32; ++i)
        options.emplace_back(i, QString::number(4 * i + 3));
    return options;
}

// Brings a raw cell value into 0..last so that it can serve as an index or a dropdown value. The
// limit is applied in 64 bits before the cast; casting first could wrap a large value into the
// valid range. With last = 12, 200 gives 12 and -1 gives 0. last must not be negative, as
// std::clamp needs its bounds in order.
int clamped(std::int64_t value, int last)
{
    return int(std::clamp<std::int64_t>(value, 0, last));
}

} // namespace

// The menu has to exist before start(), since both updateMenu and _refresh use m_menu without a
// null check. Calling start() here and not in the base constructor also means that virtual calls
// made from it reach the overrides of this class.
KantoPlusDesktopPage::KantoPlusDesktopPage(const MidiDeviceInfo &device, const DesktopFilterDevice &entry,
                                           QWidget *parent)
    : FootControllerPage(device, entry, editorPlan(), parent)
{
    m_menu = makeMenuButton(QStringLiteral("Preset file"), this);
    m_menu->menu()->addAction(QStringLiteral("Import .ktp…"), this, [this] { _import(); });
    m_menu->menu()->addAction(QStringLiteral("Export .ktp…"), this, [this] { _export(); });
    addAppBarAction(m_menu);
    updateMenu();
    // A finished load can change both conditions that updateMenu tests, so the button is evaluated
    // again at that point.
    connect(this, &kit::EditorPage::loadFinished, this, &KantoPlusDesktopPage::updateMenu);
    start();
}

KantoPlusDesktopPage::~KantoPlusDesktopPage() = default;

namespace {

// Needs static lifetime and a constant value, because modelEntry builds its constexpr entry from
// this table.
constexpr ProductRow kProducts[]{
    {QLatin1StringView("KANTOPLUS"), QLatin1StringView("KantoPlus"), QLatin1StringView("kanto_plus.svg")},
};

} // namespace

// The entry is a function-local static constant, so the returned reference stays valid for the
// whole run. Its make pointer is the makeEditorPage instance for this class, which lets a caller
// create the page without knowing its type.
const ModelEntry &KantoPlusDesktopPage::modelEntry()
{
    static constexpr ModelEntry entry{.page = QLatin1StringView("KantoPlusDesktopPage"),
                                      .products = kProducts,
                                      .make = &makeEditorPage<KantoPlusDesktopPage>};
    return entry;
}

// Static because the constructor passes the result to the base class, at a time when no member of
// this class exists yet. The image size given here is the one that _export and _import check
// against.
kit::EditorPlan KantoPlusDesktopPage::editorPlan()
{
    return kit::EditorPlan::wholeImage(QSize(1240, 860), 4, KtpLayout::kImageSize);
}

// The clamp makes the result usable as an index into the mode tiles even when the device holds an
// unknown mode: a stored 40 is treated as 12.
int KantoPlusDesktopPage::_state() const
{
    return clamped(m_model.mode.data, 12);
}

// Maps a mode to the settings page it needs. Both program switch modes share one page, and modes 4
// to 9 and 12 have nothing to set, so they fall to the default.
KantoPlusDesktopPage::Settings KantoPlusDesktopPage::settingsOf(int state)
{
    switch (state) {
    case 0:
    case 1:
        return kProgramSwitch;
    case 2:
        return kCustomControl;
    case 3:
        return kAdvancedCustom;
    case 10:
        return kCustomKeyboard;
    case 11:
        return kMixKey;
    default:
        return kNoSettings;
    }
}

// Versions 1 to 10 raise the banner. An unknown version or a reported 0 does not, so the warning
// appears only for a version that is known to be low. This has to run before _buildContent, which
// reads the flag once while it makes the banner.
void KantoPlusDesktopPage::_afterIdentity()
{
    const auto version = firmwareVersion();
    m_fwBanner = version && *version >= 1 && *version <= 10;
}

// The plan asks for the image as a whole, so the first block holds everything. The list must not
// be empty, because front() has no defined result then.
void KantoPlusDesktopPage::_decode(const std::vector<Bytes> &blocks)
{
    m_model.setData(blocks.front());
}

// The block index is ignored, since a polled block is again the whole image and replaces all
// values in the model.
void KantoPlusDesktopPage::_applyPolled(std::size_t, const Bytes &bytes)
{
    m_model.setData(bytes);
}

void KantoPlusDesktopPage::updateMenu()
{
    // Export and import need an image that was read: an export before would save zeros.
    setControlEnabled(m_menu, !isLoading() && !errorText());
}

// ---- writes

QCoro::Task<bool> KantoPlusDesktopPage::_writeField(const AddrUnsigned8Data &cell)
{
    // Sends this one cell only. The value must already be in the cell, as nothing is passed beside
    // it.
    return _writeCell(4, cell);
}

// Sends the whole record of one switch in one group, because the editor's change handler does not
// say which cell changed. The clamps keep both indexes inside advCustom for callers that pass
// their own numbers.
QCoro::Task<bool> KantoPlusDesktopPage::_writeAdv(int group, int foot)
{
    const int g = std::clamp(group, 0, KtpLayout::kAdvGroups - 1);
    const int s = std::clamp(foot, 0, KtpLayout::kSwitches - 1);
    const AdvCustomStruct &record = m_model.advCustom[std::size_t(g)][std::size_t(s)];
    // A record starts at its first cell's address.
    return _write(4, std::uint32_t(record.workMode.addr), record.encodeForBle());
}

// Works like _writeAdv for a mix key record; the address of the function cell serves as the start
// of the record.
QCoro::Task<bool> KantoPlusDesktopPage::_writeMix(int group, int key)
{
    const int g = std::clamp(group, 0, KtpLayout::kMixGroups - 1);
    const int k = std::clamp(key, 0, KtpLayout::kSwitches - 1);
    const MixKeyStruct &record = m_model.mixKeys[std::size_t(g)][std::size_t(k)];
    return _write(4, std::uint32_t(record.function.addr), record.encodeForBle());
}

// Writes the codes of all pedals in one go, starting at the first cell of the first code,
// whichever of them was edited.
QCoro::Task<bool> KantoPlusDesktopPage::_writeTap()
{
    return _write(4, std::uint32_t(m_model.pedalCodes[0].enabled.addr), m_model.encodePedalCodes());
}

// Goes through setField, so picking a tile also switches the settings page at once.
void KantoPlusDesktopPage::_writeMode(int mode)
{
    setField(m_model.mode, std::clamp(mode, 0, kModeCount - 1));
}

// The cell must belong to m_model, or the screen would not show the change. The value is stored
// first because both following steps read it from the cell. The returned task is not awaited: a
// QCoro task starts running when it is created, so the write proceeds while the user goes on
// working.
void KantoPlusDesktopPage::setField(AddrUnsigned8Data &cell, std::int64_t value)
{
    cell.data = value;
    rebuild();
    _writeField(cell);
}

// Changes only which pedal the page shows. The choice is kept in the page, so nothing is written
// to the device.
void KantoPlusDesktopPage::selectKey(int key)
{
    m_selectedKey = std::clamp(key, 0, 3);
    rebuild();
}

// Has its own index beside m_selectedKey, so the keyboard page and the mix key page each remember
// their tab.
void KantoPlusDesktopPage::selectMixKey(int key)
{
    m_selectedMixKey = std::clamp(key, 0, 3);
    rebuild();
}

QCoro::Task<void> KantoPlusDesktopPage::_openInterfaceEditor()
{
    // The callback prepares the sheet's editor: it gets a pointer to the codes in m_model, so its
    // edits land there directly, and every reported change then writes the full set through
    // _writeTap.
    return openPedalSheet(QStringLiteral("Edit pedal param"), BankEditor::Flavor::KantoPlusTap,
                          [this](BankEditor &editor) {
                              editor.setCodes(&m_model.pedalCodes, QStringLiteral("tap"));
                              connect(&editor, &BankEditor::changed, this, [this] { _writeTap(); });
                          });
}

// ---- preset file

FileChooser &KantoPlusDesktopPage::chooser()
{
    PlatformServices *services = PlatformServices::of(this);
    if (!services)
        throw std::runtime_error("No file chooser");
    return services->files();
}

QCoro::Task<void> KantoPlusDesktopPage::_export()
{
    // The page can be closed while the file dialog is open, which would leave this dangling. The
    // guarded pointer is therefore tested after the wait, before any member is used.
    QPointer<KantoPlusDesktopPage> self(this);
    // Taken before the dialog opens, so the file holds the settings as they were when export was
    // chosen, even if a poll or an edit changes the model meanwhile.
    const Bytes image = m_model.exportData();
    if (image.size() != KtpLayout::kImageSize) {
        _toast(QStringLiteral("Export failed (bad size)"), kit::Toast::Kind::Failure);
        co_return;
    }
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
    // QDateTime counts in milliseconds, so the remaining microseconds are passed separately:
    // 1234567 µs becomes 1234 ms and a rest of 567.
    const QString name = ktp::suggestedFileName(QDateTime::fromMSecsSinceEpoch(micros / 1000), int(micros % 1000));
    try {
        const auto path = co_await chooser().saveBytes(QStringLiteral("Export KantoPlus preset"), name, image);
        if (!stillOpen(self))
            co_return;
        // No path, or an empty one, gets no message, as nothing was reported saved.
        if (path && !path->isEmpty())
            _toast(QStringLiteral("Saved to ") + *path);
    } catch (const std::exception &e) {
        // The exception may arrive after the page was closed, hence the same test before the
        // toast.
        if (stillOpen(self))
            _toast(QStringLiteral("Export failed: ") + QString::fromUtf8(e.what()), kit::Toast::Kind::Failure);
    }
}

QCoro::Task<void> KantoPlusDesktopPage::_import()
{
    QPointer<KantoPlusDesktopPage> self(this);
    // Stays set through the dialog and the write. All paths on which the page is still open,
    // including the caught exception, run on to the setModal(false) at the end; the early returns
    // leave only when the page is gone.
    setModal(true);
    try {
        // The file passes three gates in turn: a path was chosen, the name ends in .ktp in upper
        // or lower case, and the size is exact. Nothing is sent to the device before all three
        // hold.
        const auto file = co_await chooser().openFile(QStringLiteral("Import KantoPlus preset"));
        if (!stillOpen(self))
            co_return;
        if (!file || file->path.isEmpty()) {
            // cancelled: nothing to say
        } else if (!file->name.toLower().endsWith(QLatin1String(".ktp"))) {
            _toast(QString::fromLatin1(kPickKtp), kit::Toast::Kind::Failure);
        } else {
            // One read: the size tested is the size of the bytes that are sent. A longer file is read only
            // as far as needed to see that it is too long.
            const Bytes bytes = readFile(file->path, qint64(KtpLayout::kImageSize));
            if (bytes.size() != KtpLayout::kImageSize) {
                _toast(QString::fromLatin1(kNotKtp), kit::Toast::Kind::Failure);
            } else {
                // The image goes out as one block from address 0, replacing all settings together.
                const bool ok = co_await _writeBlock(4, 0, bytes);
                if (!stillOpen(self))
                    co_return;
                if (ok) {
                    // The model takes the new image only after the write reported success. On
                    // failure the page keeps showing the former values.
                    m_model.setData(bytes);
                    rebuild();
                    _toast(QStringLiteral("Imported"));
                } else {
                    _toast(QStringLiteral("Import failed"), kit::Toast::Kind::Failure);
                }
            }
        }
    } catch (const std::exception &e) {
        if (stillOpen(self))
            _toast(QStringLiteral("Import failed: ") + QString::fromUtf8(e.what()), kit::Toast::Kind::Failure);
    }
    if (stillOpen(self))
        setModal(false);
}

// ---- screen

QWidget *KantoPlusDesktopPage::_buildContent()
{
    // Builds the frame of the page: the banner on top, then the dashboard with the device body,
    // the mode tiles and the settings stack. It sets no values from the model; _refresh does that.
    auto *content = new QWidget;
    auto *outer = column(content);
    outer->setSpacing(0);

    auto *banner = new QFrame(content);
    banner->setObjectName(QStringLiteral("banner"));
    banner->setProperty("look", QStringLiteral("warning"));
    auto *bannerLayout = new QHBoxLayout(banner);
    bannerLayout->setContentsMargins(14, 8, 14, 8);
    // The text is made even when the banner stays hidden, so a missing version needs the fallback
    // 0. That 0 is not seen, because the banner requires a known version. The 11 has to stay one
    // above the limit in _afterIdentity.
    auto *bannerText = new QLabel(QStringLiteral("Device firmware (v%1) is below the supported version %2. Some features "
                                                 "may not behave correctly; update via the mobile app.")
                                      .arg(firmwareVersion().value_or(0))
                                      .arg(11),
                                  banner);
    bannerText->setWordWrap(true);
    bannerLayout->addWidget(bannerText);
    banner->setVisible(m_fwBanner);
    m_banner = banner;
    auto *bannerHolder = new QWidget(content);
    auto *bannerHolderLayout = new QVBoxLayout(bannerHolder);
    bannerHolderLayout->setContentsMargins(12, 12, 12, 0);
    bannerHolderLayout->addWidget(banner);
    // The holder is hidden along with the banner, as its margins would otherwise leave an empty
    // strip at the top.
    bannerHolder->setVisible(m_fwBanner);
    outer->addWidget(bannerHolder);

    QStringList tiles;
    QStringList descriptions;
    for (const ModeText &m : kModes) {
        tiles << QString::fromUtf8(m.tile);
        descriptions << QString::fromUtf8(m.description);
    }
    const FootDashboard dashboard = buildFootDashboard(deviceBody(), tiles, descriptions, 140);
    m_modes = dashboard.modes;
    connect(m_modes, &kit::TileList::tapped, this, &KantoPlusDesktopPage::_writeMode);
    m_settings = dashboard.settings;
    // The order of these pages has to follow the Settings enum, because _refresh passes the enum
    // value to showPage as the page number: kProgramSwitch is 0 and kMixKey is 4.
    m_settings->addLazyPage([this] { return programSwitchBody(); });
    m_settings->addLazyPage([this] { return customControlBody(); });
    m_settings->addLazyPage([this] { return advancedCustomBody(); });
    m_settings->addLazyPage([this] { return customKeyboardBody(); });
    m_settings->addLazyPage([this] { return mixKeyBody(); });
    // Sixth in the stack, matching kNoSettings = 5. It has no widgets that _refresh would fill.
    m_settings->addWidget(noSettingsPage());
    outer->addWidget(dashboard.widget, 1);
    return content;
}

// Adds the polarity row to the common foot controller body at the position that body names. The
// handlers must hang on signals of user actions: _refresh sets the same widgets, and a signal
// fired by that would write the value back each time.
QWidget *KantoPlusDesktopPage::deviceBody()
{
    const FootDeviceBody body = buildFootDeviceBody(entry().picture, 80, QStringLiteral("Edit pedal param…"));
    m_interface = body.interface;
    connect(m_interface->dropdown(), &kit::Dropdown::picked, this, [this](int v) { setField(m_model.interfaceType, v); });
    m_polarity = new kit::SwitchRow(QStringLiteral("Polarity reversal"), body.widget);
    connect(m_polarity, &kit::SwitchRow::toggledByUser, this, [this](bool on) { setField(m_model.polarityReversal, on); });
    body.layout->insertWidget(body.rowsAt, m_polarity);
    m_pedalButton = body.pedalButton;
    connect(body.pedalButton, &QPushButton::clicked, this, [this] { _openInterfaceEditor(); });
    return body.widget;
}

// One page serves modes 0 and 1. The heading set here is only a start value, since _refresh writes
// the letter of the current mode.
QWidget *KantoPlusDesktopPage::programSwitchBody()
{
    auto *body = new QWidget;
    auto *layout = column(body);
    m_programHeading = _sectionLabel(QStringLiteral("PROGRAM SWITCH A"));
    layout->addWidget(m_programHeading);
    m_programMax = new kit::LabeledDropdown(QStringLiteral("Max Group Count"), programGroupOptions(), body);
    // The mode is read when the user picks, not when the page is built, because the page outlives
    // a change between A and B. Mode 1 stores into maxGroups[1], mode 0 into maxGroups[0].
    connect(m_programMax->dropdown(), &kit::Dropdown::picked, this,
            [this](int v) { setField(m_model.maxGroups[_state() == 1 ? 1 : 0], v); });
    layout->addWidget(m_programMax);
    m_bankMidi = new kit::SwitchRow(QStringLiteral("Bank Midi"), body);
    connect(m_bankMidi, &kit::SwitchRow::toggledByUser, this, [this](bool on) { setField(m_model.bankMidi, on); });
    layout->addWidget(m_bankMidi);
    m_pcDisplay = new kit::SwitchRow(QStringLiteral("Pc display"), body);
    connect(m_pcDisplay, &kit::SwitchRow::toggledByUser, this, [this](bool on) { setField(m_model.pcDisplay, on); });
    layout->addWidget(m_pcDisplay);
    layout->addStretch(1);
    return body;
}

// The slot number from the signals indexes slotPairs without a check, so the control must report
// slots within that array.
QWidget *KantoPlusDesktopPage::customControlBody()
{
    m_custom = new FootCustomControl(false);
    connect(m_custom, &FootCustomControl::channelPicked, this, [this](int v) { setField(m_model.sendChannel, v); });
    connect(m_custom, &FootCustomControl::functionPicked, this,
            [this](int s, int f) { setField(m_model.slotPairs[std::size_t(s)].function, f); });
    connect(m_custom, &FootCustomControl::visualToggled, this,
            [this](int s, bool on) { setField(m_model.slotPairs[std::size_t(s)].visual, on); });
    return m_custom;
}

QWidget *KantoPlusDesktopPage::advancedCustomBody()
{
    auto *body = new QWidget;
    auto *layout = column(body);
    layout->addWidget(_sectionLabel(QStringLiteral("ADVANCED CUSTOM")));
    m_advMax = new kit::LabeledDropdown(QStringLiteral("Max Group Count"), kit::numberOptions(0, 7, 1), body);
    // The third entry of maxGroups belongs to this mode; the first two are those of program switch
    // A and B.
    connect(m_advMax->dropdown(), &kit::Dropdown::picked, this, [this](int v) { setField(m_model.maxGroups[2], v); });
    layout->addWidget(m_advMax);
    m_advGroup = new kit::LabeledDropdown(QStringLiteral("Current Group"), kit::numberOptions(0, 7, 1), body);
    // The current group is itself a device cell, so choosing another group to edit also writes
    // that choice to the device.
    connect(m_advGroup->dropdown(), &kit::Dropdown::picked, this, [this](int v) { setField(m_model.advGroup, v); });
    layout->addWidget(m_advGroup);
    m_switchTabs = new kit::TabRow(kTabs, 40, body);
    connect(m_switchTabs, &kit::TabRow::tapped, this, &KantoPlusDesktopPage::selectSwitch);
    layout->addWidget(m_switchTabs);
    layout->addSpacing(4);
    m_advEditor = new BankEditor(BankEditor::Flavor::KantoPlus, body);
    // m_advShown is read at the time of the change, so the write goes to the record that _refresh
    // last gave to the editor.
    connect(m_advEditor, &BankEditor::changed, this, [this] { _writeAdv(m_advShown.first, m_advShown.second); });
    layout->addWidget(m_advEditor);
    layout->addStretch(1);
    return body;
}

QWidget *KantoPlusDesktopPage::customKeyboardBody()
{
    auto *body = new QWidget;
    auto *layout = column(body);
    layout->addWidget(_sectionLabel(QStringLiteral("CUSTOM KEYBOARD")));
    m_hidPage = new kit::LabeledDropdown(QStringLiteral("HID Page"), kit::numberOptions(0, 5, 1), body);
    connect(m_hidPage->dropdown(), &kit::Dropdown::picked, this, [this](int v) { setField(m_model.hidPage, v); });
    layout->addWidget(m_hidPage);
    m_keyTabs = new kit::TabRow(kTabs, 40, body);
    connect(m_keyTabs, &kit::TabRow::tapped, this, &KantoPlusDesktopPage::selectKey);
    layout->addWidget(m_keyTabs);
    layout->addSpacing(4);
    m_keyEditor = new ComboKeyEditor(body);
    // The editor has already stored the value and updated itself, so the cell is only written
    // here; setField would repeat both.
    connect(m_keyEditor, &ComboKeyEditor::cellChanged, this, [this](AddrUnsigned8Data *cell) { _writeField(*cell); });
    connect(m_keyEditor, &ComboKeyEditor::refused, this,
            [this](const QString &text) { _toast(text, kit::Toast::Kind::Failure); });
    layout->addWidget(m_keyEditor);
    layout->addStretch(1);
    return body;
}

QWidget *KantoPlusDesktopPage::mixKeyBody()
{
    auto *body = new QWidget;
    auto *layout = column(body);
    layout->addWidget(_sectionLabel(QStringLiteral("MIX KEY")));
    m_mixGroup = new kit::LabeledDropdown(QStringLiteral("Current Group"), kit::numberOptions(0, 5, 1), body);
    connect(m_mixGroup->dropdown(), &kit::Dropdown::picked, this, [this](int v) { setField(m_model.mixGroup, v); });
    layout->addWidget(m_mixGroup);
    m_mixTabs = new kit::TabRow(kTabs, 40, body);
    connect(m_mixTabs, &kit::TabRow::tapped, this, &KantoPlusDesktopPage::selectMixKey);
    layout->addWidget(m_mixTabs);
    layout->addSpacing(4);

    // These values are also the page numbers of m_mixStack below, so the two have to keep the same
    // order.
    m_mixFunction = new kit::Dropdown({{0, QStringLiteral("Custom Midi")}, {1, QStringLiteral("Custom Keyboard")},
                                       {2, QStringLiteral("Tuner")}});
    layout->addWidget(new kit::Captioned(QStringLiteral("Function"), m_mixFunction, true, body));
    connect(m_mixFunction, &kit::Dropdown::picked, this, [this](int v) {
        // No clamp is needed here, since _refresh fills m_mixShown with a clamped group and a tab
        // index from 0 to 3.
        const auto [g, k] = m_mixShown;
        setField(m_model.mixKeys[std::size_t(g)][std::size_t(k)].function, v);
    });
    layout->addSpacing(12);

    m_mixStack = new kit::PageStack(body);
    m_mixStack->addLazyPage([this] {
        m_mixEditor = new BankEditor(BankEditor::Flavor::KantoPlus);
        // A MIDI change sends the whole mix key record, while the function, combo and tuner
        // handlers each send a single cell.
        connect(m_mixEditor, &BankEditor::changed, this, [this] { _writeMix(m_mixShown.first, m_mixShown.second); });
        return m_mixEditor;
    });
    m_mixStack->addLazyPage([this] {
        m_mixCombo = new ComboKeyEditor;
        connect(m_mixCombo, &ComboKeyEditor::cellChanged, this, [this](AddrUnsigned8Data *cell) { _writeField(*cell); });
        connect(m_mixCombo, &ComboKeyEditor::refused, this,
                [this](const QString &text) { _toast(text, kit::Toast::Kind::Failure); });
        return m_mixCombo;
    });
    m_mixStack->addLazyPage([this] {
        auto *tunerPage = new QWidget;
        auto *tunerLayout = column(tunerPage);
        m_tuner = new kit::LabeledDropdown(QStringLiteral("Tuner"), kit::listOptions(kTunerKeys), tunerPage);
        connect(m_tuner->dropdown(), &kit::Dropdown::picked, this, [this](int v) {
            const auto [g, k] = m_mixShown;
            setField(m_model.mixKeys[std::size_t(g)][std::size_t(k)].tunerKey, v);
        });
        tunerLayout->addWidget(m_tuner);
        tunerLayout->addStretch(1);
        return tunerPage;
    });
    layout->addWidget(m_mixStack);
    layout->addStretch(1);
    return body;
}

// Copies the model to the widgets and writes nothing. Only the visible settings page is filled, so
// the widgets of pages not yet built are left alone.
void KantoPlusDesktopPage::_refresh()
{
    updateMenu();
    KtpModel &m = m_model;
    const int state = _state();
    m_modes->setSelected(state);
    m_interface->dropdown()->setShownValue(clamped(m.interfaceType.data, 1));
    m_polarity->setOn(m.polarityReversal.data != 0);
    const Settings settings = settingsOf(state);
    // Has to come before the switch: showing a page is what creates its widgets, and the cases
    // below use them without a null check.
    m_settings->showPage(settings);
    switch (settings) {
    case kProgramSwitch: {
        const int which = state == 1 ? 1 : 0;
        m_programHeading->setText(QStringLiteral("PROGRAM SWITCH ") + (which == 0 ? QLatin1Char('A') : QLatin1Char('B')));
        m_programMax->dropdown()->setShownValue(clamped(m.maxGroups[std::size_t(which)].data, 31));
        m_bankMidi->setOn(m.bankMidi.data != 0);
        // The display switch belongs to mode A only; the row is hidden for B but still gets its
        // value.
        m_pcDisplay->setVisible(which == 0);
        m_pcDisplay->setOn(m.pcDisplay.data != 0);
        break;
    }
    case kCustomControl: {
        // The control takes plain numbers, so the values are copied out of the cells, slot by
        // slot.
        std::array<std::int64_t, KtpLayout::kSlots> functions{};
        std::array<std::int64_t, KtpLayout::kSlots> visuals{};
        for (std::size_t s = 0; s < functions.size(); ++s) {
            functions[s] = m.slotPairs[s].function.data;
            visuals[s] = m.slotPairs[s].visual.data;
        }
        m_custom->show(m.sendChannel.data, functions, visuals);
        break;
    }
    case kAdvancedCustom: {
        // The clamped group is used for the dropdown, the shown pair and the record alike, so
        // display and writes agree even if the device holds a group out of range.
        const int g = clamped(m.advGroup.data, KtpLayout::kAdvGroups - 1);
        m_advMax->dropdown()->setShownValue(clamped(m.maxGroups[2].data, 7));
        m_advGroup->dropdown()->setShownValue(g);
        m_switchTabs->setSelected(m_selectedSwitch);
        // Must change together with the record handed to the editor, or a later edit would be
        // written to another group or switch.
        m_advShown = {g, m_selectedSwitch};
        m_advEditor->setRecord(&m.advCustom[std::size_t(g)][std::size_t(m_selectedSwitch)],
                               QStringLiteral("adv-%1-%2").arg(g).arg(m_selectedSwitch));
        break;
    }
    case kCustomKeyboard: {
        const int p = clamped(m.hidPage.data, KtpLayout::kHidPages - 1);
        m_hidPage->dropdown()->setShownValue(p);
        m_keyTabs->setSelected(m_selectedKey);
        // The editor gets a pointer to the cells, so its edits go straight into the model.
        m_keyEditor->setCells(&m.customKeys[std::size_t(p)][std::size_t(m_selectedKey)]);
        break;
    }
    case kMixKey: {
        const int g = clamped(m.mixGroup.data, KtpLayout::kMixGroups - 1);
        m_mixGroup->dropdown()->setShownValue(g);
        m_mixTabs->setSelected(m_selectedMixKey);
        m_mixShown = {g, m_selectedMixKey};
        MixKeyStruct &record = m.mixKeys[std::size_t(g)][std::size_t(m_selectedMixKey)];
        // A stored function above 2 is shown as 2, the tuner, and the same number picks the stack
        // page and the branch below.
        const int function = clamped(record.function.data, 2);
        m_mixFunction->setShownValue(function);
        // Again before the branch, since each inner page creates its editor when it is first
        // shown.
        m_mixStack->showPage(function);
        if (function == 0)
            m_mixEditor->setRecord(&record.midi, QStringLiteral("mixmidi-%1-%2").arg(g).arg(m_selectedMixKey));
        else if (function == 1)
            m_mixCombo->setCells(&record.combo);
        else
            m_tuner->dropdown()->setShownValue(clamped(record.tunerKey.data, 9));
        break;
    }
    case kNoSettings:
        break;
    }
    // The pedal sheet is not always open, so its editor may be null. When present, it is updated
    // in every mode, as the pedal codes do not depend on the mode.
    if (m_pedalEditor)
        m_pedalEditor->refresh();
}

