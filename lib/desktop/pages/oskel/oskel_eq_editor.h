#pragma once

#include "lib/core/bytes.h"
#include "lib/core/devices/oskel/oskel_windows.h"

#include <QPointF>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>

class OskelEqCanvas;
class OskelEqGrid;
class QPushButton;
struct OskelEntry;

namespace kit {
class SwitchRow;
} // namespace kit

// What the page lends the equaliser editor.
struct OskelEqLink {
    // A patch-buffer write (region 5) at an address: true when the box took the bytes. Shows "Write failed"
    // itself.
    std::function<QCoro::Task<bool>(std::uint32_t address, Bytes bytes)> write;
    // Sends a refresh code without waiting for it.
    std::function<void(OskelRefresh code)> refresh;
    // The page shows the change (EQ switched, EQ reset).
    std::function<void()> changed;
    // A short message to the user (the EQ was reset).
    std::function<void(const QString &)> notice;
};

// The "EQUALISER" panel: the EQ switch, Reset EQ, the response canvas with its knobs and the band grid. Edits
// the page's one entry in place and writes each changed cell at its own address, each write followed, once
// answered, by its refresh code. The page makes a new editor for every preset, so the selection starts at LC.
class OskelEqEditor : public QWidget
{
    Q_OBJECT

public:
    OskelEqEditor(OskelEntry &entry, OskelEqLink link, QWidget *parent = nullptr);
    ~OskelEqEditor() override;

    int selectedBand() const { return m_selected; }
    OskelEqCanvas *canvas() const { return m_canvas; }
    OskelEqGrid *grid() const { return m_grid; }

    // Shows the entry's current values (the page calls it whenever it rebuilds).
    void rebuild();

    QCoro::Task<void> _toggleEqOn(bool on);
    void _enableBand(int band, bool on);
    void _setHz(int band, std::int64_t hz);
    void _setDb(int band, std::int64_t tenths);
    void _setQ(int band, std::int64_t tenths);
    QCoro::Task<void> _resetEq();
    // Moves the selected band to a point of a canvas of w × h (and switches it on); writes it when `send`.
    void _onCanvasPoint(QPointF point, bool send, double w, double h);
    // Frequency, then gain, then the enable byte when on, each write waiting for the one before.
    QCoro::Task<void> _sendCurrentBandValues();
    void _selectBand(int band);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Writes a cell at its address and, once answered, sends the refresh code. False when the write failed
    // or the editor went away meanwhile (then nothing more is sent).
    template <typename Cell>
    QCoro::Task<bool> _send(const Cell &cell, OskelRefresh code = OskelRefresh::EqBand);
    QCoro::Task<bool> _sendBytes(std::uint32_t address, Bytes bytes, OskelRefresh code);

    OskelEntry &m_entry;
    OskelEqLink m_link;
    int m_selected = 0;

    kit::SwitchRow *m_eqOn = nullptr;
    QPushButton *m_reset = nullptr;
    QWidget *m_bands = nullptr; // the canvas and the grid, shown while the EQ is on
    OskelEqCanvas *m_canvas = nullptr;
    OskelEqGrid *m_grid = nullptr;
};
