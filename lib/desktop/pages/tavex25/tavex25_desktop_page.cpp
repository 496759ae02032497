/*
 * Edits a keyboard controller's global settings and presets on a fixed canvas: four left pages, a
 * picture of the device, a MIDI monitor and a detail box below. Most controls pair a reader that
 * shows a stored field with a writer that goes through setGlob or setUsr. The tab rows and the
 * device picture change the same selection members, and _refresh shows the result. The left pages
 * are built once; the detail body is built from the current preset's records and replaced when
 * detailKey gives another text.
 */
#include "lib/desktop/pages/tavex25/tavex25_desktop_page.h"

#include "lib/core/midi/midi_names.h"
#include "lib/desktop/desktop_filter_device.h"
#include "lib/desktop/pages/kit/bare_layout.h"
#include "lib/desktop/pages/kit/midi_monitor.h"
#include "lib/desktop/pages/kit/number_field.h"
#include "lib/desktop/pages/kit/page_canvas.h"
#include "lib/desktop/pages/kit/sysex_field.h"
#include "lib/desktop/pages/tavex25/tavex25_device_panel.h"
#include "lib/desktop/theme.h"
#include "lib/desktop/widgets/pad_calibration.h"
#include "lib/generated/l10n.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Positions in detailTabs(), which must change together with these. Tabs 0 to 3 hold four pads
// each and tabs 5 to 8 four knobs each, so a group number is the tab less the first tab of its
// kind.
constexpr int kKeybedTab = 4;
constexpr int kFirstKnobTab = 5;
constexpr int kStripsTab = 9;
constexpr int kTransportTab = 10;

// The canvas from the top: the band of panels, a gap, the detail tabs, a gap, the detail box.
constexpr int kTopBand = 400;
constexpr int kGap = 8;
constexpr int kTabsHeight = 30;

using kit::clampShown;
using kit::controllerHint;

QString noteHint(std::int64_t value)
{
    return midinames::noteName(value);
}

QStringList numbers(int first, int last)
{
    QStringList out;
    for (int i = first; i <= last; ++i)
        out << QString::number(i);
    return out;
}

} // namespace

// The order is what the tab constants and _selectDetail count on. The list is built on the first
// call and lives on, so the returned reference stays valid.
const QStringList &Tavex25DesktopPage::detailTabs()
{
    static const QStringList tabs{
        QStringLiteral("Pad 1–4"),   QStringLiteral("Pad 5–8"),   QStringLiteral("Pad 9–12"),
        QStringLiteral("Pad 13–16"), QStringLiteral("Keybed"),    QStringLiteral("Knob 1–4"),
        QStringLiteral("Knob 5–8"),  QStringLiteral("Knob 9–12"), QStringLiteral("Knob 13–16"),
        QStringLiteral("Strips/Pedal"), QStringLiteral("Transport")};
    return tabs;
}

kit::EditorPlan Tavex25DesktopPage::editorPlan()
{
    return plan(kWindowSize);
}

Tavex25DesktopPage::Tavex25DesktopPage(MidiDeviceInfo device, DesktopFilterDevice entry, QWidget *parent)
    : PresetBlockPage(std::move(device), std::move(entry), kWindowSize, modelEntry(), parent)
{
    setObjectName(QStringLiteral("tavex25Page"));
    // The device's value as it is, out of bounds or not, until an edit clamps it.
    m_rows.setShowsStored(true);
    start();
}

Tavex25DesktopPage::~Tavex25DesktopPage() = default;

namespace {

constexpr ProductRow kProducts[]{
    {QLatin1StringView("TAVEX25"), QLatin1StringView("TAVEX25"), QLatin1StringView("tavex25.svg")},
    {QLatin1StringView("TAVEX25V2"), QLatin1StringView("TAVEX25V2"), QLatin1StringView("tavex25.svg")},
};
// Eight pads in two rows of four, so the order is cut to its first eight entries to match
// padCount. These numbers belong to the calibration alone; the page itself edits sixteen pads.
constexpr PadCalibrationConfig kCalibration{.name = QLatin1StringView("TAVEX25"), .padCount = 8, .rows = 2, .columns = 4,
                                          .order = std::span(pad_calibration::kInOrder).first<8>(), .baseAddr = 8};

} // namespace

