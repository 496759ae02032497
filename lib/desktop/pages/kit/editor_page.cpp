#include "lib/desktop/pages/kit/editor_page.h"

#include "lib/core/platform/window_manager.h"
#include "lib/core/usb/midi_transport.h"
#include "lib/core/usb/usb_connect.h"
#include "lib/desktop/pages/kit/bare_layout.h"
#include "lib/desktop/pages/kit/device_reads.h"
#include "lib/desktop/pages/kit/kit_style.h"
#include "lib/desktop/pages/kit/kit_widgets.h"
#include "lib/desktop/pages/kit/confirm_dialog.h"
#include "lib/desktop/pages/kit/toast.h"
#include "lib/desktop/navigation.h"
#include "lib/desktop/platform_services.h"
#include "lib/desktop/widgets/app_bar.h"
#include "lib/desktop/widgets/firmware_update_dialog.h"
#include "lib/desktop/widgets/overlay_dialog.h"
#include "lib/desktop/widgets/spinner.h"

#include <QAbstractButton>
#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmapCache>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace kit {

namespace {
enum BodyIndex { kProgress = 0, kError = 1, kContent = 2 };

// Below this height a page body shows nothing (the pages that say so gate their panels on it); so when the window
// leaves less, the body follows the window instead of scrolling at its planned height.
constexpr int kLeastBodyHeight = 400;

// Gives the body its planned least height while the scroll area's view is tall enough for a body at all.
class BodyHeightFollower : public QObject
{
public:
    BodyHeightFollower(QWidget *view, QWidget *body, int plannedHeight)
        : QObject(view), m_body(body), m_plannedHeight(plannedHeight)
    {
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize) {
            const int height = static_cast<QWidget *>(watched)->height();
            m_body->setMinimumHeight(height < kLeastBodyHeight ? 0 : m_plannedHeight);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_body;
    int m_plannedHeight;
};

} // namespace

EditorPage::EditorPage(MidiDeviceInfo device, DesktopFilterDevice entry, EditorPlan plan, QWidget *parent)
    : QWidget(parent), m_device(std::move(device)), m_entry(std::move(entry)), m_plan(std::move(plan)),
      m_transport(std::make_unique<MidiTransport>()), m_images(m_plan.pollBlocks.size())
{
    setObjectName(QStringLiteral("editorPage"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(pageStyleSheet());
    // A click on the page's background takes the focus off the last control, so no box stays marked focused.
    setFocusPolicy(Qt::ClickFocus);

    auto *layout = kit::bare<QVBoxLayout>(this, 0);

    auto *bar = new AppBar(m_entry.name, true, this);
    connect(bar, &AppBar::backClicked, this, [this] {
        emit closeRequested();
        closePage(this);
    });
    m_version = new QLabel(bar);
    m_version->setObjectName(QStringLiteral("appBarVersion"));
    bar->addAction(m_version);
    m_appBar = bar;
    layout->addWidget(bar);

    m_body = new QStackedWidget(this);
    m_body->setObjectName(QStringLiteral("pageBody"));
    auto *progressHolder = new QWidget(m_body);
    auto *progressLayout = new QVBoxLayout(progressHolder);
    progressLayout->addWidget(new Spinner(40, progressHolder), 0, Qt::AlignCenter);
    m_body->addWidget(progressHolder);
    m_errorLabel = new QLabel(m_body);
    m_errorLabel->setObjectName(QStringLiteral("loadError"));
    m_errorLabel->setAlignment(Qt::AlignCenter);
    m_errorLabel->setWordWrap(true);
    m_body->addWidget(m_errorLabel);
    // The body keeps the plan's size below the bar; a window that the screen holds smaller scrolls it, while the
    // bar with the back arrow stays in view.
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("pageScroll"));
    m_scroll->setFocusPolicy(Qt::NoFocus); // not a tab stop: it follows the focused control into view
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(m_body);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_body->setAutoFillBackground(false);
    if (m_plan.windowSize.isValid()) {
        // A vertical scroll bar narrows the body by its width rather than bringing a horizontal one.
        const int barWidth = m_scroll->verticalScrollBar()->sizeHint().width();
        const int bodyHeight = std::max(0, m_plan.windowSize.height() - AppBar::kHeight);
        m_body->setMinimumSize(std::max(0, m_plan.windowSize.width() - barWidth), bodyHeight);
        new BodyHeightFollower(m_scroll->viewport(), m_body, bodyHeight);
    }
    layout->addWidget(m_scroll, 1);

    m_toast = new Toast(this);
    m_toast->setArea(m_plan.toastArea);
    m_pollTimer.setInterval(m_plan.pollInterval);
    connect(&m_pollTimer, &QTimer::timeout, this, [this] { _poll(); });
}

EditorPage::~EditorPage()
{
    // Closing releases the timer, the subscriptions and the device link; work still under way ends at its
    // next check of isOpen().
    m_released = true;
    m_pollTimer.stop();
    for (const auto &connection : m_subscriptions)
        QObject::disconnect(connection);
    for (const Bytes &packet : m_closingWrites)
        m_transport->send(packet);
    m_transport->dispose();
    // The style's cached pictures are keyed by the palettes of this page's widgets, which no later page shares:
    // left in the cache they only crowd it up to its limit.
    QPixmapCache::clear();
    releaseStyleCaches(*this);
}

void EditorPage::start()
{
    _load();
}

void EditorPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_sized)
        return;
    if (PlatformServices *services = PlatformServices::of(this)) {
        m_sized = true;
        services->window().setSizeCentered(m_plan.windowSize);
    }
}

