#pragma once

#include "lib/core/devices/tavex37/tavex37_seq_blocks.h"

#include <QString>

#include <qcoro/qcorotask.h>

class Tavex37ModelHost;

// A sequencer pattern exchanged with a Standard MIDI File: export writes the preset's block of the mode, import
// rebuilds that block from the file, writes and commits it.
class Tavex37PatternFiles
{
public:
    // User files larger than this are refused.
    static constexpr qint64 kFileLimit = 4 * 1024 * 1024;

    explicit Tavex37PatternFiles(Tavex37ModelHost *page) : m_page(page) {}

    // mode: 0 Drum, 1 Key, 2 Live; preset 0..7.
    QCoro::Task<void> _exportMid(int mode, int preset);
    QCoro::Task<void> _importMid(int mode, int preset);

    // How storing a rebuilt block ended.
    enum class Stored {
        Committed,
        CommitFailed,
        WriteFailed,       // the model was read again: it shows what the device holds
        WriteFailedUnread, // and reading it again failed as well: the preset counts as unread
    };
    // One write of the block in region 5, then the region's commit only when the write succeeded. A failed
    // write reads the preset again, so that the model never keeps a block the device does not hold; when that
    // read fails too, the preset is marked unread (nothing writes it, and it is read before it is shown again).
    static QCoro::Task<Stored> storeBlock(Tavex37ModelHost *page, int preset, Tavex37SeqBlock block);

private:
    Tavex37ModelHost *m_page;
};