// One constant entry serves as the model's description, the constructor's argument and the source
// of the calibration data, so these cannot drift apart. Being static, it can be held by reference.
const ModelEntry &Tavex25DesktopPage::modelEntry()
{
    static constexpr ModelEntry entry{.page = QLatin1StringView("Tavex25DesktopPage"),
                                      .products = kProducts,
                                      .make = &makeEditorPage<Tavex25DesktopPage>,
                                      .calibration = &kCalibration,
                                      .factoryAsset = QLatin1StringView("assets/bin/TVXF.bin"),
                                      .presetFiles = {QLatin1StringView("tavex25-preset"), QLatin1StringView("qzc")}};
    return entry;
}

// ---- actions

void Tavex25DesktopPage::_calibrate()
{
    showPadCalibration(this, &_conn(), *modelEntry().calibration);
}

// ---- selections

void Tavex25DesktopPage::_selectDetail(int tab)
{
    m_detailTab = std::clamp(tab, 0, kTransportTab);
    // The group of a kind is remembered when another kind is opened: tab 6 sets knob group 1 and
    // leaves the pad group, and tab 4 leaves both. The device picture is given both groups at each
    // refresh.
    if (m_detailTab < 4)
        m_padGroup = m_detailTab;
    else if (m_detailTab >= kFirstKnobTab && m_detailTab < kStripsTab)
        m_knobGroup = m_detailTab - kFirstKnobTab;
    rebuild();
}

// The tab doubles as the page number in the left stack, which gets four pages, hence the limit of
// 3.
void Tavex25DesktopPage::_selectLeft(int tab)
{
    m_leftTab = std::clamp(tab, 0, 3);
    rebuild();
}

// ---- screen

QWidget *Tavex25DesktopPage::_buildContent()
{
    const auto [holder, canvas] = kit::centredCanvas(kCanvasSize, QStringLiteral("tavex25"));

    auto *layout = kit::bare<QVBoxLayout>(canvas, 0);
    layout->addWidget(buildTop());
    layout->addSpacing(kGap);

    auto *tabsRow = new QHBoxLayout;
    tabsRow->setSpacing(10);
    m_detailTabs = new kit::TabRow(detailTabs(), kTabsHeight, canvas);
    m_detailTabs->setObjectName(QStringLiteral("detailTabs"));
    connect(m_detailTabs, &kit::TabRow::tapped, this, &Tavex25DesktopPage::_selectDetail);
    tabsRow->addWidget(m_detailTabs, 1);
    QPushButton *calibrate = action(QStringLiteral("Pad Calibration Mode"));
    calibrate->setObjectName(QStringLiteral("calibrateButton"));
    calibrate->setFixedWidth(195);
    connect(calibrate, &QPushButton::clicked, this, [this] { _calibrate(); });
    tabsRow->addWidget(calibrate);
    layout->addLayout(tabsRow);
    layout->addSpacing(kGap);

    auto *detailBox = new QFrame(canvas);
    detailBox->setObjectName(QStringLiteral("darkBox"));
    // The rest of the canvas, whatever a body would like: bodies scroll inside it.
    detailBox->setFixedHeight(kCanvasSize.height() - kTopBand - kGap - kTabsHeight - kGap);
    // Left empty here. The body depends on the records and is made later, when _refresh asks for
    // it.
    m_detailHolder = new QVBoxLayout(detailBox);
    m_detailHolder->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(detailBox, 1);
    return holder;
}

// The fixed parts take 310 + 20 + 620 + 15 = 965 of the width, and the monitor stretches over what
// is left.
QWidget *Tavex25DesktopPage::buildTop()
{
    auto *top = new QWidget;
    top->setFixedHeight(kTopBand);
    auto *row = kit::bare<QHBoxLayout>(top, 0);
    row->addWidget(buildLeft());
    row->addSpacing(20);

    auto *panelArea = new QWidget(top);
    panelArea->setFixedWidth(620);
    auto *panelLayout = kit::bare<QVBoxLayout>(panelArea);
    m_panel = new Tavex25DevicePanel(620, panelArea);
    // The picture and the tab rows end in the same two slots, so a choice made on either goes
    // through the same clamping and bookkeeping.
    connect(m_panel, &Tavex25DevicePanel::detailChosen, this, &Tavex25DesktopPage::_selectDetail);
    connect(m_panel, &Tavex25DevicePanel::leftTabChosen, this, &Tavex25DesktopPage::_selectLeft);
    panelLayout->addWidget(m_panel, 0, Qt::AlignCenter);
    row->addWidget(panelArea);
    row->addSpacing(15);

    const S &s = S::of(this);
    m_monitor = new kit::MidiMonitor({QStringLiteral("Midi Code View"), s.tavex25_desktop_clear(),
                                      QStringLiteral("Waiting for MIDI…"), {}},
                                     top);
    registerAction(m_monitor->clearButton());
    row->addWidget(m_monitor, 1);
    return top;
}

