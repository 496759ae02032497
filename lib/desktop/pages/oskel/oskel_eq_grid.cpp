/*
 * Builds one row of widgets per band in the constructor and afterwards only fills the rows with
 * values or moves them between layout cells. Values come in through showValues, while edits go out
 * as signals that carry the band index, and nothing here changes the equaliser set itself.
 * fitWidth picks one or two columns and leaves the moving to arrange. The header and the rows are
 * separate layouts, so their captions line up only because both use the same cell widths and gap.
 */
#include "lib/desktop/pages/oskel/oskel_eq_grid.h"

#include "lib/core/devices/oskel/oskel_entry.h"
#include "lib/desktop/pages/kit/bare_layout.h"
#include "lib/desktop/pages/kit/kit_switches.h"
#include "lib/desktop/pages/kit/kit_style.h"
#include "lib/desktop/pages/oskel/oskel_eq_bands.h"
#include "lib/desktop/pages/oskel/oskel_eq_num_field.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVariant>

namespace {

using namespace oskeleq;

// The five cells and four gaps of a row add up to 302 pixels, so two rows side by side with
// kColumnGap between them need 624, which fits within kTwoColumnWidth. Recheck that sum when
// changing a width.
constexpr int kChipWidth = 38;
constexpr int kOnWidth = 48;
constexpr int kHzWidth = 72;
constexpr int kValueWidth = 60;
constexpr int kCellGap = 6;
constexpr int kRowHeight = 34;
// Bands LC..P3 in the first column, P4..LP in the second.
constexpr int kFirstColumnBands = 5;

QHBoxLayout *rowLayout(QWidget *row)
{
    return kit::bare<QHBoxLayout>(row, kCellGap);
}

QLabel *fixedLabel(const QString &text, int width, Qt::Alignment alignment, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFixedWidth(width);
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

QString chipStyle(QColor color)
{
    return QStringLiteral("background: %1; color: black; font-weight: bold; border-radius: 6px;").arg(theme::css(color));
}

} // namespace

OskelEqGrid::OskelEqGrid(QWidget *parent) : QWidget(parent), m_layout(new QGridLayout(this))
{
    setObjectName(QStringLiteral("eqGrid"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    // The space between the two band columns comes from layout column 1, whose width arrange sets.
    m_layout->setHorizontalSpacing(0);
    m_layout->setVerticalSpacing(4);
    m_headers = {header(), header()};
    for (int band = 0; band < OskelEqSet::kBands; ++band)
        m_rows[std::size_t(band)] = buildRow(band);
    // Called directly because fitWidth acts only on a change, and m_twoColumns already starts as
    // false. The headers and rows must exist by now, since arrange places them.
    arrange(false);
}

QWidget *OskelEqGrid::header()
{
    auto *row = new QWidget(this);
    row->setObjectName(QStringLiteral("eqGridHeader"));
    auto *layout = rowLayout(row);
    const Qt::Alignment right = Qt::AlignRight;
    layout->addWidget(fixedLabel(QStringLiteral("BAND"), kChipWidth, Qt::AlignLeft, row));
    layout->addWidget(fixedLabel(QStringLiteral("ON"), kOnWidth, Qt::AlignLeft, row));
    layout->addWidget(fixedLabel(QStringLiteral("Hz"), kHzWidth, right, row));
    layout->addWidget(fixedLabel(QStringLiteral("dB"), kValueWidth, right, row));
    layout->addWidget(fixedLabel(QStringLiteral("Q"), kValueWidth, right, row));
    for (QLabel *label : row->findChildren<QLabel *>())
        label->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(theme::css(kit::dimColor())));
    return row;
}

// Creates the widgets of one band and ties their signals to its index. The db and q pointers stay
// null where the band has no such value, and showValues relies on that.
OskelEqGrid::Row OskelEqGrid::buildRow(int band)
{
    Row r;
    const QString name = bandName(band);
    r.widget = new QWidget(this);
    r.widget->setObjectName(name + QStringLiteral(" row"));
    r.widget->setFixedHeight(kRowHeight);
    auto *layout = rowLayout(r.widget);

    r.chip = fixedLabel(name, kChipWidth, Qt::AlignHCenter, r.widget);
    r.chip->setObjectName(name);
    r.chip->setFixedHeight(24);
    layout->addWidget(r.chip);

    auto *onCell = new QWidget(r.widget);
    onCell->setFixedWidth(kOnWidth);
    auto *onLayout = kit::bare<QHBoxLayout>(onCell);
    r.on = new kit::ToggleSwitch(onCell);
    r.on->setObjectName(name + QStringLiteral(" on"));
    r.on->setAccessibleName(name);
    onLayout->addWidget(r.on);
    onLayout->addStretch();
    layout->addWidget(onCell);
    // clicked comes only from the user; setChecked in showValues does not emit it, so showing
    // values never reports a band as toggled.
    connect(r.on, &QAbstractButton::clicked, this, [this, band](bool on) { emit bandToggled(band, on); });

    const auto field = [&](const QString &unit, int width, int decimals) {
        kit::NumberField *f = oskelNumField(name + QLatin1Char(' ') + unit, decimals, r.widget);
        f->setFixedWidth(width);
        layout->addWidget(f);
        return f;
    };
    // Stands in for a missing field at the same width, so the cells of this row stay under their
    // captions.
    const auto dash = [&] {
        layout->addWidget(fixedLabel(QStringLiteral("—"), kValueWidth, Qt::AlignRight, r.widget));
    };
    r.hz = field(QStringLiteral("Hz"), kHzWidth, 0);
    connect(r.hz, &kit::NumberField::committed, this, [this, band](std::int64_t v) { emit hzCommitted(band, v); });
    if (hasGain(band)) {
        r.db = field(QStringLiteral("dB"), kValueWidth, 1);
        connect(r.db, &kit::NumberField::committed, this, [this, band](std::int64_t v) { emit dbCommitted(band, v); });
    } else {
        dash();
    }
    if (isPeak(band)) {
        r.q = field(QStringLiteral("Q"), kValueWidth, 1);
        connect(r.q, &kit::NumberField::committed, this, [this, band](std::int64_t v) { emit qCommitted(band, v); });
    } else {
        dash();
    }
    return r;
}

void OskelEqGrid::showValues(const OskelEqSet &eq)
{
    for (int band = 0; band < OskelEqSet::kBands; ++band) {
        const Row &r = m_rows[std::size_t(band)];
        const bool on = isOn(eq, band);
        // A drag rebuilds at every move: restyle a chip only when its band was switched.
        if (r.chip->property("on") != QVariant(on)) {
            // The property is unset before the first call and then equals neither true nor false,
            // so that call styles every chip.
            r.chip->setProperty("on", on);
            r.chip->setStyleSheet(chipStyle(bandColor(band, on)));
        }
        r.on->setChecked(on);
        r.hz->show(hzCell(eq, band).data, oskel::kHzRange.lo, oskel::kHzRange.hi);
        // The field exists only where hasGain held, so this test also guards the dereference of
        // dbCell's result. The Q field below works the same way with isPeak.
        if (r.db)
            r.db->show(dbCell(eq, band)->data, oskel::kGainRange.lo, oskel::kGainRange.hi);
        if (r.q)
            r.q->show(qCell(eq, band)->data, oskel::kQRange.lo, oskel::kQRange.hi);
    }
}

void OskelEqGrid::fitWidth(int width)
{
    // The limit is inclusive: 644 gives two columns, 643 gives one. Resizing without crossing it
    // leaves the layout untouched.
    const bool two = width >= kTwoColumnWidth;
    if (two != m_twoColumns)
        arrange(two);
}

void OskelEqGrid::arrange(bool twoColumns)
{
    m_twoColumns = twoColumns;
    const auto place = [this](QWidget *w, int row, int column) {
        // Takes the widget out of its old cell first, so it is never in the layout twice.
        // removeWidget neither deletes nor reparents it.
        m_layout->removeWidget(w);
        m_layout->addWidget(w, row, column, Qt::AlignLeft | Qt::AlignTop);
    };
    place(m_headers[0], 0, 0);
    // In one column the second header is only hidden; it may keep its old cell, as a hidden widget
    // takes no room.
    m_headers[1]->setVisible(twoColumns);
    if (twoColumns)
        place(m_headers[1], 0, 2);
    for (int band = 0; band < OskelEqSet::kBands; ++band) {
        // Row 0 belongs to the headers. Band 5 goes to row 1 of layout column 2 when there are two
        // columns, and to row 6 of column 0 otherwise.
        const bool second = twoColumns && band >= kFirstColumnBands;
        place(m_rows[std::size_t(band)].widget, second ? band - kFirstColumnBands + 1 : band + 1, second ? 2 : 0);
    }
    m_layout->setColumnMinimumWidth(1, twoColumns ? kColumnGap : 0);
    // Column 3 holds nothing and takes up the spare width, which keeps the bands at the left.
    m_layout->setColumnStretch(3, 1);
}
