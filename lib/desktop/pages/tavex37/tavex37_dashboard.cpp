/*
 * Builds the dashboard's widgets once and afterwards only updates them. The constructor stacks
 * three rows on the canvas, hands the slots made by the last row to the editors, then adds an
 * overlay whose body holds the sequencer and the patch panel. Clicks and picks go to the host,
 * which changes its own state. refresh() then takes one snapshot from dashboardView() and spreads
 * it over the widgets, while the editors and overlay panels are told to refresh themselves.
 */
#include "lib/desktop/pages/tavex37/tavex37_dashboard.h"

#include "lib/core/devices/tavex37/tavex37_step_edits.h"
#include "lib/desktop/pages/kit/bare_layout.h"
#include "lib/desktop/pages/kit/kit_widgets.h"
#include "lib/desktop/pages/kit/midi_monitor.h"
#include "lib/desktop/pages/kit/page_canvas.h"
#include "lib/desktop/pages/tavex37/tavex37_dashboard_host.h"
#include "lib/desktop/pages/tavex37/tavex37_device_panel.h"
#include "lib/desktop/pages/tavex37/tavex37_editors.h"
#include "lib/desktop/pages/tavex37/tavex37_overlay.h"
#include "lib/desktop/pages/tavex37/tavex37_patch_panel.h"
#include "lib/desktop/pages/tavex37/tavex37_sequencer.h"
#include "lib/desktop/theme.h"
#include "lib/desktop/widgets/app_bar.h"
#include "lib/generated/l10n.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kButtonHeight = 30;
constexpr int kButtonWidth = 80;

QWidget *emptySlot(const QString &name, QWidget *parent)
{
    auto *slot = new QWidget(parent);
    slot->setObjectName(name);
    return slot;
}

} // namespace

Tavex37Dashboard::Tavex37Dashboard(Tavex37DashboardHost *host) : QObject(host), m_host(host)
{
    const auto [holder, canvas] = kit::centredCanvas(kCanvasSize, QStringLiteral("tavex37"));
    m_holder = holder;
    m_canvas = canvas;
    auto *layout = kit::bare<QVBoxLayout>(canvas, 0);

    layout->addWidget(buildDevicePanel());
    layout->addWidget(buildPresetBar());
    // The two rows above have fixed heights, so the stretch gives this one what is left of the
    // canvas: at most 802 - 490 - 74 = 238 pixels.
    layout->addWidget(buildLowerRow(), 1);
    // Has to follow buildLowerRow(), which creates both slots; before it the two pointers are
    // still null.
    m_editors = new Tavex37Editors(host, m_editorSlot, m_globSlot);

    m_overlay = new Tavex37Overlay(host, AppBar::kHeight);
    connect(m_overlay, &Tavex37Overlay::closeRequested, host, &Tavex37DashboardHost::_closeOverlay);
    auto *overlayColumn = kit::bare<QVBoxLayout>(m_overlay->body());
    m_sequencer = new Tavex37Sequencer(host, m_overlay->body());
    m_patch = new Tavex37PatchPanel(host, m_overlay->body());
    overlayColumn->addWidget(m_sequencer);
    overlayColumn->addWidget(m_patch);
    // Both panels share the overlay's body and start hidden; refresh() makes at most one of them
    // visible.
    m_sequencer->hide();
    m_patch->hide();
}

// The whole name is compared without regard to case: "Tavex-37 Elite" becomes "TAVEX-37 ELITE" and
// gets the elite picture, while "TAVEX-37 PRO" or a name with anything added falls through to the
// default one.
QString Tavex37Dashboard::tavex37EditorAsset(const QString &name)
{
    const QString upper = name.toUpper();
    if (upper == QLatin1String("TAVEX-37 ELITE"))
        return QString::fromLatin1(Tavex37DevicePanel::kElitePicture);
    if (upper == QLatin1String("LUMOKEY-37 PLAY"))
        return QString::fromLatin1(Tavex37DevicePanel::kLumokeyPlayPicture);
    return QString::fromLatin1(Tavex37DevicePanel::kDefaultPicture);
}