QWidget *Tavex25DesktopPage::buildLeft()
{
    auto *left = new QWidget;
    left->setFixedWidth(310);
    auto *layout = kit::bare<QVBoxLayout>(left, 0);
    m_leftTabs = new kit::TabRow({QStringLiteral("Arp"), QStringLiteral("SC/CH"), QStringLiteral("Glob"),
                                  QStringLiteral("Presets")},
                                 30, left);
    m_leftTabs->setObjectName(QStringLiteral("leftTabs"));
    connect(m_leftTabs, &kit::TabRow::tapped, this, &Tavex25DesktopPage::_selectLeft);
    layout->addWidget(m_leftTabs);
    auto *box = new QScrollArea(left);
    box->setObjectName(QStringLiteral("darkBox"));
    box->setFocusPolicy(Qt::NoFocus); // not a tab stop: it follows the focused control into view
    box->setWidgetResizable(true);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_leftStack = new kit::PageStack;
    m_leftStack->setContentsMargins(10, 10, 10, 10);
    box->setWidget(m_leftStack);
    layout->addWidget(box, 1);

    // Added in the order of the tab titles above, because _refresh shows a page by its tab number.
    m_leftStack->addWidget(buildArp());
    m_leftStack->addWidget(buildShift());
    m_leftStack->addWidget(buildGlobal());
    m_leftStack->addWidget(buildPresets());
    return left;
}

// One page of the left stack: its rows from the top, the rest of the height left empty.
QWidget *Tavex25DesktopPage::leftPanel(const std::function<void(QVBoxLayout *)> &fill)
{
    auto *page = new QWidget;
    auto *column = kit::bare<QVBoxLayout>(page, 10);
    // fill runs here and now, so it may capture the locals of its caller by reference. The
    // closures it gives to the controls run later and may refer only to what lives as long as they
    // do.
    fill(column);
    column->addStretch(1);
    return page;
}

QWidget *Tavex25DesktopPage::buildArp()
{
    // A reference into the page's own m_glob. The controls keep it, so their readers see a value
    // changed there at the next refresh without being built again.
    Tavex25Arp &arp = m_glob.arp;
    return leftPanel([&](QVBoxLayout *c) {
        c->setObjectName(QStringLiteral("arpPanel"));
        // The list position is the stored value, and the reader keeps it within 0 to 6 so that an
        // unexpected value still falls on an entry.
        c->addWidget(dropdown(QStringLiteral("Mode"),
                              kit::listOptions(preset_blocks::keyboard::arpModes()),
                              [&arp] { return clampShown(arp.mode.data, 0, 6); },
                              [this, &arp](int v) { setGlob(arp.mode, v); }));
        // Stored from 0 but shown from 1: a stored 2 is position 2, which reads "3".
        c->addWidget(dropdown(QStringLiteral("Octave"), kit::listOptions(numbers(1, 4)),
                              [&arp] { return clampShown(arp.octave.data, 0, 3); },
                              [this, &arp](int v) { setGlob(arp.octave, v); }));
        // Number rows pass the stored value without clamping, in line with the rows' mode set in
        // the constructor: a stored gate of 10 is shown as 10 although edits are held to 20 to
        // 100.
        c->addWidget(number(QStringLiteral("Gate"), 20, 100, [&arp] { return arp.gate.data; },
                            [this, &arp](std::int64_t v) { setGlob(arp.gate, v); }));
        c->addWidget(number(QStringLiteral("Swing"), 50, 75, [&arp] { return arp.swing.data; },
                            [this, &arp](std::int64_t v) { setGlob(arp.swing, v); }));
        c->addWidget(globToggle(QStringLiteral("Latch"), arp.latch));
        c->addWidget(dropdown(QStringLiteral("Time"),
                              kit::listOptions(preset_blocks::keyboard::arpTimes()),
                              [&arp] { return clampShown(arp.time.data, 0, 7); },
                              [this, &arp](int v) { setGlob(arp.time, v); }));
        c->addWidget(globToggle(QStringLiteral("Sync"), arp.sync));
        c->addWidget(number(QStringLiteral("Tempo"), 30, 300, [&arp] { return arp.tempo.data; },
                            [this, &arp](std::int64_t v) { setGlob(arp.tempo, v); }));
    });
}

