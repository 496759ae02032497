#pragma once

#include <QWidget>

class Tavex37SeqHost;
class Tavex37SeqChips;
class Tavex37SeqGrid;
struct Tavex37Usr;

// The key pattern: the chips of the five note ranges above the shown range's slots on the shown step page,
// highest note on top.
class Tavex37SeqKeyView : public QWidget
{
    Q_OBJECT

public:
    explicit Tavex37SeqKeyView(Tavex37SeqHost *sequencer);
    void refresh(const Tavex37Usr &preset);

private:
    Tavex37SeqHost *m_seq;
    Tavex37SeqChips *m_ranges;
    Tavex37SeqGrid *m_grid;
};
