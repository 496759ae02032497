/*
 * Builds the editor page for a mixer with two modes, 0 for DAW and 1 for CC: the device picture
 * and MIDI monitor on top, four control editors and the actions below. Choosing a control on the
 * picture changes an index and asks for a rebuild. _refresh() then gives each editor a key,
 * remakes the editor's rows if the key has changed, and finally runs the refreshers that bring the
 * rows up to date. The rows refer directly to cells of the preset, so a key must change whenever
 * those cells or the choice of rows would.
 */
#include "lib/desktop/pages/zemra_mixer/zemra_mixer_desktop_page.h"

#include "lib/core/devices/zemra_mixer/zemra_mixer_panel_spots.h"
#include "lib/core/midi/midi_names.h"
#include "lib/desktop/desktop_filter_device.h"
#include "lib/desktop/pages/kit/bare_layout.h"
#include "lib/desktop/pages/kit/body_swap.h"
#include "lib/desktop/pages/kit/kit_choosers.h"
#include "lib/desktop/pages/kit/kit_containers.h"
#include "lib/desktop/pages/kit/page_canvas.h"
#include "lib/desktop/pages/kit/sysex_field.h"
#include "lib/desktop/pages/zemra_mixer/zemra_mixer_device_panel.h"
#include "lib/desktop/theme.h"
#include "lib/generated/l10n.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The canvas: the picture and the monitor above, the four editors and the actions below.
constexpr int kTopBand = 465;
constexpr int kBandGap = 14;
constexpr int kGap = 12;
constexpr int kActionsWidth = 210;
constexpr int kLabelWidth = 60;
// The region under which _setMode() writes the mode cell.
constexpr std::uint8_t kMode = ZemraMixerGlobData::kRegion;

// Indexes into m_editors. The object names in _buildContent() are listed in the same order, so a
// new editor has to be added in both places.
enum EditorIndex { KnobEditor, SliderEditor, TrackEditor, GlobeEditor };

} // namespace

// The position is the stored mode, 0 or 1. The mode switch and the export and import texts both
// rely on this order.
const QStringList &ZemraMixerDesktopPage::modeNames()
{
    static const QStringList names{QStringLiteral("DAW Mode"), QStringLiteral("CC Mode")};
    return names;
}

kit::EditorPlan ZemraMixerDesktopPage::editorPlan()
{
    kit::EditorPlan plan = PresetBlockPage::plan(kWindowSize);
    // Only the mode switch writes the polled byte, and it sets the kept image itself: an edit of a preset
    // leaves the image as it is, so a poll that reads the same mode changes nothing.
    plan.forgetImagesAfterWrite = false;
    return plan;
}

ZemraMixerDesktopPage::ZemraMixerDesktopPage(MidiDeviceInfo device, DesktopFilterDevice entry, QWidget *parent)
    : PresetBlockPage(std::move(device), std::move(entry), editorPlan(), modelEntry(), parent)
{
    setObjectName(QStringLiteral("zemraMixerPage"));
    // Rows register their refreshers in m_fixedRefreshers by default; showEditor() points them at
    // an editor's own list while it fills that editor.
    m_rows = kit::FormRows(&m_fixedRefreshers, kLabelWidth);
    m_rows.setHintOnlyWhenGiven(true);
    // The device's value as it is, out of bounds or not, until an edit clamps it.
    m_rows.setShowsStored(true);
    // Comes last, once the row settings are in place. In the base constructor this class's
    // overrides would not yet be in effect.
    start();
}

ZemraMixerDesktopPage::~ZemraMixerDesktopPage() = default;

namespace {

// Two product names open this same page with the same picture. The model entry refers to this
// table, which therefore has to outlive it.
constexpr ProductRow kProducts[]{
    {QLatin1StringView("ZEMRA-MIXER"), QLatin1StringView("ZEMRA-Mixer"), QLatin1StringView("zemra_mixer.svg")},
    {QLatin1StringView("LUMOCTRL"), QLatin1StringView("LUMOCTRL"), QLatin1StringView("zemra_mixer.svg")},
};

} // namespace

const ModelEntry &ZemraMixerDesktopPage::modelEntry()
{
    static constexpr ModelEntry entry{.page = QLatin1StringView("ZemraMixerDesktopPage"),
                                      .products = kProducts,
                                      .make = &makeEditorPage<ZemraMixerDesktopPage>,
                                      .factoryAsset = QLatin1StringView("assets/bin/ZMXF.bin"),
                                      .presetFiles = {QLatin1StringView("zemra-mixer-"), QLatin1StringView("zemra")}};
    return entry;
}

// ---- mode and selections