UsbConnect &EditorPage::_conn()
{
    if (!m_conn)
        m_conn = std::make_unique<UsbConnect>(m_transport.get());
    return *m_conn;
}

const std::optional<Bytes> &EditorPage::cachedImage(std::size_t block) const
{
    static const std::optional<Bytes> none;
    return block < m_images.size() ? m_images[block] : none;
}

void EditorPage::setPollInterval(std::chrono::milliseconds interval)
{
    m_pollTimer.setInterval(interval);
}

QCoro::Task<void> EditorPage::_afterPolled(std::size_t)
{
    co_return;
}

QCoro::Task<void> EditorPage::_load()
{
    QPointer<EditorPage> self(this);
    try {
        co_await m_transport->connect(m_device);
        if (!stillOpen(self))
            co_return;
        const auto identity = co_await _conn().queryNameAndVersion();
        if (!stillOpen(self))
            co_return;
        if (identity)
            m_firmware = identity->version;
        rebuild();
        const bool forced = co_await maybeShowDesktopFirmwareUpdate(this, m_firmware, m_entry.name);
        if (!stillOpen(self))
            co_return;
        if (forced) {
            emit loadFinished();
            co_return;
        }
        _afterIdentity();
    } catch (const std::exception &e) {
        if (stillOpen(self))
            loadFailed(e);
        co_return;
    }
    co_await _readThenPoll(self, true);
}

QCoro::Task<void> EditorPage::_readThenPoll(QPointer<EditorPage> self, bool firstLoad)
{
    try {
        const bool read = co_await _readAll(self);
        if (!stillOpen(self))
            co_return;
        if (!read) {
            m_error = m_readFailedText.isEmpty() ? m_plan.readFailedText : m_readFailedText;
        } else {
            if (firstLoad)
                _afterLoad();
            if (!m_plan.pollBlocks.empty())
                m_pollTimer.start();
        }
        rebuild();
        emit loadFinished();
    } catch (const std::exception &e) {
        if (stillOpen(self))
            loadFailed(e);
    }
}

void EditorPage::loadFailed(const std::exception &e)
{
    m_loading = false;
    m_error = QString::fromUtf8(e.what());
    rebuild();
    emit loadFinished();
}