QWidget *Tavex25DesktopPage::buildShift()
{
    Tavex25Shift &shift = m_glob.shift;
    return leftPanel([&](QVBoxLayout *c) {
        c->addWidget(dropdown(QStringLiteral("Type"), kit::listOptions({QStringLiteral("Major"), QStringLiteral("Minor")}),
                              [&shift] { return clampShown(shift.scaleType.data, 0, 1); },
                              [this, &shift](int v) { setGlob(shift.scaleType, v); }));
        // Scale and Chord have an entry for off, so position and stored value are not taken as the
        // same number here. offPosition converts on the way to the screen and offValue on the way
        // back; the two have to be used as a pair.
        c->addWidget(dropdown(QStringLiteral("Scale"), kit::offOptions(preset_blocks::keyboard::scaleNames()),
                              [&shift] { return kit::offPosition(shift.scale.data, 13); },
                              [this, &shift](int p) { setGlob(shift.scale, kit::offValue(p)); }));
        c->addWidget(dropdown(QStringLiteral("Chord"), kit::offOptions(preset_blocks::keyboard::chordNames()),
                              [&shift] { return kit::offPosition(shift.chord.data, 5); },
                              [this, &shift](int p) { setGlob(shift.chord, kit::offValue(p)); }));
    });
}

QWidget *Tavex25DesktopPage::buildGlobal()
{
    return leftPanel([this](QVBoxLayout *c) {
        const kit::Options curves = kit::numberOptions(1, 4);
        c->addWidget(dropdown(QStringLiteral("Pad Curve"), curves, [this] { return clampShown(m_glob.padCurve.data, 1, 4); },
                              [this](int v) { setGlob(m_glob.padCurve, v); }));
        c->addWidget(dropdown(QStringLiteral("Key Curve"), curves, [this] { return clampShown(m_glob.keyCurve.data, 1, 4); },
                              [this](int v) { setGlob(m_glob.keyCurve, v); }));
        c->addWidget(number(QStringLiteral("Pitch Step"), 0, 200, [this] { return m_glob.pitchStep.data; },
                            [this](std::int64_t v) { setGlob(m_glob.pitchStep, v); }));
        c->addWidget(globToggle(QStringLiteral("Aftertouch"), m_glob.aftertouch));
        c->addWidget(dropdown(QStringLiteral("Port"), kit::listOptions({QStringLiteral("Pedal"), QStringLiteral("Midi Out")}),
                              [this] { return clampShown(m_glob.port.data, 0, 1); },
                              [this](int v) { setGlob(m_glob.port, v); }));
    });
}

QWidget *Tavex25DesktopPage::buildPresets()
{
    return leftPanel([this](QVBoxLayout *c) {
        // Read through presetIndex() and not from the raw field, as in detailKey, so the list and
        // the detail body agree on the preset.
        c->addWidget(dropdown(QStringLiteral("Preset"), kit::numberOptions(0, 7, 1, QStringLiteral("Preset ")),
                              [this] { return m_glob.presetIndex(); },
                              [this](int v) { setGlob(m_glob.preset, v); }));
        const S &s = S::of(this);
        for (QPushButton *b : presetActions({s.tavex25_desktop_save(), s.tavex25_desktop_export_config(),
                                             s.tavex25_desktop_import_config(), s.tavex25_desktop_factory_reset()}))
            c->addWidget(b);
    });
}

QWidget *Tavex25DesktopPage::editor(const QString &title, const std::function<void(QVBoxLayout *)> &fill)
{
    return kit::FormRows::editor(title, fill);
}

