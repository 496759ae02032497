#pragma once

#include "lib/core/devices/tavex37/tavex37_data.h"
#include "lib/desktop/pages/kit/form_rows.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <type_traits>
#include <vector>

class QWidget;
class Tavex37EditorsHost;
class Tavex37Selection;

// The rows the Tavex37 editors are made of, and the one way every edit goes: the new value into the model, the
// page redrawn, then the cell written. Global cells are written to region 4; a preset's cells only while that
// record was read (before, they carry no addresses), and otherwise nothing changes.
class Tavex37EditorRows
{
public:
    // A cell of the shown preset record, looked up afresh at each use.
    using UsrCell = std::function<AddrBaseData &(Tavex37Usr &)>;
    // The same cell of control i (a knob, pad or fader) of a preset record; none outside the record's list.
    using ControlCell = std::function<AddrUnsigned8Data *(Tavex37Usr &, int)>;

    explicit Tavex37EditorRows(Tavex37EditorsHost *page);

    // Where the controls built from now on register what shows their values.
    void setTarget(kit::Refreshers *target) { m_rows.setTarget(target); }
    const kit::FormRows &form() const { return m_rows; }

    // Control i's cell in one of the preset's lists of records.
    template <typename Record, std::size_t N>
    static ControlCell controlCell(std::array<Record, N> Tavex37Usr::*records,
                                   std::type_identity_t<std::function<AddrUnsigned8Data &(Record &)>> cellOf)
    {
        return [records, cellOf = std::move(cellOf)](Tavex37Usr &preset, int i) -> AddrUnsigned8Data * {
            if (i < 0 || std::size_t(i) >= N)
                return nullptr;
            return &cellOf((preset.*records)[std::size_t(i)]);
        };
    }

    // ---- layout
    // The rows of an editor, one under the other, from the top.
    static QWidget *column(std::initializer_list<QWidget *> rows);
    // The controls side by side in equal widths; a null control keeps its column empty.
    static QWidget *row(std::initializer_list<QWidget *> controls);
    // Rows one under the other whose labels take the widest one's width, so their fields start at one place.
    static QWidget *aligned(std::initializer_list<QWidget *> rows);
    // Columns side by side that share the width alike, a divider line between them.
    static QWidget *columns(std::initializer_list<QWidget *> columns);
    // A section heading as high as a row, so that the rows of side-by-side columns line up.
    static QWidget *heading(const QString &text);
    // A row with the name of its value at its right, small and dim; no name while the text is empty.
    QWidget *withName(QWidget *row, const QString &name, std::function<QString()> text) const;
    // A field in a box 115 wide, then the name of its value on one line.
    QWidget *dataWithHint(QWidget *field, std::function<QString()> hint) const;
    // A small dim name at the right; nothing while the text is empty.
    QWidget *nameHint(const QString &name, std::function<QString()> text) const;
    // The line under a multi-selection's editor.
    QWidget *multiHint(const Tavex37Selection &selection) const;
    static QWidget *divider(Qt::Orientation orientation = Qt::Horizontal);

    // ---- global cells (region 4)
    QWidget *globDropdown(const QString &label, AddrUnsigned8Data &cell, const QStringList &items,
                          std::function<void()> onAfter = {}) const;
    QWidget *globRange(const QString &label, AddrUnsigned8Data &cell, int min, int max) const;
    QWidget *globTempo(AddrUnsigned16Data &cell) const;
    QWidget *globSwitch(const QString &label, AddrUnsigned8Data &cell) const;
    QWidget *globChannel(AddrUnsigned8Data &cell) const;
    // Stores and writes a global cell of one byte or two.
    void setGlob(AddrUnsigned8Data &cell, std::int64_t value) const;
    void setGlob(AddrUnsigned16Data &cell, std::int64_t value) const;

    // ---- cells of the shown preset (region 5)
    // A number 0..127; a disabled one is dimmed and takes nothing.
    QWidget *usrValue(const QString &label, UsrCell cell, bool enabled = true) const;
    QWidget *usrSigned(const QString &label, UsrCell cell, int min, int max) const;
    QWidget *usrChannel(UsrCell cell) const;
    QWidget *usrDropdown(const QString &label, UsrCell cell, const QStringList &items) const;
    // Stores and writes a cell of the shown preset; nothing while that preset was never read.
    void setUsr(const UsrCell &cell, std::int64_t value) const;
    // A number field's text follows the shown preset and its reads.
    QString presetKey() const;

    // ---- the selected knobs, pads or faders: the primary control's value shown, every member edited
    QWidget *selVal(const QString &label, const Tavex37Selection &selection, ControlCell cell, bool enabled = true,
                    int max = 127) const;
    QWidget *selChan(const Tavex37Selection &selection, ControlCell cell) const;
    QWidget *selDrop(const QString &label, const QStringList &items, const Tavex37Selection &selection,
                     ControlCell cell) const;
    // The value into that cell of every member, one write each in the selection's order.
    void batch(const Tavex37Selection &selection, const ControlCell &cell, std::int64_t value) const;
    // The primary control's value.
    std::int64_t shown(const Tavex37Selection &selection, const ControlCell &cell) const;

    // ---- SysEx slots and pad colours
    // A SysEx field on the slot, its text made afresh for another key; applying it calls `apply`.
    QWidget *sysexField(std::function<Tavex37SysData &()> slot, std::function<QString()> key,
                        std::function<void(const Bytes &)> apply) const;
    // Stores the message in the slots (the shown preset's, in this order), then writes each as one run at its
    // length cell: the count and the bytes.
    void writeSys(const std::vector<Tavex37SysData *> &targets, const Bytes &message) const;
    // A swatch of the colour of the pads' primary; a tap opens the colour dialog.
    QWidget *colorSwatch(const Tavex37Selection &pads) const;
    // The colour dialog seeded with the primary pad's colour; on OK every selected pad of the preset shown
    // then takes it: all the red bytes are written, then the green, then the blue.
    QCoro::Task<void> pickPadColor(const Tavex37Selection &pads) const;

private:
    Tavex37EditorsHost *m_page;
    kit::FormRows m_rows;
};
