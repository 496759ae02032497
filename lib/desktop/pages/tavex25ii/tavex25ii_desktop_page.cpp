/*
 * Builds and runs the editor page of a keyboard: a band with the device picture, a MIDI monitor
 * and a detail box, and below it rows of fixed panels. A tap on the picture changes the selected
 * section, pad, knob, key or bank and calls rebuild(). _refresh() then brings the title, the
 * detail rows, the controls and the picture in line with that selection. Controls hold no data of
 * their own: they read global or preset cells through one function and write them back through
 * setGlob or setUsr.
 */
#include "lib/desktop/pages/tavex25ii/tavex25ii_desktop_page.h"

#include "lib/core/devices/tavex25ii/tavex25ii_panel_spots.h"
#include "lib/desktop/desktop_filter_device.h"
#include "lib/core/midi/midi_names.h"
#include "lib/desktop/pages/kit/bare_layout.h"
#include "lib/desktop/pages/kit/kit_style.h"
#include "lib/desktop/pages/kit/midi_monitor.h"
#include "lib/desktop/pages/kit/number_field.h"
#include "lib/desktop/pages/kit/page_canvas.h"
#include "lib/desktop/pages/kit/sysex_field.h"
#include "lib/desktop/pages/tavex25ii/tavex25ii_device_panel.h"
#include "lib/desktop/widgets/pad_calibration.h"
#include "lib/generated/l10n.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLayout>
#include <QPlainTextEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using namespace preset_blocks::keyboard;
using kit::clampShown;
using kit::controllerHint;

QString noteHint(std::int64_t value)
{
    return midinames::noteName(value);
}

constexpr int kBand = 460;
constexpr int kPictureArea = 820;
constexpr int kRowHeight = 70;
constexpr int kDetailHeight = 224;
constexpr int kLabelGap = 6;
constexpr int kReserve = 62;       // what a row label leaves its control
constexpr int kSwitchReserve = 46; // a switch needs less than a field
constexpr int kCurveWidth = 56;

// The position in this list is the number stored as the pad's type, so the order must not change.
// padRows() tests the same numbers: 4 is MCP, 5 Custom and 6 Comp MCP. The list is made on the
// first call and then shared.
const QStringList &padTypes()
{
    static const QStringList types{QStringLiteral("Note"),   QStringLiteral("CC Toggle"), QStringLiteral("Momentary"),
                                   QStringLiteral("Program Change"), QStringLiteral("MCP"), QStringLiteral("Custom"),
                                   QStringLiteral("Comp MCP")};
    return types;
}

} // namespace

kit::EditorPlan Tavex25IIDesktopPage::editorPlan()
{
    return plan(kWindowSize);
}

Tavex25IIDesktopPage::Tavex25IIDesktopPage(MidiDeviceInfo device, DesktopFilterDevice entry, QWidget *parent)
    : PresetBlockPage(std::move(device), std::move(entry), kWindowSize, modelEntry(), parent)
{
    setObjectName(QStringLiteral("tavex25iiPage"));
    // Labels as wide as their text, the control keeping at least kReserve pixels.
    m_rows.setElidedLabels(kReserve, kLabelGap);
    m_rows.setHintOnlyWhenGiven(true);
    // The device's value as it is, out of bounds or not, until an edit clamps it.
    m_rows.setShowsStored(true);
    // Comes last, once the row settings above are in place. Virtual calls made from this
    // constructor's body already reach this class's own methods, which calls from the base
    // constructor would not.
    start();
}

Tavex25IIDesktopPage::~Tavex25IIDesktopPage() = default;

namespace {

constexpr ProductRow kProducts[]{
    {QLatin1StringView("TAVEX25II"), QLatin1StringView("TAVEX25II"), QLatin1StringView("tavex25ii.svg")},
};
// The grid has to agree with the pad count: 2 rows of 8 columns make 16.
constexpr PadCalibrationConfig kCalibration{.name = QLatin1StringView("TAVEX25_II"), .padCount = 16, .rows = 2,
                                          .columns = 8, .order = pad_calibration::kInOrder, .baseAddr = 8};

} // namespace

