/*
 * Edits a small keyboard's settings: a global block and one user record, held as decoded cells in
 * m_glob and m_usr. editorPlan() says what is loaded and polled; _decode(), _applyPolled() and
 * _applyReread() put arriving bytes into the cells. _refresh() builds the chosen tab's body if its
 * key changed, then runs the refreshers that bring the controls up to date. An edit goes the other
 * way: a control calls set() or a sibling, which changes the cell, redraws and writes to the
 * device. The controls reach their cells by reference, so the cells must stay members of the page.
 */
#include "lib/desktop/pages/tavex25mini/tavex25mini_desktop_page.h"

#include "lib/core/usb/midi_transport.h"
#include "lib/core/usb/usb_connect.h"
#include "lib/desktop/desktop_filter_device.h"
#include "lib/desktop/pages/kit/bare_layout.h"
#include "lib/desktop/pages/kit/body_swap.h"
#include "lib/desktop/pages/kit/device_reads.h"
#include "lib/desktop/pages/kit/factory_reset.h"
#include "lib/desktop/pages/kit/kit_tabs.h"
#include "lib/desktop/pages/kit/midi_monitor.h"
#include "lib/desktop/pages/kit/page_canvas.h"
#include "lib/desktop/pages/kit/sysex_field.h"
#include "lib/desktop/pages/kit/kit_style.h"
#include "lib/desktop/pages/tavex25mini/tavex25mini_device_panel.h"
#include "lib/generated/l10n.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The canvas from the top: the band of picture, actions, tabs and monitor; then the editor box.
constexpr int kTopBand = 300;
constexpr int kLeftColumn = 680;
constexpr int kTabWidth = 74;
constexpr int kTabGap = 6;
constexpr int kTabsHeight = 28;
constexpr int kBoxMargin = 20;
constexpr int kColumnWidth = 300;
constexpr int kRowGap = 10;
constexpr int kTabTopSpace = 20;
constexpr int kMonitorGap = 8;
constexpr std::uint8_t kGlob = Tavex25MiniGlobData::kRegion;
constexpr std::uint8_t kUsr = Tavex25MiniUsrData::kRegion;

// The sizes are taken from default-made blocks rather than written out, so they follow the data
// types. The key block is the head of the user record: it is polled from address 0 and cut from
// the front of the record in readBack().
const std::int64_t kKeyBlockSize = std::int64_t(imagewalk::sizeOf(Tavex25MiniKeyData{}));
const std::int64_t kGlobSize = std::int64_t(imagewalk::sizeOf(Tavex25MiniGlobData{}));
const std::int64_t kUsrSize = std::int64_t(imagewalk::sizeOf(Tavex25MiniUsrData{}));

const QStringList kSpeeds{QStringLiteral("Slow"), QStringLiteral("Normal"), QStringLiteral("Fast"),
                          QStringLiteral("Fastest")};

} // namespace

const QStringList &Tavex25MiniDesktopPage::tabs()
{
    static const QStringList tabs{QStringLiteral("Keybed"), QStringLiteral("Knob"), QStringLiteral("Arp"),
                                  QStringLiteral("SC/CH"), QStringLiteral("Glob")};
    return tabs;
}

// The order of loadReads is the order of the blocks _decode() receives, and the last number of
// each poll block is the image index that readBack() refreshes with setImage(): 0 for the global
// block, 1 for the key block.
kit::EditorPlan Tavex25MiniDesktopPage::editorPlan()
{
    kit::EditorPlan plan;
    plan.windowSize = kWindowSize;
    const kit::BlockRead global{Tavex25MiniGlobData::kRegion, 0, kGlobSize};
    plan.loadReads = {global, {Tavex25MiniUsrData::kRegion, 0, kUsrSize}};
    // The global block, then the record's key block, each against its own image; a global read that gives
    // nothing does not stop the key read.
    kit::PollBlock globalBlock{global, true, 0};
    globalBlock.nextAfterEmpty = true;
    kit::PollBlock keyBlock{{Tavex25MiniUsrData::kRegion, 0, kKeyBlockSize}, true, 1};
    // The load brings the whole record, while this poll reads only its key block, so the image is
    // seeded with that many bytes and no more. readBack() cuts image 1 to the same length.
    keyBlock.seedCount = kKeyBlockSize;
    plan.pollBlocks = {globalBlock, keyBlock};
    plan.keptWindows = {{Tavex25MiniUsrData::kRegion, 0, kUsrSize}};
    plan.counting = kit::EditorPlan::Counting::AllWrites;
    plan.pollWaitsForWrites = true;
    return plan;
}

