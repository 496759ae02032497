#pragma once

#include <QStringList>
#include <QWidget>

#include <vector>

class QPushButton;

// A row of selectable chips, each with a dot under it that is lit while what the chip shows holds data.
// Tapping a chip reports it; the owner decides what is selected.
class Tavex37SeqChips : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kChipHeight = 26;

    Tavex37SeqChips(const QStringList &labels, int chipWidth, QWidget *parent = nullptr);

    void setSelected(int index);
    void setDots(const std::vector<bool> &lit);
    int count() const { return int(m_chips.size()); }
    int selected() const { return m_selected; }
    bool dotLit(int index) const;
    QPushButton *chip(int index) const { return m_chips.at(std::size_t(index)); }

signals:
    void tapped(int index);

private:
    class Dot;
    std::vector<QPushButton *> m_chips;
    std::vector<Dot *> m_dots;
    int m_selected = -1;
};