const ModelEntry &Tavex25IIDesktopPage::modelEntry()
{
    // One constant for the life of the program, so the returned reference stays valid. It stores
    // the address of kCalibration, which therefore has to be a static object too.
    static constexpr ModelEntry entry{.page = QLatin1StringView("Tavex25IIDesktopPage"),
                                      .products = kProducts,
                                      .make = &makeEditorPage<Tavex25IIDesktopPage>,
                                      .calibration = &kCalibration,
                                      .factoryAsset = QLatin1StringView("assets/bin/TVX2F.bin"),
                                      .presetFiles = {QLatin1StringView("tavex25ii-preset"), QLatin1StringView("qzcII")}};
    return entry;
}

// ---- actions

void Tavex25IIDesktopPage::_calibrate()
{
    // The calibration pointer is followed without a test, which relies on modelEntry() above
    // setting it.
    showPadCalibration(this, &_conn(), *modelEntry().calibration);
}

// ---- selections

void Tavex25IIDesktopPage::_setBank(int bank)
{
    // Both selections move to the same place in the new bank, with 16 pads and 8 knobs to a bank:
    // going to bank 1, pad 5 becomes 16 + 5 = 21 and knob 3 becomes 8 + 3 = 11. The remainder
    // drops the old bank first, so setting the same bank twice changes nothing. The section stays
    // as it was.
    m_bank = std::clamp(bank, 0, 1);
    m_pad = 16 * m_bank + m_pad % 16;
    m_knob = 8 * m_bank + m_knob % 8;
    rebuild();
}

// The pad number counts from 0 across both banks, not within the shown one. A number outside the
// range is pulled to the nearest end, since padRows() and detailKey() index the preset's pads with
// it unchecked. The bank is left alone; _setBank() is what changes it.
void Tavex25IIDesktopPage::_selectPad(int pad)
{
    m_section = PadSection;
    m_pad = std::clamp(pad, 0, Tavex25IIUsrData::kPads - 1);
    rebuild();
}

void Tavex25IIDesktopPage::_selectKnob(int knob)
{
    m_section = KnobSection;
    m_knob = std::clamp(knob, 0, Tavex25IIUsrData::kKnobs - 1);
    rebuild();
}

void Tavex25IIDesktopPage::_selectKey(int key)
{
    m_section = KeySection;
    m_key = std::clamp(key, 0, Tavex25IIKeyData::kMcpKeys - 1);
    rebuild();
}

// The number is not clamped. A value with no case of its own ends in the default branch of both
// _detailTitle() and buildDetailBody(), which is modulation, so title and rows still agree.
void Tavex25IIDesktopPage::_selectSection(int section)
{
    m_section = section;
    rebuild();
}

// Selections count from 0 and titles from 1, so m_pad 20 reads Pad[21]. The default branch has to
// name the same section as the default in buildDetailBody().
QString Tavex25IIDesktopPage::_detailTitle() const
{
    switch (m_section) {
    case PadSection:
        return QStringLiteral("Pad[%1]").arg(m_pad + 1);
    case KnobSection:
        return QStringLiteral("Knob[%1]").arg(m_knob + 1);
    case KeySection:
        return QStringLiteral("MCP[%1]").arg(m_key + 1);
    case PitchSection:
        return QStringLiteral("Pitch Bend");
    case PedalSection:
        return QStringLiteral("Pedal");
    default:
        return QStringLiteral("Modulation");
    }
}

// ---- screen

QWidget *Tavex25IIDesktopPage::_buildContent()
{
    // The canvas at 1:1, centred.
    const kit::PageCanvas page = kit::centredCanvas(kCanvasSize, QStringLiteral("tavex25ii"));
    QWidget *canvas = page.canvas;

    auto *layout = kit::bare<QVBoxLayout>(canvas, 10);
    layout->addWidget(buildBand());

    // Puts two widgets side by side. With a width above 0 the first is fixed to it and the second
    // takes the rest. With 0 it is the other way round: the first stretches and the second keeps
    // the size it asks for, as the calibration button's holder does next to the Arp panel.
    const auto twoPanels = [layout](QWidget *first, int width, QWidget *second, int gap) {
        auto *row = new QHBoxLayout;
        row->setSpacing(gap);
        if (width > 0)
            first->setFixedWidth(width);
        row->addWidget(first, width > 0 ? 0 : 1);
        row->addWidget(second, width > 0 ? 1 : 0);
        layout->addLayout(row);
    };
    twoPanels(buildPresets(), 460, buildKeybed(), 10);
    twoPanels(buildUtility(), 710, buildShift(), 10);
    QPushButton *calibrate = action(QStringLiteral("Pad Calibration Mode"));
    calibrate->setObjectName(QStringLiteral("calibrateButton"));
    calibrate->setFixedWidth(240);
    connect(calibrate, &QPushButton::clicked, this, [this] { _calibrate(); });
    // The holder has the height of a panel row, so the button sits centred beside the Arp panel
    // instead of being stretched or shifting the row.
    auto *calibrateHolder = new QWidget;
    calibrateHolder->setFixedHeight(kRowHeight);
    auto *calibrateLayout = kit::bare<QVBoxLayout>(calibrateHolder);
    calibrateLayout->addWidget(calibrate, 0, Qt::AlignCenter);
    twoPanels(buildArp(), 0, calibrateHolder, 30);
    // The canvas lies inside the holder, so the holder is what the caller has to place.
    return page.holder;
}