// Places left over are filled with empty widgets of the same stretch: three editors in four places
// keep about a quarter of the width each instead of growing to a third. Editors beyond count would
// not be placed.
QWidget *Tavex25DesktopPage::columns(const std::vector<QWidget *> &editors, int count)
{
    auto *holder = new QWidget;
    auto *layout = kit::bare<QHBoxLayout>(holder, 30);
    for (int i = 0; i < count; ++i)
        layout->addWidget(i < int(editors.size()) ? editors[std::size_t(i)] : new QWidget, 1);
    return holder;
}

// Builds the editor of pad k, counted from 0 and titled from 1. The type is copied at build time
// and decides which rows exist, while the readers look at the live record. Changing the type
// therefore needs a new body, which detailKey brings about by including the type.
QWidget *Tavex25DesktopPage::padEditor(int k)
{
    Tavex25PadData &pad = _preset().pads[std::size_t(k)];
    const std::int64_t type = pad.type.data;
    return editor(QStringLiteral("Pad %1").arg(k + 1), [&, k, type](QVBoxLayout *c) {
        c->addWidget(dropdown(QStringLiteral("Type"),
                              kit::listOptions({QStringLiteral("Note"), QStringLiteral("CC Toggle"),
                                                QStringLiteral("Momentary"), QStringLiteral("Program Change"),
                                                QStringLiteral("MCP")}),
                              [&pad] { return clampShown(pad.type.data, 0, 4); },
                              [this, &pad](int v) { setUsr(pad.type, v); }));
        // Type 4 uses the first value alone, so the channel and the other two values get no row.
        const bool mcp = type == 4;
        if (!mcp)
            c->addWidget(channel(pad.channel));
        const preset_blocks::keyboard::PadValueRows labels = preset_blocks::keyboard::padValueRows(type);
        c->addWidget(value(labels.first, pad.values[0], 127, labels.hint));
        if (!mcp) {
            c->addWidget(value(labels.second, pad.values[1]));
            c->addWidget(value(labels.third, pad.values[2]));
        }
        QPushButton *swatch = kit::colorSwatch(QStringLiteral("Pad %1 color").arg(k + 1), 26);
        connect(swatch, &QPushButton::clicked, this, [this, k] { _pickPadColor(k); });
        // The swatch is made by hand, so it adds its own refresher to the list. A new colour then
        // shows without rebuilding the body, since detailKey leaves colours out.
        m_rows.target()->push_back([swatch, &pad] { kit::showSwatchColor(swatch, padColor(pad.color)); });
        c->addWidget(m_rows.row(QStringLiteral("Color"), swatch));
    });
}

// Which rows appear follows from the type: 0 gives CC, Min and Max, 3 gives CC, Left and Right,
// and the others have no CC row. Min and Left edit the same stored value, as do Max and Right, so
// changing the type gives the old numbers a new meaning.
QWidget *Tavex25DesktopPage::knobEditor(int k)
{
    Tavex25KnobData &knob = _preset().knobs[std::size_t(k)];
    const std::int64_t type = knob.type.data;
    return editor(QStringLiteral("Knob %1").arg(k + 1), [&, type](QVBoxLayout *c) {
        c->addWidget(dropdown(QStringLiteral("Type"),
                              kit::listOptions(preset_blocks::keyboard::knobTypes()),
                              [&knob] { return clampShown(knob.type.data, 0, 3); },
                              [this, &knob](int v) { setUsr(knob.type, v); }));
        c->addWidget(dropdown(QStringLiteral("Speed"),
                              kit::listOptions(preset_blocks::keyboard::knobSpeeds()),
                              [&knob] { return clampShown(knob.speed.data, 0, 4); },
                              [this, &knob](int v) { setUsr(knob.speed, v); }));
        c->addWidget(channel(knob.channel));
        const bool cw = type == 3;
        if (type == 0 || cw)
            c->addWidget(value(QStringLiteral("CC"), knob.values[0], 127, controllerHint));
        c->addWidget(value(cw ? QStringLiteral("Left") : QStringLiteral("Min"), knob.values[1]));
        c->addWidget(value(cw ? QStringLiteral("Right") : QStringLiteral("Max"), knob.values[2]));
    });
}

