#pragma once

#include "lib/core/usb/sysex_codec.h"
#include "lib/desktop/pages/kit/editor_page.h"
#include "tests/support/page_rig.h"

#include <QMetaType>
#include <QObject>
#include <QStringList>
#include <QTest>

#include <cstdint>
#include <functional>

// Edits the device refuses: each shows "Write failed" once per refused write, and one poll later the control
// shows what the device holds again, whichever kind of cell it edits (polled or kept from the load).
template <typename Page>
struct RefusedEdits {
    using Edit = std::function<void(Page *)>;
    // What the control shows, and what the device holds for it, in one measure (a value, a count of rows).
    using Shown = std::function<std::int64_t(Page *)>;
    using Held = std::function<std::int64_t(const PageRig &)>;

    static void columns()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<Shown>("shown");
        QTest::addColumn<Held>("held");
    }

    // The byte of the device at an address of a region.
    static Held byteAt(std::uint8_t region, std::uint32_t address)
    {
        return [=](const PageRig &rig) { return std::int64_t(rig.memory(region, address, 1).front()); };
    }

    // Makes the row's edit, with every write refused, on a page freshly opened on the rig.
    static void check(PageRig &rig, Page *page)
    {
        QFETCH(Edit, edit);
        QFETCH(Shown, shown);
        QFETCH(Held, held);
        QStringList toasts;
        const QObject receiver; // ends the connection with the check
        QObject::connect(page, &kit::EditorPage::toastShown, &receiver, [&toasts](const QString &t) { toasts << t; });
        const std::int64_t before = held(rig);
        QCOMPARE(shown(page), before);
        rig.dev->faults.failStatus = true;
        rig.dev->clearRequests();
        edit(page);
        rig.drain(page);
        const auto writes = rig.requests(SysexCodec::kWrite).size();
        QVERIFY(writes > 0);
        QCOMPARE(std::size_t(toasts.size()), writes);
        for (const QString &t : toasts)
            QCOMPARE(t, QString::fromLatin1(kit::EditorPage::kWriteFailed));
        QCOMPARE(held(rig), before);
        QVERIFY(shown(page) != before); // the edit showed at once
        rig.pollOnce(page);
        QCOMPARE(shown(page), before);
    }
};
