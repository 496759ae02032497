/*
 * Finds the connected devices that the product table knows, shows them as cards and opens an
 * editor for the tapped one. A scan starts at construction, on the refresh button, after setup
 * changes have settled and when a tapped device has gone. _scan() leaves its list in m_scanResult;
 * once the minimum display is over, _endScan() moves it into _found and has _rebuild() renew the
 * cards. _scanning stays true over that whole span and keeps a second scan out. The page can be
 * deleted while a coroutine waits, which is why they hold QPointers.
 */
#include "lib/desktop/desktop_home_page.h"

#include "engine/engine_view.h"
#include "engine/first_expose.h"
#include "lib/core/http/update_checker.h"
#include "lib/core/platform/asset_loader.h"
#include "lib/core/platform/window_manager.h"
#include "lib/core/usb/midi_transport.h"
#include "lib/core/usb/usb_connect.h"
#include "lib/desktop/editor_registry.h"
#include "lib/desktop/model_table.h"
#include "lib/desktop/navigation.h"
#include "lib/desktop/pages/kit/bare_layout.h"
#include "lib/desktop/platform_services.h"
#include "lib/desktop/theme.h"
#include "lib/desktop/widgets/app_bar.h"
#include "lib/desktop/widgets/spinner.h"
#include "lib/desktop/widgets/update_dialog.h"
#include "lib/generated/l10n.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QSet>
#include <QWindow>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kPictureWidth = 56;

// One recognised device in the list: its picture and its name; a click opens its editor.
class DeviceCard : public QFrame
{
public:
    DeviceCard(const DesktopFilterDevice &entry, std::function<void()> onTap, QWidget *parent)
        : QFrame(parent), m_onTap(std::move(onTap))
    {
        setObjectName(QString::fromLatin1(theme::kCard));
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(entry.name);
        setFixedHeight(76);

        auto *picture = new QLabel(this);
        picture->setObjectName(QStringLiteral("devicePicture"));
        // The fixed size holds the picture's place even when there is none, so the names of all
        // cards line up.
        picture->setFixedSize(kPictureWidth, 56);
        picture->setAlignment(Qt::AlignCenter);
        picture->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
        if (!entry.picture.isEmpty()) {
            const auto pixmap =
                AssetLoader::picture(QStringLiteral("assets/images/") + entry.picture, kPictureWidth, devicePixelRatioF());
            if (pixmap)
                picture->setPixmap(*pixmap);
        }
        auto *name = new QLabel(entry.name, this);
        name->setObjectName(QStringLiteral("deviceName"));
        name->setStyleSheet(QStringLiteral("background: transparent; border: none; font-size: 15px; font-weight: 600;"));

        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(16, 10, 16, 10);
        layout->setSpacing(16);
        layout->addWidget(picture);
        layout->addWidget(name, 1);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A release outside the card does not count, so a press can be abandoned by dragging away.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            tap();
        QFrame::mouseReleaseEvent(event);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
            tap();
        else
            QFrame::keyPressEvent(event);
    }

private:
    void tap()
    {
        if (m_onTap)
            m_onTap();
    }
    std::function<void()> m_onTap;
};

// True only when the whole trimmed name matches, in any letter case: " USB-MIDI " does, "USB-MIDI
// 2" does not.
bool isProbeName(const QString &portName)
{
    const QString name = portName.trimmed().toLower();
    return name == QLatin1String("ruvok") || name == QLatin1String("usb-midi");
}

} // namespace

DesktopHomePage::DesktopHomePage(QWidget *parent) : DesktopHomePage(Timing{}, parent) {}

