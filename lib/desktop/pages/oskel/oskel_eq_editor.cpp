/*
 * Edits the equaliser cells of the entry and sends them through the link. A control's signal
 * changes the cell first, rebuild then shows it, and the write follows, so the screen does not
 * wait for the box. Single cells go out through _send, the whole set through _sendBytes, which
 * also asks for the refresh. Writes suspend, and the editor can be destroyed meanwhile, so code
 * that touches members after a co_await checks a QPointer to the editor first.
 */
#include "lib/desktop/pages/oskel/oskel_eq_editor.h"

#include "lib/core/devices/oskel/oskel_entry.h"
#include "lib/desktop/pages/kit/bare_layout.h"
#include "lib/desktop/pages/kit/form_rows.h"
#include "lib/desktop/pages/kit/kit_style.h"
#include "lib/desktop/pages/kit/kit_widgets.h"
#include "lib/desktop/pages/oskel/oskel_eq_bands.h"
#include "lib/desktop/pages/oskel/oskel_eq_canvas.h"
#include "lib/desktop/pages/oskel/oskel_eq_grid.h"
#include "lib/desktop/pages/oskel/oskel_eq_painter.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace {

using namespace oskeleq;

// A circular arrow.
QIcon restartIcon(const QColor &color)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 3, Qt::SolidLine, Qt::RoundCap));
    const QRectF circle(6, 6, 20, 20);
    // Angles are in sixteenths of a degree: the arc starts at 100 degrees and runs 290
    // anticlockwise to 30, leaving a gap at the upper right that the arrowhead points into.
    p.drawArc(circle, 100 * 16, 290 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(QPolygonF{QPointF(10, 2), QPointF(18, 6), QPointF(10, 11)});
    return QIcon(pixmap);
}

} // namespace

OskelEqEditor::OskelEqEditor(OskelEntry &entry, OskelEqLink link, QWidget *parent)
    : QWidget(parent), m_entry(entry), m_link(std::move(link))
{
    setObjectName(QStringLiteral("eqEditor"));
    auto *body = new QWidget;
    auto *column = kit::bare<QVBoxLayout>(body, 12);

    auto *top = new QHBoxLayout;
    top->setSpacing(12);
    m_eqOn = new kit::SwitchRow(QStringLiteral("Enable EQ"), body);
    m_eqOn->setObjectName(QStringLiteral("Enable EQ"));
    connect(m_eqOn, &kit::SwitchRow::toggledByUser, this, [this](bool on) { _toggleEqOn(on); });
    top->addWidget(m_eqOn, 1);
    m_reset = kit::button(QStringLiteral("Reset EQ"), QStringLiteral("danger"), body);
    m_reset->setObjectName(QStringLiteral("Reset EQ"));
    m_reset->setIcon(restartIcon(kit::dangerColor()));
    connect(m_reset, &QPushButton::clicked, this, [this] { _resetEq(); });
    top->addWidget(m_reset);
    column->addLayout(top);

    m_bands = new QWidget(body);
    auto *bands = kit::bare<QVBoxLayout>(m_bands, 12);
    m_canvas = new OskelEqCanvas(m_entry, m_bands);
    connect(m_canvas, &OskelEqCanvas::knobTapped, this, &OskelEqEditor::_selectBand);
    connect(m_canvas, &OskelEqCanvas::pointTapped, this,
            [this](QPointF at) { _onCanvasPoint(at, true, m_canvas->width(), m_canvas->height()); });
    // Moves only change the cells and the picture; the values are sent once, when the drag ends. A
    // tap has no such end and sends at once.
    connect(m_canvas, &OskelEqCanvas::dragMoved, this,
            [this](QPointF at) { _onCanvasPoint(at, false, m_canvas->width(), m_canvas->height()); });
    connect(m_canvas, &OskelEqCanvas::dragEnded, this, [this] { _sendCurrentBandValues(); });
    bands->addWidget(m_canvas);
    m_grid = new OskelEqGrid(m_bands);
    connect(m_grid, &OskelEqGrid::bandToggled, this, &OskelEqEditor::_enableBand);
    connect(m_grid, &OskelEqGrid::hzCommitted, this, &OskelEqEditor::_setHz);
    connect(m_grid, &OskelEqGrid::dbCommitted, this, &OskelEqEditor::_setDb);
    connect(m_grid, &OskelEqGrid::qCommitted, this, &OskelEqEditor::_setQ);
    bands->addWidget(m_grid);
    column->addWidget(m_bands);
    column->addStretch();

    auto *outer = kit::bare<QVBoxLayout>(this);
    outer->addWidget(kit::FormRows::scrolling(body));
    rebuild();
}

