/*
 * Builds the rows of the editors and carries each edit from its widget to the device. A row gets
 * one closure that reads a cell for display and one that stores a new value; hints, the SysEx
 * field and the swatch instead add their own refresher to the target list, so setTarget must
 * supply a list before they are built. Edits end in setGlob, setUsr, batch, writeSys or
 * pickPadColor, which change the model, call rebuild and only then write. The closures keep
 * `this`, cells or selections by reference, so those must outlive the widgets.
 */
#include "lib/desktop/pages/tavex37/tavex37_editor_rows.h"

#include "lib/desktop/pages/families/preset_blocks/keyboard_options.h"
#include "lib/desktop/pages/kit/bare_layout.h"
#include "lib/desktop/pages/kit/color_picker.h"
#include "lib/desktop/pages/kit/editor_page.h"
#include "lib/desktop/pages/kit/kit_choosers.h"
#include "lib/desktop/pages/kit/sysex_field.h"
#include "lib/desktop/pages/tavex37/tavex37_editors_host.h"
#include "lib/desktop/pages/tavex37/tavex37_selection.h"
#include "lib/desktop/platform_services.h"
#include "lib/desktop/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

constexpr int kRowHeight = 30;
constexpr int kColumnGap = 12;
// Between the rows of an editor: the lower band holds four rows and a line of hint without scrolling, or five
// rows at the closer gap of side-by-side columns.
constexpr int kRowGap = 6;
constexpr int kColumnRowGap = 4;
constexpr int kDataBox = 115;
// A label leaves the control this much of its row, and takes at most this share of it.
constexpr int kControlRoom = 54;
constexpr double kLabelShare = 0.58;

// It sets the object name too, so a caller that wants another name must set it after this call.
QLabel *smallDim(QLabel *label)
{
    label->setObjectName(QStringLiteral("numberHint"));
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    label->setFont(font);
    return label;
}

// A number field that honours its enabled flag only where the editor disables it (the "MCP" type's note).
kit::FormRows::Enabled dimmedUnless(bool enabled)
{
    // The flag is fixed when the row is built; an editor whose condition changes has to build the
    // row again.
    if (enabled)
        return {};
    return [] { return false; };
}

} // namespace

Tavex37EditorRows::Tavex37EditorRows(Tavex37EditorsHost *page) : m_page(page), m_rows(nullptr, 0, kRowHeight)
{
    m_rows.setElidedLabels(kControlRoom, 6, kLabelShare);
    m_rows.setHintOnlyWhenGiven(true);
}

// ---- layout

QWidget *Tavex37EditorRows::column(std::initializer_list<QWidget *> rows)
{
    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 6, 0);
    layout->setSpacing(kRowGap);
    for (QWidget *row : rows) {
        // A null entry leaves no gap here, unlike in row(), so a caller can leave out a row with a
        // plain conditional.
        if (row)
            layout->addWidget(row);
    }
    layout->addStretch(1);
    return body;
}

QWidget *Tavex37EditorRows::row(std::initializer_list<QWidget *> controls)
{
    auto *holder = new QWidget;
    auto *layout = kit::bare<QHBoxLayout>(holder, kColumnGap);
    for (QWidget *control : controls)
        layout->addWidget(control ? control : new QWidget, 1);
    return holder;
}

// Entries must not be null here, as they are added without a test.
QWidget *Tavex37EditorRows::aligned(std::initializer_list<QWidget *> rows)
{
    auto *stack = new QWidget;
    auto *layout = kit::bare<QVBoxLayout>(stack, kColumnRowGap);
    for (QWidget *row : rows)
        layout->addWidget(row);
    layout->addStretch(1);
    // The search runs after the rows were added, because adding them makes them children of the
    // stack. It goes through nested widgets as well and goes by the object name, so a label
    // without that name stays unaligned.
    const QList<QLabel *> labels = stack->findChildren<QLabel *>(QStringLiteral("rowLabel"));
    int widest = 0;
    for (const QLabel *label : labels)
        widest = std::max(widest, label->sizeHint().width());
    // With labels 40, 62 and 55 wide, all three get a minimum of 62. They are measured once, so a
    // label text changed later is not taken into account.
    for (QLabel *label : labels)
        label->setMinimumWidth(widest);
    // The lists give way to the column's width: their entries are short.
    for (auto *list : stack->findChildren<kit::Dropdown *>())
        list->setMinimumContentsLength(1);
    return stack;
}