// b counts from 0 in the order of kTitles and must stay below its three entries. By type, the rows
// after Type are: 0 channel, CC and Value1; 1 and 2 the same with Value2; 3 channel, LSB, MSB and
// Program; 4 the SysEx field alone; 5 the note alone.
QWidget *Tavex25DesktopPage::buttonEditor(int b)
{
    static const QString kTitles[] = {QStringLiteral("PLAY"), QStringLiteral("STOP"), QStringLiteral("REC")};
    Tavex25BtnData &button = _preset().buttons[std::size_t(b)];
    const std::int64_t type = button.type.data;
    return editor(kTitles[b], [&, b, type](QVBoxLayout *c) {
        c->addWidget(dropdown(QStringLiteral("Type"),
                              kit::listOptions({QStringLiteral("CC Single"), QStringLiteral("CC Toggle"),
                                                QStringLiteral("CC Push"), QStringLiteral("Program Change"),
                                                QStringLiteral("Custom"), QStringLiteral("MCP")}),
                              [&button] { return clampShown(button.type.data, 0, 5); },
                              [this, &button](int v) { setUsr(button.type, v); }));
        const bool custom = type == 4;
        const bool mcp = type == 5;
        const bool program = type == 3;
        if (!custom && !mcp)
            c->addWidget(channel(button.channel));
        if (!custom) {
            // Left empty for Program Change, whose first value then goes without a hint.
            std::function<QString(std::int64_t)> hint;
            if (type >= 0 && type <= 2)
                hint = controllerHint;
            else if (mcp)
                hint = noteHint;
            const QString first = program ? QStringLiteral("LSB") : mcp ? QStringLiteral("Note") : QStringLiteral("CC");
            c->addWidget(value(first, button.values[0], 127, hint));
        }
        if (!custom && !mcp)
            c->addWidget(value(program ? QStringLiteral("MSB") : QStringLiteral("Value1"), button.values[1]));
        if (!custom && !mcp && type != 0)
            c->addWidget(value(program ? QStringLiteral("Program") : QStringLiteral("Value2"), button.values[2]));
        if (custom) {
            kit::SysExField::Options options;
            options.note = QStringLiteral("Up to 64 bytes. Press Enter or ✓ to apply.");
            auto *field = new kit::SysExField(options);
            field->setObjectName(QStringLiteral("sysexField-%1").arg(b));
            // The bytes reach the record through _writeSys and not setUsr, because the record
            // holds a length and a run of bytes instead of a single number.
            connect(field, &kit::SysExField::submitted, this, [this, &button](const Bytes &bytes) {
                _writeSys(button.sys, bytes);
            });
            // The last text names what is being shown: preset 2, button 1 and an m_reloads of 3
            // give "btn-2-1#3". It stays the same over plain refreshes and differs once the preset
            // or m_reloads does.
            m_rows.target()->push_back([this, field, &button, b] {
                field->show(button.sys.bytes, button.sys.length.data,
                            QStringLiteral("btn-%1-%2#%3").arg(m_glob.preset.data).arg(b).arg(m_reloads));
            });
            c->addWidget(field);
        }
    });
}