// Creates the widgets that _refresh() writes to, among them m_panel and m_detailTitle, so it has
// to run before the first refresh. Picture on the left at a fixed width; monitor above detail box
// on the right, taking what is left.
QWidget *Tavex25IIDesktopPage::buildBand()
{
    auto *band = new QWidget;
    band->setFixedHeight(kBand);
    auto *row = kit::bare<QHBoxLayout>(band, 20);

    auto *area = new QWidget(band);
    area->setFixedWidth(kPictureArea);
    auto *areaLayout = kit::bare<QVBoxLayout>(area);
    // The largest picture of its proportions that fits the area.
    const int width = std::min(kPictureArea, int(kBand * kTavex25IIPictureSize.width() / kTavex25IIPictureSize.height()));
    m_panel = new Tavex25IIDevicePanel(width, area);
    connect(m_panel, &Tavex25IIDevicePanel::padTapped, this, &Tavex25IIDesktopPage::_selectPad);
    connect(m_panel, &Tavex25IIDevicePanel::knobTapped, this, &Tavex25IIDesktopPage::_selectKnob);
    connect(m_panel, &Tavex25IIDevicePanel::keyTapped, this, &Tavex25IIDesktopPage::_selectKey);
    connect(m_panel, &Tavex25IIDevicePanel::sectionTapped, this, &Tavex25IIDesktopPage::_selectSection);
    // Works because the bank is only ever 0 or 1: 1 - 0 is 1 and 1 - 1 is 0. It is read at the
    // time of the tap, not when the connection is made.
    connect(m_panel, &Tavex25IIDevicePanel::bankTapped, this, [this] { _setBank(1 - m_bank); });
    areaLayout->addWidget(m_panel, 0, Qt::AlignCenter);
    row->addWidget(area);

    auto *column = new QVBoxLayout;
    column->setSpacing(10);
    const S &s = S::of(this);
    m_monitor = new kit::MidiMonitor({QStringLiteral("Midi Code"), s.tavex25ii_desktop_clear(),
                                      QStringLiteral("Waiting for MIDI…"), {}},
                                     band);
    m_monitor->clearButton()->setFixedWidth(120);
    registerAction(m_monitor->clearButton());
    column->addWidget(m_monitor, 1);

    auto *detail = new QFrame(band);
    detail->setObjectName(QStringLiteral("darkBox"));
    // The height is fixed so that the band does not jump as sections with more or fewer rows are
    // chosen. Rows that do not fit are reached by scrolling.
    detail->setFixedHeight(kDetailHeight);
    auto *detailLayout = new QVBoxLayout(detail);
    detailLayout->setContentsMargins(10, 8, 10, 10);
    detailLayout->setSpacing(8);
    m_detailTitle = new QLabel(detail);
    m_detailTitle->setObjectName(QStringLiteral("detailTitle"));
    QFont font = m_detailTitle->font();
    font.setPointSize(14);
    font.setWeight(QFont::DemiBold);
    m_detailTitle->setFont(font);
    detailLayout->addWidget(m_detailTitle);
    auto *scroll = new QScrollArea(detail);
    scroll->setObjectName(QStringLiteral("panelScroll"));
    scroll->setFocusPolicy(Qt::NoFocus); // not a tab stop: it follows the focused control into view
    // The content is made as wide as the view, which is why the horizontal scroll bar can be
    // switched off below.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *scrolled = new QWidget;
    // The layout goes in before setWidget(): Qt may leave a scroll area's widget invisible if its
    // layout is added later. setWidget() then makes the scroll area its owner.
    m_detailHolder = kit::bare<QVBoxLayout>(scrolled);
    scroll->setWidget(scrolled);
    detailLayout->addWidget(scroll, 1);
    column->addWidget(detail);
    row->addLayout(column, 1);
    return band;
}

