#pragma once

#include "lib/desktop/pages/kit/editor_page.h"
#include "tests/support/page_rig.h"

#include <QElapsedTimer>

#include <algorithm>
#include <functional>

// Opening a page to its first painted frame, over several runs: the link's time (connect, identity, the load's
// reads) and the application's (decode, build, paint), in ms.
struct OpenTiming {
    double link = 0;  // mean
    double app = 0;   // mean
    double worst = 0; // of the application's
    QString fault;    // the first run that went wrong, if any
};

// `open` opens the page on a fresh rig (not waiting for its load) and answers it; `close` closes it.
// `painted`, when given, checks each painted page (that it shows what was to be measured) and answers what is
// wrong, or nothing.
inline OpenTiming timeOpenToFirstFrame(int runs, const std::function<kit::EditorPage *()> &open,
                                       const std::function<void()> &close,
                                       const std::function<QString(kit::EditorPage *)> &painted = {})
{
    OpenTiming t;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer clock;
        qint64 readsAt = -1;
        clock.start();
        kit::EditorPage *page = open();
        QObject::connect(page, &kit::EditorPage::readsFinished, page, [&] { readsAt = clock.nsecsElapsed(); });
        PageRig::waitUntil([&] { return !page->isLoading(); }, 20000);
        page->window()->repaint();
        const qint64 paintedAt = clock.nsecsElapsed();
        if (t.fault.isEmpty() && readsAt < 0)
            t.fault = QStringLiteral("the reads never finished");
        if (t.fault.isEmpty() && painted)
            t.fault = painted(page);
        const double app = double(paintedAt - readsAt) / 1e6;
        t.link += double(readsAt) / 1e6 / runs;
        t.app += app / runs;
        t.worst = std::max(t.worst, app);
        close();
    }
    return t;
}
