#pragma once

#include "lib/core/devices/tavex37/tavex37_data.h"
#include "lib/desktop/pages/tavex37/tavex37_dashboard.h"
#include "lib/desktop/pages/tavex37/tavex37_desktop_page.h"
#include "tests/support/page_rig.h"
#include "tests/support/test_files.h"

#include <QLabel>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <vector>

// A Tavex37 keyboard simulated with patterned memory, and its page opened on it.

inline constexpr std::uint32_t kRecord = Tavex37UsrData::kPresetSize;
inline constexpr std::uint32_t kSeqView = 98;

inline Bytes globImage(std::uint8_t preset = 2)
{
    Bytes g = patternImage(Tavex37GlobData::kSize, 3);
    g[0] = preset;
    g[5] = g[6] = g[7] = 0; // banks
    g[kSeqView] = 0;
    return g;
}

inline Bytes usrImage(unsigned seed = 1)
{
    return patternImage(Tavex37UsrData::kSize, seed, 256);
}

inline Bytes recordOf(const Bytes &usr, int p)
{
    const auto from = usr.begin() + std::ptrdiff_t(p) * kRecord;
    return Bytes(from, from + kRecord);
}

struct Rig : PageRig {
    explicit Rig(Bytes glob = globImage(), Bytes usr = usrImage())
        : PageRig(QStringLiteral("TAVEX-37 PRO"), QStringLiteral("TAVEX-37 PRO_3"),
                  {{3, 0, Bytes(200, 0)}, {4, 0, std::move(glob)}, {5, 0, std::move(usr)}})
    {
    }
    Tavex37DesktopPage *open(bool wait = true)
    {
        return PageRig::open<Tavex37DesktopPage>(QStringLiteral("TAVEX-37 Pro"), QStringLiteral("tavex37.svg"), wait);
    }
    // The region-5 reads make up exactly preset p's record, in order.
    bool readPreset(int p) const
    {
        std::uint32_t next = std::uint32_t(p) * kRecord;
        for (const auto &r : requests(SysexCodec::kRead)) {
            if (r.region != 5)
                continue;
            if (r.address != next)
                return false;
            next += r.count;
        }
        return next == std::uint32_t(p + 1) * kRecord;
    }
    // Makes the preset read that `start` begins throw: its first chunk is answered early with a reply that
    // holds only the echo. The device's own reply waits until the test releases it (env.midi().release).
    void breakPresetRead(const std::function<void()> &start)
    {
        dev->holdReply(SysexCodec::kRead, 5, SimDevice::Hold::UntilReleased);
        start();
        waitUntil([this] { return env.midi().held(dev) > 0; });
        const auto all = requests(SysexCodec::kRead);
        const auto first = std::find_if(all.begin(), all.end(), [](const auto &r) { return r.region == 5; });
        QVERIFY(first != all.end());
        const Bytes echo = SysexCodec::packetData(first->packet);
        env.midi().emitFrom(dev, SysexCodec::toMidi(SysexCodec::packet(SysexCodec::kRead, echo)));
    }
};

// The title of the panel that holds the section's editor.
inline QString editorTitle(Tavex37DesktopPage *page)
{
    const QLabel *title = page->dashboard()->editorSlot()->parentWidget()->parentWidget()->findChild<QLabel *>(
        QStringLiteral("panelTitle"));
    return title ? title->text() : QStringLiteral("no panel title");
}