// Makes a titled box holding one row of controls. A control beyond the end of stretches gets 1, so
// leaving the list out gives them all the same share. A 0 keeps a control at its own width, as
// buildPresets() does for its drop-down.
QWidget *Tavex25IIDesktopPage::panel(const QString &title, const std::vector<QWidget *> &controls,
                                     const std::vector<int> &stretches)
{
    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("darkBox"));
    box->setFixedHeight(kRowHeight);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(10, 4, 10, 4);
    layout->setSpacing(2);
    auto *heading = new QLabel(title, box);
    heading->setObjectName(QStringLiteral("panelTitle"));
    QFont font = heading->font();
    font.setPointSize(14);
    font.setWeight(QFont::DemiBold);
    heading->setFont(font);
    layout->addWidget(heading);
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    for (std::size_t i = 0; i < controls.size(); ++i)
        row->addWidget(controls[i], i < stretches.size() ? stretches[i] : 1);
    // Joining the row to the box's layout makes the box the parent of the controls, so they are
    // deleted with it.
    layout->addLayout(row);
    return box;
}

QWidget *Tavex25IIDesktopPage::buildPresets()
{
    auto *presets = new kit::Dropdown(kit::numberOptions(0, 7, 1, QStringLiteral("Presets ")), true);
    presets->setObjectName(QStringLiteral("presetChoice"));
    presets->setAccessibleName(QStringLiteral("Presets"));
    presets->setFixedWidth(105);
    connect(presets, &kit::Dropdown::picked, this, [this](int v) { setGlob(m_glob.preset, v); });
    // This drop-down is not made by a row helper, so it adds its own refresh step to the list. It
    // shows presetIndex() rather than the raw stored byte, the same index detailKey() uses.
    m_rows.target()->push_back([this, presets] { presets->setShownValue(m_glob.presetIndex()); });
    std::vector<QWidget *> controls{presets};
    const S &s = S::of(this);
    // The labels go in as save, export, import and reset. The buttons that come back share the
    // room equally, through the 1s after the drop-down's 0.
    for (QPushButton *b : presetActions({s.tavex25ii_desktop_save(), s.tavex25ii_desktop_export(),
                                         s.tavex25ii_desktop_import(), s.tavex25ii_desktop_reset()}))
        controls.push_back(b);
    return panel(QStringLiteral("Presets"), controls, {0, 1, 1, 1, 1});
}

// Every function here calls _preset() again instead of keeping a reference. These controls are
// built once and stay while presets change, so a reference taken now would go on reading and
// writing the preset shown at build time. The detail rows can keep references because detailKey()
// changes with the preset.
QWidget *Tavex25IIDesktopPage::buildKeybed()
{
    // The shown preset's keybed, whichever preset that is at the time.
    // The channel drop-down's text is the longest of the row.
    return panel(QStringLiteral("Keybed"),
                 {dropdown(QStringLiteral("Channel"), channelOptions(),
                           [this] { return clampShown(_preset().key.channel.data, 0, 15); },
                           [this](int v) { setUsr(_preset().key.channel, v); }),
                  number(QStringLiteral("Octave"), -3, 3, [this] { return _preset().key.octave.data; },
                         [this](std::int64_t v) { setUsr(_preset().key.octave, v); }),
                  number(QStringLiteral("Transpose"), -12, 12, [this] { return _preset().key.transpose.data; },
                         [this](std::int64_t v) { setUsr(_preset().key.transpose, v); }),
                  number(QStringLiteral("MinVel"), 0, 127, [this] { return _preset().key.minVelocity.data; },
                         [this](std::int64_t v) { setUsr(_preset().key.minVelocity, v); },
                         [this] { return QStringLiteral("value-%1").arg(_preset().key.minVelocity.addr); }),
                  number(QStringLiteral("MaxVel"), 0, 127, [this] { return _preset().key.maxVelocity.data; },
                         [this](std::int64_t v) { setUsr(_preset().key.maxVelocity, v); },
                         [this] { return QStringLiteral("value-%1").arg(_preset().key.maxVelocity.addr); })},
                 {3, 2, 2, 2, 2});
}

