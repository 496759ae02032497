#include "lib/desktop/pages/tavex37/tavex37_dashboard.h"

#include "lib/desktop/pages/kit/kit_widgets.h"
#include "lib/desktop/pages/kit/midi_monitor.h"
#include "lib/desktop/pages/kit/page_canvas.h"
#include "lib/core/devices/tavex37/tavex37_step_edits.h"
#include "lib/desktop/pages/tavex37/tavex37_desktop_page.h"
#include "lib/desktop/pages/tavex37/tavex37_device_panel.h"
#include "lib/desktop/pages/tavex37/tavex37_editors.h"
#include "lib/desktop/pages/tavex37/tavex37_overlay.h"
#include "lib/desktop/pages/tavex37/tavex37_patch_panel.h"
#include "lib/desktop/pages/tavex37/tavex37_sequencer.h"
#include "lib/desktop/theme.h"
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

Tavex37Dashboard::Tavex37Dashboard(Tavex37DesktopPage *page) : QObject(page), m_page(page)
{
    const auto [holder, canvas] = kit::centredCanvas(kCanvasSize, QStringLiteral("tavex37"));
    m_holder = holder;
    m_canvas = canvas;
    auto *layout = new QVBoxLayout(canvas);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    layout->addWidget(buildDevicePanel());
    layout->addWidget(buildPresetBar());
    layout->addWidget(buildLowerRow(), 1);
    m_editors = new Tavex37Editors(page, m_editorSlot, m_globSlot);

    m_overlay = new Tavex37Overlay(canvas);
    connect(m_overlay, &Tavex37Overlay::closeRequested, page, &Tavex37DesktopPage::_closeOverlay);
    auto *overlayColumn = new QVBoxLayout(m_overlay->body());
    overlayColumn->setContentsMargins(0, 0, 0, 0);
    m_sequencer = new Tavex37Sequencer(page, m_overlay->body());
    m_patch = new Tavex37PatchPanel(page, m_overlay->body());
    overlayColumn->addWidget(m_sequencer);
    overlayColumn->addWidget(m_patch);
    m_sequencer->hide();
    m_patch->hide();
}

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
    auto *box = new QVBoxLayout(m_panelSlot);
    box->setContentsMargins(0, 0, 0, 0);
    m_panel = new Tavex37DevicePanel(tavex37EditorAsset(m_page->entry().name), m_panelSlot);
    box->addWidget(m_panel);

    Tavex37DesktopPage *page = m_page;
    connect(m_panel, &Tavex37DevicePanel::knobTapped, page, [page](int k, Qt::KeyboardModifiers mods) { page->_tapKnob(k, mods); });
    connect(m_panel, &Tavex37DevicePanel::padTapped, page, [page](int i, Qt::KeyboardModifiers mods) { page->_tapPad(i, mods); });
    connect(m_panel, &Tavex37DevicePanel::faderTapped, page, [page](int f, Qt::KeyboardModifiers mods) { page->_tapFader(f, mods); });
    connect(m_panel, &Tavex37DevicePanel::wheelTapped, page, &Tavex37DesktopPage::_tapWheel);
    connect(m_panel, &Tavex37DevicePanel::buttonTapped, page, &Tavex37DesktopPage::_tapButton);
    connect(m_panel, &Tavex37DevicePanel::shiftTapped, page, &Tavex37DesktopPage::_tapScale);
    connect(m_panel, &Tavex37DevicePanel::sectionTapped, page, &Tavex37DesktopPage::_selectSection);
    connect(m_panel, &Tavex37DevicePanel::knobBankTapped, page, &Tavex37DesktopPage::_switchKnobBank);
    connect(m_panel, &Tavex37DevicePanel::padBankTapped, page, &Tavex37DesktopPage::_switchPadBank);
    connect(m_panel, &Tavex37DevicePanel::faderBankTapped, page, &Tavex37DesktopPage::_switchFaderBank);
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
    const S &s = S::of(m_page);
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
    m_presets = new kit::Dropdown(kit::numberOptions(0, Tavex37GlobData::kPresets - 1, 1, QStringLiteral("Presets ")),
                                  false, box);
    m_presets->setObjectName(QStringLiteral("presetChooser"));
    m_presets->setFixedSize(110, kButtonHeight);
    connect(m_presets, &kit::Dropdown::picked, m_page, [this](int p) { m_page->_changePreset(p); });
    controls->addWidget(m_presets);
    QPushButton *save = barButton(s.tavex37_desktop_save(), "saveButton", kButtonWidth);
    connect(save, &QPushButton::clicked, m_page, [this] { m_page->_saveUsr(); });
    QPushButton *exportButton = barButton(s.tavex37_desktop_export(), "exportButton", kButtonWidth);
    connect(exportButton, &QPushButton::clicked, m_page, [this] { m_page->_export(); });
    QPushButton *importButton = barButton(s.tavex37_desktop_import(), "importButton", kButtonWidth);
    connect(importButton, &QPushButton::clicked, m_page, [this] { m_page->_import(); });
    // A preset file action does nothing while another import runs: the buttons say so.
    m_page->registerAction(exportButton);
    m_page->registerAction(importButton);
    QPushButton *patch = barButton(QStringLiteral("Patch"), "patchButton", kButtonWidth);
    connect(patch, &QPushButton::clicked, m_page, [this] { m_page->_selectSection(Tavex37DesktopPage::kPatch); });
    for (QPushButton *b : {save, exportButton, importButton, patch})
        controls->addWidget(b);
    controls->addStretch(1);
    column->addLayout(controls);
    row->addWidget(box, 0, Qt::AlignVCenter);
    row->addStretch(1);

    QPushButton *calibrate = barButton(QStringLiteral("Pad Calibration Mode"), "calibrateButton", 220);
    connect(calibrate, &QPushButton::clicked, m_page, [this] { m_page->_calibrate(); });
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
    kit::MidiMonitor::Options monitor{QStringLiteral("Midi Code"), S::of(m_page).tavex37_desktop_clear(), QString(),
                                      &Tavex37StepEdits::isStepReport};
    monitor.clearWidth = 120;
    monitor.background = Qt::black;
    m_monitor = new kit::MidiMonitor(std::move(monitor), lower);
    row->addWidget(m_monitor, 30);

    auto *editorPanel = new kit::Panel(QString(), lower);
    m_editorTitle = editorPanel->findChild<QLabel *>(QStringLiteral("panelTitle"));
    auto *editorBody = new QWidget;
    auto *editorColumn = new QVBoxLayout(editorBody);
    editorColumn->setContentsMargins(0, 0, 0, 0);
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

