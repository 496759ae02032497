/*
 * Edits one pad, one knob and one transport button of the current preset, next to the global
 * settings, the device picture and a MIDI monitor. The rows' callbacks fetch the selected record
 * through _pad(), _enc() and _button() when they run, so the same widgets can follow a new
 * selection. Taps on the picture change an index or a bank and call rebuild() or setGlob(); edits
 * go through setUsr(), setGlob() or a direct cell write. _refresh() updates the controls and hands
 * the picture a fresh state, which needs the content to be built first.
 */
#include "lib/desktop/pages/zemra_pad/zemra_pad_desktop_page.h"

#include "lib/core/data/pocket_pads.h"
#include "lib/core/devices/zemra_pad/zemra_pad_panel_spots.h"
#include "lib/core/midi/midi_names.h"
#include "lib/desktop/desktop_filter_device.h"
#include "lib/desktop/pages/kit/bare_layout.h"
#include "lib/desktop/pages/kit/midi_monitor.h"
#include "lib/desktop/pages/kit/page_canvas.h"
#include "lib/desktop/pages/kit/sysex_field.h"
#include "lib/desktop/pages/kit/kit_style.h"
#include "lib/desktop/pages/zemra_pad/zemra_pad_device_panel.h"
#include "lib/desktop/widgets/pad_calibration.h"
#include "lib/generated/l10n.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using kit::clampShown;

constexpr int kMargin = 10;
constexpr int kBand = 499;
constexpr int kPanelWidth = 768;
constexpr int kGap = 12;
constexpr int kHeader = 42; // the monitor's title row and the gap under it
constexpr int kButtonPanel = 200;
constexpr int kRowGap = 8;
constexpr int kPanelTitle = 20;
constexpr int kReserve = 70; // what a row label leaves its control
constexpr int kGlobReserve = 52;
constexpr int kLabelGap = 6;
constexpr int kLowerRowGap = 4;

// The lower band's panels share one rhythm: the usual gap under their first row and a tighter one between the
// rest, so four rows fit the band's height without scrolling and line up across the three panels.
void tightenAfterFirstRow(QVBoxLayout *rows)
{
    // Call this right after the first row is added, because the spacer is appended at the current
    // end. The layout's own spacing of 4 plus the extra 4 gives the usual 8 under that row, while
    // later rows stay 4 apart.
    rows->setSpacing(kLowerRowGap);
    rows->addSpacing(kRowGap - kLowerRowGap);
}

// The position in this list is the value stored in the button's mode byte. buildButtonEditor()
// tests the same numbers (0 to 2 for CC, 3 for Program, 4 for Custom, 5 for Note), so a reordered
// list would show the wrong rows and store the wrong mode.
const QStringList &buttonModes()
{
    static const QStringList names{QStringLiteral("CC Single"), QStringLiteral("CC Toggle"), QStringLiteral("CC Push"),
                                   QStringLiteral("Program"),   QStringLiteral("Custom"),    QStringLiteral("Note")};
    return names;
}

// The position is the stored encoder type. buildKnobEditor() relies on CW being 3 to swap Min and
// Max for Left and Right.
const QStringList &encoderTypes()
{
    static const QStringList names{QStringLiteral("CC"), QStringLiteral("Aftertouch"), QStringLiteral("Note"),
                                   QStringLiteral("CW")};
    return names;
}

// The position is the stored pad type, and buildPadEditor() picks its rows by these numbers. Types
// 5 and 6 bring up the SysEx field, so a new name can only go at the end without shifting the
// others.
const QStringList &padTypes()
{
    static const QStringList names{QStringLiteral("Note"),    QStringLiteral("CC Toggle"), QStringLiteral("Momentary"),
                                   QStringLiteral("Program"), QStringLiteral("MCP"),       QStringLiteral("Custom"),
                                   QStringLiteral("Comb-MCP")};
    return names;
}

// The symbols of the five transport buttons in the button editor's title.
constexpr const char *kButtonSymbols[] = {"<", ">", "▶", "Ⅱ", "●"};


} // namespace

kit::EditorPlan ZemraPadDesktopPage::editorPlan()
{
    kit::EditorPlan plan = padPlan(kWindowSize);
    // The panels fill the window: floating messages keep to the monitor's box.
    plan.toastArea = QStringLiteral("monitorBox");
    return plan;
}