// A key's on/off flag and its note share one stored number. Each of the two controls therefore
// starts from the whole cell and replaces its own part, or an edit of the note would lose the
// flag.
QWidget *Tavex25DesktopPage::mcpKey(int i)
{
    AddrUnsigned8Data &cell = _preset().key.mcpKeys[std::size_t(i)];
    auto *key = new QWidget;
    auto *layout = new QHBoxLayout(key);
    layout->setContentsMargins(10, 4, 10, 4);
    auto *number = new QLabel(QString::number(i + 1), key);
    number->setFixedWidth(24);
    number->setAlignment(Qt::AlignCenter);
    layout->addWidget(number);
    auto *stack = new QVBoxLayout;
    stack->setSpacing(2);
    auto *toggle = new QPushButton(key);
    toggle->setObjectName(QStringLiteral("mcpToggle"));
    toggle->setProperty("look", QStringLiteral("toggle"));
    toggle->setFixedHeight(22);
    toggle->setCheckable(true);
    toggle->setAccessibleName(QStringLiteral("MCP key %1").arg(i + 1));
    // The new state is the opposite of the stored flag, not the button's checked state, which the
    // click has already flipped. The refresher below then sets the button from the record.
    connect(toggle, &QPushButton::clicked, this, [this, &cell] {
        setUsr(cell, imagewalk::FlagNote::withFlag(cell.data, !imagewalk::FlagNote::flag(cell.data)));
    });
    m_rows.target()->push_back([toggle, &cell] {
        const bool on = imagewalk::FlagNote::flag(cell.data);
        const QSignalBlocker blocker(toggle);
        toggle->setChecked(on);
        toggle->setText(on ? QStringLiteral("ON") : QStringLiteral("OFF"));
    });
    stack->addWidget(toggle);
    const QString label = QStringLiteral("MCP Note %1").arg(i + 1);
    auto *field = new kit::NumberField(label, {});
    field->setObjectName(label);
    connect(field, &kit::NumberField::changed, this,
            [this, &cell](std::int64_t note) { setUsr(cell, imagewalk::FlagNote::withNote(cell.data, int(note))); });
    m_rows.target()->push_back([field, &cell] {
        const int note = imagewalk::FlagNote::note(cell.data);
        field->show(note, 0, 127, noteHint(note), QStringLiteral("mcp-note-%1").arg(cell.addr));
    });
    stack->addWidget(field);
    layout->addLayout(stack, 1);
    return key;
}

QWidget *Tavex25DesktopPage::keybedBody()
{
    Tavex25KeyData &key = _preset().key;
    auto *body = new QWidget;
    auto *layout = kit::bare<QHBoxLayout>(body, 0);
    QWidget *keybed = editor(QStringLiteral("Keybed"), [&](QVBoxLayout *c) {
        c->addWidget(channel(key.channel));
        c->addWidget(number(QStringLiteral("Octave"), -3, 3, [&key] { return key.octave.data; },
                            [this, &key](std::int64_t v) { setUsr(key.octave, v); }));
        c->addWidget(number(QStringLiteral("Transpose"), -12, 12, [&key] { return key.transpose.data; },
                            [this, &key](std::int64_t v) { setUsr(key.transpose, v); }));
        c->addWidget(value(QStringLiteral("MinVel"), key.minVelocity));
        c->addWidget(value(QStringLiteral("MaxVel"), key.maxVelocity));
    });
    keybed->setFixedWidth(300);
    layout->addWidget(keybed);
    layout->addSpacing(30);
    auto *letters = new QLabel(QStringLiteral("M\nC\nP"), body);
    QFont font = letters->font();
    font.setPointSize(20);
    letters->setFont(font);
    letters->setAlignment(Qt::AlignCenter);
    layout->addWidget(letters);
    layout->addSpacing(20);
    auto *keys = new QWidget;
    auto *grid = kit::bare<QGridLayout>(keys, 0);
    // Five keys to a row: key 7, counted from 0, lands in row 1, column 2, and is labelled 8.
    for (int i = 0; i < Tavex25KeyData::kMcpKeys; ++i)
        grid->addWidget(mcpKey(i), i / 5, i % 5);
    // The keys scroll on their own, so the keybed column beside them stays in view.
    layout->addWidget(kit::FormRows::scrolling(keys), 1);
    return body;
}

// The text stands for the structure of the detail body: the same text means the present body can
// be refreshed, another that it must be built again. Whatever buildDetailBody uses to choose rows
// has to be in here. On tab 5 with preset 2, an m_recordReads of 1 and knob types 0, 0, 3 and 1 it
// is "5/2/1/0/0/3/1".
QString Tavex25DesktopPage::detailKey()
{
    // Rows follow the shown records' types; another preset or a whole read of the records starts the body
    // afresh.
    const Tavex25UsrData &p = _preset();
    QString key = QStringLiteral("%1/%2/%3").arg(m_detailTab).arg(m_glob.presetIndex()).arg(m_recordReads);
    if (m_detailTab < 4) {
        for (int k = 4 * m_detailTab; k < 4 * m_detailTab + 4; ++k)
            key += QStringLiteral("/%1").arg(p.pads[std::size_t(k)].type.data);
    } else if (m_detailTab >= kFirstKnobTab && m_detailTab < kStripsTab) {
        for (int k = 4 * (m_detailTab - kFirstKnobTab); k < 4 * (m_detailTab - kFirstKnobTab) + 4; ++k)
            key += QStringLiteral("/%1").arg(p.knobs[std::size_t(k)].type.data);
    } else if (m_detailTab == kTransportTab) {
        // The buttons share one tab, so a change of type on one of them rebuilds the editors of
        // the others too.
        for (const auto &button : p.buttons)
            key += QStringLiteral("/%1").arg(button.type.data);
    }
    // The keybed and strips tabs add no types: their rows are the same whatever is stored, the
    // pedal's type included.
    return key;
}