QWidget *Tavex37EditorRows::columns(std::initializer_list<QWidget *> columns)
{
    auto *holder = new QWidget;
    auto *layout = kit::bare<QHBoxLayout>(holder, kColumnGap);
    bool first = true;
    for (QWidget *column : columns) {
        // The line goes before every column but the first, so three columns get two dividers.
        // Dividers have no stretch and keep their one pixel while the columns share the rest.
        if (!first)
            layout->addWidget(divider(Qt::Vertical));
        layout->addWidget(column, 1);
        first = false;
    }
    return holder;
}

QWidget *Tavex37EditorRows::heading(const QString &text)
{
    QLabel *label = kit::EditorPage::_sectionLabel(text);
    label->setContentsMargins(0, 0, 0, 0);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setFixedHeight(kRowHeight);
    return label;
}

QWidget *Tavex37EditorRows::withName(QWidget *row, const QString &name, std::function<QString()> text) const
{
    auto *holder = new QWidget;
    // The fixed height keeps the row from changing size when the hint beside it hides or returns.
    holder->setFixedHeight(kRowHeight);
    auto *layout = kit::bare<QHBoxLayout>(holder, kRowGap);
    layout->addWidget(row, 1);
    QWidget *hint = nameHint(name, std::move(text));
    // As wide as the widest note name, so that the fields of a column keep one width.
    hint->setMinimumWidth(hint->fontMetrics().horizontalAdvance(QStringLiteral("C# (-1)")) + 2);
    layout->addWidget(hint);
    return holder;
}

QWidget *Tavex37EditorRows::dataWithHint(QWidget *field, std::function<QString()> hint) const
{
    auto *holder = new QWidget;
    auto *layout = kit::bare<QHBoxLayout>(holder, kColumnGap);
    field->setFixedWidth(kDataBox);
    layout->addWidget(field);
    auto *name = new kit::ElidedLabel;
    // The name given by smallDim is replaced at once, so this hint can be found apart from the
    // number hints.
    smallDim(name)->setObjectName(QStringLiteral("dataHint"));
    layout->addWidget(name, 1);
    // The refresher holds a bare pointer to the label, so the target list must not be run after
    // the label is deleted. The same goes for the other refreshers in this class.
    m_rows.target()->push_back([name, hint = std::move(hint)] { name->setFullText(hint()); });
    return holder;
}

QWidget *Tavex37EditorRows::nameHint(const QString &name, std::function<QString()> text) const
{
    auto *label = smallDim(new QLabel);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The text is asked for anew at each refresh, and an empty one hides the label altogether, so
    // it takes no space in its layout.
    m_rows.target()->push_back([label, text = std::move(text)] {
        const QString shown = text();
        label->setText(shown);
        label->setVisible(!shown.isEmpty());
    });
    return label;
}

QWidget *Tavex37EditorRows::multiHint(const Tavex37Selection &selection) const
{
    auto *label = smallDim(new QLabel);
    label->setObjectName(QStringLiteral("multiHint"));
    label->setWordWrap(true);
    // The selection is held by reference and counted at each refresh, so the line follows it
    // without a rebuild of the editor. None or one selected hides it; three show "3 selected".
    m_rows.target()->push_back([label, &selection] {
        const std::size_t count = selection.members().size();
        label->setText(count > 1 ? QStringLiteral("%1 selected \u2014 edits apply to all").arg(count) : QString());
        label->setVisible(count > 1);
    });
    return label;
}

QWidget *Tavex37EditorRows::divider(Qt::Orientation orientation)
{
    auto *line = new QFrame;
    line->setObjectName(QStringLiteral("divider"));
    if (orientation == Qt::Horizontal)
        line->setFixedHeight(1);
    else
        line->setFixedWidth(1);
    return line;
}

// ---- global cells

void Tavex37EditorRows::setGlob(AddrUnsigned8Data &cell, std::int64_t value) const
{
    // The value goes into the cell first so that rebuild already shows it, and the write comes
    // last, from that same cell. There is no range check here; the limits are those of the row
    // that calls it.
    cell.data = value;
    m_page->rebuild();
    m_page->_wGlob8(cell);
}

void Tavex37EditorRows::setGlob(AddrUnsigned16Data &cell, std::int64_t value) const
{
    // Same order as for one byte. The tempo needs this overload, since its upper limit of 300 is
    // beyond the 255 a byte can hold.
    cell.data = value;
    m_page->rebuild();
    m_page->_wGlob16(cell);
}