Tavex25MiniDesktopPage::Tavex25MiniDesktopPage(MidiDeviceInfo device, DesktopFilterDevice entry, QWidget *parent)
    : kit::EditorPage(std::move(device), std::move(entry), editorPlan(), parent)
{
    setObjectName(QStringLiteral("tavex25MiniPage"));
    // The device's value as it is, out of bounds or not, until an edit clamps it.
    m_rows.setShowsStored(true);
    start();
}

Tavex25MiniDesktopPage::~Tavex25MiniDesktopPage() = default;

namespace {

constexpr ProductRow kProducts[]{
    {QLatin1StringView("TAVEX25MINI"), QLatin1StringView("TAVEX25Mini"), QLatin1StringView("tavex25mini.svg")},
};

} // namespace

const ModelEntry &Tavex25MiniDesktopPage::modelEntry()
{
    static constexpr ModelEntry entry{.page = QLatin1StringView("Tavex25MiniDesktopPage"),
                                      .products = kProducts,
                                      .make = &makeEditorPage<Tavex25MiniDesktopPage>,
                                      .factoryAsset = QLatin1StringView("assets/bin/TVXMF.bin")};
    return entry;
}

// ---- load and poll

void Tavex25MiniDesktopPage::_decode(const std::vector<Bytes> &blocks)
{
    m_glob.setData(blocks[0]);
    m_usr.setData(blocks[1]);
}

// Block 0 is the global block. The other one covers only the key part of the record, so it goes
// through setKeyData() and not through setData(), which is given a full record.
void Tavex25MiniDesktopPage::_applyPolled(std::size_t block, const Bytes &bytes)
{
    if (block == 0)
        m_glob.setData(bytes);
    else
        m_usr.setKeyData(bytes);
}

// Takes in bytes read again from the record; another region, or bytes that patch() refuses, answer
// false. The result is true even when the bytes equal what was held, as changed alone tells the
// two apart.
bool Tavex25MiniDesktopPage::_applyReread(std::uint8_t region, std::uint32_t address, const Bytes &bytes)
{
    if (region != Tavex25MiniUsrData::kRegion)
        return false;
    bool changed = false;
    if (!imagewalk::patch(m_usr, 0, address, bytes, &changed))
        return false;
    // Fields that show the record's bytes start afresh when they changed.
    if (changed)
        ++m_resetCounter;
    return true;
}

void Tavex25MiniDesktopPage::_afterLoad()
{
    keepSubscription(connect(transport(), &MidiTransport::rawMidi, this, [this](const Bytes &bytes) {
        if (isOpen() && m_monitor)
            m_monitor->onMidi(bytes);
    }));
}

// Reads both blocks anew and reports what came. The two stand alone: a failed or short global read
// leaves m_glob and image 0 as they were, yet the record is still taken in, and the other way
// round.
QCoro::Task<kit::ReadBack> Tavex25MiniDesktopPage::readBack()
{
    // The page may be destroyed while a read is awaited, so the guarded pointer is tested after
    // each co_await before a member is touched.
    QPointer<Tavex25MiniDesktopPage> self(this);
    const auto global = co_await kit::readOrNothing(_conn(), Tavex25MiniGlobData::kRegion, 0, kGlobSize);
    if (!stillOpen(self))
        co_return kit::ReadBack::nothing();
    const auto user = co_await kit::readOrNothing(_conn(), Tavex25MiniUsrData::kRegion, 0, kUsrSize);
    if (!stillOpen(self))
        co_return kit::ReadBack::nothing();
    // A reply shorter than the block counts as no reply, so setData() is not fed part of a block,
    // and the range cut out for image 1 below stays inside the bytes received.
    const bool globalRead = global && global->size() >= std::size_t(kGlobSize);
    const bool userRead = user && user->size() >= std::size_t(kUsrSize);
    kit::ReadBack read;
    read.add(Tavex25MiniGlobData::kRegion, 0, globalRead ? global : std::nullopt);
    read.add(Tavex25MiniUsrData::kRegion, 0, userRead ? user : std::nullopt);
    if (globalRead) {
        m_glob.setData(*global);
        // The poll compares against this image, so it has to follow the cells; a stale one could
        // make the next poll report a change that is already shown.
        setImage(0, *global);
    }
    if (userRead) {
        m_usr.setData(*user);
        ++m_resetCounter;
        setImage(1, Bytes(user->begin(), user->begin() + kKeyBlockSize));
    }
    rebuild();
    co_return read;
}

