/*
 * Builds the editor for a foot controller whose settings are held as one memory image, decoded
 * into m_model. Loaded and polled bytes replace the model's contents, and _refresh copies the
 * model into the widgets. User edits go the other way: a control's signal reaches a _write method,
 * which stores the value in m_model, redraws, and then sends the changed bytes to region 4. The
 * selected mode decides which of four settings pages is visible, and _refresh fills only that one.
 * The external pedal has its own sheet, which edits a record of the same model.
 */
#include "lib/desktop/pages/kanto/kanto_desktop_page.h"

#include "lib/desktop/pages/families/foot_controllers/foot_panels.h"
#include "lib/desktop/pages/families/foot_controllers/foot_bank_editor.h"
#include "lib/desktop/pages/families/foot_controllers/foot_slot_card.h"
#include "lib/desktop/pages/kit/kit_widgets.h"
#include "lib/desktop/theme.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace foot_controllers;


namespace {

// Indexed by tile position, in step with kTileDescriptions: entry i of both lists belongs to the
// same tile, so an insertion or a move has to be made in both. The position is not the mode byte;
// kanto::modeOfTile and kanto::tileOfMode convert between the two.
const QStringList kTileNames{
    QStringLiteral("Program change A"), QStringLiteral("Program change B"), QStringLiteral("Program change C"),
    QStringLiteral("Touch screen (Android)"), QStringLiteral("Keyboard A"), QStringLiteral("Keyboard B"),
    QStringLiteral("MultiMedia keyboard"), QStringLiteral("Manufacturer control"), QStringLiteral("Custom control"),
    QStringLiteral("Video Model"), QStringLiteral("Advanced custom mode"), QStringLiteral("Custom Keyboard Mode"),
};

const QStringList kTileDescriptions{
    QStringLiteral("A to D keys are used to send PC code, E and F keys are turned groups, a total of 8 groups of 32 "
                   "timbre. The PC number is displayed as an alphanumeric plus number."),
    QStringLiteral("A to D keys are used to send PC code, E to F keys for the flip group, a total of 128 timbre. The "
                   "way to display PC number is a pure number."),
    QStringLiteral("A to D keys are used to send CC code, E to F keys for the flip group, a total of 128 timbre. The "
                   "way to display CC number is a pure number."),
    QStringLiteral("A---Swipe up     B---Swipe down     C----Swipe left     D---Swipe right"),
    QStringLiteral("A---Up     B---Down     C---Left     D---Right"),
    QStringLiteral("A---Page up     B---Page down     C---Space     D---Enter"),
    QStringLiteral("A---Last song     B---Next song     C---Volume -     D---Volume +"),
    QStringLiteral("Control manufacturer's equipment. Refer to manufacturer's equipment instructions for details."),
    QStringLiteral("Set up custom MIDI CC and some common MIDI."),
    QStringLiteral("A---Quick astern     B---Fast forward     C---Play/pause     D---Loop playback, need to use the "
                   "chrome browser and install extension plug-ins, temporarily support youtube"),
    QStringLiteral("Allows you more freedom to define how the pedals are used, E and F keys are turned groups"),
    QStringLiteral("You can set common keyboard keys"),
};

// The option values are the numbers stored in a key's cell: 0 to 25 for A to Z, then 26 to 33 for
// the eight named keys, so SPACE, at position 6 of the rest, is 26 + 6 = 32. The limit 33 in
// _writeCustomKeyboard and _refresh is the last of these and has to follow any change in the
// list's length.
kit::Options keyboardKeyOptions()
{
    kit::Options options;
    for (int i = 0; i < 26; ++i)
        options.emplace_back(i, QString(QChar('A' + i)));
    const QStringList rest{QStringLiteral("↑"), QStringLiteral("↓"), QStringLiteral("←"), QStringLiteral("→"),
                           QStringLiteral("PAGE UP"), QStringLiteral("PAGE DOWN"), QStringLiteral("SPACE"),
                           QStringLiteral("ENTER")};
    for (int i = 0; i < rest.size(); ++i)
        options.emplace_back(26 + i, rest[i]);
    return options;
}

} // namespace