QCoro::Task<void> ZemraMixerDesktopPage::_setMode(int mode)
{
    // One mode change at a time: a pick made while the page is busy is dropped.
    if (isBusy())
        co_return;
    QPointer<ZemraMixerDesktopPage> self(this);
    // Cell and kept image both change before the first co_await, so the event loop cannot run
    // between them and find one without the other.
    const int m = std::clamp(mode, 0, 1);
    m_glob.mode.data = m;
    // The kept image is the chosen mode: a poll that reads it changes nothing, one that reads the device's old
    // mode (the write failed) shows that mode again.
    setImage(0, {std::uint8_t(m)});
    setBusy(true);
    // A counted write: a poll whose read is in flight drops what it read.
    co_await _writeCell(kMode, m_glob.mode);
    // The page may have been closed during the write, so it is checked before its busy state is
    // touched.
    if (stillOpen(self))
        setBusy(false);
}

// Like the three selectors after it, this changes only what the screen shows and writes nothing to
// the device. The clamp keeps the index valid for the preset's array, which is read with it
// unchecked.
void ZemraMixerDesktopPage::_selectKnob(int knob)
{
    m_knob = std::clamp(knob, 0, ZemraMixerUsrData::kKnobs - 1);
    rebuild();
}

void ZemraMixerDesktopPage::_selectSlider(int slider)
{
    m_slider = std::clamp(slider, 0, ZemraMixerUsrData::kSliders - 1);
    rebuild();
}

void ZemraMixerDesktopPage::_selectTrack(int track)
{
    m_track = std::clamp(track, 0, ZemraMixerUsrData::kTracks - 1);
    rebuild();
}

void ZemraMixerDesktopPage::_selectGlobe(int globe)
{
    m_globe = std::clamp(globe, 0, ZemraMixerUsrData::kGlobes - 1);
    rebuild();
}

// ---- files and factory image

kit::PresetFiles ZemraMixerDesktopPage::presetFiles()
{
    // Starts from the base page's settings and replaces only what differs here.
    kit::PresetFiles files = PresetBlockPage::presetFiles();
    // A preset is named by its mode: "Export CC Mode", "zemra-mixer-cc.zemra".
    files.presetName = [](int m) { return modeNames().value(m); };
    // The base name and extension are copied into the function, because files is a local that is
    // gone when the function is called later. Mode 0 gives "zemra-mixer-daw.zemra".
    files.fileName = [base = files.baseName, extension = files.extension](int m) {
        return base + (m == 0 ? QStringLiteral("daw") : QStringLiteral("cc")) + QLatin1Char('.') + extension;
    };
    files.texts.exportTitle = QStringLiteral("Export %1");
    files.texts.exported = QStringLiteral("Exported %1");
    files.texts.importTitle = QString();
    files.texts.imported = QStringLiteral("Imported into %1");
    // The placeholders go in order: first the size found, then the size expected.
    files.texts.sizeError = QStringLiteral("File format error (%1 bytes, expected %2)");
    files.busyWhileChoosing = true;
    return files;
}

kit::FactoryReset ZemraMixerDesktopPage::factoryReset()
{
    // The base page supplies the reset itself; only the wording and the size rule are changed.
    kit::FactoryReset reset = PresetBlockPage::factoryReset();
    reset.body = QStringLiteral("Overwrites both modes with the factory defaults. Click Save afterwards to make it "
                                "persistent.");
    reset.exactSize = true;
    return reset;
}

// ---- screen

QWidget *ZemraMixerDesktopPage::_buildContent()
{
    // The widgets go into the canvas, but the holder around it is what the caller gets.
    const auto [holder, canvas] = kit::centredCanvas(kCanvasSize, QStringLiteral("zemraMixer"));
    auto *layout = kit::bare<QVBoxLayout>(canvas, kBandGap);
    layout->addWidget(buildTop());

    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(kGap);
    // One name per editor, in EditorIndex order. The loop runs over m_editors, so a shorter list
    // would be read past its end.
    const char *names[] = {"knobEditor", "sliderEditor", "trackEditor", "globeEditor"};
    for (std::size_t i = 0; i < m_editors.size(); ++i)
        bottom->addWidget(editorPanel(m_editors[i], QString::fromLatin1(names[i]), canvas), 1);
    bottom->addWidget(buildActions());
    // The top band has a fixed height, so this row takes all the height that is left.
    layout->addLayout(bottom, 1);
    return holder;
}