QWidget *Tavex25IIDesktopPage::buildUtility()
{
    const kit::Options curves = kit::numberOptions(1, 4);
    // A curve is one digit: its drop-down stays narrow, leaving the row's room to the switch's long label and
    // the port's choice.
    const auto narrow = [](QWidget *row) {
        // The drop-down is looked up inside the labelled row; a row without one is only held to
        // its own width.
        if (auto *choice = row->findChild<kit::Dropdown *>())
            choice->setMaximumWidth(kCurveWidth);
        // Has to follow the narrowing above, because the size hint takes the drop-down's new
        // maximum into account. The other way round, the row would keep the wider limit.
        row->setMaximumWidth(row->sizeHint().width());
        return row;
    };
    return panel(QStringLiteral("Utility"),
                 {narrow(dropdown(QStringLiteral("PadCurve"), curves,
                                  [this] { return clampShown(m_glob.padCurve.data, 1, 4); },
                                  [this](int v) { setGlob(m_glob.padCurve, v); })),
                  narrow(dropdown(QStringLiteral("KeyCurve"), curves,
                                  [this] { return clampShown(m_glob.keyCurve.data, 1, 4); },
                                  [this](int v) { setGlob(m_glob.keyCurve, v); })),
                  number(QStringLiteral("PitchStep"), 0, 255, [this] { return m_glob.pitchStep.data; },
                         [this](std::int64_t v) { setGlob(m_glob.pitchStep, v); }),
                  switchRow(QStringLiteral("PadAftertouch"), m_glob.aftertouch),
                  dropdown(QStringLiteral("Port"), kit::listOptions({QStringLiteral("Pedal"), QStringLiteral("Midi Out")}),
                           [this] { return clampShown(m_glob.port.data, 0, 1); },
                           [this](int v) { setGlob(m_glob.port, v); })});
}

// The reserve belongs to m_rows, which the whole page shares. It is lowered to 46 for this one row
// and has to go back to 62 before returning, or the rows built next would give their controls too
// little room.
QWidget *Tavex25IIDesktopPage::switchRow(const QString &label, AddrUnsigned8Data &cell)
{
    // The label may take the room a field would need: the lower panels' long switch labels stay whole.
    m_rows.setElidedLabels(kSwitchReserve, kLabelGap);
    QWidget *row = globToggle(label, cell);
    m_rows.setElidedLabels(kReserve, kLabelGap);
    return row;
}

QWidget *Tavex25IIDesktopPage::buildShift()
{
    // The functions below outlive this method, yet capturing the local reference is sound: it
    // stands for the object inside m_glob, which lives as long as the page. It also means m_glob
    // must be updated in place. The same holds for arp in buildArp().
    Tavex25IIShift &shift = m_glob.shift;
    return panel(QStringLiteral("SC/CH"),
                 {dropdown(QStringLiteral("Type"), kit::listOptions({QStringLiteral("Major"), QStringLiteral("Minor")}),
                           [&shift] { return clampShown(shift.scaleType.data, 0, 1); },
                           [this, &shift](int v) { setGlob(shift.scaleType, v); }),
                  dropdown(QStringLiteral("Scale"), kit::offOptions(scaleNames()),
                           [&shift] { return kit::offPosition(shift.scale.data, 13); },
                           [this, &shift](int p) { setGlob(shift.scale, kit::offValue(p)); }),
                  dropdown(QStringLiteral("Chord"), kit::offOptions(chordNames()),
                           [&shift] { return kit::offPosition(shift.chord.data, 5); },
                           [this, &shift](int p) { setGlob(shift.chord, kit::offValue(p)); })});
}