// editorPlan() and modelEntry() are static, so they can be called while the base is still being
// constructed. start() comes last: the row options are set by then, and an override it reaches
// resolves to this class because the base constructor has finished.
ZemraPadDesktopPage::ZemraPadDesktopPage(MidiDeviceInfo device, DesktopFilterDevice entry, QWidget *parent)
    : PresetBlockPage(std::move(device), std::move(entry), editorPlan(), modelEntry(), parent)
{
    setObjectName(QStringLiteral("zemraPadPage"));
    m_rows.setElidedLabels(kReserve, kLabelGap);
    m_rows.setHintOnlyWhenGiven(true);
    m_followDevicePreset = true;
    start();
}

ZemraPadDesktopPage::~ZemraPadDesktopPage() = default;

namespace {

// Two product names share this editor and the same icon; pictureOf() is where their large panel
// pictures differ.
constexpr ProductRow kProducts[]{
    {QLatin1StringView("ZEMRA-PAD"), QLatin1StringView("ZEMRA-PAD"), QLatin1StringView("zemra_pad.svg")},
    {QLatin1StringView("LUMOPAD PRO"), QLatin1StringView("LUMOPAD PRO"), QLatin1StringView("zemra_pad.svg")},
};
constexpr PadCalibrationConfig kCalibration{.name = QLatin1StringView("ZEMRA_PAD"), .padCount = 16, .rows = 4,
                                          .columns = 4, .order = pocket_pads::kSlotPositions, .baseAddr = 0};

} // namespace

// The entry points at the file's own constants, which live as long as the program, so the returned
// reference stays valid. _calibrate() dereferences the calibration pointer without a check, so it
// has to stay set.
const ModelEntry &ZemraPadDesktopPage::modelEntry()
{
    static constexpr ModelEntry entry{.page = QLatin1StringView("ZemraPadDesktopPage"),
                                      .products = kProducts,
                                      .make = &makeEditorPage<ZemraPadDesktopPage>,
                                      .calibration = &kCalibration,
                                      .factoryAsset = QLatin1StringView("assets/bin/ZMPF.bin"),
                                      .presetFiles = {QLatin1StringView("zemra-pad-preset"), QLatin1StringView("bdx")}};
    return entry;
}

QString ZemraPadDesktopPage::pictureOf(const DesktopFilterDevice &entry)
{
    // The name is upper-cased first, so "LumoPad Pro" matches as well. The match is on the whole
    // name; any other name gets the ZEMRA-PAD picture.
    return entry.name.toUpper() == QLatin1String("LUMOPAD PRO") ? QStringLiteral("assets/images/lumopad_pro_panel.svg")
                                                                 : QStringLiteral("assets/images/zemra_pad_panel.svg");
}

// ---- titles and selections

QString ZemraPadDesktopPage::padTitle() const
{
    // m_slot is an internal slot number. positionOf() turns it into the pad's position, and the
    // title counts from 1, so position 0 reads PAD1.
    return QStringLiteral("PAD%1").arg(pocket_pads::positionOf(m_slot) + 1);
}

QString ZemraPadDesktopPage::knobTitle() const
{
    return QStringLiteral("Knob%1").arg(m_knob + 1);
}

QString ZemraPadDesktopPage::buttonTitle() const
{
    // The symbols include non-ASCII characters and are therefore read as UTF-8. m_button indexes
    // the five entries directly, so kButtons must not grow beyond them.
    return QStringLiteral("[ %1 ]").arg(QString::fromUtf8(kButtonSymbols[m_button]));
}

void ZemraPadDesktopPage::_selectPad(int slot)
{
    // An index outside the range moves to the nearest end, so a slot of -1 selects slot 0. The
    // editors index their records with this value and do not check it again.
    m_slot = std::clamp(slot, 0, ZemraPadGlobData::kPads - 1);
    rebuild();
}

void ZemraPadDesktopPage::_selectKnob(int knob)
{
    m_knob = std::clamp(knob, 0, ZemraPadUsrData::kEncoders - 1);
    rebuild();
}

void ZemraPadDesktopPage::_selectButton(int button)
{
    m_button = std::clamp(button, 0, ZemraPadUsrData::kButtons - 1);
    rebuild();
}

void ZemraPadDesktopPage::_togglePadBank()
{
    // A non-zero bank counts as the second one and goes back to 0. The pad bank is a cell of the
    // global block, unlike the knob bank, which is a plain member of this page.
    setGlob(m_glob.padBank, m_glob.padBank.data == 0 ? 1 : 0);
}