// ---- writes

void Tavex25MiniDesktopPage::set(std::uint8_t region, AddrBaseData &cell, std::int64_t value)
{
    // The cell changes first, so rebuild() already shows the new value, and rows that depend on
    // it, before the write goes out. The caller must pass the region the cell belongs to, as the
    // address alone does not name it.
    cell.data = value;
    rebuild();
    // Only the low byte is sent, so this serves one-byte cells. A negative value goes out in two's
    // complement: -3 & 0xFF is 253.
    _write(region, std::uint32_t(cell.addr), {std::uint8_t(value & 0xFF)});
}

void Tavex25MiniDesktopPage::_writeSys(Tavex25MiniSysData &slot, const Bytes &bytes)
{
    // The bytes that store() returns go out in one write that starts at the length cell, so length
    // and content travel together.
    Bytes out = slot.store(bytes);
    rebuild();
    _write(Tavex25MiniUsrData::kRegion, std::uint32_t(slot.length.addr), std::move(out));
}

// Sets the pedal to type 0, channel 0 and the values 64, 0 and 127. One write carries all five
// bytes, which requires type, channel and the three values to lie at consecutive addresses in that
// order.
void Tavex25MiniDesktopPage::_setSustainDefault()
{
    Tavex25MiniPedalData &pedal = m_usr.pedal;
    pedal.type.data = 0;
    pedal.channel.data = 0;
    pedal.values[0].data = 64;
    pedal.values[1].data = 0;
    pedal.values[2].data = 127;
    _write(Tavex25MiniUsrData::kRegion, std::uint32_t(pedal.type.addr), {0, 0, 64, 0, 127});
    rebuild();
}

// ---- actions

QCoro::Task<void> Tavex25MiniDesktopPage::_saveConfig()
{
    co_await _save(Tavex25MiniUsrData::kRegion);
}

QCoro::Task<void> Tavex25MiniDesktopPage::_factoryReset()
{
    // The asset holds the global block followed at once by the record: the third number of each
    // part is its offset there, 0 and then kGlobSize. The asset's layout and the two block sizes
    // therefore have to agree.
    kit::FactoryReset reset;
    reset.asset = QString(modelEntry().factoryAsset);
    // The global block first; the record only when the device took it.
    reset.parts = {{Tavex25MiniGlobData::kRegion, 0, 0, std::size_t(kGlobSize)},
                   {Tavex25MiniUsrData::kRegion, 0, std::size_t(kGlobSize), std::size_t(kUsrSize)}};
    reset.body = QStringLiteral("Overwrites the configuration with the factory defaults. Click Save afterwards to "
                                "make it persistent.");
    reset.readBack = [this] { return readBack(); };
    co_await kit::runFactoryReset(this, std::move(reset));
}

void Tavex25MiniDesktopPage::_selectTab(int tab)
{
    // Numbers come from both the tab row and the picture; the clamp keeps m_tab on an existing
    // tab, whatever arrives.
    m_tab = std::clamp(tab, int(KeybedTab), int(GlobTab));
    rebuild();
}

// ---- screen

QPushButton *Tavex25MiniDesktopPage::action(const QString &text, const char *name)
{
    QPushButton *b = kit::button(text, QStringLiteral("outlined"));
    b->setObjectName(QString::fromLatin1(name));
    kit::setRowButtonHeight(b);
    return b;
}

// The editor box stays empty here; _refresh() finds no body on its first run and builds the one
// for the current tab.
QWidget *Tavex25MiniDesktopPage::_buildContent()
{
    const auto [holder, canvas] = kit::centredCanvas(kCanvasSize, QStringLiteral("tavex25Mini"));

    auto *layout = kit::bare<QVBoxLayout>(canvas, 0);
    layout->addWidget(buildTop());

    auto *box = new QFrame(canvas);
    box->setObjectName(QStringLiteral("darkBox"));
    box->setFixedHeight(kCanvasSize.height() - kTopBand);
    m_bodyHolder = new QVBoxLayout(box);
    m_bodyHolder->setContentsMargins(kBoxMargin, kBoxMargin, kBoxMargin, kBoxMargin);
    layout->addWidget(box, 1);
    return holder;
}

