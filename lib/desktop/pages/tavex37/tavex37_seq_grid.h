#pragma once

#include "lib/desktop/pages/tavex37/tavex37_seq_cells.h"

#include <QStringList>
#include <QWidget>

#include <vector>

// A grid of step cells drawn in one piece: rows of cells, optionally led by a label column and topped by a
// header of step numbers. Unlit cells are shaded by groups of four steps. The step grids fit their cells to
// the width and spread them over it, and their rows to the height they are given.
class Tavex37SeqGrid : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kLabelWidth = 56;
    static constexpr int kReserve = 64; // the rest of the row beside the label column
    static constexpr int kMinCell = 16;
    static constexpr int kMaxCell = 80;
    static constexpr int kRowHeight = 17;
    static constexpr int kMaxRowHeight = 32;
    static constexpr int kGap = 2;

    // columns: steps per row; fixedCell: the cells' width (0: fitted to the width beside the labels).
    Tavex37SeqGrid(int columns, int fixedCell, int rowHeight = kRowHeight, QWidget *parent = nullptr);

    // Row labels (none: no label column), whether a label tap is reported, and the highlighted row (-1 none).
    void setRows(int count, const QStringList &labels = {}, bool labelsTappable = false, int selected = -1);
    void setSelected(int row);
    // The header's first step number minus one (-1: no header).
    void setFirstStep(int first);
    // The tallest a fitted grid's rows grow to fill its height (kMaxRowHeight unless set).
    void setRowHeightLimit(int tallest);
    // Whether cell taps are reported.
    void setCellsTappable(bool tappable);
    // Row by row, `columns` a row.
    void setLooks(std::vector<tavex37seq::CellLook> looks);

    int rows() const { return m_rows; }
    int columns() const { return m_columns; }
    int cellWidth() const;
    int rowHeight() const;
    tavex37seq::CellLook look(int row, int column) const;
    QString label(int row) const { return m_labels.value(row); }
    bool isSelected(int row) const { return row == m_selected; }
    QRect cellRect(int row, int column) const;
    QRect labelRect(int row) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void cellTapped(int row, int column);
    void rowTapped(int row);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    int labelWidth() const { return m_labels.isEmpty() ? 0 : kLabelWidth; }
    int headerHeight() const { return m_firstStep < 0 ? 0 : m_rowHeight + kGap; }
    int minimumWidth() const;
    bool fitted() const { return m_fixedCell <= 0; }
    int columnLeft(int column) const;
    void reshape();

    int m_columns;
    int m_fixedCell;
    int m_rowHeight;
    int m_tallestRow = kMaxRowHeight;
    int m_rows = 0;
    QStringList m_labels;
    bool m_labelsTappable = false;
    int m_selected = -1;
    int m_firstStep = -1;
    bool m_cellsTappable = false;
    std::vector<tavex37seq::CellLook> m_looks;
};