// The number ranges are the ones the fields accept, such as 50..75 for Swing. Tempo reaches 300,
// more than the 255 a single byte can hold, so its cell has to be wider than those of the one-byte
// settings. The bounds given to clampShown have to match the length of each list: 0..6 means seven
// modes.
QWidget *Tavex25IIDesktopPage::buildArp()
{
    Tavex25IIArp &arp = m_glob.arp;
    return panel(
        QStringLiteral("Arp"),
        {dropdown(QStringLiteral("Mode"), kit::listOptions(arpModes()), [&arp] { return clampShown(arp.mode.data, 0, 6); }, [this, &arp](int v) { setGlob(arp.mode, v); }),
         number(QStringLiteral("Gate"), 20, 100, [&arp] { return arp.gate.data; },
                [this, &arp](std::int64_t v) { setGlob(arp.gate, v); }),
         dropdown(QStringLiteral("Octave"), kit::numberOptions(0, 3, 1),
                  [&arp] { return clampShown(arp.octave.data, 0, 3); },
                  [this, &arp](int v) { setGlob(arp.octave, v); }),
         number(QStringLiteral("Swing"), 50, 75, [&arp] { return arp.swing.data; },
                [this, &arp](std::int64_t v) { setGlob(arp.swing, v); }),
         switchRow(QStringLiteral("Latch"), arp.latch),
         switchRow(QStringLiteral("Sync"), arp.sync),
         dropdown(QStringLiteral("Time"), kit::listOptions(arpTimes()), [&arp] { return clampShown(arp.time.data, 0, 7); }, [this, &arp](int v) { setGlob(arp.time, v); }),
         number(QStringLiteral("Tempo"), 30, 300, [&arp] { return arp.tempo.data; },
                [this, &arp](std::int64_t v) { setGlob(arp.tempo, v); })});
}

// ---- labelled controls

QWidget *Tavex25IIDesktopPage::pair(QWidget *first, QWidget *second)
{
    // Both halves have stretch 1, so rows built with pair() line up in two equal columns.
    auto *holder = new QWidget;
    auto *layout = kit::bare<QHBoxLayout>(holder, 10);
    layout->addWidget(first, 1);
    layout->addWidget(second, 1);
    return holder;
}

// ---- detail panel

void Tavex25IIDesktopPage::padRows(QVBoxLayout *rows)
{
    // Copied, so that the colour button and the SysEx key stay with the pad these rows were built
    // for, even if m_pad moves on before the rows are replaced.
    const int k = m_pad;
    // The reference is kept by the controls below. That is sound only while this preset's records
    // stay where they are, and detailKey() asks for new rows when the preset or the count of whole
    // reads changes.
    Tavex25IIPadData &pad = _preset().pads[std::size_t(k)];
    // Read once, to choose the rows. Picking another type changes detailKey(), and it is this that
    // brings up the rows of the new type.
    const std::int64_t type = pad.type.data;
    QWidget *typeBox = dropdown(QStringLiteral("Type"), kit::listOptions(padTypes()),
                                [&pad] { return clampShown(pad.type.data, 0, 6); },
                                [this, &pad](int v) { setUsr(pad.type, v); });
    // Custom has no channel, so its type box gets the full width.
    rows->addWidget(type == 5 ? typeBox : pair(typeBox, channel(pad.channel)));
    const PadValueRows labels = padValueRows(type);
    // Which rows appear depends on the type. Note, 0, shows all three values; MCP, 4, shows just
    // the first; Custom, 5, and Comp MCP, 6, show none and get the SysEx field instead.
    if (type != 5 && type != 6)
        rows->addWidget(value(labels.first, pad.values[0], 127, labels.hint));
    if (type != 4 && type != 5 && type != 6)
        rows->addWidget(pair(value(labels.second, pad.values[1]), value(labels.third, pad.values[2])));
    if (type == 5 || type == 6) {
        kit::SysExField::Options options;
        // The row label added further down already names the field.
        options.heading.clear();
        options.placeholder = QStringLiteral("Up to 64 bytes");
        auto *field = new kit::SysExField(options);
        field->setObjectName(QStringLiteral("sysexField"));
        // This page's field: 12-point text and no spacing around it.
        field->layout()->setContentsMargins(0, 0, 0, 0);
        QFont sysFont = field->editor()->font();
        sysFont.setPointSize(12);
        field->editor()->setFont(sysFont);
        // Room for two lines of text plus 12 pixels: with a line spacing of 18 that is 2 * 18 + 12
        // = 48. It has to come after setFont(), since the line spacing is that of the new font.
        field->editor()->setFixedHeight(2 * field->editor()->fontMetrics().lineSpacing() + 12);
        connect(field, &kit::SysExField::submitted, this, [this, &pad](const Bytes &bytes) { _writeSys(pad.sys, bytes); });
        // The last argument tells the field whose bytes it is given. Stored preset 2, k 4 and
        // m_reloads 7 make pad-2-4#7, so a change of preset or a reload gives another key for the
        // same pad. k is fixed at build time, while the preset and m_reloads are read at each
        // refresh.
        m_rows.target()->push_back([this, field, &pad, k] {
            field->show(pad.sys.bytes, pad.sys.length.data,
                        QStringLiteral("pad-%1-%2#%3").arg(m_glob.preset.data).arg(k).arg(m_reloads));
        });
        rows->addWidget(m_rows.row(QStringLiteral("SysEx (HEX)"), field, 0));
    }
    QPushButton *swatch = kit::colorSwatch(QStringLiteral("Pad %1 color").arg(k + 1), 26);
    connect(swatch, &QPushButton::clicked, this, [this, k] { _pickPadColor(k); });
    m_rows.target()->push_back([swatch, &pad] { kit::showSwatchColor(swatch, padColor(pad.color)); });
    // The LED level uses the full byte, up to 255, unlike the first pad value, which stops at 127.
    rows->addWidget(pair(m_rows.row(QStringLiteral("Color"), swatch), value(QStringLiteral("Led"), pad.ledLevel, 255)));
}