void ZemraPadDesktopPage::_toggleKnobBank()
{
    m_knobBank = 1 - m_knobBank;
    // Keeps the knob's place within its group of eight while the bank changes: knob 3 becomes 1 *
    // 8 + 3 = 11, and from there 11 & 7 = 3 leads back to knob 3. m_knobBank must be flipped
    // first, as it supplies the new offset.
    m_knob = m_knobBank * 8 + (m_knob & 7);
    rebuild();
}

void ZemraPadDesktopPage::_calibrate()
{
    showPadCalibration(this, &_conn(), *modelEntry().calibration);
}

// ---- device

kit::FactoryReset ZemraPadDesktopPage::factoryReset()
{
    // The base class supplies the common plan; the lines below add to it what this model needs, so
    // the order of the parts already in it is kept and the global block comes after them.
    kit::FactoryReset reset = PresetBlockPage::factoryReset();
    reset.body = overwritesText(true);
    // The image, then the fixed global block, sent whatever the image write gave; the image is a whole user block.
    reset.parts.push_back({ZemraPadGlobData::kRegion, 0, 0, 0, ZemraPadGlobData::factoryBlock()});
    reset.writeEveryPart = true;
    reset.exactSize = true;
    reset.readBack = [this] { return _refreshAll(); };
    return reset;
}

kit::PresetFiles ZemraPadDesktopPage::presetFiles()
{
    kit::PresetFiles files = PresetBlockPage::presetFiles();
    files.texts = kit::PresetFiles::Texts::padPages();
    files.busyWhileChoosing = true;
    return files;
}

void ZemraPadDesktopPage::_pickPadColor()
{
    // The record the editor shows now, whatever the selection is once the dialog has closed.
    const std::size_t preset = std::size_t(m_glob.presetIndex());
    // Both indexes are copied into the callback, which looks the cells up in m_usr on each call.
    // It holds no reference to a record that could be replaced while the dialog is open.
    const std::size_t pad = std::size_t(_padIndex(m_slot));
    const S &s = S::of(this);
    kit::pickPadColor(this, QStringLiteral("Pad color"),
                      [this, preset, pad]() -> kit::ColorCells & { return m_usr.presets[preset].pads[pad].color; },
                      ZemraPadUsrListData::kRegion, {s.zemra_pad_desktop_cancel(), s.zemra_pad_desktop_confirm()});
}

// ---- screen

QWidget *ZemraPadDesktopPage::_buildContent()
{
    const kit::PageCanvas page = kit::centredCanvas(kCanvasSize, QStringLiteral("zemraPad"));
    auto *layout = new QVBoxLayout(page.canvas);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->setSpacing(10);
    layout->addWidget(buildBand());
    // The upper band has a fixed height of 499, so the lower band's stretch gives it what the
    // canvas has left after the margins of 10 at the top and bottom and the spacing of 10 between
    // the bands.
    layout->addWidget(buildLowerBand(), 1);
    return page.holder;
}