QWidget *Tavex37Dashboard::buildDevicePanel()
{
    m_panelSlot = emptySlot(QStringLiteral("devicePanelSlot"), m_canvas);
    m_panelSlot->setFixedHeight(kPanelHeight);
    auto *box = kit::bare<QVBoxLayout>(m_panelSlot);
    m_panel = new Tavex37DevicePanel(tavex37EditorAsset(m_host->entry().name), m_panelSlot);
    box->addWidget(m_panel);
    // Runs while the dashboard is still being constructed, so the host may connect signals here
    // but must not yet reach back to the dashboard.
    m_host->followTaps(m_panel);
    return m_panelSlot;
}

QPushButton *Tavex37Dashboard::barButton(const QString &text, const char *name, int width)
{
    QPushButton *b = kit::button(text, QStringLiteral("outlined"));
    b->setObjectName(QString::fromLatin1(name));
    b->setFixedSize(width, kButtonHeight);
    return b;
}

QWidget *Tavex37Dashboard::buildPresetBar()
{
    const S &s = S::of(m_host);
    auto *bar = new QWidget;
    bar->setFixedHeight(kPresetBarHeight);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 4, 0, 4);

    auto *box = new QFrame(bar);
    box->setObjectName(QStringLiteral("darkBox"));
    box->setFixedWidth(530);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(10, 2, 10, 6);
    column->setSpacing(2);
    auto *title = new QLabel(QStringLiteral("Presets"), box);
    title->setObjectName(QString::fromLatin1(theme::kHeading));
    column->addWidget(title);
    auto *controls = new QHBoxLayout;
    controls->setSpacing(8);
    // The option values are preset indexes counted from 0. A picked value goes to _changePreset()
    // unchanged, and refresh() sets the shown one from the same kind of index.
    m_presets = new kit::Dropdown(kit::numberOptions(0, Tavex37GlobData::kPresets - 1, 1, QStringLiteral("Presets ")),
                                  false, box);
    m_presets->setObjectName(QStringLiteral("presetChooser"));
    m_presets->setFixedSize(110, kButtonHeight);
    connect(m_presets, &kit::Dropdown::picked, m_host, [this](int p) { m_host->_changePreset(p); });
    controls->addWidget(m_presets);
    QPushButton *save = barButton(s.tavex37_desktop_save(), "saveButton", kButtonWidth);
    // The returned task is dropped here and in the other coroutine actions. A QCoro task starts at
    // once and runs on without its handle, so the click handler returns at the first wait.
    connect(save, &QPushButton::clicked, m_host, [this] { m_host->_saveUsr(); });
    QPushButton *exportButton = barButton(s.tavex37_desktop_export(), "exportButton", kButtonWidth);
    connect(exportButton, &QPushButton::clicked, m_host, [this] { m_host->_export(); });
    QPushButton *importButton = barButton(s.tavex37_desktop_import(), "importButton", kButtonWidth);
    connect(importButton, &QPushButton::clicked, m_host, [this] { m_host->_import(); });
    // A preset file action does nothing while another import runs: the buttons say so.
    m_host->registerAction(exportButton);
    m_host->registerAction(importButton);
    QPushButton *patch = barButton(QStringLiteral("Patch"), "patchButton", kButtonWidth);
    connect(patch, &QPushButton::clicked, m_host, [this] { m_host->_selectSection(Tavex37DashboardHost::kPatch); });
    for (QPushButton *b : {save, exportButton, importButton, patch})
        controls->addWidget(b);
    controls->addStretch(1);
    column->addLayout(controls);
    row->addWidget(box, 0, Qt::AlignVCenter);
    row->addStretch(1);

    QPushButton *calibrate = barButton(QStringLiteral("Pad Calibration Mode"), "calibrateButton", 220);
    connect(calibrate, &QPushButton::clicked, m_host, [this] { m_host->_calibrate(); });
    row->addWidget(calibrate, 0, Qt::AlignVCenter);
    return bar;
}

