#pragma once

#include <QWidget>

#include <array>
#include <cstdint>

class QGridLayout;
class QLabel;
struct OskelEqSet;

namespace kit {
class NumberField;
class ToggleSwitch;
} // namespace kit

// The band grid: one row per band (chip, on switch, Hz, dB and Q fields), in one column, or two side by side
// from `kTwoColumnWidth` on. The rows are built once and only moved between the columns, so a field being
// typed in keeps its text and focus. Commits report the clamped value in the cell's unit.
class OskelEqGrid : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kTwoColumnWidth = 644;
    static constexpr int kColumnGap = 20;

    explicit OskelEqGrid(QWidget *parent = nullptr);

    // Shows the set's values; a field with the focus keeps what is typed in it.
    void showValues(const OskelEqSet &eq);
    // Arranges the rows for a container of that width.
    void fitWidth(int width);
    bool twoColumns() const { return m_twoColumns; }

signals:
    void bandToggled(int band, bool on);
    void hzCommitted(int band, std::int64_t hz);
    void dbCommitted(int band, std::int64_t tenths);
    void qCommitted(int band, std::int64_t tenths);

private:
    struct Row {
        QWidget *widget = nullptr;
        QLabel *chip = nullptr;
        kit::ToggleSwitch *on = nullptr;
        kit::NumberField *hz = nullptr;
        kit::NumberField *db = nullptr; // none for LC and LP
        kit::NumberField *q = nullptr;  // peaks only
    };

    QWidget *header();
    Row buildRow(int band);
    void arrange(bool twoColumns);

    QGridLayout *m_layout;
    std::array<QWidget *, 2> m_headers{};
    std::array<Row, 9> m_rows{};
    bool m_twoColumns = false;
};