KantoDesktopPage::KantoDesktopPage(const MidiDeviceInfo &device, const DesktopFilterDevice &entry, QWidget *parent)
    : FootControllerPage(device, entry, editorPlan(), parent)
{
    // Called from this constructor's body because virtual calls reach this class's overrides only
    // once the base is constructed, and m_model and the widget pointers are initialised by then.
    start();
}

KantoDesktopPage::~KantoDesktopPage() = default;

namespace {

constexpr ProductRow kProducts[]{
    {QLatin1StringView("KANTO"), QLatin1StringView("Kanto"), QLatin1StringView("kanto.svg")},
};

} // namespace

const ModelEntry &KantoDesktopPage::modelEntry()
{
    // Static because callers get a reference, which has to stay valid after the return.
    static constexpr ModelEntry entry{.page = QLatin1StringView("KantoDesktopPage"),
                                      .products = kProducts,
                                      .make = &makeEditorPage<KantoDesktopPage>};
    return entry;
}

kit::EditorPlan KantoDesktopPage::editorPlan()
{
    return kit::EditorPlan::wholeImage(QSize(1160, 820), 4, KtLayout::kImageSize);
}

// The cases are mode values as held in m_model.mode, not tile positions. The result doubles as the
// page index in m_settings. Any other mode value, unknown ones included, gives the page without
// settings.
KantoDesktopPage::Settings KantoDesktopPage::settingsOf(std::int64_t mode)
{
    switch (mode) {
    case 7:
        return kCustomControl;
    case 9:
        return kAdvancedCustom;
    case 10:
        return kCustomKeyboard;
    default:
        return kNoSettings;
    }
}

void KantoDesktopPage::_decode(const std::vector<Bytes> &blocks)
{
    // The plan reads the image as a whole, so the first block holds everything the model needs.
    m_model.setData(blocks.front());
}

void KantoDesktopPage::_applyPolled(std::size_t, const Bytes &bytes)
{
    m_model.setData(bytes);
}

// ---- edits

void KantoDesktopPage::_writeState(int tile)
{
    // The model takes the new mode before the redraw, so the tile selection and the settings page
    // change at once, without waiting for the device.
    m_model.mode.data = kanto::modeOfTile(tile);
    rebuild();
    _writeCell(4, m_model.mode);
}

void KantoDesktopPage::_writeUsrChan(int channel)
{
    // Channels count from 0, so 15 is the highest stored; a 16 would become 15.
    m_model.sendChannel.data = std::clamp(channel, 0, 15);
    rebuild();
    _writeCell(4, m_model.sendChannel);
}

void KantoDesktopPage::_writeUsr(int slot, std::int64_t function, std::int64_t visual)
{
    // A slot outside the list is dropped before the model is touched, so nothing is shown or sent
    // for it.
    if (slot < 0 || slot >= KtLayout::kSlots)
        return;
    // Both halves are always sent, so a caller changing one passes the other's current value.
    // Turning the switch on for a slot whose function is 7 stores 7 and 1 and sends the bytes 7, 1
    // from the function's address.
    auto &pair = m_model.slotPairs[std::size_t(slot)];
    pair.function.data = function;
    pair.visual.data = visual;
    rebuild();
    // The pair is one write: the function's cell leads it in memory.
    _write(4, std::uint32_t(pair.function.addr), {std::uint8_t(function & 0xFF), std::uint8_t(visual & 0xFF)});
}

void KantoDesktopPage::_writeTrs(int interface)
{
    m_model.interfaceType.data = interface;
    rebuild();
    _writeCell(4, m_model.interfaceType);
}

void KantoDesktopPage::_writeCustomKeyboard(int key, int index)
{
    if (key < 0 || key >= KtLayout::kKeys)
        return;
    AddrUnsigned8Data &cell = m_model.keyboardKeys[std::size_t(key)].index;
    cell.data = std::clamp(index, 0, 33);
    rebuild();
    _writeCell(4, cell);
}

