/*
 * Shows a grid of pads with a sensitivity level each, read from and written to the device's flash
 * over USB. The constructor builds the widgets and starts the read; its outcome switches the body
 * from the spinner to an error text or the grid. A level picked in a tile goes into a queue that a
 * single running coroutine writes out in order. These coroutines can outlast the dialog, so they
 * check that it is still open after each wait before touching its members.
 */
#include "lib/desktop/widgets/pad_calibration.h"

#include "lib/core/usb/usb_connect.h"
#include "lib/desktop/theme.h"
#include "lib/desktop/widgets/app_bar.h"
#include "lib/desktop/widgets/focus_wheel.h"
#include "lib/desktop/widgets/overlay_dialog.h"
#include "lib/desktop/widgets/spinner.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Page indexes in the stack; they must match the order in which the constructor adds the pages.
enum BodyPage { Loading = 0, Failed = 1, Grid = 2 };
}

// The content is added before open(), which sizes the panel from it and moves the focus to its
// first control. The returned dialog deletes itself once closed, so a caller that keeps it needs a
// guarded pointer.
OverlayDialog *showPadCalibration(QWidget *context, UsbConnect *usb, PadCalibrationConfig config)
{
    auto *dialog = new OverlayDialog(context, OverlayDialog::Dismiss::TapOutside);
    dialog->setObjectName(QStringLiteral("padCalibrationDialog"));
    dialog->content()->setContentsMargins(20, 20, 20, 20);
    auto *content = new PadCalibrationDialog(context, usb, config, dialog->panel());
    dialog->content()->addWidget(content);
    QObject::connect(content, &PadCalibrationDialog::closeRequested, dialog, [dialog] { dialog->done(0); });
    dialog->open();
    return dialog;
}

// Maps a stored value to one of eight levels, rounding down: 250 to 349 give 2, so 300 is level 2,
// shown as "Level 3". Values below 150 end at 0 and those from 750 up at 7.
int PadCalibrationDialog::levelOf(int value)
{
    return std::clamp((value - 50) / 100, 0, 7);
}