QWidget *ZemraMixerDesktopPage::buildTop()
{
    auto *top = new QWidget;
    top->setFixedHeight(kTopBand);
    auto *row = kit::bare<QHBoxLayout>(top, 16);
    m_panel = new ZemraMixerDevicePanel(top);
    // The picture reports all its controls through one signal, as a kind and an index within that
    // kind. Kinds other than the first three are treated as globes.
    connect(m_panel, &ZemraMixerDevicePanel::chosen, this, [this](int kind, int index) {
        switch (kind) {
        case ZemraMixerSpot::Knob:
            _selectKnob(index);
            break;
        case ZemraMixerSpot::Slider:
            _selectSlider(index);
            break;
        case ZemraMixerSpot::Track:
            _selectTrack(index);
            break;
        default:
            _selectGlobe(index);
            break;
        }
    });
    row->addWidget(m_panel, 0, Qt::AlignTop);
    kit::MidiMonitor::Options monitor;
    monitor.title = QStringLiteral("Midi Code View");
    monitor.clearText = S::of(this).zemra_mixer_desktop_clear();
    monitor.emptyText = QStringLiteral("Waiting for MIDI…");
    // A dark grey box on this page, not the pad pages' black.
    monitor.background = theme::surfaceHigh();
    m_monitor = new kit::MidiMonitor(monitor, top);
    row->addWidget(m_monitor, 1);
    return top;
}

QWidget *ZemraMixerDesktopPage::buildActions()
{
    const S &s = S::of(this);
    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("actions"));
    column->setFixedWidth(kActionsWidth);
    auto *layout = kit::bare<QVBoxLayout>(column, 10);
    m_modeSwitch = new kit::Dropdown(kit::listOptions(modeNames()));
    m_modeSwitch->setObjectName(QStringLiteral("modeSwitch"));
    m_modeSwitch->setAccessibleName(QStringLiteral("Mode"));
    m_modeSwitch->setFixedHeight(30);
    // The returned task is not awaited: the change of mode goes on by itself after the pick has
    // been handled.
    connect(m_modeSwitch, &kit::Dropdown::picked, this, [this](int m) { _setMode(m); });
    layout->addWidget(m_modeSwitch);
    // The labels are given in the order save, export, import, factory reset.
    for (QPushButton *b : presetActions({s.zemra_mixer_desktop_save(), s.zemra_mixer_desktop_export_config(),
                                         s.zemra_mixer_desktop_import_config(), s.zemra_mixer_desktop_factory_reset()}))
        layout->addWidget(b);
    m_dawNote = new QLabel(QStringLiteral("DAW Mode is read-only. Switch to CC Mode to edit."), column);
    m_dawNote->setObjectName(QStringLiteral("dawNote"));
    m_dawNote->setWordWrap(true);
    layout->addWidget(m_dawNote);
    layout->addStretch(1);
    return column;
}

// Makes the lasting frame of an editor. The panel and the holder layout stay, while showEditor()
// swaps the rows inside them.
kit::Panel *ZemraMixerDesktopPage::editorPanel(Editor &editor, const QString &name, QWidget *parent)
{
    editor.panel = new kit::Panel(QString(), parent);
    editor.panel->setObjectName(name);
    auto *body = new QWidget;
    editor.holder = kit::bare<QVBoxLayout>(body);
    editor.panel->setBody(body);
    body->setContentsMargins(10, 8, 10, 8);
    return editor.panel;
}

// Shows an editor's rows, making them again only if the key differs from the one they were made
// for. With an unchanged key the widgets stay, and so does whatever the user is doing in them.
void ZemraMixerDesktopPage::showEditor(Editor &editor, const QString &title, const QString &key,
                                       const std::function<void(QVBoxLayout *)> &fill)
{
    editor.panel->setTitle(title);
    if (editor.body && editor.key == key)
        return;
    editor.key = key;
    // Remembers where the focus was in the old rows, so that it can be put back in the new ones
    // below. Changing a type by keyboard would otherwise lose the user's place.
    const kit::FocusPlace focused = kit::retireBody(editor.body);
    // The old refreshers point at widgets of the retired body and must be gone before refreshers
    // run again.
    editor.refreshers.clear();
    // Rows made by fill() now register with this editor. The target is set back right after, or
    // rows made later elsewhere would be dropped along with this body.
    m_rows.setTarget(&editor.refreshers);
    auto *rowsWidget = new QWidget;
    auto *rows = kit::bare<QVBoxLayout>(rowsWidget, 8);
    fill(rows);
    rows->addStretch(1);
    m_rows.setTarget(&m_fixedRefreshers);
    editor.body = kit::FormRows::scrolling(rowsWidget);
    editor.holder->addWidget(editor.body);
    editor.body->show();
    kit::takeFocus(editor.body, focused);
}

