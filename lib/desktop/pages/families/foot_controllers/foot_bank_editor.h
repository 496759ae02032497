#pragma once

#include "lib/core/devices/foot/foot_code_record.h"
#include "lib/desktop/pages/kit/kit_widgets.h"
#include "lib/desktop/widgets/focus_return.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <array>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace foot_controllers {

// The hexadecimal text of one SysEx buffer with an "Apply" button. Its text is set from the buffer when it
// is (re)started and after every apply; typing alone changes nothing.
class SysExHexField : public QWidget
{
    Q_OBJECT

public:
    explicit SysExHexField(QWidget *parent = nullptr);
    // A new field state over the buffer (owned by the model): the text of its bytes.
    void restart(const FootSysexBuffer *buffer);
    QPlainTextEdit *editor() const { return m_edit; }
    QPushButton *applyButton() const { return m_apply; }
    // Hands the text to the apply callback, then shows the buffer's text in normal form.
    void _apply();

signals:
    void applied(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const FootSysexBuffer *m_buffer = nullptr;
    QPlainTextEdit *m_edit;
    QPushButton *m_apply;
};

// Edits one record of MIDI codes in place: working mode, bank toggle, one row per code in use and, for a
// bank that sends a SysEx message, its hexadecimal text. Every change is made in the record at once and
// then reported with `changed`, with which the page writes the record.
class BankEditor : public QWidget
{
    Q_OBJECT

public:
    enum class Flavor {
        Kanto,      // a Kanto foot switch: "A Bank" / "B Bank"
        KantoPedal, // the Kanto's external pedal: controller number, "LOOSE", "STEP ON"
        KantoPlus,  // a KantoPlus record: "Bank A" / "Bank B"
        KantoPlusTap, // the KantoPlus pedal codes: a plain list of 16, edited as the Kanto's pedal
    };
    using Codes = std::array<KtMidiCodeStruct, FootCodeRecord::kCodes>;

    explicit BankEditor(Flavor flavor, QWidget *parent = nullptr);

    // Shows a record. A key other than the current one starts a new editor state (bank A, a fresh field).
    void setRecord(FootCodeRecord *record, const QString &key);
    // Shows a plain list of codes (the tap flavor).
    void setCodes(Codes *codes, const QString &key);
    FootCodeRecord *record() const { return m_record; }
    const QString &key() const { return m_key; }
    int currentBank() const { return m_bank; }
    bool pedalMode() const { return m_flavor == Flavor::KantoPedal || m_flavor == Flavor::KantoPlusTap; }
    bool _isFull() const;
    // Shows the record's values.
    void refresh();

    bool _isSysExGroup() const;
    bool _showGroupToggle() const;
    void _selectBank(int bank);
    void _addRow();
    void _deleteRow(int index);
    QCoro::Task<void> _clearList();
    void _setChannel(int index, int value);
    void _setType(int index, int value);
    void _setData1(int index, int value);
    void _setData2(int index, int value);
    void _onStepModeChanged(int value);
    void _setSysEx(const QString &text);

    // The widgets, as tests and pictures find them.
    kit::Dropdown *modeDropdown() const { return m_mode; }
    kit::TabRow *bankToggle() const { return m_toggle; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *clearButton() const { return m_clear; }
    SysExHexField *sysExField() const { return m_sysExField; }
    struct Row {
        QWidget *box = nullptr;
        QLabel *badge = nullptr;
        kit::Dropdown *channel = nullptr;
        kit::Dropdown *type = nullptr;
        kit::Dropdown *data1 = nullptr;
        kit::Dropdown *data2 = nullptr;
        QWidget *data1Box = nullptr;
        QWidget *data2Box = nullptr;
        QPushButton *remove = nullptr;
    };
    // The row of a code (rows are made the first time a code needs one).
    const Row &row(int index);

signals:
    void changed();

private:
    void _changed();
    void _collapseSysEx();
    Codes &_list() { return m_codes ? *m_codes : m_record->bank(m_bank); }
    const Codes &_list() const { return m_codes ? *m_codes : m_record->bank(m_bank); }
    bool hasData() const { return m_record || m_codes; }
    // The code at the index of the list shown, or none (no list, index out of range).
    KtMidiCodeStruct *codeAt(int index);
    std::unique_ptr<Row> buildRow(int index, QWidget *parent);
    Row &ensureRow(int index);

    Flavor m_flavor;
    FootCodeRecord *m_record = nullptr;
    Codes *m_codes = nullptr;
    QString m_key;
    int m_bank = 0;
    bool m_fieldShown = false;

    kit::Dropdown *m_mode = nullptr;
    QLabel *m_modeDescription = nullptr;
    kit::TabRow *m_toggle = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_clear = nullptr;
    std::array<std::unique_ptr<Row>, FootCodeRecord::kCodes> m_rows;
    QWidget *m_rowsBox = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    QLabel *m_empty = nullptr;
    QWidget *m_sysExBlock = nullptr;
    SysExHexField *m_sysExField = nullptr;
    // The focus of a control inside while the editor has no record to show.
    FocusHold m_focusHold;
    // The focus of "Add" once the row it added filled the list.
    FocusHold m_addHold{this};
};

} // namespace foot_controllers
