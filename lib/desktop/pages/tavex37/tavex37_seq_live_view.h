#pragma once

#include <QWidget>

class QLabel;
class Tavex37SeqHost;
class Tavex37SeqGrid;
struct Tavex37Usr;

// The live pattern, read-only: which of its 256 steps hold notes, how many, and the button that clears it.
class Tavex37SeqLiveView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kRows = 8;
    static constexpr int kColumns = 32;

    explicit Tavex37SeqLiveView(Tavex37SeqHost *sequencer);
    void refresh(const Tavex37Usr &preset);

private:
    Tavex37SeqHost *m_seq;
    Tavex37SeqGrid *m_grid;
    QLabel *m_count;
};