void Tavex37Dashboard::refresh()
{
    const int p = m_page->glob().presetIndex();
    m_presets->setShownValue(p);
    if (m_editorTitle)
        m_editorTitle->setText(m_page->_editorTitle());

    // A preset whose record never arrived has no addresses yet: its editors wait for the poll's next read.
    const bool loaded = m_page->_preset().loaded;
    m_unread->setText(QStringLiteral("Preset %1 could not be read. Trying again…").arg(p + 1));
    m_unread->setVisible(!loaded && m_page->presetReadFailed(p));
    m_editorSlot->setEnabled(loaded);

    Tavex37PanelView view;
    view.section = m_page->section();
    view.wheel = m_page->wheel();
    view.buttonSide = m_page->buttonSide();
    view.chordView = m_page->chordView();
    view.knobBank = Tavex37DesktopPage::shownBank(m_page->glob().knobBank);
    view.padBank = Tavex37DesktopPage::shownBank(m_page->glob().padBank);
    view.faderBank = Tavex37DesktopPage::shownBank(m_page->glob().faderBank);
    view.knobSel = m_page->knobSel().members();
    view.padSel = m_page->padSel().members();
    view.faderSel = m_page->faderSel().members();
    view.padColors = m_page->_shownPadColors();
    m_panel->setView(view);
    m_editors->refresh();

    const auto &overlay = m_page->overlay();
    m_sequencer->setVisible(overlay == Tavex37DesktopPage::kSequencer);
    m_patch->setVisible(overlay == Tavex37DesktopPage::kPatch);
    if (overlay == Tavex37DesktopPage::kSequencer) {
        m_overlay->showPanel(QStringLiteral("Sequencer"), kSequencerSize);
        m_sequencer->refresh();
    } else if (overlay == Tavex37DesktopPage::kPatch) {
        m_overlay->showPanel(QStringLiteral("Patch"), kPatchSize);
        m_patch->refresh();
    } else {
        m_overlay->hide();
    }
}