// Sends a slot's record first, then the SysEx string of each bank whose first entry has type 4, A
// before B. The strings are skipped when the record's write fails. Each write is awaited before
// the next begins, which keeps that order.
QCoro::Task<void> KantoDesktopPage::_writeCustomDataSlot(int slot)
{
    if (slot < 0 || slot >= KtLayout::kSlots)
        co_return;
    // The page can be destroyed while a write is awaited. The guarded pointer lets the coroutine
    // notice this and return before it touches m_model again.
    QPointer<KantoDesktopPage> self(this);
    // The record starts at its working mode's address (a code inside it may carry another code's address).
    const KtCustomDataStruct &record = m_model.records[std::size_t(slot)];
    const bool ok = co_await _write(4, std::uint32_t(record.workMode.addr), record.encodeForBle());
    // Slots from kSysExSlots upwards end here, with the record alone written.
    if (!ok || !stillOpen(self) || slot >= KtLayout::kSysExSlots)
        co_return;
    // Looked up again after the wait rather than reusing the earlier reference, so the type test
    // and the string come from the model as it stands now; an edit or a poll may have changed it
    // meanwhile.
    const KtCustomDataStruct &again = m_model.records[std::size_t(slot)];
    if (again.bankA[0].type.data == 4) {
        co_await _write(4, std::uint32_t(again.sysExA.length.addr), again.sysExA.buffer());
        if (!stillOpen(self))
            co_return;
    }
    const KtCustomDataStruct &last = m_model.records[std::size_t(slot)];
    if (last.bankB[0].type.data == 4)
        co_await _write(4, std::uint32_t(last.sysExB.length.addr), last.sysExB.buffer());
}

QCoro::Task<void> KantoDesktopPage::_openExternalPedalEditor()
{
    return openPedalSheet(QStringLiteral("Edit external pedal parameters"), BankEditor::Flavor::KantoPedal,
                          [this](BankEditor &editor) {
                              // Record 4 belongs to the external pedal; the foot switches A to D
                              // use records 0 to 3. The editor works on the model's own record
                              // through this pointer, so _writeCustomDataSlot(4) sends what was
                              // just edited.
                              editor.setRecord(&m_model.records[4], QStringLiteral("ext-pedal"));
                              connect(&editor, &BankEditor::changed, this, [this] { _writeCustomDataSlot(4); });
                          });
}

// ---- screen

QWidget *KantoDesktopPage::_buildContent()
{
    const FootDashboard dashboard = buildFootDashboard(deviceBody(), kTileNames, kTileDescriptions, 150);
    m_modes = dashboard.modes;
    connect(m_modes, &kit::TileList::tapped, this, &KantoDesktopPage::_writeState);
    m_settings = dashboard.settings;
    // The pages must be added in the order of the Settings enum, because _refresh passes the enum
    // value to showPage as the index: 0 custom control, 1 advanced custom, 2 custom keyboard, 3 no
    // settings. The first three are given as functions, so m_custom, m_switchTabs, m_bank and
    // m_keys stay null until their function has run.
    m_settings->addLazyPage([this] { return customControlBody(); });
    m_settings->addLazyPage([this] { return advancedCustomBody(); });
    m_settings->addLazyPage([this] { return customKeyboardBody(); });
    m_settings->addWidget(noSettingsPage());
    return dashboard.widget;
}

QWidget *KantoDesktopPage::deviceBody()
{
    const FootDeviceBody body = buildFootDeviceBody(entry().picture, 84, QStringLiteral("External pedal…"));
    m_interface = body.interface;
    connect(m_interface->dropdown(), &kit::Dropdown::picked, this, &KantoDesktopPage::_writeTrs);
    m_pedalButton = body.pedalButton;
    connect(body.pedalButton, &QPushButton::clicked, this, [this] { _openExternalPedalEditor(); });
    return body.widget;
}