QWidget *Tavex25MiniDesktopPage::buildTop()
{
    const S &s = S::of(this);
    auto *top = new QWidget;
    top->setFixedHeight(kTopBand);
    auto *row = kit::bare<QHBoxLayout>(top, 15);

    auto *left = new QWidget(top);
    left->setFixedWidth(kLeftColumn);
    auto *column = kit::bare<QVBoxLayout>(left, 0);
    m_panel = new Tavex25MiniDevicePanel(kLeftColumn, left);
    connect(m_panel, &Tavex25MiniDevicePanel::tabChosen, this, &Tavex25MiniDesktopPage::_selectTab);
    column->addWidget(m_panel);
    column->addStretch(1);

    auto *actions = new QHBoxLayout;
    actions->setSpacing(40);
    QPushButton *save = action(s.tavex25mini_desktop_save_config(), "saveButton");
    save->setFixedWidth(145);
    // The returned task may be dropped: a QCoro coroutine starts at once and runs on without being
    // awaited.
    connect(save, &QPushButton::clicked, this, [this] { _saveConfig(); });
    registerAction(save);
    actions->addWidget(save);
    QPushButton *reset = action(s.tavex25mini_desktop_factory_reset(), "factoryResetButton");
    reset->setFixedWidth(290);
    connect(reset, &QPushButton::clicked, this, [this] { _factoryReset(); });
    registerAction(reset);
    actions->addWidget(reset);
    actions->addStretch(1);
    column->addLayout(actions);
    column->addSpacing(8);

    m_tabs = new kit::TabRow(tabs(), kTabsHeight, left);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_tabs->layout()->setSpacing(kTabGap);
    // A gap follows each tab but the last: five tabs give 5 * 80 - 6 = 394 pixels.
    m_tabs->setFixedSize(int(tabs().size()) * (kTabWidth + kTabGap) - kTabGap, kTabsHeight);
    connect(m_tabs, &kit::TabRow::tapped, this, &Tavex25MiniDesktopPage::_selectTab);
    column->addWidget(m_tabs);
    row->addWidget(left);

    m_monitor = new kit::MidiMonitor({QStringLiteral("Midi Code View"), s.tavex25mini_desktop_clear(),
                                      QStringLiteral("Waiting for MIDI…"), {}, 120},
                                     top);
    registerAction(m_monitor->clearButton());
    // Clear of the editor box's top border below it.
    m_monitor->setFixedHeight(kTopBand - kMonitorGap);
    row->addWidget(m_monitor, 1, Qt::AlignTop);
    return top;
}

// ---- controls bound to cells

QWidget *Tavex25MiniDesktopPage::list(const QString &label, std::uint8_t region, AddrUnsigned8Data &cell,
                                      const QStringList &labels, kit::FormRows::Enabled enabled)
{
    // The stored value is the position in the list: three labels give last = 2 and values 0 to 2.
    // The getter only reads, so showing a value beyond the list does not alter the cell.
    const int last = int(labels.size()) - 1;
    return m_rows.dropdown(
        label, kit::listOptions(labels), [&cell, last] { return kit::clampShown(cell.data, 0, last); },
        [this, region, &cell](int v) { set(region, cell, v); }, std::move(enabled));
}

// Writes go to kUsr, so the cell must be one of the user record. The captured reference outlives
// this call because it names a member of the page; the other row helpers rely on the same.
QWidget *Tavex25MiniDesktopPage::channel(AddrUnsigned8Data &cell, kit::FormRows::Enabled enabled)
{
    return m_rows.dropdown(QStringLiteral("Channel"), kit::numberOptions(0, 15, 1, QStringLiteral("Channel ")),
                           [&cell] { return kit::clampShown(cell.data, 0, 15); },
                           [this, &cell](int v) { set(kUsr, cell, v); }, std::move(enabled));
}

QWidget *Tavex25MiniDesktopPage::value(const QString &label, AddrUnsigned8Data &cell,
                                       std::function<QString(std::int64_t)> hint, kit::FormRows::Enabled enabled)
{
    return m_rows.number(
        label, 0, 127, [&cell] { return cell.data; }, [this, &cell](std::int64_t v) { set(kUsr, cell, v); },
        [&cell] { return QStringLiteral("value-%1").arg(cell.addr); }, std::move(hint), std::move(enabled));
}