QWidget *ZemraPadDesktopPage::buildBand()
{
    auto *band = new QWidget;
    band->setFixedHeight(kBand);
    auto *row = kit::bare<QHBoxLayout>(band, kGap);

    m_panel = new ZemraPadDevicePanel(pictureOf(entry()), kPanelWidth, band);
    // The picture only reports taps. The selection lives in this page and returns to the picture
    // through _refresh(), so a tap and a call to one of the _select methods end in the same state.
    connect(m_panel, &ZemraPadDevicePanel::padTapped, this, &ZemraPadDesktopPage::_selectPad);
    connect(m_panel, &ZemraPadDevicePanel::knobTapped, this, &ZemraPadDesktopPage::_selectKnob);
    connect(m_panel, &ZemraPadDevicePanel::buttonTapped, this, &ZemraPadDesktopPage::_selectButton);
    connect(m_panel, &ZemraPadDevicePanel::padBankTapped, this, &ZemraPadDesktopPage::_togglePadBank);
    connect(m_panel, &ZemraPadDevicePanel::knobBankTapped, this, &ZemraPadDesktopPage::_toggleKnobBank);
    row->addWidget(m_panel, 0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setSpacing(kRowGap);
    const S &s = S::of(this);
    kit::MidiMonitor::Options monitor;
    monitor.title = QStringLiteral("Midi Code");
    monitor.clearText = s.zemra_pad_desktop_clear();
    monitor.emptyText = QStringLiteral("Waiting for MIDI…");
    monitor.clearWidth = 120;
    // kHeader counts the title row and the gap together; taking off the row's 30 leaves a gap of
    // 12.
    monitor.headerGap = kHeader - 30;
    m_monitor = new kit::MidiMonitor(monitor, band);
    // The monitor is the one stretching item in this column, so it takes the height that the
    // calibration button and the fixed 200 of the button editor leave over.
    column->addWidget(m_monitor, 1);

    QPushButton *calibrate = kit::button(QStringLiteral("Pad Calibration Mode"), QStringLiteral("outlined"));
    calibrate->setObjectName(QStringLiteral("calibrateButton"));
    calibrate->setFixedWidth(220);
    kit::setRowButtonHeight(calibrate);
    connect(calibrate, &QPushButton::clicked, this, [this] { _calibrate(); });
    column->addWidget(calibrate, 0, Qt::AlignRight);

    QWidget *buttons = buildButtonEditor();
    buttons->setFixedHeight(kButtonPanel);
    column->addWidget(buttons);
    // The column was created without a parent. Adding it to the row makes the band the parent of
    // the widgets placed in it, including the calibration button and the button editor, which were
    // created without one.
    row->addLayout(column, 1);
    return band;
}

QWidget *ZemraPadDesktopPage::buildLowerBand()
{
    auto *band = new QWidget;
    auto *row = kit::bare<QHBoxLayout>(band, 10);
    // The stretch factors share the width 45 to 37 to 37, so Glob gets about 38 percent and the
    // two editors about 31 percent each, as far as their minimum widths allow. Glob must also be
    // built first, because it changes the label reserve and puts it back for the editors after it.
    row->addWidget(buildGlobal(), 45);
    row->addWidget(buildPadEditor(), 37);
    row->addWidget(buildKnobEditor(), 37);
    return band;
}

// Builds a titled box around a scrolling body. fill runs once, before this method returns, so
// whatever has to follow the selection must be registered as a refresher or passed to a row as a
// callback. The title works the same way: it is a function that is asked again on refresh, not a
// fixed text.
QWidget *ZemraPadDesktopPage::panel(const QString &name, std::function<QString()> title,
                                    const std::function<void(QVBoxLayout *)> &fill)
{
    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("darkBox"));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(10, 2, 10, 2);
    layout->setSpacing(4);
    auto *heading = new QLabel(box);
    heading->setObjectName(QStringLiteral("panelTitle"));
    QFont font = heading->font();
    font.setPointSize(12);
    font.setWeight(QFont::DemiBold);
    heading->setFont(font);
    // A fixed title height: a CJK font's taller line would take the Glob panel's last row.
    heading->setFixedHeight(kPanelTitle);
    layout->addWidget(heading);
    m_rows.target()->push_back([heading, title = std::move(title)] { heading->setText(title()); });
    auto *body = new QWidget;
    body->setObjectName(name);
    auto *rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 4, 0);
    rows->setSpacing(kRowGap);
    fill(rows);
    // The stretch at the end takes the spare height, so the rows stay together at the top when
    // some of them are hidden.
    rows->addStretch(1);
    layout->addWidget(kit::FormRows::scrolling(body), 1);
    return box;
}

// Decides the row's visibility again on each refresh and returns the row, so the call can be
// nested in addWidget() or pair(). A hidden widget takes no room in a Qt box layout, which lets
// rows for different modes be added one after another and still appear in the same place.
QWidget *ZemraPadDesktopPage::shownWhen(QWidget *row, Shown shown)
{
    m_rows.target()->push_back([row, shown = std::move(shown)] { row->setVisible(shown()); });
    return row;
}

QWidget *ZemraPadDesktopPage::pair(QWidget *first, QWidget *second)
{
    auto *holder = new QWidget;
    auto *layout = kit::bare<QHBoxLayout>(holder, 12);
    layout->addWidget(first, 1);
    // Without a second widget an empty one fills the other half, so a single control keeps the
    // width it would have in a full pair.
    layout->addWidget(second ? second : new QWidget, 1);
    return holder;
}

// The cell is passed as a function because the record behind the row changes with the selection;
// reading and writing both look it up at the moment they run. The last callback builds a key from
// the cell's address and the count of record reads, for example value-20#3, so another address or
// a further read gives a different key.
QWidget *ZemraPadDesktopPage::cellValue(const QString &label, std::function<AddrUnsigned8Data &()> cell,
                                        std::int64_t max)
{
    return m_rows.number(
        label, 0, max, [cell] { return cell().data; }, [this, cell](std::int64_t v) { setUsr(cell(), v); },
        [this, cell] { return QStringLiteral("value-%1#%2").arg(cell().addr).arg(m_recordReads); });
}

