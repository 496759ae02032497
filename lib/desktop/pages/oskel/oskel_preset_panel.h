#pragma once

#include "lib/desktop/pages/oskel/oskel_picked_file.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <vector>

class QPushButton;
class QVBoxLayout;
struct OskelEntry;

class QSlider;

namespace kit {
class Dropdown;
class NumberField;
class ToggleSwitch;
} // namespace kit

// The "PRESET / IR" panel's column: the preset drop-down, the IR switch and, while the IR is on, the volume,
// the button that opens a WAV file and one row per picked file. It reports what the user does; the page
// stores and writes.
class OskelPresetPanel : public QWidget
{
    Q_OBJECT

public:
    explicit OskelPresetPanel(QWidget *parent = nullptr);

    // Shows the labels, the current preset, the IR switch, the volume and the picked files. The IR section is
    // left out while the patch has not been read.
    void showEntry(const OskelEntry &entry, int preset, bool patchLoaded, const std::vector<OskelPickedFile> &files);

    kit::Dropdown *presets() const { return m_presets; }
    kit::ToggleSwitch *irSwitch() const { return m_ir; }
    QSlider *volumeSlider() const { return m_slider; }
    kit::NumberField *volumeField() const { return m_field; }
    // The row of picked file i.
    QPushButton *fileRow(int i) const;

signals:
    void presetPicked(int preset);
    void irToggled(bool on);
    void volumeMoved(int volume);
    void volumeReleased(int volume);
    void volumeCommitted(std::int64_t volume);
    void openClicked();
    void fileClicked(int index);

private:
    QPushButton *makeFileRow(const OskelPickedFile &file, int index);

    kit::Dropdown *m_presets = nullptr;
    std::vector<QString> m_labels;
    kit::ToggleSwitch *m_ir = nullptr;
    QWidget *m_irGroup = nullptr;
    QWidget *m_irSection = nullptr;
    QWidget *m_notRead = nullptr;
    QSlider *m_slider = nullptr;
    kit::NumberField *m_field = nullptr;
    QPushButton *m_open = nullptr;
    QVBoxLayout *m_files = nullptr;
    std::vector<QPushButton *> m_fileRows;
};
