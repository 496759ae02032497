#pragma once

#include "engine/platform_channels.h"
#include "lib/core/bytes.h"
#include "lib/core/http/update_checker.h"
#include "lib/core/usb/sysex_codec.h"
#include "lib/desktop/desktop_filter_device.h"
#include "lib/desktop/pages/kit/color_picker.h"
#include "lib/desktop/pages/kit/editor_page.h"
#include "lib/desktop/platform_services.h"
#include "lib/desktop/widgets/overlay_dialog.h"
#include "tests/shell/fake_platform.h"
#include "tests/support/run_task.h"
#include "tests/support/test_env.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QTest>

#include <chrono>
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

// One memory window of the simulated device and what it holds.
struct RigRegion {
    std::uint8_t region;
    std::uint32_t address;
    Bytes bytes;
};

// A simulated device with the given memory, and a page opened on it inside the engine's view.
// The view takes the sizes the page asks the window manager for, as the application's window does.
struct PageRig {
    TestEnv env;
    FakePlatform platform{env.messenger()};
    // Installed at the view, as the application installs its own at start-up.
    PlatformServices services{&env.view(), env.service(), std::make_unique<kit::AppColorChooser>()};
    SimDevice *dev = nullptr;

    PageRig(const QString &port, const QString &identity, const std::vector<RigRegion> &regions)
    {
        platform.onSetSize = [this](QSize size) { env.view().resize(size); };
        // The firmware check asks a manifest that is not there, at once (no network in tests).
        update_manifest::setUrl(QUrl(QStringLiteral("http://127.0.0.1:9/none.json")));
        dev = env.midi().addDevice(port, identity);
        for (const RigRegion &r : regions) {
            dev->addWindow(r.region, r.address, std::uint32_t(r.bytes.size()));
            dev->load(r.region, r.address, r.bytes);
        }
        env.view().pushPage(new QWidget); // the device list's place under the page
        settle();
    }
    ~PageRig()
    {
        // A page's size request is two calls in a row: let them finish while the window manager answers.
        const auto pending = [this] {
            const QStringList calls = platform.methods(QString::fromLatin1(engine::channels::kWindow));
            return calls.count(QStringLiteral("setSize")) != calls.count(QStringLiteral("center"));
        };
        for (int i = 0; i < 200 && pending(); ++i)
            settle(1);
        settle();
    }
    PageRig(const PageRig &) = delete;
    PageRig &operator=(const PageRig &) = delete;

    template <typename Page>
    Page *open(const QString &displayName, const QString &picture, bool waitForLoad = true)
    {
        auto *page = new Page(env.infoOf(dev), DesktopFilterDevice{displayName, picture});
        // The timer stays out of the way; tests poll by hand unless they ask for ticks.
        page->setPollInterval(std::chrono::hours(1));
        env.view().pushPage(page);
        env.view().show();
        if (waitForLoad)
            waitUntil([page] { return !page->isLoading(); });
        return page;
    }