// The range is symmetrical: a limit of 3 allows -3 to 3. set() turns a negative value into its
// byte.
QWidget *Tavex25MiniDesktopPage::signedRange(const QString &label, AddrSigned8Data &cell, std::int64_t limit)
{
    return m_rows.number(label, -limit, limit, [&cell] { return cell.data; },
                         [this, &cell](std::int64_t v) { set(kUsr, cell, v); });
}

QWidget *Tavex25MiniDesktopPage::globRange(const QString &label, AddrUnsigned8Data &cell, std::int64_t min,
                                           std::int64_t max)
{
    return m_rows.number(label, min, max, [&cell] { return cell.data; },
                         [this, &cell](std::int64_t v) { set(kGlob, cell, v); });
}

QWidget *Tavex25MiniDesktopPage::globSwitch(const QString &label, AddrUnsigned8Data &cell)
{
    // Any stored value other than 0 shows as on, while the switch writes exactly 1 or 0.
    return m_rows.toggle(label, [&cell] { return cell.data != 0; }, [this, &cell](bool on) { set(kGlob, cell, on ? 1 : 0); });
}

QWidget *Tavex25MiniDesktopPage::offDropdown(const QString &label, AddrUnsigned8Data &cell, const QStringList &labels)
{
    // One more than the labels, for the Off entry: twelve scale names make 13 entries.
    // offPosition() and offValue() translate between list position and stored value, so reading
    // and writing have to use this pair.
    const int entries = int(labels.size()) + 1;
    return m_rows.dropdown(label, kit::offOptions(labels), [&cell, entries] { return kit::offPosition(cell.data, entries); },
                           [this, &cell](int p) { set(kGlob, cell, kit::offValue(p)); });
}

// ---- the editors of the tabs

QWidget *Tavex25MiniDesktopPage::column(int width, const std::function<void(QVBoxLayout *)> &fill) const
{
    auto *body = new QWidget;
    body->setFixedWidth(width);
    auto *rows = kit::bare<QVBoxLayout>(body, kRowGap);
    // fill runs before this returns, so callers may capture their locals by reference in it.
    fill(rows);
    rows->addStretch(1);
    return body;
}

QWidget *Tavex25MiniDesktopPage::scrollingColumns(QWidget *columns)
{
    auto *inner = new QWidget;
    auto *layout = new QVBoxLayout(inner);
    layout->setContentsMargins(0, kTabTopSpace, 0, 0);
    layout->addWidget(columns, 0, Qt::AlignTop | Qt::AlignLeft);
    layout->addStretch(1);
    return kit::FormRows::scrolling(inner);
}

QWidget *Tavex25MiniDesktopPage::keyboardBody()
{
    Tavex25MiniKeyData &key = m_usr.keybed;
    return scrollingColumns(column(kColumnWidth, [&](QVBoxLayout *c) {
        c->addWidget(channel(key.channel));
        // The curve lives in the global block although the other rows here edit the record, so it
        // writes to kGlob. Its values run from 1 to 4, not from 0.
        c->addWidget(m_rows.dropdown(QStringLiteral("Key Curve"), kit::numberOptions(1, 4),
                                     [this] { return kit::clampShown(m_glob.keyCurve.data, 1, 4); },
                                     [this](int v) { set(kGlob, m_glob.keyCurve, v); }));
        c->addWidget(signedRange(QStringLiteral("Octave"), key.octave, 3));
        c->addWidget(signedRange(QStringLiteral("Transpose"), key.transpose, 12));
        c->addWidget(value(QStringLiteral("Min Vel"), key.minVel));
        c->addWidget(value(QStringLiteral("Max Vel"), key.maxVel));
    }));
}

QWidget *Tavex25MiniDesktopPage::knobBody()
{
    Tavex25MiniKnobData &knob = m_usr.knob;
    return scrollingColumns(column(kColumnWidth, [&](QVBoxLayout *c) {
        c->addWidget(list(QStringLiteral("Type"), kUsr, knob.type,
                          {QStringLiteral("CC"), QStringLiteral("Aftertouch"), QStringLiteral("CW")}));
        c->addWidget(list(QStringLiteral("Speed"), kUsr, knob.speed,
                          {QStringLiteral("Lowest"), QStringLiteral("Low"), QStringLiteral("Normal"),
                           QStringLiteral("Fast"), QStringLiteral("Fastest")}));
        c->addWidget(channel(knob.channel));
        // The CC row exists for type 0 only. bodyKey() tests the same condition, and the two must
        // stay alike, or a type change would leave the old rows standing.
        if (knob.type.data == 0)
            c->addWidget(value(QStringLiteral("CC"), knob.values[0], kit::controllerHint));
        c->addWidget(value(QStringLiteral("Min Vel"), knob.values[1]));
        c->addWidget(value(QStringLiteral("Max Vel"), knob.values[2]));
    }));
}

