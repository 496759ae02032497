/*
 * Builds a column of controls once and afterwards updates it from the device entry. User actions
 * go out as signals carrying plain values, and showEntry is the way back: it has to be called
 * after a change for the controls to show what was stored. Two nested containers decide what is
 * visible, the outer one by whether the patch was read and the inner one by whether the IR is on.
 */
#include "lib/desktop/pages/oskel/oskel_preset_panel.h"

#include "lib/core/devices/oskel/oskel_entry.h"
#include "lib/core/devices/oskel/oskel_windows.h"
#include "lib/desktop/pages/kit/bare_layout.h"
#include "lib/desktop/pages/kit/kit_widgets.h"
#include "lib/desktop/pages/kit/number_field.h"
#include "lib/desktop/pages/oskel/oskel_eq_num_field.h"
#include "lib/desktop/pages/oskel/oskel_icons.h"
#include "lib/desktop/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

OskelPresetPanel::OskelPresetPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("oskelPresetPanel"));
    auto *column = kit::bare<QVBoxLayout>(this, 8);

    column->addWidget(kit::sectionLabel(QStringLiteral("PRESET"), this));
    auto *presetRow = new kit::LabeledDropdown(QStringLiteral("Preset"), {}, this);
    m_presets = presetRow->dropdown();
    m_presets->setObjectName(QStringLiteral("Preset"));
    connect(m_presets, &kit::Dropdown::picked, this, &OskelPresetPanel::presetPicked);
    column->addWidget(presetRow);

    column->addSpacing(14);
    column->addWidget(kit::sectionLabel(QStringLiteral("IR CABINET"), this));
    m_notRead = kit::dimHint(QStringLiteral("Preset data not read: trying again…"), this);
    m_notRead->setObjectName(QStringLiteral("patchNotRead"));
    column->addWidget(m_notRead);

    // The group holds what needs patch data, so showEntry can swap it for the hint in one step.
    // The switch sits in the group but outside the inner section, or turning the IR off would hide
    // the way to turn it on again.
    auto *irGroup = m_irGroup = new QWidget(this);
    irGroup->setObjectName(QStringLiteral("irGroup"));
    auto *irColumn = kit::bare<QVBoxLayout>(irGroup, 8);
    auto *irRow = new kit::SwitchRow(QStringLiteral("Enable IR"), irGroup);
    m_ir = irRow->toggle();
    m_ir->setObjectName(QStringLiteral("Enable IR"));
    connect(irRow, &kit::SwitchRow::toggledByUser, this, &OskelPresetPanel::irToggled);
    irColumn->addWidget(irRow);

    m_irSection = new QWidget(irGroup);
    m_irSection->setObjectName(QStringLiteral("irSection"));
    auto *section = kit::bare<QVBoxLayout>(m_irSection, 8);
    auto *volumeRow = new QHBoxLayout;
    volumeRow->setSpacing(10);
    volumeRow->addWidget(new QLabel(QStringLiteral("Volume"), m_irSection));
    m_slider = new kit::Slider(m_irSection);
    m_slider->setObjectName(QStringLiteral("volumeSlider"));
    m_slider->setOrientation(Qt::Horizontal);
    m_slider->setRange(0, 127);
    // A drag reports its position through volumeMoved while it lasts and through volumeReleased at
    // its end, so a listener can treat the two differently.
    connect(m_slider, &QSlider::sliderMoved, this, &OskelPresetPanel::volumeMoved);
    connect(m_slider, &QSlider::sliderReleased, this, [this] { emit volumeReleased(m_slider->sliderPosition()); });
    // Keys and clicks on the groove move the slider without a drag: they count as a release.
    connect(m_slider, &QSlider::actionTriggered, this, [this](int action) {
        // actionTriggered comes before the slider takes the new value: on a key step from 64 to
        // 65, value() is still 64 and sliderPosition() already 65.
        if (action != QAbstractSlider::SliderMove && !m_slider->isSliderDown())
            emit volumeReleased(m_slider->sliderPosition());
    });
    volumeRow->addWidget(m_slider, 1);
    m_field = oskelNumField(QStringLiteral("volumeField"), 0, m_irSection);
    m_field->setFixedWidth(56);
    connect(m_field, &kit::NumberField::committed, this, &OskelPresetPanel::volumeCommitted);
    volumeRow->addWidget(m_field);
    section->addLayout(volumeRow);

    m_open = kit::button(QStringLiteral("Open IR file (.wav)"), QStringLiteral("outlined"), m_irSection);
    m_open->setObjectName(QStringLiteral("openWavButton"));
    m_open->setIcon(oskelicons::audioFile(theme::text()));
    connect(m_open, &QPushButton::clicked, this, &OskelPresetPanel::openClicked);
    section->addWidget(m_open);
    m_files = new QVBoxLayout;
    m_files->setSpacing(6);
    section->addLayout(m_files);
    irColumn->addWidget(m_irSection);
    column->addWidget(irGroup);
    column->addStretch(1);
}