    void close()
    {
        QPointer<QWidget> page = env.view().currentPage();
        env.view().popPage();
        // The page is deleted later: a real event loop runs the deferred delete, and then once more for what the
        // page let go of on its way out.
        QEventLoop loop;
        if (page) {
            QObject::connect(page, &QObject::destroyed, &loop, &QEventLoop::quit);
            QTimer::singleShot(20000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        QVERIFY2(!page, "the closed page is still there");
        QTimer::singleShot(0, &loop, &QEventLoop::quit);
        loop.exec();
    }

    // Makes the window the active one, so the keyboard focus goes where the page puts it.
    bool activate()
    {
        env.view().activateWindow();
        return QTest::qWaitForWindowActive(&env.view());
    }

    // The visible widget of that type and object name (tool tip for tool buttons) inside the window.
    template <typename T>
    T *visible(const QString &name)
    {
        for (T *w : env.view().findChildren<T *>()) {
            if (w->isVisible() && (w->objectName() == name || w->toolTip() == name))
                return w;
        }
        return nullptr;
    }

    // Whether a dialog shows over the page.
    bool dialogShown()
    {
        for (const OverlayDialog *dialog : env.view().window()->findChildren<OverlayDialog *>()) {
            if (dialog->isVisible())
                return true;
        }
        return false;
    }

    // Clicks the control that opens a dialog and waits until one shows.
    void openDialog(QWidget *opener)
    {
        QVERIFY(opener);
        QTest::mouseClick(opener, Qt::LeftButton);
        waitUntil([this] { return dialogShown(); });
    }

    // Generous: it costs nothing when the condition comes, and a loaded machine can be slow to bring it.
    static void waitUntil(const std::function<bool()> &done, int ms = 20000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < ms)
            settle(2);
        QVERIFY2(done(), "condition not reached in time");
    }

    std::vector<SimDevice::Request> requests(std::uint8_t command) const
    {
        std::vector<SimDevice::Request> out;
        for (const auto &r : dev->requests()) {
            if (r.command == command && !(command == SysexCodec::kWrite && r.count == 0))
                out.push_back(r);
        }
        return out;
    }

    // The reads the device saw, as (region, byte count); of one region when given.
    using Reads = std::vector<std::pair<int, int>>;
    Reads reads(int region = -1) const
    {
        Reads out;
        for (const auto &r : requests(SysexCodec::kRead)) {
            if (region < 0 || r.region == region)
                out.emplace_back(r.region, int(r.count));
        }
        return out;
    }

    // Runs one poll of the page and waits for its end.
    void pollOnce(kit::EditorPage *page)
    {
        page->_poll();
        waitUntil([page] { return !page->isPolling(); });
    }

    // The writes as the page issued them: the chunks of one write joined, as (region, address, size).
    using BlockWrite = std::tuple<int, std::uint32_t, int>;
    std::vector<BlockWrite> blockWrites() const
    {
        std::vector<BlockWrite> out;
        for (const auto &r : requests(SysexCodec::kWrite)) {
            if (!out.empty()) {
                auto &[region, address, size] = out.back();
                if (region == r.region && address + std::uint32_t(size) == r.address && size % 1024 == 0) {
                    size += int(r.data.size());
                    continue;
                }
            }
            out.emplace_back(r.region, r.address, int(r.data.size()));
        }
        return out;
    }

    // The writes the device saw, as (address, bytes); of one region when given.
    std::vector<std::pair<std::uint32_t, Bytes>> writes(int region = -1) const
    {
        std::vector<std::pair<std::uint32_t, Bytes>> out;
        for (const auto &r : requests(SysexCodec::kWrite)) {
            if (region < 0 || r.region == region)
                out.emplace_back(r.address, r.data);
        }
        return out;
    }

    // Waits until the page has no write in flight.
    void drain(const kit::EditorPage *page)
    {
        waitUntil([page] { return page->pendingWrites() == 0; });
        settle(5);
    }

    Bytes memory(std::uint8_t region, std::uint32_t address, std::uint32_t count) const
    {
        return *dev->memory(region, address, count);
    }

    // The first read the device sees once the action has run (a dialog that reads what it shows).
    SimDevice::Request firstReadAfter(const std::function<void()> &action)
    {
        dev->clearRequests();
        action();
        waitUntil([this] { return !requests(SysexCodec::kRead).empty(); });
        const auto all = requests(SysexCodec::kRead);
        return all.empty() ? SimDevice::Request{} : all.front();
    }

    // The last write the device saw put these bytes at this address of the region, and its memory holds them.
    void expectLastWrite(int region, int address, const Bytes &bytes) const
    {
        const auto all = requests(SysexCodec::kWrite);
        QVERIFY(!all.empty());
        QCOMPARE(int(all.back().region), region);
        QCOMPARE(int(all.back().address), address);
        QVERIFY2(all.back().data == bytes, toByteArray(all.back().data).toHex(' ').constData());
        QVERIFY(memory(std::uint8_t(region), std::uint32_t(address), std::uint32_t(bytes.size())) == bytes);
    }

    // The load's reads: the global block of region 4, then the whole user block of region 5 in `chunks` reads.
    void expectLoadReads(std::uint32_t globalSize, std::uint32_t userSize, std::size_t chunks) const
    {
        const auto all = requests(SysexCodec::kRead);
        QCOMPARE(all.size(), 1 + chunks);
        QCOMPARE(all[0].region, 4);
        QCOMPARE(all[0].count, globalSize);
        std::uint32_t total = 0;
        for (std::size_t i = 1; i < all.size(); ++i) {
            QCOMPARE(all[i].region, 5);
            QCOMPARE(all[i].address, total);
            total += all[i].count;
        }
        QCOMPARE(total, userSize);
    }
};

// A foot controller keeps its whole image in region 4.
struct FootRig : PageRig {
    FootRig(const QString &port, const QString &identity, const Bytes &image)
        : PageRig(port, identity, {{4, 0, image}})
    {
    }
    Bytes memory(std::uint32_t address, std::uint32_t count) const { return PageRig::memory(4, address, count); }
};

// A deterministic image of the given size with every byte below `limit`.
inline Bytes patternImage(std::size_t size, unsigned seed, unsigned limit = 128)
{
    Bytes image(size);
    unsigned x = seed * 2654435761u + 1;
    for (auto &b : image) {
        x = x * 1103515245u + 12345u;
        b = std::uint8_t((x >> 16) % limit);
    }
    return image;
}
