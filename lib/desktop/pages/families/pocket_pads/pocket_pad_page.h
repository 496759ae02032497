#pragma once

#include "lib/core/data/pocket_pads.h"
#include "lib/desktop/pages/kit/bare_layout.h"
#include "lib/desktop/pages/kit/midi_monitor.h"
#include "lib/desktop/pages/kit/kit_choosers.h"
#include "lib/desktop/pages/kit/kit_switches.h"
#include "lib/desktop/pages/kit/number_field.h"
#include "lib/desktop/pages/kit/page_canvas.h"
#include "lib/desktop/pages/kit/row_layouts.h"
#include "lib/desktop/pages/families/preset_blocks/preset_block_page.h"
#include "lib/desktop/pages/kit/sysex_field.h"
#include "lib/desktop/pages/families/pocket_pads/pad_grid_panel.h"
#include "lib/desktop/pages/families/pocket_pads/pocket_layout.h"
#include "lib/desktop/widgets/pad_calibration.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

namespace pocket_pads {

// A 4 x 4 pocket pad controller's page over its global block (note repeat and the current preset, polled)
// and its four presets of 112 pad records: the device picture, the note-repeat and preset settings, the
// monitor, the preset actions and the editor of the pad position the picture selected. A model's page gives
// its names, captions, picture and where its pad bank is kept.
//
// Glob: a pocket_pads::RepeatHead with kRegion, kSize and setData. UsrList: kRegion, kPresetSize, kSize, setData
// and `presets`, each with `pads` (pocket_pads::PadData of the model's SysEx size), `map`, `padCurve` and
// `aftertouch`. A page without a factory reset gives an empty reset caption.
template <typename Glob, typename UsrList>
class PocketPadPage : public preset_blocks::PresetBlockPage<Glob, UsrList>
{
    using Base = preset_blocks::PresetBlockPage<Glob, UsrList>;

public:
    using Pad = std::remove_reference_t<decltype(std::declval<UsrList &>().presets[0].pads[0])>;
    using Base::kPresets;

    // What differs between the pocket pages besides their memory.
    struct Look {
        PocketTexts texts;
        PadGrid grid;
        QString panelAsset; // the device picture
    };

    int selectedSlot() const { return m_sel; }
    PadGridPanel *devicePanel() const { return m_panel; }
    QString padPanelTitle() const { return padTitle(m_sel); }

    // Selects a display slot, as a tap on its target does.
    void _select(int slot)
    {
        const int next = std::clamp(slot, 0, pocket_pads::kPads - 1);
        const bool another = next != m_sel;
        m_sel = next;
        this->rebuild();
        // Another pad's editor starts at its first row.
        if (another && m_padScroll)
            m_padScroll->verticalScrollBar()->setValue(0);
    }
    int _padBank() { return pocket_pads::bankOf(padBankCell().data); }
    int _padConfigIndex(int slot) { return pocket_pads::recordOf(_padBank(), slot); }
    Pad &_pad() { return this->_preset().pads[std::size_t(_padConfigIndex(m_sel))]; }
    AddrUnsigned8Data &_padMode() { return this->_preset().map[std::size_t(pocket_pads::positionOf(m_sel))]; }

    void _calibrate()
    {
        showPadCalibration(this, &this->_conn(), *this->m_model.calibration);
    }

protected:
    PocketPadPage(MidiDeviceInfo device, DesktopFilterDevice entry, const ModelEntry &model, Look look,
                  QWidget *parent)
        : Base(std::move(device), std::move(entry), pocketPlan(), model, parent),
          m_look(std::move(look))
    {
        // Labels as wide as their text, cut so the control keeps 60 pixels, 8 before the control.
        this->m_rows.setElidedLabels(60, 8);
        this->m_rows.setHintOnlyWhenGiven(true);
        this->m_followDevicePreset = true;
    }

    // The pad plan; floating messages keep to the monitor's box, the one free room of the dense screen.
    static kit::EditorPlan pocketPlan()
    {
        kit::EditorPlan plan = Base::padPlan(kPocketWindow);
        plan.toastArea = QStringLiteral("monitorBox");
        return plan;
    }

    // The current preset's pad-bank cell, and its store and write.
    virtual AddrBaseData &padBankCell() = 0;
    virtual void setPadBank(int bank) = 0;

    kit::PresetFiles presetFiles() override
    {
        kit::PresetFiles files = Base::presetFiles();
        files.texts = kit::PresetFiles::Texts::padPages();
        files.busyWhileChoosing = true;
        return files;
    }

