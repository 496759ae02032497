/*
 * Lays out, paints and hit-tests a grid of step cells. setRows and setFirstStep call reshape when
 * the size needed changes; new looks or another highlighted row only cause a repaint. Painting and
 * mouse presses take their rectangles from the same cellRect and labelRect, so a tap lands on what
 * is drawn. With a fixed cell width the widget has a fixed size; otherwise cells and rows are
 * fitted to the space it is given.
 */
#include "lib/desktop/pages/tavex37/tavex37_seq_grid.h"

#include "lib/desktop/theme.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

using tavex37seq::CellLook;

Tavex37SeqGrid::Tavex37SeqGrid(int columns, int fixedCell, int rowHeight, QWidget *parent)
    : QWidget(parent), m_columns(columns), m_fixedCell(fixedCell), m_rowHeight(rowHeight)
{
    if (fitted())
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    else
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    reshape();
}

void Tavex37SeqGrid::setRows(int count, const QStringList &labels, bool labelsTappable, int selected)
{
    // Only the row count and the presence of a label column affect the size; new label texts alone
    // need just the repaint.
    const bool reshaped = count != m_rows || labels.isEmpty() != m_labels.isEmpty();
    m_rows = count;
    m_labels = labels;
    m_labelsTappable = labelsTappable;
    m_selected = selected;
    if (reshaped)
        reshape();
    update();
}

void Tavex37SeqGrid::setSelected(int row)
{
    if (row != m_selected) {
        m_selected = row;
        update();
    }
}

void Tavex37SeqGrid::setFirstStep(int first)
{
    // The header comes or goes only when the sign changes: from 0 to 16 the numbers differ but the
    // height does not.
    const bool reshaped = (first < 0) != (m_firstStep < 0);
    m_firstStep = first;
    if (reshaped)
        reshape();
    update();
}

void Tavex37SeqGrid::setRowHeightLimit(int tallest)
{
    // The limit does not enter the minimum size, so no reshape is needed.
    m_tallestRow = tallest;
    update();
}