void Tavex25IIDesktopPage::knobRows(QVBoxLayout *rows)
{
    Tavex25IIKnobData &knob = _preset().knobs[std::size_t(m_knob)];
    // The type decides the rows and their labels, so it is part of detailKey() as well.
    const std::int64_t type = knob.type.data;
    rows->addWidget(pair(dropdown(QStringLiteral("Type"),
                                  kit::listOptions(knobTypes()),
                                  [&knob] { return clampShown(knob.type.data, 0, 3); },
                                  [this, &knob](int v) { setUsr(knob.type, v); }),
                         channel(knob.channel)));
    rows->addWidget(dropdown(QStringLiteral("Speed"),
                             kit::listOptions(knobSpeeds()),
                             [&knob] { return clampShown(knob.speed.data, 0, 4); },
                             [this, &knob](int v) { setUsr(knob.speed, v); }));
    // Type 3 keeps its two limits in the same cells as the other types, values[1] and values[2],
    // but calls them Left and Right. The CC row is shown for types 0 and 3 only; type 1, for
    // example, has just Min and Max below the speed.
    const bool cw = type == 3;
    if (type == 0 || cw)
        rows->addWidget(value(QStringLiteral("CC"), knob.values[0], 127, controllerHint));
    rows->addWidget(pair(value(cw ? QStringLiteral("Left") : QStringLiteral("Min"), knob.values[1]),
                         value(cw ? QStringLiteral("Right") : QStringLiteral("Max"), knob.values[2])));
}

void Tavex25IIDesktopPage::keyRows(QVBoxLayout *rows)
{
    // One byte holds both the on/off flag and the note. Each edit therefore starts from the byte
    // as it is at that moment and replaces its own part; writing a bare note or flag would wipe
    // out the other.
    AddrUnsigned8Data &cell = _preset().key.mcpKeys[std::size_t(m_key)];
    rows->addWidget(m_rows.toggle(QStringLiteral("Enabled"), [&cell] { return imagewalk::FlagNote::flag(cell.data); },
                           [this, &cell](bool on) { setUsr(cell, imagewalk::FlagNote::withFlag(cell.data, on)); }));
    rows->addWidget(number(QStringLiteral("Note"), 0, 127, [&cell] { return std::int64_t(imagewalk::FlagNote::note(cell.data)); },
                           [this, &cell](std::int64_t note) {
                               // The cast loses nothing, as the field's range is 0..127.
                               setUsr(cell, imagewalk::FlagNote::withNote(cell.data, int(note)));
                           },
                           [&cell] { return QStringLiteral("mcp-%1").arg(cell.addr); }, noteHint));
}