QWidget *Tavex25DesktopPage::buildDetailBody()
{
    // Brackets the building, so that refreshers made in between go with this body and not with the
    // lasting left pages. No branch may return before the matching call below.
    buildingDetail(true);
    QWidget *body = nullptr;
    std::vector<QWidget *> editors;
    if (m_detailTab < 4) {
        for (int k = 4 * m_detailTab; k < 4 * m_detailTab + 4; ++k)
            editors.push_back(padEditor(k));
        body = columns(editors);
    } else if (m_detailTab == kKeybedTab) {
        body = keybedBody();
    } else if (m_detailTab < kStripsTab) {
        // Pads and the keybed are dealt with above, so tabs 5 to 8 are left here: tab 6 starts at
        // knob 4.
        const int first = 4 * (m_detailTab - kFirstKnobTab);
        for (int k = first; k < first + 4; ++k)
            editors.push_back(knobEditor(k));
        body = columns(editors);
    } else if (m_detailTab == kStripsTab) {
        Tavex25UsrData &p = _preset();
        editors.push_back(editor(QStringLiteral("Pitch"), [&](QVBoxLayout *c) { c->addWidget(channel(p.pitch.channel)); }));
        editors.push_back(editor(QStringLiteral("Modulation"), [&](QVBoxLayout *c) {
            c->addWidget(channel(p.mod.channel));
            c->addWidget(value(QStringLiteral("CC"), p.mod.values[0], 127, controllerHint));
            c->addWidget(value(QStringLiteral("Min"), p.mod.values[1]));
            c->addWidget(value(QStringLiteral("Max"), p.mod.values[2]));
        }));
        editors.push_back(editor(QStringLiteral("Pedal"), [&](QVBoxLayout *c) {
            c->addWidget(dropdown(QStringLiteral("Type"), kit::listOptions(preset_blocks::keyboard::pedalTypes()),
                                  [&p] { return clampShown(p.pedal.type.data, 0, 1); },
                                  [this, &p](int v) { setUsr(p.pedal.type, v); }));
            c->addWidget(channel(p.pedal.channel));
            c->addWidget(value(QStringLiteral("CC"), p.pedal.values[0], 127, controllerHint));
            c->addWidget(value(QStringLiteral("Up"), p.pedal.values[1]));
            c->addWidget(value(QStringLiteral("Down"), p.pedal.values[2]));
        }));
        body = columns(editors);
    } else {
        // What remains is tab 10, since _selectDetail lets nothing higher through.
        for (int b = 0; b < Tavex25UsrData::kButtons; ++b)
            editors.push_back(buttonEditor(b));
        body = columns(editors);
    }
    buildingDetail(false);
    body->setObjectName(QStringLiteral("detailBody"));
    return body;
}

// Brings the page in line with the selection and the records; it changes neither.
void Tavex25DesktopPage::_refresh()
{
    m_leftTabs->setSelected(m_leftTab);
    m_leftStack->showPage(m_leftTab);
    m_detailTabs->setSelected(m_detailTab);
    // Comes before refreshControls, so that controls made for a new body are filled in the same
    // pass.
    showDetail(detailKey(), [this] { return buildDetailBody(); });
    refreshControls();
    // The colours of the sixteen pads are gathered at each refresh, whichever tab is open, so a
    // changed colour reaches the picture too.
    std::array<QColor, 16> colors;
    const Tavex25UsrData &p = _preset();
    for (std::size_t k = 0; k < colors.size(); ++k)
        colors[k] = padColor(p.pads[k].color);
    m_panel->show(m_detailTab, m_padGroup, m_knobGroup, colors);
}
