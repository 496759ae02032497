#pragma once

#include <qcoro/qcorotask.h>

class Tavex37DesktopPage;

// A sequencer pattern exchanged with a Standard MIDI File: export writes the preset's block of the mode, import
// rebuilds that block from the file, writes and commits it.
class Tavex37PatternFiles
{
public:
    explicit Tavex37PatternFiles(Tavex37DesktopPage *page) : m_page(page) {}

    // mode: 0 Drum, 1 Key, 2 Live; preset 0..7.
    QCoro::Task<void> _exportMid(int mode, int preset);
    QCoro::Task<void> _importMid(int mode, int preset);

private:
    Tavex37DesktopPage *m_page;
};