QWidget *Tavex37EditorRows::globDropdown(const QString &label, AddrUnsigned8Data &cell, const QStringList &items,
                                         std::function<void()> onAfter) const
{
    // The index of the last entry is the upper bound for display, so four items give 0..3. Only
    // the shown value goes through clampShown; the cell keeps what it holds until the user picks
    // an entry.
    const int last = int(items.size()) - 1;
    QWidget *row = m_rows.dropdown(label, kit::listOptions(items), [&cell, last] { return kit::clampShown(cell.data, 0, last); },
                                   [this, &cell, onAfter = std::move(onAfter)](int v) {
                                       setGlob(cell, v);
                                       // The follow-up runs after the cell was stored, the page
                                       // rebuilt and the write issued, so it sees the new value.
                                       if (onAfter)
                                           onAfter();
                                   });
    // Three to a row in the "Glob" panel: a list of short items leaves its label the room.
    row->findChild<kit::Dropdown *>()->setMinimumContentsLength(1);
    return row;
}

QWidget *Tavex37EditorRows::globRange(const QString &label, AddrUnsigned8Data &cell, int min, int max) const
{
    return m_rows.number(label, min, max, [&cell] { return cell.data; },
                         [this, &cell](std::int64_t v) { setGlob(cell, v); });
}

QWidget *Tavex37EditorRows::globTempo(AddrUnsigned16Data &cell) const
{
    return m_rows.number(QStringLiteral("Tempo"), 30, 300, [&cell] { return cell.data; },
                         [this, &cell](std::int64_t v) { setGlob(cell, v); });
}

QWidget *Tavex37EditorRows::globSwitch(const QString &label, AddrUnsigned8Data &cell) const
{
    // Any value other than zero shows as on, but a change by the user stores just 0 or 1.
    return m_rows.toggle(label, [&cell] { return cell.data != 0; }, [this, &cell](bool on) { setGlob(cell, on ? 1 : 0); });
}

QWidget *Tavex37EditorRows::globChannel(AddrUnsigned8Data &cell) const
{
    return m_rows.dropdown(QStringLiteral("Channel"), preset_blocks::keyboard::channelOptions(),
                           [&cell] { return kit::clampShown(cell.data, 0, 15); },
                           [this, &cell](int v) { setGlob(cell, v); });
}

// ---- cells of the shown preset

QString Tavex37EditorRows::presetKey() const
{
    // Preset 3 with a read count of 2 gives "3#2", so the key changes when another preset is shown
    // or the same one is read again. The separator keeps 1 and 12 ("1#12") apart from 11 and 2
    // ("11#2").
    const int p = m_page->glob().presetIndex();
    return QStringLiteral("%1#%2").arg(p).arg(m_page->presetReads(p));
}

void Tavex37EditorRows::setUsr(const UsrCell &cell, std::int64_t value) const
{
    Tavex37Usr &preset = m_page->_preset();
    // Leaving before the cell is touched keeps the model and the device from drifting apart: an
    // unread record has no addresses to write to.
    if (!preset.loaded)
        return;
    // The cell is looked up in the preset shown at the moment of the edit, so one row serves
    // whichever preset is current. Both references are used again after rebuild, which therefore
    // must not replace the preset records.
    AddrBaseData &target = cell(preset);
    target.data = value;
    m_page->rebuild();
    m_page->_wUsr8(preset, target);
}

QWidget *Tavex37EditorRows::usrValue(const QString &label, UsrCell cell, bool enabled) const
{
    return m_rows.number(
        label, 0, 127, [this, cell] { return cell(m_page->_preset()).data; },
        [this, cell](std::int64_t v) { setUsr(cell, v); }, [this] { return presetKey(); }, {}, dimmedUnless(enabled));
}

QWidget *Tavex37EditorRows::usrSigned(const QString &label, UsrCell cell, int min, int max) const
{
    // A byte read as it is (0..255) shows as the signed number it stands for.
    return m_rows.number(
        label, min, max,
        [this, cell] {
            // 200 shows as -56 and 127 stays 127. An edit stores the signed number as it is, and
            // since -5 is below 128 it passes through unchanged, so 251 read from the device and
            // -5 set here look the same.
            const std::int64_t data = cell(m_page->_preset()).data;
            return data < 128 ? data : data - 256;
        },
        [this, cell](std::int64_t v) { setUsr(cell, v); }, [this] { return presetKey(); });
}