OskelEqEditor::~OskelEqEditor()
{
    // Closing takes the focus from a field being edited, which commits it: not into an editor half gone.
    for (QObject *control : std::initializer_list<QObject *>{m_eqOn, m_reset, m_canvas, m_grid})
        control->disconnect(this);
}

// Brings the controls in line with the cells, and has to follow a change to them. setSelected
// matters even for an unchanged band, because it schedules the canvas repaint.
void OskelEqEditor::rebuild()
{
    const OskelEqSet &eq = m_entry.eqSet;
    const bool on = m_entry.patchHead.eqOn.data == 1;
    m_eqOn->setOn(on);
    m_bands->setVisible(on);
    m_canvas->setSelected(m_selected);
    m_grid->showValues(eq);
}

void OskelEqEditor::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_grid->fitWidth(width());
}

void OskelEqEditor::_selectBand(int band)
{
    m_selected = band;
    rebuild();
}

// Reports failure as false rather than by throwing, so callers that drop the task lose no
// exception from the write. The refresh goes out after a failed write too, but not once the editor
// is gone, since m_link went with it.
QCoro::Task<bool> OskelEqEditor::_sendBytes(std::uint32_t address, Bytes bytes, OskelRefresh code)
{
    QPointer<OskelEqEditor> self(this);
    bool ok = false;
    try {
        ok = co_await m_link.write(address, std::move(bytes));
    } catch (const std::exception &e) {
        qWarning().noquote() << "equaliser write failed:" << e.what();
    }
    // A preset change or the page's closing ended this editor: what it was sending belongs to another patch.
    if (!self)
        co_return false;
    m_link.refresh(code);
    co_return ok;
}

template <typename Cell>
QCoro::Task<bool> OskelEqEditor::_send(const Cell &cell, OskelRefresh code)
{
    // The cell is turned into bytes here, before anything suspends, so the write carries the value
    // of this moment and the reference need not outlive the call.
    return _sendBytes(std::uint32_t(cell.addr), cell.bytes(), code);
}

QCoro::Task<void> OskelEqEditor::_toggleEqOn(bool on)
{
    QPointer<OskelEqEditor> self(this);
    m_entry.patchHead.eqOn.data = on ? 1 : 0;
    rebuild();
    co_await _send(m_entry.patchHead.eqOn, OskelRefresh::Patch);
    if (self && m_link.changed)
        m_link.changed();
}

void OskelEqEditor::_enableBand(int band, bool on)
{
    AddrUnsigned8Data &cell = enableCell(m_entry.eqSet, band);
    cell.data = on ? 1 : 0;
    rebuild();
    // The task is dropped on purpose: a QCoro task starts at once and runs on without being
    // awaited.
    _send(cell);
}

void OskelEqEditor::_setHz(int band, std::int64_t hz)
{
    auto &cell = hzCell(m_entry.eqSet, band);
    cell.data = oskel::kHzRange.clamp(hz);
    rebuild();
    _send(cell);
}

