/*
 * Edits a list of MIDI codes in place, either one bank of a FootCodeRecord or a plain code array.
 * Each control calls a setter that writes the model, then _changed() emits the signal and
 * refresh() sets the widgets from the model again. Rows are built on demand and belong to a list
 * index, so deleting an entry moves data between slots, not widgets. A bank whose first slot in
 * use is a SysEx entry also shows a hex field, which is filled only when it newly appears, so that
 * a refresh does not overwrite typing. A record or code list must be set before the editor does
 * anything.
 */
#include "lib/desktop/pages/families/foot_controllers/foot_bank_editor.h"

#include "lib/core/devices/foot/foot_code_record.h"
#include "lib/desktop/pages/kit/bare_layout.h"
#include "lib/desktop/pages/kit/confirm_dialog.h"
#include "lib/desktop/pages/kit/flow_layout.h"
#include "lib/desktop/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace foot_controllers {

namespace {

// The position in this list is the stored workMode value, and refresh() uses the same number as
// index into kWorkModeDescriptions. Both lists therefore need the same length and order, and the
// clamp to 4 in refresh() must follow if an entry is added.
const QStringList kWorkModeNames{
    QStringLiteral("Single step (single bank)"), QStringLiteral("Single step (switch 2 banks)"),
    QStringLiteral("Press / release (2 banks)"), QStringLiteral("Long on (single bank)"),
    QStringLiteral("Short = Bank A / Long = Bank B"),
};

const char *const kWorkModeDescriptions[] = {
    "Send an identical MIDI message or set of MIDI messages each time a foot pin is pressed and lifted.",
    "You can set two banks of MIDI information, A and B. Each time you press the nail and lift it, the two banks "
    "of MIDI information will be sent in turn.",
    "You can set two banks of MIDI information, A and B. Each time you press the foot pin to send the bank A "
    "message, lift the bank B message.",
    "When you step on a foot pin, the MIDI message or set of MIDI messages that you set will be sent at regular "
    "intervals. You can also press the pin once to send the first of all MIDI messages.",
    "Send bank A message every time you step on a foot spike and lift it. Send bank B message when you step on a "
    "foot pin.",
};

// Ordered by the stored type value: position 4 must stay "SysEx" to match kSysExType, and position
// 0 "PC", for which refresh() hides DATA2.
const QStringList kTypeNames{QStringLiteral("PC"), QStringLiteral("CC"), QStringLiteral("Note ON"),
                             QStringLiteral("Note OFF"), QStringLiteral("SysEx")};

constexpr int kSysExType = 4;

// Limits a value for display only; the model keeps what it holds. With last = 127, a stored 200
// shows as 127 and -1 as 0. The clamp runs in 64 bits before the cast, so a large value cannot
// wrap.
int clampShown(std::int64_t value, int last)
{
    return int(std::clamp<std::int64_t>(value, 0, last));
}

} // namespace

// ---- SysExHexField

SysExHexField::SysExHexField(QWidget *parent)
    : QWidget(parent), m_edit(new QPlainTextEdit(this)), m_apply(kit::button(QStringLiteral("✓ Apply"), QStringLiteral("accent"), this))
{
    auto *layout = kit::bare<QHBoxLayout>(this, 8);
    QFont mono(QStringLiteral("monospace"));
    // The hint lets Qt pick another fixed-width font where no family has the name "monospace".
    mono.setStyleHint(QFont::Monospace);
    m_edit->setFont(mono);
    m_edit->setPlaceholderText(QStringLiteral("e.g. 00 20 7F 01 …"));
    m_edit->setFixedHeight(QFontMetrics(mono).lineSpacing() * 2 + 16);
    // Otherwise Tab would put a tab character into the text and keyboard users could not reach
    // "Apply".
    m_edit->setTabChangesFocus(true);
    // The text edit handles Return itself as a line break, so the key has to be caught before it
    // arrives there.
    m_edit->installEventFilter(this);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_apply, 0, Qt::AlignTop);
    connect(m_apply, &QPushButton::clicked, this, &SysExHexField::_apply);
}

// Keeps the pointer, not a copy, so the buffer must outlive its use here. Null empties the text,
// and _apply() then leaves the text as typed.
void SysExHexField::restart(const FootSysexBuffer *buffer)
{
    m_buffer = buffer;
    m_edit->setPlainText(buffer ? ktBytesToHex(buffer->buffer()) : QString());
}

