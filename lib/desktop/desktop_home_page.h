#pragma once

#include "lib/core/usb/midi_service.h"
#include "lib/desktop/desktop_filter_device.h"
#include "lib/desktop/widgets/focus_return.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <map>
#include <optional>

class AppBar;
class MidiTransport;
class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class Spinner;

// The home page: lists the supported devices that are connected, keeps the list current as ports come
// and go, asks unnamed maker ports who they are, and opens the editor of the device the user taps.
// It stays open beneath every editor page.
class DesktopHomePage : public QWidget
{
    Q_OBJECT

public:
    struct Timing {
        std::chrono::milliseconds debounce{500};        // after the last setup change
        std::chrono::milliseconds minScanDisplay{1000}; // a scan shows its indicator at least this long
        std::chrono::milliseconds probeLimit{700};      // for a probed port's identity
    };

    // A recognised device: its port and its product row.
    struct Recognized {
        MidiDeviceInfo device;
        DesktopFilterDevice entry;
        bool operator==(const Recognized &) const = default;
    };

    static constexpr QSize kWindowSize{680, 440};

    explicit DesktopHomePage(QWidget *parent = nullptr);
    DesktopHomePage(Timing timing, QWidget *parent = nullptr);
    ~DesktopHomePage() override;

    const QList<Recognized> &found() const { return _found; }
    bool isScanning() const { return _scanning; }
    const std::map<QString, std::optional<DesktopFilterDevice>> &probeCache() const { return _probeCache; }

    QCoro::Task<void> _scan();
    void _onSetupChanged();
    QCoro::Task<std::optional<DesktopFilterDevice>> _probe(MidiDeviceInfo device);
    QCoro::Task<void> _openEditor(Recognized pair);
    static QWidget *_editorFor(const MidiDeviceInfo &device, const DesktopFilterDevice &entry);
    static std::optional<QString> _productNameFromPort(const QString &portName) { return productNameFromPort(portName); }

signals:
    void scanningChanged(bool scanning);
    // The editor page opened from the list has closed and the window has its size back.
    void editorClosed();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void _setScanning(bool scanning);
    void _rebuild();
    void _startScan();
    // The scan has been shown long enough: its list replaces the shown one, unless listing failed.
    void _endScan();
    QCoro::Task<void> _checkEditorUpdate();

    Timing m_timing;
    // The state, in the order of its fields.
    QPointer<MidiTransport> _transport;
    QMetaObject::Connection _setupSubscription;
    QTimer _debounce;
    bool _scanning = false;
    QList<Recognized> _found;
    std::map<QString, std::optional<DesktopFilterDevice>> _probeCache;

    QTimer m_scanShown; // the rest of a scan's minimum display
    std::optional<QList<Recognized>> m_scanResult;
    QList<Recognized> m_shown; // what the cards show now
    bool m_firstFrameSeen = false;
    bool m_opening = false;
    AppBar *m_bar;
    Spinner *m_indicator;
    QToolButton *m_refresh;
    // The focus of the refresh button while a scan it started runs.
    FocusHold m_refreshHold{this};
    QLabel *m_emptyText;
    QScrollArea *m_scroll;
    QWidget *m_listHost;
    QVBoxLayout *m_list;
};