PadCalibrationDialog::PadCalibrationDialog(QWidget *page, UsbConnect *usb, PadCalibrationConfig config, QWidget *parent)
    : QWidget(parent), m_page(page), m_usb(usb), m_config(config)
{
    // At least one column, as the count is also a divisor when the grid is laid out. Four columns
    // take four tile widths and three gaps.
    const int columns = std::max(1, m_config.columns);
    const int contentWidth = columns * kTileWidth + (columns - 1) * kGap;
    setFixedWidth(contentWidth);

    auto *title = new QLabel(QStringLiteral("PAD CALIBRATION"), this);
    title->setObjectName(QString::fromLatin1(theme::kHeading));
    title->setStyleSheet(QStringLiteral("font-size: 15px; letter-spacing: 1px;"));
    auto *close = makeIconButton(Icon::Close, QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    connect(close, &QToolButton::clicked, this, &PadCalibrationDialog::closeRequested);
    auto *header = new QHBoxLayout;
    header->addWidget(title, 1);
    header->addWidget(close);

    auto *hint = new QLabel(QStringLiteral("Due to environmental factors the factory-calibrated pad sensitivity may not "
                                           "suit you. Adjust each pad here — changes are saved to the device immediately."),
                            this);
    hint->setObjectName(QString::fromLatin1(theme::kDimText));
    hint->setStyleSheet(QStringLiteral("font-size: 12px;"));
    hint->setWordWrap(true);
    // A wrapped text's height depends on its width; fixing the width settles how many lines the
    // hint needs.
    hint->setFixedWidth(contentWidth);

    m_bodyStack = new QStackedWidget(this);
    auto *loading = new QWidget;
    auto *loadingLayout = new QHBoxLayout(loading);
    auto *spinner = new Spinner(28, loading);
    spinner->setObjectName(QStringLiteral("calibrationLoading"));
    loadingLayout->addStretch(1);
    loadingLayout->addWidget(spinner);
    loadingLayout->addStretch(1);
    loading->setMinimumHeight(120);
    m_errorText = new QLabel;
    m_errorText->setObjectName(QString::fromLatin1(theme::kErrorText));
    m_errorText->setAlignment(Qt::AlignCenter);
    m_errorText->setMinimumHeight(120);
    // The grid stays without a layout until the levels are known; _body takes the missing layout
    // as the sign that the tiles have yet to be built.
    m_grid = new QWidget;
    m_grid->setObjectName(QStringLiteral("padGrid"));
    m_bodyStack->addWidget(loading);
    m_bodyStack->addWidget(m_errorText);
    m_bodyStack->addWidget(m_grid);

    m_writeStatus = new QLabel(this);
    m_writeStatus->setObjectName(QString::fromLatin1(theme::kErrorText));
    m_writeStatus->setAccessibleName(QStringLiteral("writeStatus"));
    m_writeStatus->setAlignment(Qt::AlignCenter);
    m_writeStatus->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addLayout(header);
    layout->addWidget(hint);
    layout->addSpacing(4);
    layout->addWidget(m_bodyStack);
    layout->addWidget(m_writeStatus);

    // Both calls come last: a coroutine task starts running at once, and _load uses the stack, the
    // error text and the grid.
    _body();
    _load();
}

QCoro::Task<void> PadCalibrationDialog::_load()
{
    QPointer<PadCalibrationDialog> self(this);
    std::optional<Bytes> stored;
    try {
        stored = co_await m_usb->flashRead(kRegion, m_config.baseAddr, _byteLen());
    } catch (...) {
        // An exception is treated like a read without data, so both end in the same error text.
        stored.reset();
    }
    if (!stillOpen(self))
        co_return;
    // A short read is refused as a whole, so the grid never shows levels from a partial answer.
    if (!stored || stored->size() < static_cast<std::size_t>(_byteLen())) {
        m_error = QStringLiteral("Failed to read calibration data");
        m_loading = false;
        _body();
        emit loaded();
        co_return;
    }
    QList<int> levels;
    for (int p = 0; p < m_config.padCount; ++p) {
        // Each pad's record is 10 bytes long and begins with its value, low byte first: 0x2C, 0x01
        // is 44 + 256 = 300. Pad 3 is read from offsets 30 and 31.
        const int value = (*stored)[10 * p] + 256 * (*stored)[10 * p + 1];
        levels.append(levelOf(value));
    }
    // The levels must be set before _body, because the tiles pick their initial selection from
    // them.
    m_levels = levels;
    m_loading = false;
    _body();
    emit loaded();
}

// Takes the new level into m_levels and the boxes at once, then queues it for the device. Calls
// before the levels are loaded, or for a pad outside them, do nothing.
QCoro::Task<void> PadCalibrationDialog::_setLevel(int pad, int level)
{
    if (!m_levels || pad < 0 || pad >= m_levels->size())
        co_return;
    (*m_levels)[pad] = level;
    for (QComboBox *box : m_grid->findChildren<QComboBox *>(QStringLiteral("padLevel"))) {
        if (box->property("pad").toInt() == pad && box->currentIndex() != level) {
            // Only the display is brought in line here, so the box's signals are held back.
            const QSignalBlocker quiet(box);
            box->setCurrentIndex(level);
        }
    }
    // Each change is written and committed before the next one starts: write, commit, write, commit.
    m_pending.push_back({pad, level});
    // A call that finds a writer at work leaves its entry in the queue for that loop. Two loops
    // would mix their writes and commits.
    if (m_writing)
        co_return;
    m_writing = true;
    QPointer<PadCalibrationDialog> self(this);
    // Copies in the coroutine's own frame, which remain readable if the dialog is destroyed during
    // a wait.
    UsbConnect *usb = m_usb;
    const std::uint32_t base = m_config.baseAddr;
    // The open check must come before m_pending is read: a listener to levelWritten may have
    // closed the dialog. Entries still queued at closing are not written.
    while (stillOpen(self) && !m_pending.empty()) {
        const auto [nextPad, nextLevel] = m_pending.front();
        m_pending.pop_front();
        const int value = valueOf(nextLevel);
        Bytes bytes(2);
        // Low byte first, the order _load reads: 300 becomes 0x2C, 0x01. Only these two bytes of
        // the pad's record are written.
        bytes[0] = static_cast<std::uint8_t>(value & 0xFF);
        bytes[1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
        bool written = false;
        bool committed = false;
        try {
            // An exception leaves the flag false, so it counts as a failure; thrown here, it also
            // skips the commit for this entry.
            written = co_await usb->flashWrite(kRegion, base + kRecordSize * nextPad, bytes);
            if (!stillOpen(self))
                co_return;
            // The commit goes out even after a failed write: it saves whatever the region holds.
            committed = co_await usb->flashSave0(kRegion);
        } catch (...) {
        }
        if (!stillOpen(self))
            co_return;
        const bool ok = written && committed;
        // The status follows the latest entry only: a later success hides an earlier failure.
        _showWriteFailure(!ok);
        emit levelWritten(nextPad, nextLevel, ok);
    }
    if (self)
        m_writing = false;
}

void PadCalibrationDialog::_showWriteFailure(bool failed)
{
    m_writeStatus->setText(failed ? QStringLiteral("Write failed") : QString());
    m_writeStatus->setVisible(failed);
}

// Shows the page for the current state, with loading going before an error and an error before the
// grid. The stack's height is fixed anew for each page, since a QStackedWidget otherwise asks for
// room for its largest one.
void PadCalibrationDialog::_body()
{
    if (m_loading) {
        m_bodyStack->setFixedHeight(120);
        m_bodyStack->setCurrentIndex(Loading);
        return;
    }
    if (m_error) {
        m_errorText->setText(*m_error);
        m_bodyStack->setFixedHeight(120);
        m_bodyStack->setCurrentIndex(Failed);
        return;
    }
    // The tiles are built once; later calls only set the height and the page.
    if (!m_grid->layout()) {
        auto *grid = new QGridLayout(m_grid);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(kGap);
        const int columns = std::max(1, m_config.columns);
        for (int cell = 0; cell < m_config.padCount; ++cell) {
            // The order list says which pad sits in each cell; cells past its end show the pad of
            // their own index. With four columns, cell 5 lands in row 1, column 1.
            const int pad = cell < static_cast<int>(m_config.order.size()) ? m_config.order[cell] : cell;
            grid->addWidget(_padTile(pad), cell / columns, cell % columns);
        }
    }
    const int columns = std::max(1, m_config.columns);
    // Rounds up so that a part-filled row counts: 10 pads in 4 columns give 13 / 4 = 3 rows. With
    // no pads there are 0 rows and the gap term turns negative, which the max below lifts to 0.
    const int rows = (m_config.padCount + columns - 1) / columns;
    m_bodyStack->setFixedHeight(std::max(0, rows * kTileHeight + (rows - 1) * kGap));
    m_bodyStack->setCurrentIndex(Grid);
}

QWidget *PadCalibrationDialog::_padTile(int pad)
{
    auto *tile = new QFrame(m_grid);
    tile->setObjectName(QStringLiteral("padTile"));
    tile->setProperty("pad", pad);
    tile->setFixedSize(kTileWidth, kTileHeight);
    // The rule goes by object name so that the border stays off the label and the box inside,
    // which are frames or styled controls themselves.
    tile->setStyleSheet(QStringLiteral("#padTile { background: %1; border: 1px solid %2; border-radius: 10px; }")
                            .arg(theme::css(theme::surfaceHigh()), theme::css(theme::outline())));
    auto *label = new QLabel(QStringLiteral("PAD %1").arg(pad + 1), tile);
    label->setObjectName(QStringLiteral("padLabel"));
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("font-weight: 600; background: transparent; border: none;"));
    // A wheel over the grid scrolls it; only a deliberate pick writes a level.
    auto *levels = new FocusWheel<QComboBox>(tile);
    levels->setObjectName(QStringLiteral("padLevel"));
    levels->setStyleSheet(QStringLiteral("QComboBox { padding: 3px 4px 3px 8px; }"));
    // _setLevel finds the box by this property and the object name, so both must stay as they are
    // there.
    levels->setProperty("pad", pad);
    for (int level = 0; level < 8; ++level)
        levels->addItem(QStringLiteral("Level %1").arg(level + 1), level);
    if (m_levels && pad >= 0 && pad < m_levels->size())
        levels->setCurrentIndex(m_levels->at(pad));
    // activated comes only from the user's choice, not from setCurrentIndex, so filling the tile
    // writes nothing. It also comes when the same level is picked again, which writes that level
    // once more.
    connect(levels, &QComboBox::activated, this, [this, levels, pad](int index) {
        _setLevel(pad, levels->itemData(index).toInt());
    });
    auto *layout = new QVBoxLayout(tile);
    layout->setContentsMargins(8, 10, 8, 10);
    layout->setSpacing(8);
    layout->addWidget(label);
    layout->addWidget(levels);
    return tile;
}