DesktopHomePage::DesktopHomePage(Timing timing, QWidget *parent)
    : QWidget(parent), m_timing(timing), _transport(new MidiTransport(this))
{
    setObjectName(QStringLiteral("DesktopHomePage"));
    const S &s = S::of(this);

    m_bar = new AppBar(s.search_available_devices(), false, this);
    m_indicator = new Spinner(18, m_bar);
    m_indicator->setObjectName(QStringLiteral("scanIndicator"));
    // The hidden spinner keeps its room in the bar, so the refresh button does not move when a
    // scan starts or ends.
    QSizePolicy keep = m_indicator->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_indicator->setSizePolicy(keep);
    m_refresh = makeIconButton(Icon::Refresh, QStringLiteral("Refresh"), m_bar);
    m_refresh->setObjectName(QStringLiteral("refreshButton"));
    m_bar->addAction(m_indicator);
    m_bar->addAction(m_refresh);
    connect(m_refresh, &QToolButton::clicked, this, [this] { _startScan(); });

    m_emptyText = new QLabel(this);
    m_emptyText->setObjectName(QString::fromLatin1(theme::kDimText));
    m_emptyText->setAccessibleName(QStringLiteral("emptyText"));
    m_emptyText->setAlignment(Qt::AlignCenter);
    m_emptyText->setStyleSheet(QStringLiteral("font-size: 14px;"));

    m_listHost = new QWidget;
    m_listHost->setObjectName(QStringLiteral("deviceList"));
    m_list = new QVBoxLayout(m_listHost);
    m_list->setContentsMargins(0, 20, 0, 20);
    m_list->setSpacing(12);
    auto *column = new QWidget;
    auto *columnLayout = new QHBoxLayout(column);
    columnLayout->setContentsMargins(24, 0, 24, 0);
    columnLayout->addStretch(1);
    // The stretches on both sides centre this column: in a page 680 wide the margins leave 632,
    // and each stretch takes 96.
    m_listHost->setFixedWidth(440);
    columnLayout->addWidget(m_listHost);
    columnLayout->addStretch(1);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus); // the cards take the focus, not the list around them
    m_scroll->setWidget(column);
    column->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);

    auto *layout = kit::bare<QVBoxLayout>(this, 0);
    layout->addWidget(m_bar);
    layout->addWidget(m_emptyText, 1);
    layout->addWidget(m_scroll, 1);

    _debounce.setSingleShot(true);
    _debounce.setTimerType(Qt::PreciseTimer);
    // Asks again at the timeout, because the refresh button may have started a scan while the
    // timer ran.
    connect(&_debounce, &QTimer::timeout, this, [this] {
        if (!_scanning)
            _startScan();
    });
    _setupSubscription = connect(_transport, &MidiTransport::setupChanged, this, [this] { _onSetupChanged(); });
    m_scanShown.setSingleShot(true);
    m_scanShown.setTimerType(Qt::PreciseTimer);
    connect(&m_scanShown, &QTimer::timeout, this, &DesktopHomePage::_endScan);

    // Needs the widgets made above. The scan started next runs up to its first wait inside this
    // constructor, so its scanningChanged(true) comes before a caller can connect to the signal.
    _rebuild();
    _startScan();
}

DesktopHomePage::~DesktopHomePage()
{
    _debounce.stop();
    // Cut before dispose(), so that no setup change reported from there on can start the debounce
    // timer again.
    QObject::disconnect(_setupSubscription);
    if (_transport)
        _transport->dispose();
}

void DesktopHomePage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The page can be shown more than once; the flag keeps the update check to the first time.
    if (m_firstFrameSeen)
        return;
    m_firstFrameSeen = true;
    // The check waits until the first frame is on screen: the window is drawn while its first expose is
    // handled, and the check runs on the next turn of the loop.
    const auto check = [this] { QTimer::singleShot(0, this, [this] { _checkEditorUpdate(); }); };
    if (QWindow *handle = window()->windowHandle())
        engine::FirstExpose::of(handle, this, check);
    else
        check();
}

QCoro::Task<void> DesktopHomePage::_checkEditorUpdate()
{
    QPointer<DesktopHomePage> self(this);
    // Passed as a function, not a pointer, so each call looks the version up anew and gives null
    // once the page is gone.
    const auto version = [self]() -> AppVersion * {
        PlatformServices *services = self ? PlatformServices::of(self) : nullptr;
        return services ? &services->version() : nullptr;
    };
    const auto info = co_await AppUpdateChecker::check(version, QStringLiteral("latest_desktop_app_version"),
                                                      QStringLiteral("desktop_app_force_update"), this);
    if (info && self)
        showDesktopAppUpdateDialog(self, *info);
}

void DesktopHomePage::_startScan()
{
    // The scan catches everything itself; the task finishes on its own.
    _scan();
}