QWidget *ZemraPadDesktopPage::cellChannel(std::function<AddrUnsigned8Data &()> cell)
{
    return m_rows.dropdown(QStringLiteral("Channel"), preset_blocks::keyboard::channelOptions(),
                           [cell] { return clampShown(cell().data, 0, 15); },
                           [this, cell](int v) { setUsr(cell(), v); });
}

QWidget *ZemraPadDesktopPage::nameHint(std::function<QString()> text)
{
    auto *label = new QLabel;
    label->setObjectName(QStringLiteral("numberHint"));
    // A minimum width of 0 and the Ignored policy keep a long name from widening its row; the text
    // is shortened to fit instead.
    label->setMinimumWidth(0);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_rows.target()->push_back([label, text = std::move(text)] {
        const QString full = text();
        label->setToolTip(full);
        // A label that has not been laid out may still report a small width, so at least 120
        // pixels are assumed: a width of 100 is treated as 120. The text is shortened on refresh
        // and not on resize, and the tooltip holds the full name.
        label->setText(label->fontMetrics().elidedText(full, Qt::ElideRight, std::max(label->width(), 120)));
    });
    return label;
}

// Serves the button and the pad editor alike: slot finds the message that belongs to the current
// selection, and key names that record. Both are asked again on each refresh.
QWidget *ZemraPadDesktopPage::sysexRow(std::function<ZemraPadSysData &()> slot, std::function<QString()> key)
{
    kit::SysExField::Options options;
    // Close under the rows above: the lower band's height holds the pad editor's field at rest.
    options.tight = true;
    // The limit in the note comes from the pad record and is shown for button messages too.
    options.note = kit::SysExField::limitNote(ZemraPadPadData::kSysexSize);
    auto *field = new kit::SysExField(options);
    field->setObjectName(QStringLiteral("sysexField"));
    // The target is looked up when the text is submitted, so the bytes go to the record selected
    // at that moment, not to the one selected when the field was built.
    connect(field, &kit::SysExField::submitted, this, [this, slot](const Bytes &bytes) { _writeSys(slot(), bytes); });
    m_rows.target()->push_back([this, field, slot, key] {
        // A new record, preset or decode starts the text afresh.
        field->show(slot().bytes, slot().length.data, key() + QStringLiteral("#%1").arg(m_reloads));
    });
    return field;
}

