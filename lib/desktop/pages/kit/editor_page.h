#pragma once

#include "lib/core/bytes.h"
#include "lib/core/usb/midi_service.h"
#include "lib/desktop/desktop_filter_device.h"
#include "lib/desktop/widgets/focus_return.h"
#include "lib/desktop/pages/kit/toast.h"

#include <QPointer>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppBar;
class MidiTransport;
class QAbstractButton;
class QLabel;
class QScrollArea;
class QStackedWidget;
class UsbConnect;

namespace kit {

// One read of device memory.
struct BlockRead {
    BlockRead() = default;
    BlockRead(std::uint8_t inRegion, std::uint32_t at, std::int64_t length,
              std::function<BlockRead(const std::vector<Bytes> &)> then = {})
        : region(inRegion), address(at), count(length), after(std::move(then))
    {
    }

    std::uint8_t region = 4;
    std::uint32_t address = 0;
    std::int64_t count = 0;
    // Shown in place of the page when this read gives nothing (empty: the plan's text).
    QString failedText;
    // A read whose place depends on what the earlier load reads gave (they all gave bytes).
    std::function<BlockRead(const std::vector<Bytes> &earlier)> after;
};

// A block the poll re-reads every tick.
struct PollBlock {
    PollBlock() = default;
    PollBlock(BlockRead block, bool keeps = true, int seededBy = -1)
        : read(std::move(block)), keepsImage(keeps), seededByLoadRead(seededBy)
    {
    }

    BlockRead read;
    // Keep the bytes last applied and ignore a re-read equal to them; a block without an image is handed to
    // the page on every tick (the page compares what it needs itself).
    bool keepsImage = true;
    // The load read whose first bytes (seedCount of them, -1: all) are this block's first image (-1: none).
    int seededByLoadRead = -1;
    std::int64_t seedCount = -1;
    // A read that gives nothing ends the tick, unless the poll is to go on with the next block.
    bool nextAfterEmpty = false;
};

// What one model's page reads, polls and counts. The page states it as data; the load, poll and write code
// is the page base's.
struct EditorPlan {
    enum class Counting {
        AllWrites,     // every write raises the write generation
        Region4Writes, // only writes to region 4 (the polled global block) do
        None,          // no write raises it: a poll result always applies
    };

    QSize windowSize;
    std::vector<BlockRead> loadReads; // in order; all must give bytes
    std::vector<PollBlock> pollBlocks;
    // Memory the page keeps from its load but does not poll: a write into it that fails is read again at the
    // next poll and handed to the page (_applyReread), so the screen follows the device there too.
    std::vector<BlockRead> keptWindows;
    Counting counting = Counting::AllWrites;
    // After a good write forget the kept images, so the next poll applies what the device then holds; else
    // the written bytes go into them, so a poll that reads the last-read bytes again still shows the device's.
    bool forgetImagesAfterWrite = true;
    // No poll starts while a counted write is unanswered.
    bool pollWaitsForWrites = false;
    std::chrono::milliseconds pollInterval{1000};
    // Shown in place of the page when a load read gives nothing.
    QString readFailedText = QString::fromLatin1("Failed to read device config");
    // The object name of the widget that floating messages keep inside, where the screen leaves no free room
    // for them (empty: anywhere on the page that shows no label or control).
    QString toastArea;

    // A model that keeps everything in one image: read whole at load, polled whole, every write counted.
    static EditorPlan wholeImage(QSize windowSize, std::uint8_t region, std::size_t size)
    {
        EditorPlan plan;
        plan.windowSize = windowSize;
        const BlockRead image{region, 0, std::int64_t(size)};
        plan.loadReads = {image};
        plan.pollBlocks = {PollBlock{image, true, 0}};
        return plan;
    }
};

// The base of every editor page: owns the device link, loads the model's memory, keeps it fresh with the
// poll, writes edits back and releases everything when it closes. A model's page gives its plan, decodes
// what was read and builds its panels.
class EditorPage : public QWidget
{
    Q_OBJECT

public:
    static constexpr auto kWriteFailed = "Write failed";

    EditorPage(MidiDeviceInfo device, DesktopFilterDevice entry, EditorPlan plan, QWidget *parent = nullptr);
    ~EditorPage() override;