void DesktopHomePage::_onSetupChanged()
{
    if (_scanning)
        return;
    // Each change restarts the timer, so a burst gives one scan: with 500 ms, changes at 0, 200
    // and 400 ms lead to a scan at 900 ms.
    _debounce.start(m_timing.debounce);
}

void DesktopHomePage::_setScanning(bool scanning)
{
    if (_scanning == scanning)
        return;
    _scanning = scanning;
    // Runs before the signal, so listeners find the page already in its new state.
    _rebuild();
    emit scanningChanged(scanning);
}

// Sorts the ports by what is known of them: a product in the port name, an earlier answer in
// _probeCache, or nothing yet. Only ports of the last kind with a probe name are connected to and
// asked.
QCoro::Task<void> DesktopHomePage::_scan()
{
    if (_scanning)
        co_return;
    QPointer<DesktopHomePage> self(this);
    _setScanning(true);
    QElapsedTimer shown;
    shown.start();

    // None means that listing failed and the old list stays; an empty list means that nothing was
    // found and clears it.
    std::optional<QList<Recognized>> fresh;
    try {
        const QList<MidiDeviceInfo> ports = co_await _transport->listDevices();
        if (!self)
            co_return;
        QList<Recognized> named;
        QList<Recognized> probed;
        QList<MidiDeviceInfo> kept;
        for (const MidiDeviceInfo &port : ports) {
            // "RUVOK Foo-Private" gives "Foo", which counts only if the product table has the key
            // FOO. Otherwise the port goes on to the cache lookup.
            const auto product = _productNameFromPort(port.name);
            if (const auto entry = product ? matchDesktopDevice(*product) : std::nullopt) {
                named.append(Recognized{port, *entry});
                continue;
            }
            // The cache tells three cases apart: no item, the port was not asked yet; an item with
            // a product, it is listed without asking; an item holding none, it was asked in vain
            // and is left out.
            const auto cached = _probeCache.find(port.id);
            if (cached == _probeCache.end()) {
                kept.append(port);
            } else if (cached->second) {
                named.append(Recognized{port, *cached->second});
            }
        }
        for (const MidiDeviceInfo &port : std::as_const(kept)) {
            if (!isProbeName(port.name))
                continue;
            // One port at a time: the probes share the page's single transport, and each
            // disconnects it before the next one connects.
            const auto entry = co_await _probe(port);
            if (!self)
                co_return;
            _probeCache[port.id] = entry;
            if (entry)
                probed.append(Recognized{port, *entry});
        }
        QSet<QString> listed;
        for (const MidiDeviceInfo &port : ports)
            listed.insert(port.id);
        // Forgets ports that are no longer listed, so one that is missing from a scan and comes
        // back later is asked again.
        std::erase_if(_probeCache, [&listed](const auto &item) { return !listed.contains(item.first); });
        // Newly probed devices come last. The next scan takes them from the cache and puts them in
        // port order with the others.
        fresh = named + probed;
    } catch (const std::exception &error) {
        qWarning().noquote() << "Device scan failed, the list stays as it was:" << error.what();
    } catch (...) {
        qWarning().noquote() << "Device scan failed, the list stays as it was";
    }
    if (!self)
        co_return;
    // The rest of the minimum display runs on the page's own timer, so a page closed meanwhile leaves
    // nothing behind.
    m_scanResult = std::move(fresh);
    // After 300 ms of a 1000 ms minimum, 700 ms remain; after 1400 ms the wait is 0 rather than
    // negative, and _endScan() still runs from the event loop.
    const auto elapsed = std::chrono::milliseconds(shown.elapsed());
    m_scanShown.start(std::max(m_timing.minScanDisplay - elapsed, std::chrono::milliseconds(0)));
}

void DesktopHomePage::_endScan()
{
    // _found must change before _setScanning(false), since the rebuild in there is what brings the
    // new list to the screen.
    if (auto fresh = std::exchange(m_scanResult, std::nullopt))
        _found = std::move(*fresh);
    _setScanning(false);
}