QWidget *ZemraPadDesktopPage::buildGlobal()
{
    return panel(QStringLiteral("globalPanel"), [] { return QStringLiteral("Glob"); }, [this](QVBoxLayout *rows) {
        // The preset selector and the four actions.
        auto *top = new QWidget;
        auto *topRow = kit::bare<QHBoxLayout>(top, 8);
        auto *presets = new kit::Dropdown(kit::numberOptions(0, 7, 1, QStringLiteral("Preset ")), true);
        presets->setObjectName(QStringLiteral("presetChoice"));
        presets->setAccessibleName(QStringLiteral("Preset"));
        // Picking a preset writes the global preset cell. The editors follow because their records
        // are looked up through the preset index.
        connect(presets, &kit::Dropdown::picked, this, [this](int v) { setGlob(m_glob.preset, v); });
        m_rows.target()->push_back([this, presets] { presets->setShownValue(m_glob.presetIndex()); });
        topRow->addWidget(presets, 3);
        const S &s = S::of(this);
        for (QPushButton *b : presetActions({s.zemra_pad_desktop_save(), s.zemra_pad_desktop_export(),
                                             s.zemra_pad_desktop_import(), s.zemra_pad_desktop_reset()})) {
            kit::setRowButtonHeight(b);
            topRow->addWidget(b, 2);
        }
        top->setFixedHeight(30);
        rows->addWidget(top);
        tightenAfterFirstRow(rows);

        // Labels may take more of the row here: three controls share the narrow panel, and a switch or a
        // short number needs less room than the reserve of the other panels.
        m_rows.setElidedLabels(kGlobReserve, kLabelGap);

        // Puts three controls in equal thirds of a row; the extra QWidget is needed because rows
        // are added as single widgets.
        const auto three = [](QWidget *a, QWidget *b, QWidget *c) {
            auto *holder = new QWidget;
            auto *row = kit::bare<QHBoxLayout>(holder, 8);
            for (QWidget *w : {a, b, c})
                row->addWidget(w, 1);
            return holder;
        };
        // The returned setter keeps a reference to the cell, so pass it members of m_glob only,
        // which live as long as the page. Cells of pads, knobs and buttons need the lookup
        // functions of cellValue() instead, since their record changes with the selection.
        const auto glob8 = [this](AddrUnsigned8Data &cell) { return [this, &cell](int v) { setGlob(cell, v); }; };
        // Transpose passes one more callback than Tempo. It is true while the octave leaves room
        // to transpose, and it reads the octave at the time of the call, so it follows a change
        // made in the Octave list below.
        rows->addWidget(three(
            m_rows.dropdown(QStringLiteral("Time"), kit::listOptions(preset_blocks::keyboard::arpTimes()),
                            [this] { return int(m_glob.time.data); }, glob8(m_glob.time)),
            m_rows.number(QStringLiteral("Tempo"), 30, 300, [this] { return m_glob.tempo.data; },
                          [this](std::int64_t v) { setGlob(m_glob.tempo, v); }),
            m_rows.number(
                QStringLiteral("Transpose"), -16, 16, [this] { return m_glob.transpose.data; },
                [this](std::int64_t v) { setGlob(m_glob.transpose, v); }, {}, {},
                [this] { return !ZemraPadGlobData::fixesTranspose(m_glob.octave.data); })));
        rows->addWidget(three(m_rows.dropdown(QStringLiteral("PadCurve"), kit::numberOptions(0, 3, 1),
                                              [this] { return int(m_glob.padCurve.data); }, glob8(m_glob.padCurve)),
                              globToggle(QStringLiteral("Sync"), m_glob.sync),
                              m_rows.number(QStringLiteral("Swing"), 50, 75, [this] { return m_glob.swing.data; },
                                            [this](std::int64_t v) { setGlob(m_glob.swing, v); })));
        rows->addWidget(three(globToggle(QStringLiteral("Aftertouch"), m_glob.aftertouch),
                              m_rows.dropdown(QStringLiteral("Octave"), kit::numberOptions(0, 6, 1),
                                              [this] { return int(m_glob.octave.data); },
                                              [this](int v) {
                                                  // An octave at either end has no room to transpose: two
                                                  // writes, the octave first.
                                                  const bool fixes = ZemraPadGlobData::fixesTranspose(v);
                                                  // Both cells are changed in memory before rebuild(),
                                                  // so the rows show the new pair at once: with an
                                                  // octave that fixes it, a transpose of 5 is already
                                                  // 0 when the page redraws. The writes to the device
                                                  // follow.
                                                  m_glob.octave.data = v;
                                                  if (fixes)
                                                      m_glob.transpose.data = 0;
                                                  rebuild();
                                                  _writeCell(ZemraPadGlobData::kRegion, m_glob.octave);
                                                  if (fixes)
                                                      _writeCell(ZemraPadGlobData::kRegion, m_glob.transpose);
                                              }),
                              globToggle(QStringLiteral("Latch"), m_glob.latch)));
        // Restores the wider reserve. Rows built after this panel, in the pad and knob editors,
        // would otherwise get the 52 meant for the three-control rows.
        m_rows.setElidedLabels(kReserve, kLabelGap);
    });
}