// Null for an index without a row, negative ones included.
QPushButton *OskelPresetPanel::fileRow(int i) const
{
    return i >= 0 && i < int(m_fileRows.size()) ? m_fileRows[std::size_t(i)] : nullptr;
}

// The index is fixed when the row is made and is what fileClicked later reports, so the row must
// keep its place in the list.
QPushButton *OskelPresetPanel::makeFileRow(const OskelPickedFile &file, int index)
{
    auto *row = new QPushButton(m_irSection);
    row->setObjectName(QStringLiteral("wavFileRow"));
    row->setProperty("look", QStringLiteral("outlined"));
    row->setCursor(Qt::PointingHandCursor);
    row->setFixedHeight(36);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setSpacing(8);
    auto *icon = new QLabel(row);
    icon->setPixmap(oskelicons::audioFile(theme::textDim()).pixmap(18, 18));
    layout->addWidget(icon);
    layout->addWidget(new kit::ElidedLabel(file.name, row), 1);
    auto *tap = new QLabel(QStringLiteral("TAP TO LOAD"), row);
    tap->setObjectName(QStringLiteral("caption"));
    layout->addWidget(tap);
    // The labels cover much of the button; mouse events pass through them to the button itself.
    for (QLabel *label : row->findChildren<QLabel *>())
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(row, &QPushButton::clicked, this, [this, index] { emit fileClicked(index); });
    return row;
}

void OskelPresetPanel::showEntry(const OskelEntry &entry, int preset, bool patchLoaded,
                                 const std::vector<OskelPickedFile> &files)
{
    const std::vector<QString> labels(entry.presetLabels.begin(), entry.presetLabels.end());
    // The list is rebuilt only when a label differs, so a routine refresh leaves the drop-down's
    // options alone.
    if (labels != m_labels) {
        m_labels = labels;
        kit::Options options;
        for (std::size_t i = 0; i < labels.size(); ++i)
            options.emplace_back(int(i), labels[i]);
        m_presets->setOptions(std::move(options));
    }
    m_presets->setShownValue(oskel::clampPreset(preset));

    m_notRead->setVisible(!patchLoaded);
    m_irGroup->setVisible(patchLoaded);
    {
        // Blocked so that showing the stored state does not send the switch's signals as if the
        // user had flipped it.
        const QSignalBlocker blocker(m_ir);
        m_ir->setChecked(entry.patchHead.irOn.data == 1);
    }
    // Exactly 1 counts as on; with another stored value the switch is off and the section hidden.
    m_irSection->setVisible(entry.patchHead.irOn.data == 1);
    // A stored volume outside the range is shown at its nearest end: 200 becomes 127. The stored
    // value itself is not changed.
    const int volume = int(std::clamp<std::int64_t>(entry.cab.volume.data, 0, 127));
    // While the user holds the handle, a refresh must not pull it back to an older stored volume;
    // the number field below is updated regardless.
    if (!m_slider->isSliderDown()) {
        const QSignalBlocker blocker(m_slider);
        m_slider->setValue(volume);
    }
    m_field->show(volume, 0, 127);
    // Rows are only added. With two rows and three files, the third file gets a row with index 2
    // and the first two stay as they are, so files must be appended and never reordered.
    while (m_fileRows.size() < files.size()) {
        QPushButton *row = makeFileRow(files[m_fileRows.size()], int(m_fileRows.size()));
        m_files->addWidget(row);
        row->show();
        m_fileRows.push_back(row);
    }
}
