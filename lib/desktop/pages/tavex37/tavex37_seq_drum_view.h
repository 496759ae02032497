#pragma once

#include <QWidget>

class QLabel;
class Tavex37SeqHost;
class Tavex37SeqGrid;
struct Tavex37Usr;

namespace kit {
class Dropdown;
}

// The drum pattern: the selected track's note and channel above the 16 tracks' hits on the shown step page.
class Tavex37SeqDrumView : public QWidget
{
    Q_OBJECT

public:
    explicit Tavex37SeqDrumView(Tavex37SeqHost *sequencer);
    void refresh(const Tavex37Usr &preset);

private:
    Tavex37SeqHost *m_seq;
    kit::Dropdown *m_note;
    QLabel *m_noteName;
    kit::Dropdown *m_channel;
    Tavex37SeqGrid *m_grid;
};
