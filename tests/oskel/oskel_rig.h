/*
 * Builds a page rig whose memory already holds a patch buffer, a full preset store and a name
 * table. From then on two kinds of write move data: a select copies a stored patch into the buffer
 * at address 0 of region 5, and a store copies the buffer back with its name. Both work on the
 * memory as it stands, so an edit that was stored returns when its preset is selected again.
 */
#pragma once

#include "lib/core/devices/oskel/oskel_windows.h"
#include "lib/desktop/pages/oskel/oskel_desktop_page.h"
#include "tests/support/page_rig.h"

#include <QString>

// A simulated Oskel: its windows in regions 4 and 5, and the box's answers to the select and store commands
// (the store holds preset p's patch at p × 8192).
struct OskelRig : PageRig {
    static constexpr std::uint32_t kPatchSize = std::uint32_t(oskel::kPatchBuffer.length);

    static Bytes patch(unsigned seed)
    {
        Bytes p = patternImage(kPatchSize, seed);
        const char name[] = "Clean";
        // Six bytes take the terminating zero along, so the pattern's bytes do not run on from the
        // name.
        std::copy(name, name + 6, p.begin());
        p[17] = 1;  // IR on
        p[18] = 1;  // EQ on
        p[43] = 64; // volume
        return p;
    }
    static Bytes names()
    {
        Bytes table(std::size_t(oskel::kNameTable.length), 0);
        for (int i = 0; i < oskel::kPresetCount; ++i) {
            const QByteArray name = QStringLiteral("Amp%1").arg(i + 1).toLatin1();
            // The rest of each record stays zero.
            std::copy(name.begin(), name.end(), table.begin() + i * oskel::kNameRecordSize);
        }
        return table;
    }
    static Bytes store()
    {
        Bytes all;
        for (unsigned p = 0; p < oskel::kPresetCount; ++p) {
            const Bytes one = patch(100 + p);
            all.insert(all.end(), one.begin(), one.end());
        }
        return all;
    }

    // The preset counts from 0, so 3 is "Amp4". The buffer starts with seed 7 while that slot
    // holds seed 103: selecting it replaces the buffer.
    explicit OskelRig(std::uint8_t preset = 3, const QString &identity = QStringLiteral("OSKEL_2"))
        : PageRig(QStringLiteral("OSKEL"), identity,
                  {{5, 0, patch(7)},
                   {5, oskel::kPresetStore.address, store()},
                   {5, oskel::kNameTable.address, names()},
                   {5, oskel::kRefreshCommand.address, Bytes(1, 0)},
                   {5, oskel::kStoreCommand.address, Bytes(oskel::kPresetCount, 0)},
                   {4, oskel::kCurrentPreset.address, Bytes(1, preset)},
                   {4, oskel::kSelectCommand.address, Bytes(oskel::kPresetCount, 0)}})
    {
        for (int n = 0; n < oskel::kPresetCount; ++n) {
            // The handlers keep this, so the rig must stay where it was built while they can run.
            dev->onWrite(4, oskel::selectAddress(n), [this, n] {
                dev->load(4, oskel::kCurrentPreset.address, Bytes(1, std::uint8_t(n)));
                dev->load(5, 0, memory(5, slotAddress(n), kPatchSize));
            });
            dev->onWrite(5, oskel::storeAddress(n), [this, n] {
                const Bytes buffer = memory(5, 0, kPatchSize);
                dev->load(5, slotAddress(n), buffer);
                // The name is the patch's first bytes: storing the initial buffer turns "Amp1"
                // into "Clean".
                dev->load(5, oskel::kNameTable.address + std::uint32_t(n * oskel::kNameRecordSize),
                          Bytes(buffer.begin(), buffer.begin() + oskel::kNameRecordSize));
            });
        }
    }

    static std::uint32_t slotAddress(int n) { return oskel::kPresetStore.address + std::uint32_t(n) * kPatchSize; }

    OskelDesktopPage *open(bool wait = true)
    {
        // Qualified because this open hides the base's template.
        return PageRig::open<OskelDesktopPage>(QStringLiteral("OSKEL"), QStringLiteral("oskel.svg"), wait);
    }
};