void Tavex25IIDesktopPage::pedalRows(QVBoxLayout *rows)
{
    // The type does not change which rows are shown, so detailKey() leaves it out and the same
    // rows serve both types.
    Tavex25IIPedalData &pedal = _preset().pedal;
    rows->addWidget(pair(dropdown(QStringLiteral("Type"),
                                  kit::listOptions(pedalTypes()),
                                  [&pedal] { return clampShown(pedal.type.data, 0, 1); },
                                  [this, &pedal](int v) { setUsr(pedal.type, v); }),
                         channel(pedal.channel)));
    rows->addWidget(value(QStringLiteral("CC"), pedal.values[0], 127, controllerHint));
    rows->addWidget(value(QStringLiteral("Up"), pedal.values[1]));
    rows->addWidget(value(QStringLiteral("Down"), pedal.values[2]));
}

void Tavex25IIDesktopPage::modRows(QVBoxLayout *rows)
{
    // The three values have the same order as those of a knob: controller first, then the lower
    // and upper limit. There is no type to choose.
    Tavex25IIModData &mod = _preset().mod;
    rows->addWidget(channel(mod.channel));
    rows->addWidget(value(QStringLiteral("CC"), mod.values[0], 127, controllerHint));
    rows->addWidget(value(QStringLiteral("Min"), mod.values[1]));
    rows->addWidget(value(QStringLiteral("Max"), mod.values[2]));
}

QString Tavex25IIDesktopPage::detailKey()
{
    // Rows follow the section, the selection and its type byte; another preset or a whole read of the
    // records starts afresh.
    const Tavex25IIUsrData &p = _preset();
    // With preset index 2 and m_recordReads 3 the key starts as the section number followed by
    // /2/3; pad 20 of type 5 then adds /20/5. The slashes keep pairs such as 1 and 12 apart from
    // 11 and 2. Pitch, pedal and modulation add nothing, because their rows depend on no selection
    // or type.
    QString key = QStringLiteral("%1/%2/%3").arg(m_section).arg(m_glob.presetIndex()).arg(m_recordReads);
    if (m_section == PadSection)
        key += QStringLiteral("/%1/%2").arg(m_pad).arg(p.pads[std::size_t(m_pad)].type.data);
    else if (m_section == KnobSection)
        key += QStringLiteral("/%1/%2").arg(m_knob).arg(p.knobs[std::size_t(m_knob)].type.data);
    else if (m_section == KeySection)
        key += QStringLiteral("/%1").arg(m_key);
    return key;
}

QWidget *Tavex25IIDesktopPage::buildDetailBody()
{
    // Has to be on before the first row is made and off again after the last one. A return added
    // between the two calls would leave it on for whatever is built later.
    buildingDetail(true);
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("detailBody"));
    auto *rows = kit::bare<QVBoxLayout>(body, 10);
    switch (m_section) {
    case PadSection:
        padRows(rows);
        break;
    case KnobSection:
        knobRows(rows);
        break;
    case KeySection:
        keyRows(rows);
        break;
    case PitchSection:
        // Pitch bend has a single setting, its channel.
        rows->addWidget(channel(_preset().pitch.channel));
        break;
    case PedalSection:
        pedalRows(rows);
        break;
    default:
        modRows(rows);
        break;
    }
    // Takes up the spare height, so that a short list of rows stays at the top instead of
    // spreading over the box.
    rows->addStretch(1);
    buildingDetail(false);
    return body;
}

void Tavex25IIDesktopPage::_refresh()
{
    m_detailTitle->setText(_detailTitle());
    // The key goes in with a function rather than a finished body, so a body need be built only
    // when the key differs. Keeping the rows while a value is edited also keeps the focus in the
    // control being used.
    showDetail(detailKey(), [this] { return buildDetailBody(); });
    // Comes after showDetail(), so that rows just built are filled in the same pass as the fixed
    // panels.
    refreshControls();
    // The picture gets a complete new state each time, so anything added to State has to be set
    // here as well or it falls back to its default.
    Tavex25IIDevicePanel::State state;
    state.section = m_section;
    state.bank = m_bank;
    state.pad = m_pad;
    state.knob = m_knob;
    state.key = m_key;
    const Tavex25IIUsrData &p = _preset();
    // The loop is bounded by the state's colour array, so the preset must have at least that many
    // pads. Colours come from the shown preset and follow a change of preset at the next refresh.
    for (std::size_t k = 0; k < state.padColors.size(); ++k)
        state.padColors[k] = padColor(p.pads[k].color);
    m_panel->show(state);
}