QWidget *Tavex37EditorRows::usrChannel(UsrCell cell) const
{
    return m_rows.dropdown(QStringLiteral("Channel"), preset_blocks::keyboard::channelOptions(),
                           [this, cell] { return kit::clampShown(cell(m_page->_preset()).data, 0, 15); },
                           [this, cell](int v) { setUsr(cell, v); });
}

QWidget *Tavex37EditorRows::usrDropdown(const QString &label, UsrCell cell, const QStringList &items) const
{
    const int last = int(items.size()) - 1;
    return m_rows.dropdown(label, kit::listOptions(items),
                           [this, cell, last] { return kit::clampShown(cell(m_page->_preset()).data, 0, last); },
                           [this, cell](int v) { setUsr(cell, v); });
}

// ---- selections

std::int64_t Tavex37EditorRows::shown(const Tavex37Selection &selection, const ControlCell &cell) const
{
    // A primary outside the record's list has no cell and shows as 0, where batch skips such a
    // member.
    const AddrUnsigned8Data *primary = cell(m_page->_preset(), selection.primary());
    return primary ? primary->data : 0;
}

void Tavex37EditorRows::batch(const Tavex37Selection &selection, const ControlCell &cell, std::int64_t value) const
{
    Tavex37Usr &preset = m_page->_preset();
    if (!preset.loaded)
        return;
    // The cells are collected before anything changes, and members without one drop out: with
    // eight records, members 2, 5 and 9 leave two cells and so two writes. The pointers lead into
    // the preset and are used again after rebuild.
    std::vector<AddrUnsigned8Data *> cells;
    for (int i : selection.members()) {
        if (AddrUnsigned8Data *target = cell(preset, i))
            cells.push_back(target);
    }
    // All members take the value before the single rebuild, so the page is never redrawn with the
    // selection half edited.
    for (AddrUnsigned8Data *target : cells)
        target->data = value;
    m_page->rebuild();
    // One write per control, also where it already held the value.
    for (const AddrUnsigned8Data *target : cells)
        m_page->_wUsr8(preset, *target);
}

QWidget *Tavex37EditorRows::selVal(const QString &label, const Tavex37Selection &selection, ControlCell cell,
                                   bool enabled, int max) const
{
    // The selection is captured by reference and the cell function by copy, so the field follows a
    // changed selection, while the function may be a temporary of the caller.
    return m_rows.number(
        label, 0, max, [this, &selection, cell] { return shown(selection, cell); },
        [this, &selection, cell](std::int64_t v) { batch(selection, cell, v); }, {}, {}, dimmedUnless(enabled));
}

QWidget *Tavex37EditorRows::selChan(const Tavex37Selection &selection, ControlCell cell) const
{
    return m_rows.dropdown(QStringLiteral("Channel"), preset_blocks::keyboard::channelOptions(),
                           [this, &selection, cell] { return kit::clampShown(shown(selection, cell), 0, 15); },
                           [this, &selection, cell](int v) { batch(selection, cell, v); });
}

QWidget *Tavex37EditorRows::selDrop(const QString &label, const QStringList &items, const Tavex37Selection &selection,
                                    ControlCell cell) const
{
    // As with the other lists, the bound limits only what is shown; a primary value past the last
    // entry stays in the cell until an entry is picked, and then every member takes the new one.
    const int last = int(items.size()) - 1;
    return m_rows.dropdown(label, kit::listOptions(items),
                           [this, &selection, cell, last] { return kit::clampShown(shown(selection, cell), 0, last); },
                           [this, &selection, cell](int v) { batch(selection, cell, v); });
}

// ---- SysEx targets and pad colours

QWidget *Tavex37EditorRows::sysexField(std::function<Tavex37SysData &()> slot, std::function<QString()> key,
                                       std::function<void(const Bytes &)> apply) const
{
    kit::SysExField::Options options;
    // The note names the pad's size limit whichever slot the field is built for.
    options.note = kit::SysExField::limitNote(std::size_t(Tavex37Pad::kSysexSize));
    // Close under the rows above, its caption and help on one line: the editor shows whole at rest, the
    // selection line under it included.
    options.tight = true;
    auto *field = new kit::SysExField(options);
    // The field is also the context of the connection, so the handler goes away with it.
    QObject::connect(field, &kit::SysExField::submitted, field, std::move(apply));
    m_rows.target()->push_back([field, slot = std::move(slot), key = std::move(key)] {
        // The slot is asked for at each refresh, so the field can move to another control or
        // preset without being rebuilt. The key goes along with the bytes because it decides when
        // the text is made afresh.
        const Tavex37SysData &shown = slot();
        field->show(shown.bytes, shown.length.data, key());
    });
    return field;
}