    const MidiDeviceInfo &device() const { return m_device; }
    const DesktopFilterDevice &entry() const { return m_entry; }
    const EditorPlan &plan() const { return m_plan; }

    // The state, as tests and the page's panels read it.
    bool isOpen() const { return !m_released; }
    bool isLoading() const { return m_loading; }
    const std::optional<QString> &errorText() const { return m_error; }
    const std::optional<std::int64_t> &firmwareVersion() const { return m_firmware; }
    bool isPolling() const { return m_polling; }
    bool isPollRunning() const { return m_pollTimer.isActive(); }
    bool isModal() const { return m_modal; }
    bool isBusy() const { return m_busy; }
    int writeGeneration() const { return m_writeGeneration; }
    int pendingWrites() const { return m_pendingWrites; }
    const std::optional<Bytes> &cachedImage(std::size_t block = 0) const;
    MidiTransport *transport() const { return m_transport.get(); }
    QWidget *content() const { return m_content; }

    // The device commands over the page's transport, made on first use.
    UsbConnect &_conn();

    // The modal flag: while set, no poll runs.
    void setModal(bool modal) { m_modal = modal; }
    void setPollInterval(std::chrono::milliseconds interval);

    // One poll step (the timer runs it every tick).
    QCoro::Task<void> _poll();
    // Writes and keeps the write counters; shows "Write failed" when the device does not take the bytes, and
    // the next poll then shows what the device holds there.
    QCoro::Task<bool> _write(std::uint8_t region, std::uint32_t address, Bytes bytes);
    // One cell (or record) at its own address.
    template <typename Cell>
    QCoro::Task<bool> _writeCell(std::uint8_t region, const Cell &cell)
    {
        return _write(region, std::uint32_t(cell.addr), cell.bytes());
    }
    // A whole block (an import, a factory image): sent as one operation without "Write failed"; a poll
    // whose read is in flight drops its result and the kept images are forgotten. Throws what the link throws.
    QCoro::Task<bool> _writeBlock(std::uint8_t region, std::uint32_t address, Bytes bytes);
    // Commits the region: "Saved to device" or "Save failed".
    QCoro::Task<bool> _save(std::uint8_t region);

    // The page's own image of a polled block (a page that knows what the device holds).
    void setImage(std::size_t block, Bytes bytes);
    // Back to the loading state and the load's reads again (another preset on a page that reads one at a
    // time); the poll pauses meanwhile.
    QCoro::Task<void> _reload();
    // A read of the page's own that stands for the load (another preset): the progress indicator meanwhile,
    // then the page or the error text. The poll pauses while loading.
    void setLoadState(bool loading, std::optional<QString> error = std::nullopt);
    // Written when the page closes, even while requests are queued: sent at once, unanswered.
    void writeOnClose(std::uint8_t region, std::uint32_t address, Bytes bytes);

    // The busy flag (a factory reset or an import): no poll runs and the registered action buttons are
    // disabled; editing controls stay enabled.
    void setBusy(bool busy);
    void registerAction(QAbstractButton *button);
    // Enables or disables a control of the page, or a part of it holding controls. A focused control that is
    // disabled leaves the focus with the page, not with the window's next control (the back arrow) nor nothing,
    // and takes it back once it is enabled again, whichever window is active meanwhile.
    void setControlEnabled(QWidget *control, bool enabled);

    // The floating message at the bottom of the page, for the usual time of its kind (a failure stays longer);
    // dropped when the page has closed.
    void _toast(const QString &text, Toast::Kind kind = Toast::Kind::Info);
    void _toast(const QString &text, std::chrono::milliseconds duration);
    void _toast(const QString &text, Toast::Kind kind, std::chrono::milliseconds duration);
    static bool _sameBytes(const Bytes &a, const Bytes &b);
    static QLabel *_sectionLabel(const QString &text);

    // Shows the model's current values everywhere (the pages' "rebuild").
    void rebuild();

    // True while the page behind the pointer is still open (after every co_await).
    template <typename T>
    static bool stillOpen(const QPointer<T> &page)
    {
        return page && page->isOpen();
    }

signals:
    void toastShown(const QString &text);
    // The load's reads have answered (before they are decoded).
    void readsFinished();
    // The load ended: ready, failed, or stopped behind a forced firmware update.
    void loadFinished();
    void closeRequested();

protected:
    // Called at the end of the page's constructor: starts the load. The window takes the plan's size when
    // the page is first shown in its view.
    void start();
    void showEvent(QShowEvent *event) override;