QWidget *Tavex25MiniDesktopPage::arpBody()
{
    // arp is a reference into m_glob, so lambdas that capture it by reference still reach the
    // member after this function has returned.
    Tavex25MiniArp &arp = m_glob.arp;
    auto *body = new QWidget;
    auto *layout = kit::bare<QHBoxLayout>(body, 25);
    layout->addWidget(column(kColumnWidth, [&](QVBoxLayout *c) {
        c->addWidget(list(QStringLiteral("Mode"), kGlob, arp.mode,
                          {QStringLiteral("Up"), QStringLiteral("Down"), QStringLiteral("Incl"), QStringLiteral("Excl"),
                           QStringLiteral("Random"), QStringLiteral("Order"), QStringLiteral("Repeat")}));
        c->addWidget(m_rows.dropdown(QStringLiteral("Octave"), kit::numberOptions(0, 3, 1),
                                     [&arp] { return kit::clampShown(arp.octave.data, 0, 3); },
                                     [this, &arp](int v) { set(kGlob, arp.octave, v); }));
        c->addWidget(globRange(QStringLiteral("Gate"), arp.gate, 20, 100));
        c->addWidget(globRange(QStringLiteral("Swing"), arp.swing, 50, 75));
    }));
    layout->addWidget(column(kColumnWidth, [&](QVBoxLayout *c) {
        c->addWidget(globSwitch(QStringLiteral("Latch"), arp.latch));
        c->addWidget(list(QStringLiteral("Time"), kGlob, arp.time,
                          {QStringLiteral("1/4"), QStringLiteral("1/4T"), QStringLiteral("1/8"), QStringLiteral("1/8T"),
                           QStringLiteral("1/16"), QStringLiteral("1/16T"), QStringLiteral("1/32"),
                           QStringLiteral("1/32T")}));
        c->addWidget(globSwitch(QStringLiteral("Sync"), arp.sync));
        c->addWidget(m_rows.number(QStringLiteral("Tempo"), 30, 300, [&arp] { return arp.tempo.data; },
                                   [this, &arp](std::int64_t v) {
                                       // Done by hand instead of through set(), which sends one
                                       // byte: a tempo of 300 is 0x12C and would go out as 0x2C,
                                       // which is 44. Cell, redraw and write keep the same order
                                       // as there.
                                       arp.tempo.data = v;
                                       rebuild();
                                       _wGlob16(arp.tempo);
                                   }));
    }));
    return scrollingColumns(body);
}

QWidget *Tavex25MiniDesktopPage::shiftBody()
{
    Tavex25MiniShift &shift = m_glob.shift;
    return scrollingColumns(column(kColumnWidth, [&](QVBoxLayout *c) {
        c->addWidget(list(QStringLiteral("Type"), kGlob, shift.type, {QStringLiteral("Major"), QStringLiteral("Minor")}));
        c->addWidget(offDropdown(QStringLiteral("Scale"), shift.scale,
                                 {QStringLiteral("C"), QStringLiteral("C#"), QStringLiteral("D"), QStringLiteral("D#"),
                                  QStringLiteral("E"), QStringLiteral("F"), QStringLiteral("F#"), QStringLiteral("G"),
                                  QStringLiteral("G#"), QStringLiteral("A"), QStringLiteral("A#"), QStringLiteral("B")}));
        c->addWidget(offDropdown(QStringLiteral("Chord"), shift.chord,
                                 {QStringLiteral("Triad"), QStringLiteral("7th"), QStringLiteral("9th"),
                                  QStringLiteral("Random")}));
    }));
}