// Connects, asks for the identity and looks its name up in the product table. The device is taken
// by value because the coroutine needs it after its waits, when the caller's object may be gone.
QCoro::Task<std::optional<DesktopFilterDevice>> DesktopHomePage::_probe(MidiDeviceInfo device)
{
    // After a wait only these local copies are used, no members, so a probe can run to its end
    // although the page has been deleted.
    QPointer<MidiTransport> transport = _transport;
    const auto limit = m_timing.probeLimit;
    std::optional<DesktopFilterDevice> result;
    try {
        if (transport) {
            co_await transport->connect(device);
            if (transport) {
                UsbConnect usb(transport);
                const auto identity = co_await usb.queryNameAndVersion(limit);
                if (identity)
                    result = matchDesktopDevice(identity->name);
            }
        }
    } catch (...) {
        // A port that fails to connect or answer counts as unrecognised and does not end the scan.
        result.reset();
    }
    qDebug().noquote() << QStringLiteral("[_probe] finally reached — disconnecting ") + device.name +
                              QStringLiteral(" (id ") + device.id + QStringLiteral(")");
    // Reached after success and failure alike; the UsbConnect above has already been destroyed by
    // then.
    if (transport)
        transport->disconnect();
    co_return result;
}

QWidget *DesktopHomePage::_editorFor(const MidiDeviceInfo &device, const DesktopFilterDevice &entry)
{
    return editorFor(device, entry);
}

QCoro::Task<void> DesktopHomePage::_openEditor(Recognized pair)
{
    // One editor at a time: taps while the tapped device is looked up again do nothing.
    if (m_opening)
        co_return;
    m_opening = true;
    QPointer<DesktopHomePage> self(this);
    QWidget *page = nullptr;
    engine::EngineView *view = nullptr;
    try {
        const QList<MidiDeviceInfo> ports = co_await _transport->listDevices();
        if (!self)
            co_return;
        // The card may be older than the current ports, so the device is found again by its id and
        // the editor gets the fresh port data. If it has gone, a new scan updates the list.
        const auto fresh = std::find_if(ports.begin(), ports.end(),
                                        [&pair](const MidiDeviceInfo &port) { return port.id == pair.device.id; });
        view = engineViewOf(this);
        if (fresh == ports.end()) {
            m_opening = false;
            _startScan();
            co_return;
        }
        if (view)
            page = _editorFor(*fresh, pair.entry);
    } catch (const std::exception &error) {
        qWarning().noquote() << "Cannot open the editor:" << error.what();
    }
    // Cleared before the wait for the editor to close: the flag covers only the lookup, and after
    // it the pushed page lies over the cards.
    m_opening = false;
    if (!page || !view)
        co_return;

    co_await pushPageAndWait(view, page);
    if (!self)
        co_return;
    // Size first, then centre, because the centred position depends on the size.
    if (PlatformServices *services = PlatformServices::of(this)) {
        WindowManager *window = &services->window();
        co_await window->setSize(kWindowSize);
        if (!self)
            co_return;
        co_await window->center();
        if (!self)
            co_return;
    }
    emit editorClosed();
}

void DesktopHomePage::_rebuild()
{
    const S &s = S::of(this);
    m_bar->setTitle(s.search_available_devices());
    m_indicator->setVisible(_scanning);
    m_refreshHold.setEnabled(m_refresh, !_scanning);

    // An unchanged list keeps its cards, and with them the keyboard focus. An empty list does not
    // end here, as its layout holds no items; its text is therefore set anew when a scan starts
    // and when it ends.
    if (m_shown == _found && m_list->count() > 0) {
        m_emptyText->hide();
        m_scroll->show();
        return;
    }
    m_shown = _found;
    // takeAt() hands over the item but not its widget, so both are deleted. The widget goes later,
    // in case one of its event handlers is still running; the closing stretch has no widget.
    while (QLayoutItem *item = m_list->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    if (_found.isEmpty()) {
        m_scroll->hide();
        m_emptyText->setText(_scanning ? s.scanning() : s.no_available_devices());
        m_emptyText->show();
        return;
    }
    m_emptyText->hide();
    for (const Recognized &pair : std::as_const(_found)) {
        // The card keeps its own copy of the pair, which stays valid when _found is replaced.
        auto *card = new DeviceCard(pair.entry, [this, pair] { _openEditor(pair); }, m_listHost);
        m_list->addWidget(card);
    }
    m_list->addStretch(1);
    m_scroll->show();
}