QCoro::Task<bool> EditorPage::_readAll(QPointer<EditorPage> self)
{
    std::vector<Bytes> blocks;
    bool complete = true;
    m_readFailedText.clear();
    for (const BlockRead &planned : m_plan.loadReads) {
        // Every read is issued, each after the one before has finished, whatever it gave; a read placed by
        // earlier ones needs them all.
        // A malformed reply is a read that gave nothing, as on every other read path.
        std::optional<Bytes> bytes;
        if (!planned.after) {
            bytes = co_await readOrNothing(_conn(), planned.region, planned.address, planned.count);
        } else if (complete) {
            const BlockRead read = planned.after(blocks);
            bytes = co_await readOrNothing(_conn(), read.region, read.address, read.count);
        }
        if (!stillOpen(self))
            co_return false;
        if (complete && !bytes)
            m_readFailedText = planned.failedText;
        complete = complete && bytes.has_value();
        blocks.push_back(bytes.value_or(Bytes{}));
    }
    emit readsFinished();
    m_loading = false;
    if (!complete)
        co_return false;
    _decode(blocks);
    for (std::size_t i = 0; i < m_plan.pollBlocks.size(); ++i) {
        const PollBlock &block = m_plan.pollBlocks[i];
        const int seed = block.seededByLoadRead;
        if (!block.keepsImage || seed < 0 || seed >= static_cast<int>(blocks.size()))
            continue;
        const Bytes &source = blocks[static_cast<std::size_t>(seed)];
        const std::size_t count =
            block.seedCount < 0 ? source.size() : std::min(std::size_t(block.seedCount), source.size());
        m_images[i] = Bytes(source.begin(), source.begin() + std::ptrdiff_t(count));
    }
    co_return true;
}

QCoro::Task<void> EditorPage::_reload()
{
    QPointer<EditorPage> self(this);
    m_loading = true;
    m_pollTimer.stop();
    rebuild();
    co_await _readThenPoll(self, false);
}

void EditorPage::setImage(std::size_t block, Bytes bytes)
{
    if (block < m_images.size())
        m_images[block] = std::move(bytes);
}

void EditorPage::setLoadState(bool loading, std::optional<QString> error)
{
    if (!isOpen())
        return;
    m_loading = loading;
    m_error = std::move(error);
    rebuild();
}

void EditorPage::writeOnClose(std::uint8_t region, std::uint32_t address, Bytes bytes)
{
    m_closingWrites.push_back(UsbConnect::writePacket(region, address, bytes));
}

QCoro::Task<void> EditorPage::_poll()
{
    if (!isOpen() || m_loading || m_modal || m_busy || m_polling ||
        (m_plan.pollWaitsForWrites && m_pendingWrites > 0))
        co_return;
    QPointer<EditorPage> self(this);
    m_polling = true;
    try {
        if (!co_await _reread(self))
            co_return;
        for (std::size_t i = 0; i < m_plan.pollBlocks.size(); ++i) {
            const PollBlock &block = m_plan.pollBlocks[i];
            const int generation = m_writeGeneration;
            // A malformed reply is a read that gave nothing, as on every other read path.
            const auto bytes = co_await readOrNothing(_conn(), block.read.region, block.read.address, block.read.count);
            if (!stillOpen(self))
                co_return;
            // A write issued while this read waited or ran makes its bytes stale.
            if (generation != m_writeGeneration)
                break;
            if (!bytes) {
                if (block.nextAfterEmpty)
                    continue;
                break;
            }
            if (block.keepsImage) {
                if (m_images[i] && _sameBytes(*m_images[i], *bytes))
                    continue;
                m_images[i] = *bytes;
            }
            _applyPolled(i, *bytes);
            ++m_pollApplies;
            rebuild();
            co_await _afterPolled(i);
            if (!stillOpen(self))
                co_return;
        }
    } catch (const std::exception &e) {
        qDebug().noquote() << "poll failed:" << e.what();
    }
    if (!stillOpen(self))
        co_return;
    m_polling = false;
}

QCoro::Task<bool> EditorPage::_reread(QPointer<EditorPage> self)
{
    // A span that gives nothing, or that a write issued meanwhile may have changed, waits for the next tick.
    std::vector<Span> waiting;
    const std::vector<Span> spans = std::exchange(m_rereads, {});
    for (const Span &span : spans) {
        const int issued = m_writesIssued;
        const auto bytes = co_await readOrNothing(_conn(), span.region, span.address, std::int64_t(span.count));
        if (!stillOpen(self))
            co_return false;
        if (!bytes || bytes->size() != span.count || issued != m_writesIssued) {
            waiting.push_back(span);
            continue;
        }
        if (_applyReread(span.region, span.address, *bytes))
            rebuild();
    }
    // Writes that failed while these were read wait behind them.
    waiting.insert(waiting.end(), m_rereads.begin(), m_rereads.end());
    m_rereads = std::move(waiting);
    co_return true;
}