    QWidget *_buildContent() override
    {
        const kit::PageCanvas page = kit::centredCanvas(kPocketCanvas, QStringLiteral("pocket"));
        auto *columns = kit::bare<QHBoxLayout>(page.canvas, 10);

        auto *left = kit::bare<QVBoxLayout>(nullptr, 10);
        m_panel = new PadGridPanel(m_look.panelAsset, m_look.grid, QSize(kPocketLeft, kPocketLeft));
        QObject::connect(m_panel, &PadGridPanel::tapped, this, [this](int slot) { _select(slot); });
        left->addWidget(m_panel);
        left->addWidget(repeatPanel(), 1);
        auto *leftHolder = new QWidget;
        leftHolder->setFixedWidth(kPocketLeft);
        leftHolder->setLayout(left);
        columns->addWidget(leftHolder);

        auto *right = kit::bare<QVBoxLayout>(nullptr, 0);
        kit::MidiMonitor::Options monitor;
        monitor.title = QStringLiteral("Midi Code");
        monitor.clearText = m_look.texts.clear;
        monitor.clearWidth = 120;
        // The 30-unit header holds the button and a little air, so the box below leaves its border in view.
        monitor.clearHeight = 28;
        monitor.boxHeight = kMonitorBox;
        monitor.headerGap = 2;
        monitor.background = Qt::black;
        this->m_monitor = new kit::MidiMonitor(monitor);
        // Header and box at their full heights: a squeezed column would lay the box over "Clear".
        this->m_monitor->setFixedHeight(kMonitorHeader + kMonitorBox);
        right->addWidget(this->m_monitor);
        // The action bar's own height leaves air round its buttons; the two panels keep a gap between them.
        right->addWidget(actionBar());
        right->addWidget(globePanel());
        right->addSpacing(kPanelGap);
        const kit::TitledPanel pad = kit::titledPanel(padPanelTitle(), QStringLiteral("padPanel"));
        m_padTitle = pad.title;
        m_padScroll = pad.box->findChild<QScrollArea *>();
        this->m_detailHolder = pad.body;
        right->addWidget(pad.box, 1);
        columns->addLayout(right, 1);
        return page.holder;
    }

    void _refresh() override
    {
        m_padTitle->setText(padPanelTitle());
        this->showDetail(padKey(), [this] { return padEditor(); });
        this->refreshControls();
        std::array<QColor, 16> colours;
        const auto &preset = this->_preset();
        for (int s = 0; s < pocket_pads::kPads; ++s)
            colours[std::size_t(s)] = kit::cellColor(preset.pads[std::size_t(_padConfigIndex(s))].color);
        m_panel->show(colours, m_sel);
    }

    Look m_look;

private:
    // Another preset, record, mode or type, or a whole read of the records, builds the pad editor afresh.
    QString padKey()
    {
        const Pad &pad = _pad();
        return QStringLiteral("%1/%2/%3/%4#%5")
            .arg(this->m_glob.preset.data)
            .arg(_padConfigIndex(m_sel))
            .arg(_padMode().data != 0)
            .arg(pad.type.data)
            .arg(this->m_recordReads);
    }

    // A titled panel whose body is the rows.
    QWidget *panelOf(const QString &title, const QString &name, const std::vector<QWidget *> &rows)
    {
        const kit::TitledPanel panel = kit::titledPanel(title, name);
        for (QWidget *row : rows)
            panel.body->addWidget(row);
        panel.body->addStretch(1);
        return panel.box;
    }

    QWidget *repeatPanel()
    {
        auto &g = this->m_glob;
        QWidget *times = this->dropdown(QStringLiteral("Time"), kit::listOptions(repeatTimes()),
                                        [&g] { return kit::clampShown(g.time.data, 0, 7); },
                                        [this, &g](int v) { this->setGlob(g.time, v); });
        QWidget *tempo = this->number(QStringLiteral("Tempo"), 30, 300, [&g] { return g.tempo.data; },
                                      [this, &g](std::int64_t v) { this->setGlob(g.tempo, v); });
        QWidget *swing = this->number(QStringLiteral("Swing"), 50, 75, [&g] { return g.swing.data; },
                                      [this, &g](std::int64_t v) { this->setGlob(g.swing, v); });
        const auto globSwitch = [this](const QString &label, AddrUnsigned8Data &cell) {
            return switchControl(label, [&cell] { return cell.data != 0; },
                                 [this, &cell](bool on) { this->setGlob(cell, on ? 1 : 0); });
        };
        QWidget *switches = kit::packedRow({globSwitch(QStringLiteral("Sync"), g.sync), globSwitch(QStringLiteral("Latch"), g.latch)},
                                      40);
        switches->setContentsMargins(0, 2, 0, 0);
        return panelOf(QStringLiteral("Note Repeat"), QStringLiteral("repeatPanel"),
                       {kit::equalRow({times, tempo, swing}), switches});
    }