QWidget *KantoDesktopPage::customControlBody()
{
    m_custom = new FootCustomControl(true);
    connect(m_custom, &FootCustomControl::channelPicked, this, &KantoDesktopPage::_writeUsrChan);
    connect(m_custom, &FootCustomControl::functionPicked, this, [this](int s, int f) {
        _writeUsr(s, f, m_model.slotPairs[std::size_t(s)].visual.data);
    });
    connect(m_custom, &FootCustomControl::visualToggled, this, [this](int s, bool on) {
        _writeUsr(s, m_model.slotPairs[std::size_t(s)].function.data, on ? 1 : 0);
    });
    return m_custom;
}

QWidget *KantoDesktopPage::advancedCustomBody()
{
    auto *body = new QWidget;
    auto *layout = column(body);
    layout->addWidget(_sectionLabel(QStringLiteral("FOOT SWITCH")));
    m_switchTabs = new kit::TabRow({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")},
                                   40, body);
    connect(m_switchTabs, &kit::TabRow::tapped, this, &KantoDesktopPage::selectSwitch);
    layout->addWidget(m_switchTabs);
    layout->addSpacing(8);
    m_bank = new BankEditor(BankEditor::Flavor::Kanto, body);
    // The selected switch is read when the signal arrives, not when the connection is made, so one
    // editor serves all four switches.
    connect(m_bank, &BankEditor::changed, this, [this] { _writeCustomDataSlot(m_selectedSwitch); });
    layout->addWidget(m_bank);
    layout->addStretch(1);
    return body;
}

QWidget *KantoDesktopPage::customKeyboardBody()
{
    auto *body = new QWidget;
    auto *layout = column(body);
    layout->addWidget(_sectionLabel(QStringLiteral("CUSTOM KEYBOARD")));
    const kit::Options keys = keyboardKeyOptions();
    for (int k = 0; k < KtLayout::kKeys; ++k) {
        auto *row = new kit::LabeledDropdown(QStringLiteral("Key %1").arg(k + 1), keys, body);
        connect(row->dropdown(), &kit::Dropdown::picked, this, [this, k](int v) { _writeCustomKeyboard(k, v); });
        m_keys[std::size_t(k)] = row;
        layout->addWidget(row);
    }
    layout->addStretch(1);
    return body;
}

void KantoDesktopPage::_refresh()
{
    const KtModel &m = m_model;
    m_modes->setSelected(kanto::tileOfMode(m.mode.data));
    m_interface->dropdown()->setShownValue(int(std::clamp<std::int64_t>(m.interfaceType.data, 0, 1)));
    const Settings settings = settingsOf(m.mode.data);
    // Has to come before the switch below, which uses widgets that exist only once the page's body
    // has been built.
    m_settings->showPage(settings);
    switch (settings) {
    case kCustomControl: {
        std::array<std::int64_t, KtLayout::kSlots> functions{};
        std::array<std::int64_t, KtLayout::kSlots> visuals{};
        for (std::size_t s = 0; s < functions.size(); ++s) {
            functions[s] = m.slotPairs[s].function.data;
            visuals[s] = m.slotPairs[s].visual.data;
        }
        m_custom->show(m.sendChannel.data, functions, visuals);
        break;
    }
    case kAdvancedCustom:
        m_switchTabs->setSelected(m_selectedSwitch);
        // The key carries the switch number, so moving from A to B changes it from adv-0 to adv-1
        // along with the record.
        m_bank->setRecord(&m_model.records[std::size_t(m_selectedSwitch)], QStringLiteral("adv-%1").arg(m_selectedSwitch));
        break;
    case kCustomKeyboard:
        // Only the shown value is limited: a stored 200 appears as 33, ENTER, while the model
        // keeps 200 until the user picks a key.
        for (int k = 0; k < KtLayout::kKeys; ++k)
            m_keys[std::size_t(k)]->dropdown()->setShownValue(int(std::min<std::int64_t>(m.keyboardKeys[std::size_t(k)].index.data, 33)));
        break;
    case kNoSettings:
        break;
    }
    // Done in every mode, since the pedal's sheet is opened from the device body and does not
    // depend on the settings page shown.
    if (m_pedalEditor)
        m_pedalEditor->refresh();
}