bool EditorPage::_applyReread(std::uint8_t, std::uint32_t, const Bytes &)
{
    return false;
}

bool EditorPage::counts(std::uint8_t region) const
{
    switch (m_plan.counting) {
    case EditorPlan::Counting::AllWrites:
        return true;
    case EditorPlan::Counting::Region4Writes:
        return region == 4;
    case EditorPlan::Counting::None:
        break;
    }
    return false;
}

QCoro::Task<bool> EditorPage::_writeBlock(std::uint8_t region, std::uint32_t address, Bytes bytes)
{
    QPointer<EditorPage> self(this);
    // Before the first chunk goes out, so a poll already reading is dropped; again after the last.
    ++m_writeGeneration;
    ++m_writesIssued;
    if (m_plan.forgetImagesAfterWrite)
        forgetImages();
    const bool ok = co_await _conn().flashWrite(region, address, std::move(bytes));
    if (stillOpen(self)) {
        ++m_writeGeneration;
        if (m_plan.forgetImagesAfterWrite)
            forgetImages();
    }
    co_return ok;
}

QCoro::Task<bool> EditorPage::_save(std::uint8_t region)
{
    QPointer<EditorPage> self(this);
    bool ok = false;
    try {
        ok = co_await _conn().flashSave0(region);
    } catch (const std::exception &e) {
        qDebug().noquote() << "save failed:" << e.what();
    }
    if (stillOpen(self))
        _toast(ok ? QStringLiteral("Saved to device") : QStringLiteral("Save failed"));
    co_return ok;
}

void EditorPage::setBusy(bool busy)
{
    if (!isOpen())
        return;
    m_busy = busy;
    for (const auto &action : m_actions)
        setControlEnabled(action, !busy);
    rebuild();
}

void EditorPage::setControlEnabled(QWidget *control, bool enabled)
{
    m_focusHold.setEnabled(control, enabled);
}

void EditorPage::registerAction(QAbstractButton *button)
{
    m_actions.emplace_back(button);
    button->setEnabled(!m_busy);
}

void EditorPage::forgetImages()
{
    std::fill(m_images.begin(), m_images.end(), std::nullopt);
}

void EditorPage::afterGoodWrite(std::uint8_t region, std::uint32_t address, const Bytes &bytes, bool polledSince)
{
    // A poll applied while the write was under way may have put older values over the written ones in the
    // model: only a fresh image makes the next poll show what the device holds.
    if (m_plan.forgetImagesAfterWrite || polledSince) {
        forgetImages();
        return;
    }
    // The device holds the written bytes now: a poll that reads them shows nothing new, one that reads the
    // earlier bytes again shows those.
    for (std::size_t i = 0; i < m_plan.pollBlocks.size(); ++i) {
        const BlockRead &read = m_plan.pollBlocks[i].read;
        std::optional<Bytes> &image = m_images[i];
        if (!image || read.region != region)
            continue;
        for (std::size_t k = 0; k < bytes.size(); ++k) {
            const std::int64_t at = std::int64_t(address) + std::int64_t(k) - std::int64_t(read.address);
            if (at >= 0 && at < std::int64_t(image->size()))
                (*image)[std::size_t(at)] = bytes[k];
        }
    }
}