QWidget *Tavex37Dashboard::buildLowerRow()
{
    auto *lower = new QWidget;
    auto *row = new QHBoxLayout(lower);
    row->setContentsMargins(0, 4, 0, 0);
    row->setSpacing(10);

    // An empty log is an empty black box; the keyboard's step reports are the sequencer's, not lines.
    kit::MidiMonitor::Options monitor{QStringLiteral("Midi Code"), S::of(m_host).tavex37_desktop_clear(), QString(),
                                      &Tavex37StepEdits::isStepReport};
    monitor.clearWidth = 120;
    monitor.background = Qt::black;
    m_monitor = new kit::MidiMonitor(std::move(monitor), lower);
    // The stretches 30, 31 and 35 divide the width between the three columns. Of 1236 pixels less
    // two gaps of 10, that is about 380, 393 and 443, unless a child needs more.
    row->addWidget(m_monitor, 30);

    auto *editorPanel = new kit::Panel(QString(), lower);
    // The label belongs to the panel and is looked up by object name. The lookup gives null if no
    // label has that name, which is why refresh() tests the pointer.
    m_editorTitle = editorPanel->findChild<QLabel *>(QStringLiteral("panelTitle"));
    auto *editorBody = new QWidget;
    auto *editorColumn = kit::bare<QVBoxLayout>(editorBody);
    // Sits above the editor slot in the same column, so the message takes its height from the
    // editor only while it is visible.
    m_unread = new QLabel(editorBody);
    m_unread->setObjectName(QString::fromLatin1(theme::kErrorText));
    m_unread->setWordWrap(true);
    editorColumn->addWidget(m_unread);
    m_editorSlot = emptySlot(QStringLiteral("sectionEditorSlot"), editorBody);
    editorColumn->addWidget(m_editorSlot, 1);
    editorPanel->setBody(editorBody);
    row->addWidget(editorPanel, 31);

    auto *globPanel = new kit::Panel(QStringLiteral("Glob"), lower);
    m_globSlot = emptySlot(QStringLiteral("globEditorSlot"), globPanel);
    globPanel->setBody(m_globSlot);
    row->addWidget(globPanel, 35);
    return lower;
}

// Can be called at any time after construction and as often as wanted, since it sets widgets from
// the snapshot and adds none.
void Tavex37Dashboard::refresh()
{
    const Tavex37DashboardView view = m_host->dashboardView();
    m_presets->setShownValue(view.preset);
    if (m_editorTitle)
        m_editorTitle->setText(view.editorTitle);

    // A preset whose record never arrived has no addresses yet: its editors wait for the poll's next read.
    m_unread->setText(QStringLiteral("Preset %1 could not be read. Trying again…").arg(view.preset + 1));
    // Both flags count. During a first read neither is set, so the editor is disabled without a
    // message. The failure flag changes only when a read ends, so the message stays up during a
    // retry. A preset that is already loaded shows none, even if a later read fails.
    m_unread->setVisible(!view.presetLoaded && view.presetReadFailed);
    m_host->setControlEnabled(m_editorSlot, view.presetLoaded);

    m_panel->setView(view.panel);
    m_editors->refresh();

    // An empty optional compares unequal to every section number, so with no overlay both panels
    // are hidden here.
    m_sequencer->setVisible(view.overlay == Tavex37DashboardHost::kSequencer);
    m_patch->setVisible(view.overlay == Tavex37DashboardHost::kPatch);
    if (view.overlay == Tavex37DashboardHost::kSequencer) {
        m_overlay->showPanel(QStringLiteral("Sequencer"), kSequencerSize);
        // Only the visible panel is refreshed. The hidden one may hold old values, but it passes
        // through here in the same call that shows it.
        m_sequencer->refresh();
    } else if (view.overlay == Tavex37DashboardHost::kPatch) {
        m_overlay->showPanel(QStringLiteral("Patch"), kPatchSize);
        m_patch->refresh();
    } else {
        m_overlay->hidePanel();
    }
}
