#pragma once

#include "lib/desktop/pages/kit/editor_page.h"
#include "lib/desktop/pages/kit/midi_monitor.h"
#include "tests/support/page_rig.h"
#include "tests/support/page_widgets.h"

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

// The page's monitor lists what the device sends and nothing of the page's own traffic: empty it says it
// waits, full it keeps the last 200 lines scrolled to the newest, and Clear empties it. `picture` names a
// rendering of the filled monitor.
inline void checkMonitorFeed(PageRig &rig, kit::EditorPage *page, kit::MidiMonitor *monitor,
                             const QString &picture = QString())
{
    QVERIFY(findIn<QLabel>(page, QStringLiteral("monitorWaiting")));
    rig.env.midi().emitFrom(rig.dev, {0x90, 0x3C, 0x64, 0x80, 0x3C, 0x00});
    rig.waitUntil([monitor] { return monitor->log()->rowCount() == 2; });
    for (int i = 0; i < 250; ++i)
        rig.env.midi().emitFrom(rig.dev, {0xB0, 0x07, std::uint8_t(i % 128)});
    rig.waitUntil([monitor] { return monitor->log()->rowCount() == 200; });
    QCOMPARE(monitor->log()->entries().back().text, QStringLiteral("Control/Mode Change - B0 07 79"));
    QCOMPARE(monitor->list()->verticalScrollBar()->value(), monitor->list()->verticalScrollBar()->maximum());
    page->_poll(); // protocol traffic adds nothing
    rig.waitUntil([page] { return !page->isPolling(); });
    settle(30);
    QCOMPARE(monitor->log()->rowCount(), 200);
    if (!picture.isEmpty())
        maybeRender(page, picture);
    QTest::mouseClick(monitor->clearButton(), Qt::LeftButton);
    QCOMPARE(monitor->log()->rowCount(), 0);
    QVERIFY(findIn<QLabel>(page, QStringLiteral("monitorWaiting")));
}