    QWidget *actionBar()
    {
        auto *bar = new QWidget;
        bar->setObjectName(QStringLiteral("actionBar"));
        bar->setFixedHeight(kActionBar);
        auto *row = kit::bare<QHBoxLayout>(bar, 10);
        auto *presets = new kit::Dropdown(kit::numberOptions(0, kPresets - 1, 1, QStringLiteral("Presets ")), true);
        presets->setObjectName(QStringLiteral("presetChoice"));
        presets->setAccessibleName(QStringLiteral("Presets"));
        presets->setFixedWidth(100);
        QObject::connect(presets, &kit::Dropdown::picked, this,
                         [this](int v) { this->setGlob(this->m_glob.preset, v); });
        this->m_rows.target()->push_back([this, presets] { presets->setShownValue(this->m_glob.presetIndex()); });
        row->addWidget(presets);
        const PocketTexts &t = m_look.texts;
        for (QPushButton *b : this->presetActions({t.save, t.exportText, t.importText, t.reset})) {
            b->setFixedWidth(70);
            row->addWidget(b);
        }
        row->addStretch(1);
        return bar;
    }

    QWidget *globePanel()
    {
        QWidget *curve = this->dropdown(QStringLiteral("PadCurve"), kit::numberOptions(0, 3, 1),
                                        [this] { return kit::clampShown(this->_preset().padCurve.data, 0, 3); },
                                        [this](int v) { this->setUsr(this->_preset().padCurve, v); });
        QWidget *bank = this->dropdown(QStringLiteral("Pad Bank"), kit::numberOptions(0, 6, 1),
                                       [this] { return _padBank(); }, [this](int v) { setPadBank(v); });
        fixControlWidth(curve, 130);
        fixControlWidth(bank, 140);
        std::vector<QWidget *> second{switchControl(
            QStringLiteral("Aftertouch"), [this] { return this->_preset().aftertouch.data != 0; },
            [this](bool on) { this->setUsr(this->_preset().aftertouch, on ? 1 : 0); })};
        auto *actions = kit::packedRow(second, 20);
        actions->setMinimumHeight(34);
        actions->layout()->addWidget(calibrateButton());
        QWidget *panel = panelOf(QStringLiteral("Globe"), QStringLiteral("globePanel"),
                                 {kit::packedRow({curve, bank}, 20), actions});
        panel->setFixedHeight(kGlobePanel);
        return panel;
    }

    // "Pad Calibration Mode", at the right end of the "Globe" panel's second row.
    QPushButton *calibrateButton()
    {
        QPushButton *calibrate = kit::button(QStringLiteral("Pad Calibration Mode"), QStringLiteral("outlined"));
        calibrate->setObjectName(QStringLiteral("calibrateButton"));
        calibrate->setFixedSize(220, 30);
        calibrate->setStyleSheet(QStringLiteral("QPushButton { padding: 0 16px; min-height: 0; }")); // the whole frame in 30
        QObject::connect(calibrate, &QPushButton::clicked, this, [this] { _calibrate(); });
        return calibrate;
    }

    // The label, 8 pixels, a switch named after the label.
    QWidget *switchControl(const QString &label, std::function<bool()> on, std::function<void(bool)> changed)
    {
        auto *holder = new QWidget;
        auto *layout = kit::bare<QHBoxLayout>(holder, 8);
        layout->addWidget(new QLabel(label, holder));
        auto *toggle = new kit::ToggleSwitch(holder);
        toggle->setObjectName(label);
        toggle->setAccessibleName(label);
        layout->addWidget(toggle);
        QObject::connect(toggle, &QAbstractButton::clicked, toggle, std::move(changed));
        this->m_rows.target()->push_back([toggle, on = std::move(on)] {
            const QSignalBlocker blocker(toggle);
            toggle->setChecked(on());
        });
        return holder;
    }

    // The drop-down inside a labelled row drawn at the given width.
    static void fixControlWidth(QWidget *row, int width)
    {
        if (auto *box = row->findChild<kit::Dropdown *>())
            box->setFixedWidth(width);
    }