QWidget *ZemraPadDesktopPage::buildButtonEditor()
{
    // Rows for all six modes are created here and shownWhen() leaves the fitting ones visible.
    // They share three value bytes: values[0] is the CC number, the LSB or the note, while
    // values[1] and values[2] are Value1 and Value2 or the MSB and the program.
    return panel(QStringLiteral("buttonEditor"), [this] { return buttonTitle(); }, [this](QVBoxLayout *rows) {
        const auto mode = [this] { return _button().mode.data; };
        const auto cell = [this](std::size_t i) {
            return [this, i]() -> AddrUnsigned8Data & { return _button().values[i]; };
        };
        // A Custom button sends its own message, so the channel is hidden in mode 4.
        QWidget *channel = shownWhen(cellChannel([this]() -> AddrUnsigned8Data & { return _button().channel; }),
                                     [mode] { return mode() != 4; });
        rows->addWidget(pair(m_rows.dropdown(QStringLiteral("Mode"), kit::listOptions(buttonModes()),
                                             [mode] { return clampShown(mode(), 0, 5); },
                                             [this](int v) { setUsr(_button().mode, v); }),
                             channel));
        const auto cc = [mode] { return mode() >= 0 && mode() <= 2; };
        rows->addWidget(shownWhen(pair(cellValue(QStringLiteral("CC"), cell(0)),
                                       nameHint([this] { return kit::controllerHint(_button().values[0].data); })),
                                  cc));
        // In Program mode the three bytes are used in the order LSB, MSB, program. This row edits
        // the first, and the MSB and Program pair further down edits the other two.
        rows->addWidget(shownWhen(cellValue(QStringLiteral("LSB"), cell(0)), [mode] { return mode() == 3; }));
        rows->addWidget(shownWhen(pair(cellValue(QStringLiteral("Note"), cell(0)),
                                       nameHint([this] { return midinames::noteName(_button().values[0].data); })),
                                  [mode] { return mode() == 5; }));
        rows->addWidget(shownWhen(pair(cellValue(QStringLiteral("Value1"), cell(1)),
                                       cellValue(QStringLiteral("Value2"), cell(2))),
                                  cc));
        rows->addWidget(shownWhen(pair(cellValue(QStringLiteral("MSB"), cell(1)),
                                       cellValue(QStringLiteral("Program"), cell(2))),
                                  [mode] { return mode() == 3; }));
        // The Led byte uses its full range up to 255, where the other values of this editor keep
        // the limit that cellValue() has by default.
        rows->addWidget(pair(cellValue(QStringLiteral("Led"), [this]() -> AddrUnsigned8Data & { return _button().led; }, 255),
                             nullptr));
        // The key joins the preset and the button, for example button-2-4, so two buttons never
        // share the text being edited.
        rows->addWidget(shownWhen(sysexRow([this]() -> ZemraPadSysData & { return _button().sys; },
                                           [this] { return QStringLiteral("button-%1-%2").arg(m_glob.presetIndex()).arg(m_button); }),
                                  [mode] { return mode() == 4; }));
    });
}

QWidget *ZemraPadDesktopPage::buildPadEditor()
{
    // Follows the pattern of the button editor with the pad types: values[0] is labelled CC, Note
    // or LSB, and the labels of values[1] and values[2] come from the table below.
    return panel(QStringLiteral("padEditor"), [this] { return padTitle(); }, [this](QVBoxLayout *rows) {
        const auto type = [this] { return _pad().type.data; };
        const auto cell = [this](std::size_t i) {
            return [this, i]() -> AddrUnsigned8Data & { return _pad().values[i]; };
        };
        QWidget *channel = shownWhen(cellChannel([this]() -> AddrUnsigned8Data & { return _pad().channel; }),
                                     [type] { return type() != 4; });
        rows->addWidget(pair(m_rows.dropdown(QStringLiteral("Type"), kit::listOptions(padTypes()),
                                             [type] { return clampShown(type(), 0, 6); },
                                             [this](int v) { setUsr(_pad().type, v); }),
                             channel));
        tightenAfterFirstRow(rows);
        rows->addWidget(shownWhen(pair(cellValue(QStringLiteral("CC"), cell(0)),
                                       nameHint([this] { return kit::controllerHint(_pad().values[0].data); })),
                                  [type] { return type() == 1 || type() == 2; }));
        // Type 4, MCP, shares the note row with type 0 but has no value pair.
        rows->addWidget(shownWhen(pair(cellValue(QStringLiteral("Note"), cell(0)),
                                       nameHint([this] { return midinames::noteName(_pad().values[0].data); })),
                                  [type] { return type() == 0 || type() == 4; }));
        rows->addWidget(shownWhen(cellValue(QStringLiteral("LSB"), cell(0)), [type] { return type() == 3; }));
        // The value pair's labels follow the type; types 4 to 6 have none.
        const struct {
            const char *first;
            const char *second;
            std::function<bool(std::int64_t)> shown;
        } pairs[] = {
            {"Min", "Max", [](std::int64_t t) { return t == 0; }},
            {"Up", "Down", [](std::int64_t t) { return t == 2; }},
            {"MSB", "Program", [](std::int64_t t) { return t == 3; }},
            {"Value1", "Value2", [](std::int64_t t) { return t != 0 && t != 2 && t != 3 && (t < 4 || t > 6); }},
        };
        // Four pairs edit the same two bytes under different labels, and their conditions never
        // overlap. Type 1 fails the first three tests and gets Value1 and Value2, as does a type
        // outside 0 to 6, such as 7; type 5 gets no pair.
        for (const auto &p : pairs) {
            // The condition is copied into the callback, because the table is a local array that
            // is gone by the time a refresh runs.
            rows->addWidget(shownWhen(pair(cellValue(QString::fromLatin1(p.first), cell(1)),
                                           cellValue(QString::fromLatin1(p.second), cell(2))),
                                      [type, shown = p.shown] { return shown(type()); }));
        }
        QPushButton *swatch = kit::colorSwatch(QStringLiteral("Pad color"), 30);
        connect(swatch, &QPushButton::clicked, this, [this] { _pickPadColor(); });
        // The swatch takes its color from padColor(), as the pad tints in _refresh() do, so the
        // editor and the picture agree.
        m_rows.target()->push_back([this, swatch] { kit::showSwatchColor(swatch, padColor(_pad().color)); });
        rows->addWidget(pair(m_rows.row(QStringLiteral("Color"), swatch),
                             cellValue(QStringLiteral("Led"), [this]() -> AddrUnsigned8Data & { return _pad().led; }, 255)));
        // The key uses the pad's index in the preset and not its slot on the picture, so it names
        // the same record that _pickPadColor() would change.
        rows->addWidget(shownWhen(sysexRow([this]() -> ZemraPadSysData & { return _pad().sys; },
                                           [this] { return QStringLiteral("pad-%1-%2").arg(m_glob.presetIndex()).arg(_padIndex(m_slot)); }),
                                  [type] { return type() == 5 || type() == 6; }));
    });
}