QWidget *Tavex25MiniDesktopPage::globColumn(const QString &title, QWidget *button,
                                            const std::function<void(QVBoxLayout *)> &fill)
{
    auto *holder = new QWidget;
    holder->setObjectName(title);
    auto *layout = kit::bare<QVBoxLayout>(holder, 8);
    auto *heading = new QWidget(holder);
    heading->setFixedHeight(30);
    auto *headingRow = kit::bare<QHBoxLayout>(heading);
    // One heading style across the four columns: capitals at the left, where the "Pedal" heading has room
    // beside its button.
    auto *label = kit::sectionLabel(title, heading);
    label->setObjectName(QStringLiteral("columnTitle"));
    QFont capitals = label->font();
    capitals.setCapitalization(QFont::AllUppercase);
    label->setFont(capitals);
    headingRow->addWidget(label, 1, Qt::AlignLeft | Qt::AlignVCenter);
    if (button)
        headingRow->addWidget(button);
    // The heading stays outside the scrolling part, so it remains in view while the rows of its
    // column move.
    layout->addWidget(heading);
    auto *body = new QWidget;
    auto *rows = kit::bare<QVBoxLayout>(body, kRowGap);
    fill(rows);
    rows->addStretch(1);
    layout->addWidget(kit::FormRows::scrolling(body), 1);
    return holder;
}

// The mode picks the rows below it: 0 shows CC and Value1; 1 and 2 add Value2; 3 names the same
// three cells LSB, MSB and Program; 4 replaces them, channel included, with a SysEx field.
// bodyKey() holds the mode, so a change builds this column anew.
void Tavex25MiniDesktopPage::fillSus(QVBoxLayout *c)
{
    Tavex25MiniBtnData &button = m_usr.button;
    const std::int64_t mode = button.mode.data;
    c->addWidget(list(QStringLiteral("Mode"), kUsr, button.mode,
                      {QStringLiteral("CC Single"), QStringLiteral("CC Toggle"), QStringLiteral("CC Push"),
                       QStringLiteral("Program Change"), QStringLiteral("Custom")}));
    if (mode == 4) {
        kit::SysExField::Options options;
        options.note = QStringLiteral("Up to 64 bytes. Press Enter or ✓ to apply.");
        auto *field = new kit::SysExField(options);
        field->setObjectName(QStringLiteral("susSysexField"));
        connect(field, &kit::SysExField::submitted, this, [this](const Bytes &bytes) { _writeSys(m_usr.button.sys, bytes); });
        // This field is not made by m_rows, so its refresher is added by hand. During buildBody()
        // the target is the body's list, which is cleared before the next body is built, so the
        // captured pointer is not called on after its field is retired.
        m_rows.target()->push_back([this, field] {
            field->show(m_usr.button.sys.bytes, m_usr.button.sys.length.data,
                        QStringLiteral("sus-%1").arg(m_resetCounter));
        });
        c->addWidget(field);
        return;
    }
    const bool program = mode == 3;
    // Modes 0 to 2 name the controller; a mode outside the list shows the rows of modes 1 and 2 without hint.
    const bool named = mode >= 0 && mode <= 2;
    c->addWidget(channel(button.channel));
    c->addWidget(value(program ? QStringLiteral("LSB") : QStringLiteral("CC"), button.values[0],
                       named ? std::function<QString(std::int64_t)>(kit::controllerHint) : nullptr));
    c->addWidget(value(program ? QStringLiteral("MSB") : QStringLiteral("Value1"), button.values[1]));
    if (mode != 0)
        c->addWidget(value(program ? QStringLiteral("Program") : QStringLiteral("Value2"), button.values[2]));
}