void SysExHexField::_apply()
{
    // The signal comes first: its directly connected slot, _setSysEx(), stores the bytes before
    // emit returns, so the lines below read the new buffer and not the old one.
    emit applied(m_edit->toPlainText());
    if (m_buffer) {
        m_edit->setPlainText(ktBytesToHex(m_buffer->buffer()));
        // Typing goes on after what was applied, not before it.
        m_edit->moveCursor(QTextCursor::End);
    }
}

bool SysExHexField::eventFilter(QObject *watched, QEvent *event)
{
    // Return submits the field, as "Apply" does.
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Qt reports the main key as Key_Return and the one on the number pad as Key_Enter.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            _apply();
            // Marks the key as handled, so the edit does not add a line break as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- BankEditor

BankEditor::BankEditor(Flavor flavor, QWidget *parent) : QWidget(parent), m_flavor(flavor)
{
    auto *layout = kit::bare<QVBoxLayout>(this, 10);

    auto *modeBlock = new QWidget(this);
    auto *modeLayout = kit::bare<QVBoxLayout>(modeBlock, 6);
    auto *modeLabel = new QLabel(QStringLiteral("SELECT WORKING MODE"), modeBlock);
    modeLabel->setObjectName(QStringLiteral("caption"));
    modeLayout->addWidget(modeLabel);
    m_mode = new kit::Dropdown(kit::listOptions(kWorkModeNames), false, modeBlock);
    modeLayout->addWidget(m_mode);
    m_modeDescription = new QLabel(modeBlock);
    m_modeDescription->setObjectName(QStringLiteral("description"));
    m_modeDescription->setWordWrap(true);
    modeLayout->addWidget(m_modeDescription);
    layout->addWidget(modeBlock);
    // Pedal flavors have no working mode to choose; the block is still built, so its pointers are
    // valid in each flavor.
    modeBlock->setVisible(!pedalMode());
    connect(m_mode, &kit::Dropdown::picked, this, &BankEditor::_onStepModeChanged);

    auto *controls = new QHBoxLayout;
    controls->setSpacing(8);
    if (m_flavor == Flavor::KantoPlusTap) {
        auto *caption = new QLabel(QStringLiteral("Expression / TRS-MIDI codes"), this);
        QFont font = caption->font();
        font.setWeight(QFont::DemiBold);
        caption->setFont(font);
        controls->addWidget(caption);
    }
    const bool plus = m_flavor == Flavor::KantoPlus;
    m_toggle = new kit::TabRow({plus ? QStringLiteral("Bank A") : QStringLiteral("A Bank"),
                                plus ? QStringLiteral("Bank B") : QStringLiteral("B Bank")},
                               32, this);
    m_toggle->setFixedWidth(220);
    connect(m_toggle, &kit::TabRow::tapped, this, &BankEditor::_selectBank);
    controls->addWidget(m_toggle);
    controls->addStretch(1);
    m_add = kit::button(QStringLiteral("+  Add"), QStringLiteral("accent"), this);
    m_clear = kit::button(QStringLiteral("Clear"), QStringLiteral("danger"), this);
    connect(m_add, &QPushButton::clicked, this, &BankEditor::_addRow);
    // The returned task is dropped on purpose: a QCoro task starts at once and goes on by itself
    // after the question is answered.
    connect(m_clear, &QPushButton::clicked, this, [this] { _clearList(); });
    controls->addWidget(m_add);
    controls->addWidget(m_clear);
    layout->addLayout(controls);

    m_rowsBox = new QWidget(this);
    m_rowsLayout = kit::bare<QVBoxLayout>(m_rowsBox, 6);
    layout->addWidget(m_rowsBox);
    m_empty = kit::dimHint(QStringLiteral("— no entries —"), this);
    m_empty->setMinimumHeight(48);
    layout->addWidget(m_empty);

    m_sysExBlock = new QWidget(this);
    auto *sysExLayout = new QVBoxLayout(m_sysExBlock);
    sysExLayout->setContentsMargins(0, 4, 0, 0);
    sysExLayout->setSpacing(6);
    auto *sysExLabel = new QLabel(QStringLiteral("SYSEX (HEX)"), m_sysExBlock);
    sysExLabel->setObjectName(QStringLiteral("caption"));
    sysExLayout->addWidget(sysExLabel);
    m_sysExField = new SysExHexField(m_sysExBlock);
    sysExLayout->addWidget(m_sysExField);
    layout->addWidget(m_sysExBlock);
    connect(m_sysExField, &SysExHexField::applied, this, &BankEditor::_setSysEx);
    layout->addStretch(1);
    // No data is set yet, so this only disables the editor until setRecord() or setCodes() is
    // called.
    refresh();
}

// Builds the widgets of one slot and ties them to its index for good: the lambdas capture the
// index, and the badge shows index + 1. The values are left to refresh().
std::unique_ptr<BankEditor::Row> BankEditor::buildRow(int index, QWidget *parent)
{
    auto row = std::make_unique<Row>();
    auto *box = new QFrame(parent);
    box->setObjectName(QString::fromLatin1(theme::kBox));
    row->box = box;
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(8, 6, 6, 6);
    layout->setSpacing(10);
    row->badge = new QLabel(QString::number(index + 1), box);
    row->badge->setObjectName(QStringLiteral("badge"));
    row->badge->setProperty("look", QStringLiteral("badge"));
    row->badge->setAlignment(Qt::AlignCenter);
    row->badge->setFixedSize(26, 26);
    layout->addWidget(row->badge, 0, Qt::AlignTop);

    auto *fields = new QWidget(box);
    auto *flow = new kit::FlowLayout(fields, 8, 6);
    const bool pedal = pedalMode();
    auto dropdown = [&](kit::Options options, int width) {
        auto *d = new kit::Dropdown(std::move(options), true);
        d->setFixedWidth(width);
        return d;
    };
    row->channel = dropdown(kit::numberOptions(0, 15, 1), 70);
    flow->addWidget(new kit::Captioned(QStringLiteral("CH"), row->channel, false, fields));
    // In pedal mode the same three fields carry other meanings: type holds the controller number,
    // data1 the "LOOSE" value and data2 the "STEP ON" value. That is why type spans 0 to 127 there
    // but only 0 to 4 elsewhere.
    row->type = pedal ? dropdown(kit::numberOptions(0, 127), 84) : dropdown(kit::listOptions(kTypeNames), 112);
    flow->addWidget(new kit::Captioned(pedal ? QStringLiteral("CC#") : QStringLiteral("TYPE"), row->type, false, fields));
    row->data1 = dropdown(kit::numberOptions(0, 127), 84);
    row->data1Box = new kit::Captioned(pedal ? QStringLiteral("LOOSE") : QStringLiteral("DATA1"), row->data1, false, fields);
    flow->addWidget(row->data1Box);
    row->data2 = dropdown(kit::numberOptions(0, 127), 84);
    row->data2Box = new kit::Captioned(pedal ? QStringLiteral("STEP ON") : QStringLiteral("DATA2"), row->data2, false, fields);
    flow->addWidget(row->data2Box);
    layout->addWidget(fields, 1);

    row->remove = kit::button(QStringLiteral("✕"), QStringLiteral("danger"), box);
    row->remove->setToolTip(QStringLiteral("Delete"));
    row->remove->setFixedWidth(36);
    layout->addWidget(row->remove, 0, Qt::AlignVCenter);

    connect(row->channel, &kit::Dropdown::picked, this, [this, index](int v) { _setChannel(index, v); });
    connect(row->type, &kit::Dropdown::picked, this, [this, index](int v) { _setType(index, v); });
    connect(row->data1, &kit::Dropdown::picked, this, [this, index](int v) { _setData1(index, v); });
    connect(row->data2, &kit::Dropdown::picked, this, [this, index](int v) { _setData2(index, v); });
    connect(row->remove, &QPushButton::clicked, this, [this, index] { _deleteRow(index); });
    return row;
}

// Returns the row of a slot, building it hidden on first use; refresh() shows it if the slot is in
// use. The index must be in range.
BankEditor::Row &BankEditor::ensureRow(int index)
{
    auto &slot = m_rows[std::size_t(index)];
    if (!slot) {
        // The layout holds only rows already built, so the place is the number of built rows
        // before this one. With rows 0 and 3 present, row 2 goes in at position 1.
        int position = 0;
        for (int i = 0; i < index; ++i)
            position += m_rows[std::size_t(i)] ? 1 : 0;
        slot = buildRow(index, m_rowsBox);
        m_rowsLayout->insertWidget(position, slot->box);
        slot->box->hide();
    }
    return *slot;
}

// Clamps the index, so -1 gives row 0. A row built by this call stays hidden until a refresh finds
// its slot in use.
const BankEditor::Row &BankEditor::row(int index)
{
    return ensureRow(std::clamp(index, 0, FootCodeRecord::kCodes - 1));
}

// Once set, the plain list takes precedence over a record in _list(). The pointer is kept, so the
// array must outlive its use here.
void BankEditor::setCodes(Codes *codes, const QString &key)
{
    m_codes = codes;
    m_key = key;
    refresh();
}

void BankEditor::setRecord(FootCodeRecord *record, const QString &key)
{
    // Setting the same record under the same key again only refreshes, which keeps the chosen bank
    // and any hex text being typed. A different pointer counts as new even if the key is equal.
    const bool fresh = record != m_record || key != m_key;
    m_record = record;
    m_key = key;
    if (fresh) {
        m_bank = 0;
        m_fieldShown = false;
    }
    refresh();
}

// Looks at the last slot alone, which is enough as long as used slots have no gaps. _addRow()
// takes the first free slot and _deleteRow() closes the hole it makes, so both keep it that way.
bool BankEditor::_isFull() const
{
    return hasData() && _list()[FootCodeRecord::kCodes - 1].enabled.data == 1;
}

bool BankEditor::_isSysExGroup() const
{
    // In pedal mode a type of 4 means controller number 4, not SysEx.
    if (!hasData() || pedalMode())
        return false;
    // The first slot decides, since _collapseSysEx() moves a SysEx entry there and resets the
    // others.
    const KtMidiCodeStruct &first = _list()[0];
    return first.enabled.data == 1 && first.type.data == kSysExType;
}

bool BankEditor::_showGroupToggle() const
{
    if (!m_record || pedalMode())
        return false;
    const auto mode = m_record->workMode.data;
    // These are the modes with two banks; 0 and 3 use bank A only. _onStepModeChanged() tests the
    // same set, so the two must change together.
    return mode == 1 || mode == 2 || mode == 4;
}

// Sets the widgets from the model without writing to it. It can run at any time, also with no
// data.
void BankEditor::refresh()
{
    // Must come before any use of _list(), which would dereference a null record here.
    if (!hasData()) {
        m_focusHold.setEnabled(this, false);
        return;
    }
    m_focusHold.setEnabled(this, true);
    const bool pedal = pedalMode();
    if (m_record && !pedal) {
        const int mode = clampShown(m_record->workMode.data, 4);
        m_mode->setShownValue(mode);
        m_modeDescription->setText(QString::fromLatin1(kWorkModeDescriptions[mode]));
    }
    m_toggle->setVisible(_showGroupToggle());
    m_toggle->setSelected(m_bank);
    const bool sysEx = _isSysExGroup();
    // The tap list disables "Add" when full. The other flavors disable it only for a SysEx bank,
    // and _addRow() ignores the click when the list is full.
    m_addHold.setEnabled(m_add, m_flavor == Flavor::KantoPlusTap ? !_isFull() : !sysEx);

    const auto &list = _list();
    bool any = false;
    for (int i = 0; i < FootCodeRecord::kCodes; ++i) {
        const KtMidiCodeStruct &code = list[std::size_t(i)];
        const bool shown = code.enabled.data == 1;
        if (!shown) {
            // A slot that was never used has no row, and none is built just to hide it.
            if (m_rows[std::size_t(i)])
                m_rows[std::size_t(i)]->box->hide();
            continue;
        }
        Row &row = ensureRow(i);
        row.box->show();
        any = true;
        row.channel->setShownValue(clampShown(code.channel.data, 15));
        row.type->setShownValue(clampShown(code.type.data, pedal ? 127 : 4));
        const bool sysExRow = !pedal && code.type.data == kSysExType;
        row.data1Box->setVisible(!sysExRow);
        // A program change (type 0) carries a single data byte, so DATA2 is hidden for it. In
        // pedal mode type 0 is controller 0 and the field stays.
        row.data2Box->setVisible(!sysExRow && (pedal || code.type.data != 0));
        row.data1->setShownValue(clampShown(code.data1.data, 127));
        row.data2->setShownValue(clampShown(code.data2.data, 127));
    }
    m_empty->setVisible(!any);

    m_sysExBlock->setVisible(sysEx);
    // Restarts the field only when it newly appears, or after a bank or record change cleared
    // m_fieldShown. Doing so on each refresh would wipe text not applied yet.
    if (sysEx && !m_fieldShown && m_record)
        m_sysExField->restart(&m_record->sysEx(m_bank));
    m_fieldShown = sysEx;
}

void BankEditor::_selectBank(int bank)
{
    const int next = std::clamp(bank, 0, 1);
    if (next != m_bank) {
        m_bank = next;
        m_fieldShown = false; // the field is keyed by the bank
    }
    refresh();
}

// Callers write the model first. The signal precedes the refresh, so the widgets also show what a
// directly connected slot changed.
void BankEditor::_changed()
{
    emit changed();
    refresh();
}

void BankEditor::_addRow()
{
    if (!hasData() || _isSysExGroup() || _isFull())
        return;
    auto &list = _list();
    const auto free = std::find_if(list.begin(), list.end(), [](const auto &c) { return c.enabled.data == 0; });
    if (free == list.end())
        return;
    // The slot may hold old values, so it is reset before it is marked as in use; the other order
    // could undo the flag.
    free->reset();
    free->enabled.data = 1;
    _changed();
}

// Closes the gap by copying each following used entry one slot up, then resets the last one moved.
// With slots 0, 1 and 2 in use, deleting 0 copies 1 to 0 and 2 to 1 and resets 2. The bound on i +
// 1 covers a full list.
void BankEditor::_deleteRow(int index)
{
    if (!hasData())
        return;
    auto &list = _list();
    int i = std::clamp(index, 0, FootCodeRecord::kCodes - 1);
    while (i + 1 < FootCodeRecord::kCodes && list[std::size_t(i + 1)].enabled.data == 1) {
        list[std::size_t(i)].copyFrom(list[std::size_t(i + 1)]);
        ++i;
    }
    list[std::size_t(i)].reset();
    _changed();
}

QCoro::Task<void> BankEditor::_clearList()
{
    QPointer<BankEditor> self(this);
    const QString body = m_flavor == Flavor::KantoPlusTap ? QStringLiteral("This removes every interface MIDI message.")
                                                          : QStringLiteral("This removes every MIDI message in this bank.");
    // The poll keeps running while the question is open and may show another record: clear only the list asked about.
    const QString key = m_key;
    const int bank = m_bank;
    const bool yes = co_await kit::confirmDialog(this, QStringLiteral("Clear all entries?"), body, QStringLiteral("Clear"));
    // The editor may have been destroyed during the wait, so self is tested before any member is
    // read.
    if (!yes || !self || !self->hasData() || m_key != key || m_bank != bank)
        co_return;
    for (auto &code : _list())
        code.reset();
    _changed();
}

// The setters go through this check, so an index out of range or missing data changes nothing and
// emits no signal.
KtMidiCodeStruct *BankEditor::codeAt(int index)
{
    if (!hasData() || index < 0 || index >= FootCodeRecord::kCodes)
        return nullptr;
    return &_list()[std::size_t(index)];
}

void BankEditor::_setChannel(int index, int value)
{
    KtMidiCodeStruct *code = codeAt(index);
    if (!code)
        return;
    code->channel.data = std::clamp(value, 0, 15);
    _changed();
}

void BankEditor::_setType(int index, int value)
{
    KtMidiCodeStruct *code = codeAt(index);
    if (!code)
        return;
    if (pedalMode()) {
        code->type.data = std::clamp(value, 0, 127);
    } else {
        code->type.data = std::clamp(value, 0, kSysExType);
        // The type is already stored at this point, which _collapseSysEx() needs to find the
        // entry.
        if (value == kSysExType)
            _collapseSysEx();
    }
    _changed();
}

// Makes a SysEx entry the only one in its bank. If slots 0 to 2 are in use and slot 2 becomes
// SysEx, slot 0 takes the SysEx type, keeping its channel and data, and all later slots are reset.
// The search ends at the first slot not in use.
void BankEditor::_collapseSysEx()
{
    auto &list = _list();
    for (auto &code : list) {
        if (code.enabled.data != 1)
            return;
        if (code.type.data == kSysExType) {
            list[0].enabled.data = 1;
            list[0].type.data = kSysExType;
            for (std::size_t j = 1; j < list.size(); ++j)
                list[j].reset();
            return;
        }
    }
}

void BankEditor::_setData1(int index, int value)
{
    KtMidiCodeStruct *code = codeAt(index);
    if (!code)
        return;
    code->data1.data = std::clamp(value, 0, 127);
    _changed();
}

void BankEditor::_setData2(int index, int value)
{
    KtMidiCodeStruct *code = codeAt(index);
    if (!code)
        return;
    code->data2.data = std::clamp(value, 0, 127);
    _changed();
}

void BankEditor::_onStepModeChanged(int value)
{
    if (!m_record)
        return;
    m_record->workMode.data = value;
    // Modes 0 and 3 hide the bank toggle, so the editor goes back to bank A; otherwise bank B
    // would stay shown with no way to leave it.
    if (value != 1 && value != 2 && value != 4)
        _selectBank(0);
    _changed();
}

// Stores the bytes for the shown bank only. A plain code list has no SysEx buffer, so without a
// record nothing happens.
void BankEditor::_setSysEx(const QString &text)
{
    if (!m_record)
        return;
    m_record->sysEx(m_bank).setBuffer(ktHexToBytes(text));
    _changed();
}

} // namespace foot_controllers