    QWidget *padEditor()
    {
        this->buildingDetail(true);
        auto *body = new QWidget;
        body->setObjectName(QStringLiteral("padEditor"));
        auto *rows = kit::bare<QVBoxLayout>(body, 0);
        AddrUnsigned8Data &mode = _padMode();
        QWidget *modeBox = this->dropdown(QStringLiteral("Mode"),
                                          kit::listOptions({QStringLiteral("Pad"), QStringLiteral("Control")}),
                                          [&mode] { return mode.data != 0 ? 1 : 0; },
                                          [this, &mode](int v) { this->setUsr(mode, v != 0 ? 1 : 0); });
        if (mode.data != 0) {
            QWidget *function = this->dropdown(QStringLiteral("Function"), kit::listOptions(controlFunctions()),
                                               [&mode] { return kit::clampShown(mode.data - 1, 0, 7); },
                                               [this, &mode](int f) { this->setUsr(mode, f + 1); });
            rows->addWidget(kit::equalRow({modeBox, function}));
        } else {
            padRows(rows, modeBox);
        }
        rows->addStretch(1);
        this->buildingDetail(false);
        return body;
    }

    void padRows(QVBoxLayout *rows, QWidget *modeBox)
    {
        Pad &pad = _pad();
        const std::int64_t type = pad.type.data;
        QWidget *typeBox = this->dropdown(QStringLiteral("Type"), kit::listOptions(padTypes()),
                                          [&pad] { return kit::clampShown(pad.type.data, 0, 4); },
                                          [this, &pad](int v) { this->setUsr(pad.type, v); });
        rows->addWidget(kit::equalRow({modeBox, typeBox, this->channel(pad.channel)}));
        QLabel *hint = nullptr;
        if (type >= 0 && type <= 2) {
            hint = new QLabel;
            hint->setObjectName(QStringLiteral("valueHint"));
            this->m_rows.target()->push_back(
                [hint, &pad] { hint->setText(valueHint(pad.type.data, pad.values[0].data)); });
        }
        if (type != 4) {
            const std::array<QString, 3> labels = valueLabels(type);
            std::vector<QWidget *> values;
            for (std::size_t i = 0; i < 3; ++i) {
                QWidget *field = this->value(labels[i], pad.values[i]);
                field->setObjectName(QStringLiteral("value%1").arg(i + 1));
                values.push_back(field);
            }
            // A note name stands beside its field, so the panel's rows fit without scrolling.
            if (type == 0)
                values[0] = kit::packedRow({values[0], hint}, 6);
            rows->addWidget(kit::equalRow(values));
        }
        if (hint && type != 0)
            rows->addWidget(hint);
        QWidget *led = this->value(QStringLiteral("Led"), pad.led, 255);
        led->setFixedWidth(110);
        QPushButton *swatch = kit::colorSwatch(QStringLiteral("Pad color"), 30);
        QObject::connect(swatch, &QPushButton::clicked, this, [this, &pad] { _pickPadColor(pad); });
        this->m_rows.target()->push_back([swatch, &pad] { kit::showSwatchColor(swatch, kit::cellColor(pad.color)); });
        QWidget *color = this->m_rows.row(QStringLiteral("Color"), swatch);
        color->setFixedWidth(110);
        if (type != 4) {
            rows->addWidget(kit::packedRow({led, color}, 20));
            return;
        }
        // A custom pad has no value row; its SysEx field stands beside "Led" over "Color", so that the panel's
        // height holds them all at rest.
        auto *pair = new QWidget;
        auto *pairRows = kit::bare<QVBoxLayout>(pair, 10);
        pairRows->addWidget(led);
        pairRows->addWidget(color);
        pairRows->addStretch(1);
        auto *row = new QWidget;
        auto *columns = kit::bare<QHBoxLayout>(row, 20);
        columns->addWidget(pair);
        columns->addWidget(sysexField(pad), 1);
        rows->addWidget(row);
    }

    QWidget *sysexField(Pad &pad)
    {
        kit::SysExField::Options options;
        options.note = kit::SysExField::limitNote(Pad::kSysexSize);
        options.tight = true; // beside "Led" and "Color"
        auto *field = new kit::SysExField(options);
        QObject::connect(field, &kit::SysExField::submitted, this,
                         [this, &pad](const Bytes &bytes) { this->_writeSys(pad.sys, bytes); });
        this->m_rows.target()->push_back([this, field, &pad] {
            field->show(pad.sys.bytes, pad.sys.length.data, padKey());
        });
        return field;
    }

    // The record is the one the editor showed when the swatch was tapped; it lives as long as the page.
    QCoro::Task<void> _pickPadColor(Pad &pad)
    {
        ColorDialogCaptions captions{m_look.texts.cancel, m_look.texts.confirm};
        co_await kit::pickPadColor(this, QStringLiteral("Pad color"), [&pad]() -> kit::ColorCells & { return pad.color; },
                                   UsrList::kRegion, std::move(captions));
    }

    int m_sel = 12; // the bottom-left pad
    PadGridPanel *m_panel = nullptr;
    QLabel *m_padTitle = nullptr;
    QScrollArea *m_padScroll = nullptr;
};

} // namespace pocket_pads
