#pragma once

#include "lib/desktop/widgets/pad_calibration_config.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <deque>
#include <optional>

class OverlayDialog;
class QGridLayout;
class QLabel;
class QStackedWidget;
class UsbConnect;

// The pad-calibration dialog over the page's UsbConnect; context is the page that owns the link. A tap
// outside closes it; the returned dialog's finished signal is its completion, which callers need not wait
// for. The dialog does not own the link and stops using it once the page has gone.
OverlayDialog *showPadCalibration(QWidget *context, UsbConnect *usb, PadCalibrationConfig config);

// The content of the calibration dialog: reads the levels, shows one drop-down per pad and writes each
// change at once, committing region 3 after it.
class PadCalibrationDialog : public QWidget
{
    Q_OBJECT

public:
    static constexpr std::uint8_t kRegion = 3;
    static constexpr int kRecordSize = 10;
    static constexpr int kTileWidth = 96;
    static constexpr int kTileHeight = 92;
    static constexpr int kGap = 12;

    // page owns usb: once it has gone, so has the link.
    PadCalibrationDialog(QWidget *page, UsbConnect *usb, PadCalibrationConfig config, QWidget *parent = nullptr);

    int _byteLen() const { return m_config.padCount * kRecordSize; }
    // The level a stored value shows: (v − 50) / 100 truncated, clamped to 0..7.
    static int levelOf(int value);
    static int valueOf(int level) { return level * 100 + 50; }

    const std::optional<QList<int>> &levels() const { return m_levels; }
    bool isLoading() const { return m_loading; }

    QCoro::Task<void> _load();
    QCoro::Task<void> _setLevel(int pad, int level);

signals:
    void closeRequested();
    void loaded();
    // A level change was written and committed (or failed); ok says which.
    void levelWritten(int pad, int level, bool ok);

private:
    // After every co_await: the dialog is still there and so is the page whose link it borrows.
    static bool stillOpen(const QPointer<PadCalibrationDialog> &dialog) { return dialog && dialog->m_page; }
    void _body();
    QWidget *_padTile(int pad);
    void _showWriteFailure(bool failed);

    QPointer<QWidget> m_page;
    UsbConnect *m_usb;
    PadCalibrationConfig m_config;
    // The state, in the order of its fields.
    std::optional<QList<int>> m_levels;
    bool m_loading = true;
    std::optional<QString> m_error;

    std::deque<std::pair<int, int>> m_pending; // level changes not yet written: pad, level
    bool m_writing = false;

    QStackedWidget *m_bodyStack;
    QWidget *m_grid;
    QLabel *m_errorText;
    QLabel *m_writeStatus;
};