void EditorPage::afterFailedWrite(std::uint8_t region, std::uint32_t address, std::size_t count)
{
    if (count == 0)
        return;
    const std::int64_t first = address;
    const std::int64_t end = first + std::int64_t(count);
    bool covered = false;
    for (std::size_t i = 0; i < m_plan.pollBlocks.size(); ++i) {
        const BlockRead &read = m_plan.pollBlocks[i].read;
        if (read.region != region)
            continue;
        const std::int64_t blockEnd = std::int64_t(read.address) + read.count;
        if (end <= std::int64_t(read.address) || first >= blockEnd)
            continue;
        // The screen may show what the device refused: the next poll applies the block whatever it holds.
        m_images[i].reset();
        covered = covered || (first >= std::int64_t(read.address) && end <= blockEnd);
    }
    const auto inWindow = [&](const BlockRead &w) {
        return w.region == region && first >= std::int64_t(w.address) && end <= std::int64_t(w.address) + w.count;
    };
    if (covered || std::none_of(m_plan.keptWindows.begin(), m_plan.keptWindows.end(), inWindow))
        return;
    const bool known = std::any_of(m_rereads.begin(), m_rereads.end(), [&](const Span &s) {
        return s.region == region && s.address == address && s.count == count;
    });
    if (!known)
        m_rereads.push_back({region, address, count});
}

QCoro::Task<bool> EditorPage::_write(std::uint8_t region, std::uint32_t address, Bytes bytes)
{
    QPointer<EditorPage> self(this);
    const bool counted = counts(region);
    // With no counting every write is still kept as unanswered until it is (nothing waits on it).
    const bool pending = counted || m_plan.counting == EditorPlan::Counting::None;
    if (counted)
        ++m_writeGeneration;
    if (pending)
        ++m_pendingWrites;
    ++m_writesIssued;
    const Bytes written = bytes;
    const int applied = m_pollApplies;
    bool ok = false;
    try {
        ok = co_await _conn().flashWrite(region, address, std::move(bytes));
    } catch (const std::exception &e) {
        qDebug().noquote() << "write failed:" << e.what();
    }
    if (!stillOpen(self))
        co_return ok;
    if (pending)
        --m_pendingWrites;
    if (ok) {
        afterGoodWrite(region, address, written, applied != m_pollApplies);
    } else {
        afterFailedWrite(region, address, written.size());
        _toast(QString::fromLatin1(kWriteFailed), Toast::Kind::Failure);
    }
    co_return ok;
}

void EditorPage::_toast(const QString &text, Toast::Kind kind)
{
    _toast(text, kind, Toast::usualDuration(kind));
}

void EditorPage::_toast(const QString &text, std::chrono::milliseconds duration)
{
    _toast(text, Toast::Kind::Info, duration);
}

void EditorPage::_toast(const QString &text, Toast::Kind kind, std::chrono::milliseconds duration)
{
    if (!isOpen())
        return;
    m_toast->showMessage(text, duration, kind);
    emit toastShown(text);
}

bool EditorPage::_sameBytes(const Bytes &a, const Bytes &b)
{
    return a == b;
}

QLabel *EditorPage::_sectionLabel(const QString &text)
{
    return sectionLabel(text);
}

void EditorPage::rebuild()
{
    if (!isOpen())
        return;
    m_version->setText(m_firmware ? QStringLiteral("v%1").arg(*m_firmware) : QString());
    showState();
    if (m_content && m_body->currentIndex() == kContent)
        _refresh();
}

void EditorPage::showState()
{
    if (m_loading) {
        m_body->setCurrentIndex(kProgress);
    } else if (m_error) {
        m_errorLabel->setText(*m_error);
        m_body->setCurrentIndex(kError);
    } else {
        if (!m_content) {
            m_content = _buildContent();
            m_body->addWidget(m_content);
        }
        m_body->setCurrentIndex(kContent);
    }
}

QCoro::Task<void> EditorPage::_runModalSheet(QString title, QSize size, int headerHeight, QWidget *body)
{
    QPointer<EditorPage> self(this);
    m_modal = true;
    OverlayDialog *dialog = makeSheetDialog(this, title, size, headerHeight, body);
    const engine::Completion<bool> closed = answerOf(dialog);
    dialog->open();
    co_await closed;
    if (!stillOpen(self))
        co_return;
    m_modal = false;
    rebuild();
}

void EditorPage::addAppBarAction(QWidget *action)
{
    m_appBar->addAction(action);
}

void EditorPage::keepSubscription(QMetaObject::Connection connection)
{
    m_subscriptions.push_back(std::move(connection));
}

} // namespace kit
