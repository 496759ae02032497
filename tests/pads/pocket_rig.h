#pragma once

#include "lib/desktop/pages/kit/color_picker.h"
#include "tests/support/page_rig.h"

#include <QPushButton>

#include <algorithm>
#include <tuple>
#include <utility>
#include <vector>

// A pocket pad page on the simulated device, with what its tests read back of the requests.
namespace pocketrig {

// (region, address, bytes) of each write.
using Write = std::tuple<int, std::uint32_t, Bytes>;
using Writes = std::vector<Write>;
// (region, byte count) of each read.
using Reads = std::vector<std::pair<int, int>>;

template <typename Page>
struct Rig : PageRig {
    Rig(const QString &port, const QString &identity, const Bytes &glob, const Bytes &usr, QString displayName)
        : PageRig(port, identity, {{4, 0, glob}, {5, 0, usr}}), displayName(std::move(displayName))
    {
    }
    Page *open(bool wait = true) { return PageRig::open<Page>(displayName, QString(), wait); }
    Reads reads() const
    {
        Reads out;
        for (const auto &r : requests(SysexCodec::kRead))
            out.emplace_back(r.region, int(r.count));
        return out;
    }
    void pollOnce(Page *page)
    {
        page->_poll();
        waitUntil([page] { return !page->isPolling(); });
    }
    Writes allWrites() const
    {
        Writes out;
        for (const auto &r : requests(SysexCodec::kWrite))
            out.emplace_back(r.region, r.address, r.data);
        return out;
    }
    // The colour dialog open over the page, if any.
    kit::ColorPicker *openPicker()
    {
        for (auto *picker : env.view().findChildren<kit::ColorPicker *>())
            if (picker->isVisible())
                return picker;
        return nullptr;
    }

    QString displayName;
};

// The reads of a block of `size` bytes in one region (chunks of at most 1009).
inline Reads blockReads(int region, int size)
{
    Reads out;
    for (int left = size; left > 0; left -= 1009)
        out.emplace_back(region, std::min(left, 1009));
    return out;
}

inline QPushButton *dialogButton(kit::ColorPicker *picker, const QString &name)
{
    return picker->parentWidget()->parentWidget()->findChild<QPushButton *>(name);
}

} // namespace pocketrig
