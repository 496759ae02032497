/*
 * Declares the KantoPlus editor page, which owns the decoded device image and adds the
 * mode-dependent settings to the common foot controller page. The base class reaches it through
 * the protected overrides, which fill the model, build the widgets and refresh them. The public
 * write methods carry changes back to the device. The accessors return the widgets that the page
 * itself uses, and those on a settings page are null until that page has been built.
 */
#pragma once

#include "lib/core/devices/kanto_plus/kanto_plus_data.h"
#include "lib/desktop/model_entry.h"
#include "lib/desktop/pages/families/foot_controllers/foot_controller_page.h"

#include <array>
#include <memory>

class FileChooser;
class QLabel;
class QStackedWidget;
class QToolButton;

namespace kit {
class Dropdown;
class PageStack;
class LabeledDropdown;
class SwitchRow;
class TabRow;
} // namespace kit

class ComboKeyEditor;

// The KantoPlus foot controller's editor: thirteen modes with their settings, the pedal codes, and the
// `.ktp` preset file.
class KantoPlusDesktopPage : public foot_controllers::FootControllerPage
{
    Q_OBJECT

public:
    // Shown by _import when the file name lacks the .ktp ending; kNotKtp below is for a file whose
    // size is wrong.
    static constexpr auto kPickKtp = "Please pick a .ktp file";
    static constexpr auto kNotKtp = "File is not a valid KantoPlus image";

    KantoPlusDesktopPage(const MidiDeviceInfo &device, const DesktopFilterDevice &entry, QWidget *parent = nullptr);
    ~KantoPlusDesktopPage() override;

    static const ModelEntry &modelEntry();
    static kit::EditorPlan editorPlan();

    // Gives access to the live model, not a copy. A change made through it reaches neither the
    // screen nor the device by itself; setField does all three steps for one cell.
    KtpModel &model() { return m_model; }
    bool showsFirmwareBanner() const { return m_fwBanner; }
    int _state() const;

    // Writes (each without waiting for the answer).
    QCoro::Task<bool> _writeField(const AddrUnsigned8Data &cell);
    // The record writes send what the model holds at the time of the call, so the model has to be
    // changed first. Indexes out of range are clamped, not refused.
    QCoro::Task<bool> _writeAdv(int group, int foot);
    QCoro::Task<bool> _writeMix(int group, int key);
    QCoro::Task<bool> _writeTap();
    void _writeMode(int mode);
    // Stores a value in a cell, shows it and writes it.
    void setField(AddrUnsigned8Data &cell, std::int64_t value);

    void selectKey(int key);
    void selectMixKey(int key);

    QCoro::Task<void> _openInterfaceEditor();
    QCoro::Task<void> _export();
    QCoro::Task<void> _import();
    // Tests and other hosts may give the page its file chooser; otherwise it uses the engine view's channels.

    // The widgets, as tests and pictures find them.
    enum Settings { kProgramSwitch, kCustomControl, kAdvancedCustom, kCustomKeyboard, kMixKey, kNoSettings };
    // Depends on the mode number alone, so it can be called without a page.
    static Settings settingsOf(int state);
    QToolButton *menuButton() const { return m_menu; }
    QWidget *banner() const { return m_banner; }
    kit::SwitchRow *polarityRow() const { return m_polarity; }
    QLabel *programHeading() const { return m_programHeading; }
    kit::LabeledDropdown *programMaxGroups() const { return m_programMax; }
    kit::SwitchRow *bankMidiRow() const { return m_bankMidi; }
    kit::SwitchRow *pcDisplayRow() const { return m_pcDisplay; }
    kit::LabeledDropdown *advMaxGroups() const { return m_advMax; }
    kit::LabeledDropdown *advGroupRow() const { return m_advGroup; }
    kit::TabRow *switchTabs() const { return m_switchTabs; }
    foot_controllers::BankEditor *advEditor() const { return m_advEditor; }
    kit::LabeledDropdown *hidPageRow() const { return m_hidPage; }
    kit::TabRow *keyTabs() const { return m_keyTabs; }
    ComboKeyEditor *keyEditor() const { return m_keyEditor; }
    kit::LabeledDropdown *mixGroupRow() const { return m_mixGroup; }
    kit::TabRow *mixTabs() const { return m_mixTabs; }
    kit::Dropdown *mixFunction() const { return m_mixFunction; }
    foot_controllers::BankEditor *mixEditor() const { return m_mixEditor; }
    ComboKeyEditor *mixComboEditor() const { return m_mixCombo; }
    kit::LabeledDropdown *tunerRow() const { return m_tuner; }
    foot_controllers::BankEditor *tapEditor() const { return pedalEditor(); }

protected:
    void _afterIdentity() override;
    void _decode(const std::vector<Bytes> &blocks) override;
    void _applyPolled(std::size_t block, const Bytes &bytes) override;
    QWidget *_buildContent() override;
    void _refresh() override;

private:
    QWidget *deviceBody();
    QWidget *programSwitchBody();
    QWidget *customControlBody();
    QWidget *advancedCustomBody();
    QWidget *customKeyboardBody();
    QWidget *mixKeyBody();
    FileChooser &chooser();
    void updateMenu();

    // The editors are given pointers into this model, so its values are to be changed in place.
    KtpModel m_model;
    // Decided by _afterIdentity and used when the content is built.
    bool m_fwBanner = false;
    // The chosen tabs are view state: they start at pedal A and are not part of the device image.
    int m_selectedKey = 0;
    int m_selectedMixKey = 0;
    // What the advanced and mix-key editors show, by index: their writes go to these records.
    std::pair<int, int> m_advShown{0, 0};
    // Group first, then key. _refresh sets it together with the widgets that show the record.
    std::pair<int, int> m_mixShown{0, 0};

    QToolButton *m_menu = nullptr;
    QWidget *m_banner = nullptr;
    kit::SwitchRow *m_polarity = nullptr;
    // The widgets from here on belong to settings pages and stay null until the factory of their
    // page has run.
    QLabel *m_programHeading = nullptr;
    kit::LabeledDropdown *m_programMax = nullptr;
    kit::SwitchRow *m_bankMidi = nullptr;
    kit::SwitchRow *m_pcDisplay = nullptr;
    kit::LabeledDropdown *m_advMax = nullptr;
    kit::LabeledDropdown *m_advGroup = nullptr;
    kit::TabRow *m_switchTabs = nullptr;
    foot_controllers::BankEditor *m_advEditor = nullptr;
    kit::LabeledDropdown *m_hidPage = nullptr;
    kit::TabRow *m_keyTabs = nullptr;
    ComboKeyEditor *m_keyEditor = nullptr;
    kit::LabeledDropdown *m_mixGroup = nullptr;
    kit::TabRow *m_mixTabs = nullptr;
    kit::Dropdown *m_mixFunction = nullptr;
    kit::PageStack *m_mixStack = nullptr;
    // This editor and the next two widgets sit on the inner pages of m_mixStack, so each appears
    // only once its function has been shown.
    foot_controllers::BankEditor *m_mixEditor = nullptr;
    ComboKeyEditor *m_mixCombo = nullptr;
    kit::LabeledDropdown *m_tuner = nullptr;
};