QWidget *Tavex25MiniDesktopPage::globalBody()
{
    Tavex25MiniUsrData &u = m_usr;
    auto *body = new QWidget;
    auto *layout = kit::bare<QHBoxLayout>(body, 20);
    const auto add = [layout](QWidget *w) { layout->addWidget(w, 1); };
    add(globColumn(QStringLiteral("MODULATION"), nullptr, [&](QVBoxLayout *c) {
        c->addWidget(channel(u.mod.channel));
        c->addWidget(list(QStringLiteral("Speed"), kUsr, u.mod.speed, kSpeeds));
        c->addWidget(value(QStringLiteral("CC"), u.mod.values[0], kit::controllerHint));
        c->addWidget(value(QStringLiteral("Min"), u.mod.values[1]));
        c->addWidget(value(QStringLiteral("Max"), u.mod.values[2]));
    }));
    add(globColumn(QStringLiteral("PITCH BEND"), nullptr, [&](QVBoxLayout *c) {
        c->addWidget(channel(u.pitch.channel));
        c->addWidget(list(QStringLiteral("Speed"), kUsr, u.pitch.speed, kSpeeds));
    }));
    m_sustainButton = action(QStringLiteral("Sustain Pedal Mode"), "sustainPedalButton");
    connect(m_sustainButton, &QPushButton::clicked, this, [this] { _setSustainDefault(); });
    add(globColumn(QStringLiteral("Pedal"), m_sustainButton, [&](QVBoxLayout *c) {
        // Passed as a function rather than a result, so the pedal rows can follow a change without
        // a new body. The Port row gets no such condition.
        const kit::FormRows::Enabled pedal = [this] { return pedalEnabled(); };
        c->addWidget(list(QStringLiteral("Port"), kGlob, m_glob.port, {QStringLiteral("Pedal"), QStringLiteral("Midi Out")}));
        c->addWidget(list(QStringLiteral("Type"), kUsr, u.pedal.type, {QStringLiteral("Switch"), QStringLiteral("Expression")},
                          pedal));
        c->addWidget(channel(u.pedal.channel, pedal));
        c->addWidget(value(QStringLiteral("CC"), u.pedal.values[0], kit::controllerHint, pedal));
        c->addWidget(value(QStringLiteral("Up"), u.pedal.values[1], {}, pedal));
        c->addWidget(value(QStringLiteral("Down"), u.pedal.values[2], {}, pedal));
    }));
    add(globColumn(QStringLiteral("SUS"), nullptr, [this](QVBoxLayout *c) { fillSus(c); }));
    return body;
}

// Names the set of rows a body must have; _refresh() builds anew only when this text changes or no
// body exists. A row that comes or goes with a cell's value needs that value in here. The knob's
// second part is 1 for type 0 and 0 otherwise, so going from type 1 to 2 keeps the body.
QString Tavex25MiniDesktopPage::bodyKey() const
{
    // Rows follow the knob type and the sustain button's mode.
    switch (m_tab) {
    case KnobTab:
        return QStringLiteral("%1/%2").arg(m_tab).arg(m_usr.knob.type.data == 0);
    case GlobTab:
        return QStringLiteral("%1/%2").arg(m_tab).arg(m_usr.button.mode.data);
    default:
        return QString::number(m_tab);
    }
}

QWidget *Tavex25MiniDesktopPage::buildBody()
{
    // The old refreshers point at controls of the retired body, so they go before new ones are
    // added.
    m_bodyRefreshers.clear();
    // Only globalBody() sets this again; on the other tabs it must be null, as _refresh() would
    // otherwise touch a button of a retired body.
    m_sustainButton = nullptr;
    // Rows add their refreshers to the current target, so it is switched for the build and set
    // back afterwards; a row made outside a body belongs in the fixed list.
    m_rows.setTarget(&m_bodyRefreshers);
    QWidget *body = nullptr;
    switch (m_tab) {
    case KeybedTab:
        body = keyboardBody();
        break;
    case KnobTab:
        body = knobBody();
        break;
    case ArpTab:
        body = arpBody();
        break;
    case ShiftTab:
        body = shiftBody();
        break;
    default:
        body = globalBody();
        break;
    }
    m_rows.setTarget(&m_fixedRefreshers);
    return body;
}

// Brings the screen in line with m_tab and the cells. Controls are kept as long as the key holds,
// so a poll or an edit that leaves the rows alone only updates what they show.
void Tavex25MiniDesktopPage::_refresh()
{
    m_tabs->setSelected(m_tab);
    m_panel->show(m_tab);
    const QString key = bodyKey();
    if (key != m_bodyKey || !m_body) {
        m_bodyKey = key;
        // The old body goes first and hands over where the focus was, so that takeFocus() can use
        // that place in the new one.
        const kit::FocusPlace focused = kit::retireBody(m_body);
        m_body = buildBody();
        m_bodyHolder->addWidget(m_body);
        m_body->show();
        kit::takeFocus(m_body, focused);
    }
    if (m_sustainButton)
        setControlEnabled(m_sustainButton, pedalEnabled() && !isBusy());
    // Both lists run after a possible rebuild, so the controls of a new body are filled in the
    // same pass.
    for (const auto &refresh : m_fixedRefreshers)
        refresh();
    for (const auto &refresh : m_bodyRefreshers)
        refresh();
}