// The position of a label is the stored value. The row keeps a reference to the cell, so the cell
// must live as long as the row does.
QWidget *ZemraMixerDesktopPage::list(const QString &label, AddrUnsigned8Data &cell, const QStringList &labels)
{
    const int last = int(labels.size()) - 1;
    // A value beyond the list is shown as the last label: a stored 9 among four labels shows the
    // one at 3. The cell keeps its 9 until a label is picked.
    return dropdown(
        label, kit::listOptions(labels), [&cell, last] { return kit::clampShown(cell.data, 0, last); },
        [this, &cell](int v) { setUsr(cell, v); }, [this] { return _editable(); });
}

QWidget *ZemraMixerDesktopPage::valueRow(const QString &label, AddrUnsigned8Data &cell,
                                         std::function<QString(std::int64_t)> hint, std::int64_t max)
{
    return value(label, cell, max, std::move(hint), [this] { return _editable(); });
}

// The type decides which rows exist: 0 CC, 1 Aftertouch, 2 Note, 3 CW. The controller row appears
// for CC and CW only, and CW labels the second and third values Left and Right instead of Min and
// Max. The type is read once, while building; it is part of the editor's key, so a change of type
// makes the rows again.
void ZemraMixerDesktopPage::knobRows(QVBoxLayout *rows)
{
    ZemraMixerKnobData &knob = _preset().knobs[std::size_t(m_knob)];
    const std::int64_t type = knob.type.data;
    const bool cw = type == 3;
    rows->addWidget(list(QStringLiteral("Type"), knob.type,
                         {QStringLiteral("CC"), QStringLiteral("Aftertouch"), QStringLiteral("Note"), QStringLiteral("CW")}));
    rows->addWidget(list(QStringLiteral("Speed"), knob.speed,
                         {QStringLiteral("Lowest"), QStringLiteral("Low"), QStringLiteral("Normal"),
                          QStringLiteral("Fast"), QStringLiteral("Fastest")}));
    rows->addWidget(channel(knob.channel, [this] { return _editable(); }));
    if (type == 0 || cw)
        rows->addWidget(valueRow(QStringLiteral("CC"), knob.values[0], kit::controllerHint));
    rows->addWidget(valueRow(cw ? QStringLiteral("Left") : QStringLiteral("Min"), knob.values[1]));
    rows->addWidget(valueRow(cw ? QStringLiteral("Right") : QStringLiteral("Max"), knob.values[2]));
}

void ZemraMixerDesktopPage::sliderRows(QVBoxLayout *rows)
{
    ZemraMixerSliderData &slider = _preset().sliders[std::size_t(m_slider)];
    rows->addWidget(list(QStringLiteral("Type"), slider.type,
                         {QStringLiteral("CC"), QStringLiteral("Aftertouch"), QStringLiteral("DAW")}));
    rows->addWidget(channel(slider.channel, [this] { return _editable(); }));
    // Only the CC type has a controller number; Aftertouch and DAW go straight to Min and Max.
    if (slider.type.data == 0)
        rows->addWidget(valueRow(QStringLiteral("CC"), slider.values[0], kit::controllerHint));
    rows->addWidget(valueRow(QStringLiteral("Min"), slider.values[1]));
    rows->addWidget(valueRow(QStringLiteral("Max"), slider.values[2]));
}