void OskelEqEditor::_setDb(int band, std::int64_t tenths)
{
    // Low cut and low pass have no gain cell, so the call does nothing for them. Gains are kept in
    // tenths: 65 is 6.5 dB.
    if (auto *cell = dbCell(m_entry.eqSet, band)) {
        cell->data = oskel::kGainRange.clamp(tenths);
        rebuild();
        _send(*cell);
    }
}

void OskelEqEditor::_setQ(int band, std::int64_t tenths)
{
    if (auto *cell = qCell(m_entry.eqSet, band)) {
        cell->data = oskel::kQRange.clamp(tenths);
        rebuild();
        _send(*cell);
    }
}

void OskelEqEditor::_onCanvasPoint(QPointF point, bool send, double w, double h)
{
    // A drag may leave the canvas, so the fractions stop at the edges: on a width of 900, x = 450
    // gives 0.5 and x = -20 gives 0. A canvas without width or height gives 0 instead of a
    // division by zero.
    const double fx = std::clamp(w > 0 ? point.x() / w : 0.0, 0.0, 1.0);
    const double fy = std::clamp(h > 0 ? point.y() / h : 0.0, 0.0, 1.0);
    OskelEqSet &eq = m_entry.eqSet;
    hzCell(eq, m_selected).data = oskel::kHzRange.clamp(std::lround(EQGeom::hzForXFrac(fx)));
    if (auto *gain = dbCell(eq, m_selected))
        gain->data = oskel::kGainRange.clamp(EQGeom::tenthsDbForYFrac(fy));
    // Moving a band that is off switches it on, so that the move shows in the curve.
    if (enableCell(eq, m_selected).data == 0)
        enableCell(eq, m_selected).data = 1;
    rebuild();
    if (send)
        _sendCurrentBandValues();
}

QCoro::Task<void> OskelEqEditor::_sendCurrentBandValues()
{
    QPointer<OskelEqEditor> self(this);
    // Kept for the whole run: another band may be selected while a write is under way, and
    // frequency, gain and enable must belong to the same one.
    const int band = m_selected;
    co_await _send(hzCell(m_entry.eqSet, band));
    if (!self)
        co_return;
    if (const auto *gain = dbCell(m_entry.eqSet, band)) {
        co_await _send(*gain);
        if (!self)
            co_return;
    }
    // Sent last, after the band's values, and only when on; switching a band off goes through
    // _enableBand.
    if (isOn(m_entry.eqSet, band))
        co_await _send(enableCell(m_entry.eqSet, band));
}

QCoro::Task<void> OskelEqEditor::_resetEq()
{
    QPointer<OskelEqEditor> self(this);
    OskelEqSet &eq = m_entry.eqSet;
    for (auto &enable : eq.enables)
        enable.data = 0;
    eq.lcFreq.data = 30;
    eq.lsFreq.data = 80;
    eq.lsGain.data = 0;
    static constexpr std::array<std::int64_t, OskelEqSet::kPeaks> kPeakHz{100, 400, 1000, 2000, 4000};
    for (std::size_t k = 0; k < kPeakHz.size(); ++k) {
        eq.peakFreqs[k].data = kPeakHz[k];
        eq.peakGains[k].data = 0;
        eq.peakQ[k].data = 5;
    }
    eq.hsFreq.data = 12000;
    eq.hsGain.data = 0;
    eq.lpFreq.data = 18000;
    // One write covers the whole set. It starts at the address of the first enable, so eq.bytes()
    // must begin with that cell and follow the order of the box's addresses. The main EQ switch
    // lies in patchHead and keeps its state.
    const bool written = co_await _sendBytes(std::uint32_t(eq.enables.front().addr), eq.bytes(), OskelRefresh::EqBand);
    if (!self)
        co_return;
    rebuild();
    if (m_link.changed)
        m_link.changed();
    // The reset asks nothing first: say what happened (a failed write has said so already).
    if (written && m_link.notice)
        m_link.notice(QStringLiteral("EQ reset"));
}