void Tavex37SeqGrid::setCellsTappable(bool tappable)
{
    m_cellsTappable = tappable;
    setCursor(tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void Tavex37SeqGrid::setLooks(std::vector<CellLook> looks)
{
    m_looks = std::move(looks);
    update();
}

int Tavex37SeqGrid::cellWidth() const
{
    if (m_fixedCell > 0)
        return m_fixedCell;
    // With 16 columns, a width of 920 gives (920 - 56 - 64) / 16 = 50.
    return std::clamp((width() - kLabelWidth - kReserve) / m_columns, kMinCell, kMaxCell);
}

int Tavex37SeqGrid::rowHeight() const
{
    if (!fitted() || m_rows <= 0)
        return m_rowHeight;
    // With 16 rows, a header of 19 and a height of 435, each row gets (435 - 19) / 16 - 2 = 24.
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow.
    return std::clamp((height() - headerHeight()) / m_rows - kGap, m_rowHeight, std::max(m_rowHeight, m_tallestRow));
}

int Tavex37SeqGrid::columnLeft(int column) const
{
    const int w = cellWidth();
    // The test for fewer than two columns also keeps the division by m_columns - 1 away from zero.
    if (!fitted() || m_columns < 2)
        return labelWidth() + column * w;
    // The cells keep their width; what the row leaves beside them goes between them, so the last one ends at
    // the right edge.
    const int spread = std::max(w * (m_columns - 1), width() - labelWidth() - w);
    // At width 920 with labels and 16 cells of 50, spread is 814: column 0 starts at 56 and column
    // 15 at 870, so it ends at 920. Multiplying before dividing keeps rounding errors from adding
    // up across the row.
    return labelWidth() + column * spread / (m_columns - 1);
}

CellLook Tavex37SeqGrid::look(int row, int column) const
{
    // A negative row or column can wrap to a huge index here, which the signed tests below reject.
    // The size test covers looks not yet set or too few for the rows.
    const std::size_t i = std::size_t(row) * std::size_t(m_columns) + std::size_t(column);
    return row >= 0 && column >= 0 && column < m_columns && i < m_looks.size() ? m_looks[i] : CellLook::Off;
}

QRect Tavex37SeqGrid::cellRect(int row, int column) const
{
    const int h = rowHeight();
    // Sideways the gap is split between both edges of the cell; downwards all of it lies below the
    // cell.
    return QRect(columnLeft(column) + kGap / 2, headerHeight() + row * (h + kGap), cellWidth() - kGap, h);
}

QRect Tavex37SeqGrid::labelRect(int row) const
{
    const int h = rowHeight();
    return QRect(0, headerHeight() + row * (h + kGap), labelWidth() - kGap * 2, h);
}

int Tavex37SeqGrid::minimumWidth() const
{
    // Uses the smallest cell and not cellWidth(), which follows the current width and would tie
    // the minimum to it.
    const int cell = m_fixedCell > 0 ? m_fixedCell : kMinCell;
    return labelWidth() + m_columns * cell + (m_fixedCell > 0 ? 0 : kReserve);
}

QSize Tavex37SeqGrid::sizeHint() const
{
    return minimumSizeHint();
}

QSize Tavex37SeqGrid::minimumSizeHint() const
{
    // 16 rows of 17 under a header need 19 + 16 * 19 = 323 pixels.
    return QSize(minimumWidth(), headerHeight() + m_rows * (m_rowHeight + kGap));
}

void Tavex37SeqGrid::reshape()
{
    // A fitted grid gets only a lower bound for its height and may grow, while a fixed one is
    // pinned both ways.
    if (fitted()) {
        setMinimumHeight(minimumSizeHint().height());
    } else {
        setFixedHeight(minimumSizeHint().height());
        setFixedWidth(minimumWidth());
    }
    updateGeometry();
}

void Tavex37SeqGrid::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor dark = theme::surfaceHigh();
    const QColor light = dark.lighter(135);
    const QColor tied = theme::accent().darker(190);

    if (m_firstStep >= 0) {
        painter.setPen(theme::textDim());
        for (int c = 0; c < m_columns; ++c) {
            // Takes the column's place from row 0 and moves it up into the header, so the numbers
            // stay above their cells however these are spread.
            QRect r = cellRect(0, c);
            r.moveTop(0);
            r.setHeight(m_rowHeight);
            painter.drawText(r, Qt::AlignCenter, QString::number(m_firstStep + c + 1));
        }
    }
    for (int row = 0; row < m_rows; ++row) {
        if (!m_labels.isEmpty()) {
            QFont font = painter.font();
            // Set for every row because the painter keeps its font: otherwise the rows below the
            // selected one would stay bold.
            font.setBold(isSelected(row));
            painter.setFont(font);
            painter.setPen(isSelected(row) ? theme::accent() : theme::text());
            painter.drawText(labelRect(row), Qt::AlignLeft | Qt::AlignVCenter, label(row));
        }
        for (int c = 0; c < m_columns; ++c) {
            QColor fill;
            switch (look(row, c)) {
            case CellLook::On:
                fill = theme::accent();
                break;
            case CellLook::Tied:
                fill = tied;
                break;
            case CellLook::Off:
                // The second and fourth group of four steps lighter than the first and third.
                fill = (c / 4) % 2 == 1 ? light : dark;
                break;
            }
            painter.setPen(Qt::NoPen);
            painter.setBrush(fill);
            painter.drawRoundedRect(cellRect(row, c), 3, 3);
        }
    }
}

void Tavex37SeqGrid::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    for (int row = 0; row < m_rows; ++row) {
        if (m_labelsTappable && labelRect(row).contains(at)) {
            emit rowTapped(row);
            // Leaves right after the signal, since a connected slot may change the rows being
            // looped over.
            return;
        }
        for (int c = 0; m_cellsTappable && c < m_columns; ++c) {
            if (cellRect(row, c).contains(at)) {
                emit cellTapped(row, c);
                return;
            }
        }
    }
    // Reached by presses in the gaps between cells and on parts whose taps are not reported.
    QWidget::mousePressEvent(event);
}
