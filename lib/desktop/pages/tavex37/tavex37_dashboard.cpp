#include "lib/desktop/pages/tavex37/tavex37_dashboard.h"

#include "lib/desktop/pages/kit/kit_widgets.h"
#include "lib/desktop/pages/kit/midi_monitor.h"
#include "lib/desktop/pages/kit/page_canvas.h"
#include "lib/desktop/pages/tavex37/tavex37_desktop_page.h"
#include "lib/desktop/pages/tavex37/tavex37_overlay.h"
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

    m_panelSlot = emptySlot(QStringLiteral("devicePanelSlot"), canvas);
    m_panelSlot->setFixedHeight(kPanelHeight);
    layout->addWidget(m_panelSlot);
    layout->addWidget(buildPresetBar());
    layout->addWidget(buildLowerRow(), 1);

    m_overlay = new Tavex37Overlay(canvas);
    connect(m_overlay, &Tavex37Overlay::closeRequested, page, &Tavex37DesktopPage::_closeOverlay);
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

    m_monitor = new kit::MidiMonitor({QStringLiteral("Midi Code"), S::of(m_page).tavex37_desktop_clear(),
                                      QStringLiteral("Waiting for MIDI…"), {}},
                                     lower);
    m_monitor->clearButton()->setFixedWidth(120);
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

    const auto &overlay = m_page->overlay();
    if (overlay == Tavex37DesktopPage::kSequencer)
        m_overlay->showPanel(QStringLiteral("Sequencer"), kSequencerSize);
    else if (overlay == Tavex37DesktopPage::kPatch)
        m_overlay->showPanel(QStringLiteral("Patch"), kPatchSize);
    else
        m_overlay->hide();
}