// Serves tracks and globes alike. The three values change meaning with the mode: Program uses them
// as LSB, MSB and Program, CC Toggle and CC Push as CC, Value1 and Value2, CC Single only the
// first two, and Note only the first. Custom shows none of them, just the Led row and a SysEx
// field. A stored mode outside the list, such as 7, gets the channel, a CC row without a hint, and
// Led.
void ZemraMixerDesktopPage::buttonRows(QVBoxLayout *rows, ZemraMixerBtnData &button, const QString &identity)
{
    const std::int64_t kind = button.mode.data;
    const bool program = kind == 3;
    const bool note = kind == 5;
    rows->addWidget(list(QStringLiteral("Mode"), button.mode,
                         {QStringLiteral("CC Single"), QStringLiteral("CC Toggle"), QStringLiteral("CC Push"),
                          QStringLiteral("Program"), QStringLiteral("Custom"), QStringLiteral("Note")}));
    if (kind != 4) {
        rows->addWidget(channel(button.channel, [this] { return _editable(); }));
        // Controllers are named for the CC kinds, notes for Note; a kind outside the list has no hint.
        std::function<QString(std::int64_t)> hint;
        if (kind >= 0 && kind <= 2)
            hint = kit::controllerHint;
        else if (note)
            hint = midinames::noteName;
        rows->addWidget(valueRow(program ? QStringLiteral("LSB") : note ? QStringLiteral("Note") : QStringLiteral("CC"),
                                 button.values[0], std::move(hint)));
    }
    if (kind >= 0 && kind <= 3)
        rows->addWidget(valueRow(program ? QStringLiteral("MSB") : QStringLiteral("Value1"), button.values[1]));
    if (kind >= 1 && kind <= 3)
        rows->addWidget(valueRow(program ? QStringLiteral("Program") : QStringLiteral("Value2"), button.values[2]));
    // Present for every mode, with its upper bound given explicitly as 255.
    rows->addWidget(valueRow(QStringLiteral("Led"), button.led, {}, 255));
    if (kind != 4)
        return;
    kit::SysExField::Options options;
    // The limit in the note is the size of the button's own byte store, not the length now in use.
    options.note = kit::SysExField::limitNote(button.sys.bytes.size());
    auto *field = new kit::SysExField(options);
    // Takes the part of the identity before the first dash: "track-1-3" gives "trackSysexField".
    field->setObjectName(identity.section(QLatin1Char('-'), 0, 0) + QStringLiteral("SysexField"));
    connect(field, &kit::SysExField::submitted, this,
            [this, &button](const Bytes &bytes) { _writeSys(button.sys, bytes); });
    // This field is not made through m_rows, so its refresher is added by hand. The target is the
    // current editor's list at this point, so the refresher goes away together with the field it
    // points to.
    m_rows.target()->push_back([this, field, &button, identity] {
        // Every decode of the presets (an import, a factory reset) starts the text afresh.
        field->show(button.sys.bytes, button.sys.length.data, identity + QStringLiteral("/%1").arg(m_reloads));
        // Checked at each refresh, since the mode or the busy state can change while the field
        // stays.
        field->setActive(_editable());
    });
    rows->addWidget(field);
}

void ZemraMixerDesktopPage::_refresh()
{
    const int mode = _mode();
    m_panel->show(m_knob, m_slider, m_track, m_globe);
    m_modeSwitch->setShownValue(mode);
    // Matches _setMode(), which drops a pick made while the page is busy.
    setControlEnabled(m_modeSwitch, !isBusy());
    m_dawNote->setVisible(mode == 0);

    ZemraMixerUsrData &preset = _preset();
    // A body is made afresh for another control, mode or kind, and after every whole read of the presets.
    const auto key = [&](const char *what, int index, std::int64_t kind) {
        // In CC mode, knob 2 with type 3 after 5 whole reads gives "knob-1-2/3/5". A change in any
        // of the parts makes new rows; an edit of another value, such as Min, leaves the key and
        // the rows as they are.
        return QStringLiteral("%1-%2-%3/%4/%5").arg(QLatin1String(what)).arg(mode).arg(index).arg(kind).arg(m_recordReads);
    };
    showEditor(m_editors[KnobEditor], zemraMixerControlName(ZemraMixerSpot::Knob, m_knob),
               key("knob", m_knob, preset.knobs[std::size_t(m_knob)].type.data),
               [this](QVBoxLayout *rows) { knobRows(rows); });
    showEditor(m_editors[SliderEditor], zemraMixerControlName(ZemraMixerSpot::Slider, m_slider),
               key("slider", m_slider, preset.sliders[std::size_t(m_slider)].type.data),
               [this](QVBoxLayout *rows) { sliderRows(rows); });
    ZemraMixerBtnData &track = preset.tracks[std::size_t(m_track)];
    showEditor(m_editors[TrackEditor], zemraMixerControlName(ZemraMixerSpot::Track, m_track),
               key("track", m_track, track.mode.data), [this, &track, mode](QVBoxLayout *rows) {
                   // The identity has no kind or read count, only mode and track. The SysEx field
                   // adds the reload count to it by itself.
                   buttonRows(rows, track, QStringLiteral("track-%1-%2").arg(mode).arg(m_track));
               });
    ZemraMixerBtnData &globe = preset.globes[std::size_t(m_globe)];
    showEditor(m_editors[GlobeEditor], zemraMixerControlName(ZemraMixerSpot::Globe, m_globe),
               key("globe", m_globe, globe.mode.data), [this, &globe, mode](QVBoxLayout *rows) {
                   buttonRows(rows, globe, QStringLiteral("globe-%1-%2").arg(mode).arg(m_globe));
               });
    refreshControls();
    // Runs after all four editors are settled, so that new rows and kept ones are both brought up
    // to date from the cells.
    for (const Editor &editor : m_editors) {
        for (const auto &refresh : editor.refreshers)
            refresh();
    }
}