QWidget *ZemraPadDesktopPage::buildKnobEditor()
{
    return panel(QStringLiteral("knobEditor"), [this] { return knobTitle(); }, [this](QVBoxLayout *rows) {
        const auto type = [this] { return _enc().type.data; };
        const auto cell = [this](std::size_t i) {
            return [this, i]() -> AddrUnsigned8Data & { return _enc().values[i]; };
        };
        // The channel has no condition here: it stays visible for all four encoder types, unlike
        // in the other two editors.
        rows->addWidget(pair(m_rows.dropdown(QStringLiteral("Type"), kit::listOptions(encoderTypes()),
                                             [type] { return clampShown(type(), 0, 3); },
                                             [this](int v) { setUsr(_enc().type, v); }),
                             cellChannel([this]() -> AddrUnsigned8Data & { return _enc().channel; })));
        tightenAfterFirstRow(rows);
        rows->addWidget(pair(m_rows.dropdown(QStringLiteral("Speed"), kit::listOptions(preset_blocks::keyboard::knobSpeeds()),
                                             [this] { return clampShown(_enc().speed.data, 0, 4); },
                                             [this](int v) { setUsr(_enc().speed, v); }),
                             nullptr));
        // Types 0 and 3 show a controller number. For Aftertouch and Note, values[0] has no row
        // and keeps its stored value.
        rows->addWidget(shownWhen(pair(cellValue(QStringLiteral("CC"), cell(0)),
                                       nameHint([this] { return kit::controllerHint(_enc().values[0].data); })),
                                  [type] { return type() == 0 || type() == 3; }));
        // Min and Max here and Left and Right below edit the same two bytes. Their conditions are
        // opposites, so exactly one of the pairs is visible, and switching the type relabels the
        // stored numbers without changing them.
        rows->addWidget(shownWhen(pair(cellValue(QStringLiteral("Min"), cell(1)), cellValue(QStringLiteral("Max"), cell(2))),
                                  [type] { return type() != 3; }));
        rows->addWidget(shownWhen(pair(cellValue(QStringLiteral("Left"), cell(1)), cellValue(QStringLiteral("Right"), cell(2))),
                                  [type] { return type() == 3; }));
    });
}

// Updates the rows first, then describes the whole picture anew, so no earlier mark or tint has to
// be cleared one by one. m_panel is created in buildBand(), so this must not run before the
// content exists.
void ZemraPadDesktopPage::_refresh()
{
    refreshControls();
    ZemraPadDevicePanel::State state;
    const ZemraPadUsrData &p = _preset();
    // The tints are stored by slot, while the colors come from the pad record that _padIndex()
    // gives for that slot. The picture therefore needs to know nothing about how pads are arranged
    // in a preset.
    for (int slot = 0; slot < ZemraPadGlobData::kPads; ++slot)
        state.padTints[std::size_t(slot)] = padColor(p.pads[std::size_t(_padIndex(slot))].color);
    state.slot = m_slot;
    state.knob = m_knob;
    state.button = m_button;
    state.padBankB = m_glob.padBank.data != 0;
    state.knobBank = m_knobBank;
    m_panel->show(state);
}