void Tavex37EditorRows::writeSys(const std::vector<Tavex37SysData *> &targets, const Bytes &message) const
{
    Tavex37Usr &preset = m_page->_preset();
    if (!preset.loaded)
        return;
    // Each slot is paired with the bytes its own store call returned, so that every slot holds the
    // message before the page is redrawn and the writes follow afterwards.
    std::vector<std::pair<const Tavex37SysData *, Bytes>> runs;
    for (Tavex37SysData *slot : targets)
        runs.emplace_back(slot, slot->store(message));
    m_page->rebuild();
    // Each run is sent once and can be moved out. It starts at the address of the length cell, so
    // the count and the bytes travel together; the slots must belong to the shown preset, as its
    // record is the one passed along.
    for (auto &[slot, run] : runs)
        m_page->_writeUsr(preset, std::uint32_t(slot->length.addr), std::move(run));
}

QWidget *Tavex37EditorRows::colorSwatch(const Tavex37Selection &pads) const
{
    QPushButton *swatch = kit::colorSwatch(QStringLiteral("Pad color"), kRowHeight);
    // The returned task is not kept: a QCoro task starts at once and runs on by itself after the
    // handle is dropped.
    QObject::connect(swatch, &QPushButton::clicked, swatch, [this, &pads] { pickPadColor(pads); });
    m_rows.target()->push_back([this, swatch, &pads] {
        // The primary is limited to the list so that the array access stays in range; a primary of
        // -1 shows the colour of pad 0.
        const int pad = std::clamp(pads.primary(), 0, Tavex37Usr::kPads - 1);
        kit::showSwatchColor(swatch, kit::cellColor(m_page->_preset().pads[std::size_t(pad)].rgb));
    });
    return m_rows.row(QStringLiteral("Color"), swatch);
}

QCoro::Task<void> Tavex37EditorRows::pickPadColor(const Tavex37Selection &pads) const
{
    // Everything needed after the dialog is taken into locals first. Past the co_await neither
    // `this` nor `pads` is used, since the page may have closed or the selection changed by then,
    // and the QPointer is tested before the page is touched.
    Tavex37EditorsHost *page = m_page;
    QPointer<Tavex37EditorsHost> self(page);
    PlatformServices *services = PlatformServices::of(page);
    if (!services)
        co_return;
    const int primary = std::clamp(pads.primary(), 0, Tavex37Usr::kPads - 1);
    // The pads and the preset of the tap, whatever is shown once the dialog has closed.
    const std::vector<int> members = pads.members();
    // This reference ties the edit to the preset of the tap: if another preset is shown while the
    // dialog is open, the colour still goes to the first one.
    Tavex37Usr &preset = page->_preset();
    ColorDialogCaptions look;
    look.readOuts = false;
    look.portrait = true;
    const std::optional<QColor> picked = co_await services->colors().pick(
        page, QStringLiteral("PICK COLOR"), kit::cellColor(preset.pads[std::size_t(primary)].rgb), look);
    // The rows and the presets live as long as the page.
    if (!picked || !kit::EditorPage::stillOpen(self) || !preset.loaded)
        co_return;
    // The packed value is 0xAARRGGBB, and the alpha is dropped: 0xFF3366CC gives red 51, green 102
    // and blue 204.
    const QRgb argb = picked->rgba();
    const std::array<std::int64_t, 3> components{(argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF};
    std::vector<Tavex37Pad *> chosen;
    for (int i : members) {
        // Members out of range are skipped rather than clamped, as clamping would colour a pad
        // that was not selected.
        if (i >= 0 && i < Tavex37Usr::kPads)
            chosen.push_back(&preset.pads[std::size_t(i)]);
    }
    for (Tavex37Pad *pad : chosen) {
        for (std::size_t c = 0; c < components.size(); ++c)
            pad->rgb[c].data = components[c];
    }
    page->rebuild();
    // Every pad's red, then every green, then every blue.
    for (std::size_t c = 0; c < components.size(); ++c) {
        // Pads 0 and 1 give six writes: red of 0, red of 1, green of 0, green of 1, blue of 0,
        // blue of 1. The loops must stay nested this way round to keep that order.
        for (const Tavex37Pad *pad : chosen)
            page->_wUsr8(preset, pad->rgb[c]);
    }
}