    // After the identity query and the firmware check.
    virtual void _afterIdentity() {}
    // The load's reads, in the plan's order, all of them present.
    virtual void _decode(const std::vector<Bytes> &blocks) = 0;
    // A polled block that differs from its image (or every time for a block without one).
    virtual void _applyPolled(std::size_t block, const Bytes &bytes) = 0;
    // After a polled block was applied, still inside the poll (re-reads that depend on it).
    virtual QCoro::Task<void> _afterPolled(std::size_t block);
    // Bytes the poll read again where a write into a kept window failed: the page puts them into its model
    // (the screen follows the device). False when it took nothing.
    virtual bool _applyReread(std::uint8_t region, std::uint32_t address, const Bytes &bytes);
    // After a good load, before the poll starts (subscriptions).
    virtual void _afterLoad() {}
    // Built once, after the first good load.
    virtual QWidget *_buildContent() = 0;
    // Pushes the model into the widgets.
    virtual void _refresh() {}

    // Opens a sheet dialog over the page with the modal flag set (no poll runs) and waits until it has
    // closed, whichever way; then clears the flag and, while the page is open, rebuilds it.
    QCoro::Task<void> _runModalSheet(QString title, QSize size, int headerHeight, QWidget *body);

    void addAppBarAction(QWidget *action);
    // Keeps a subscription so that closing the page cancels it.
    void keepSubscription(QMetaObject::Connection connection);

private:
    QCoro::Task<void> _load();
    // The plan's load reads; then decoded and the poll started. False when a read gave nothing.
    QCoro::Task<bool> _readAll(QPointer<EditorPage> self);
    // The reads, then the poll (and, at the first load, the page's _afterLoad); shows how it ended.
    QCoro::Task<void> _readThenPoll(QPointer<EditorPage> self, bool firstLoad);
    void loadFailed(const std::exception &e);
    bool counts(std::uint8_t region) const;
    // After a good write: the next poll applies what the device then holds (or the images take the bytes).
    void afterGoodWrite(std::uint8_t region, std::uint32_t address, const Bytes &bytes, bool polledSince);
    void forgetImages();
    // After a failed write: the next poll applies what the device holds there, read again when it lies in a
    // kept window rather than a polled block.
    void afterFailedWrite(std::uint8_t region, std::uint32_t address, std::size_t count);
    // The bytes of failed writes into the kept windows, read again and handed to the page.
    QCoro::Task<bool> _reread(QPointer<EditorPage> self);
    void showState();

    MidiDeviceInfo m_device;
    DesktopFilterDevice m_entry;
    EditorPlan m_plan;
    std::unique_ptr<MidiTransport> m_transport;
    std::unique_ptr<UsbConnect> m_conn;
    bool m_loading = true;
    bool m_sized = false;
    std::optional<QString> m_error;
    std::optional<std::int64_t> m_firmware;
    QTimer m_pollTimer;
    std::vector<std::optional<Bytes>> m_images;
    QString m_readFailedText;
    bool m_polling = false;
    bool m_modal = false;
    bool m_busy = false;
    // The focus of a control while it is disabled.
    FocusHold m_focusHold{this};
    std::vector<QPointer<QAbstractButton>> m_actions;
    int m_writeGeneration = 0;
    int m_pendingWrites = 0;
    // Every write the page issues, counted or not: a re-read made while one was issued is stale.
    int m_writesIssued = 0;
    // Polled blocks applied to the model so far.
    int m_pollApplies = 0;
    struct Span {
        std::uint8_t region;
        std::uint32_t address;
        std::size_t count;
    };
    std::vector<Span> m_rereads;
    bool m_released = false;
    std::vector<QMetaObject::Connection> m_subscriptions;
    std::vector<Bytes> m_closingWrites;

    AppBar *m_appBar = nullptr;
    QLabel *m_version = nullptr;
    QScrollArea *m_scroll = nullptr;
    QStackedWidget *m_body = nullptr;
    QLabel *m_errorLabel = nullptr;
    QWidget *m_content = nullptr;
    Toast *m_toast = nullptr;
};

} // namespace kit
