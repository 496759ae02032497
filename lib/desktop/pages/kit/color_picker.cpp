/*
 * Draws a hue, saturation and value picker, runs it in a dialog, and puts a picked colour into a
 * pad's three cells and the page's write. Mouse input on the field or the slider goes through
 * changeHsv, which updates the hue and colour both parts draw from, repaints them and emits
 * colorChanged. The hue is kept beside the colour because a grey set from outside has none.
 * pickPadColor asks the platform's colour chooser, and AppColorChooser answers such a request with
 * pickColor's dialog.
 */
#include "lib/desktop/pages/kit/color_picker.h"

#include "lib/desktop/pages/kit/bare_layout.h"
#include "lib/desktop/pages/kit/confirm_dialog.h"
#include "lib/desktop/pages/kit/editor_page.h"
#include "lib/desktop/platform_services.h"
#include "lib/desktop/widgets/overlay_dialog.h"
#include "lib/desktop/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace kit {

// Saturation left to right, value bottom to top, at the picker's hue.
class ColorPicker::Field : public QWidget
{
public:
    Field(ColorPicker *picker, QSize size) : QWidget(picker), m_picker(picker)
    {
        setObjectName(QStringLiteral("colorField"));
        setFixedSize(size);
        setCursor(Qt::CrossCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // Two layers make the area: white to the full hue from left to right, then transparent to
        // black from top to bottom over it.
        QLinearGradient sat(0, 0, width(), 0);
        sat.setColorAt(0, Qt::white);
        sat.setColorAt(1, QColor::fromHsv(m_picker->m_hue, 255, 255));
        p.fillRect(rect(), sat);
        QLinearGradient val(0, 0, 0, height());
        val.setColorAt(0, QColor(0, 0, 0, 0));
        val.setColorAt(1, Qt::black);
        p.fillRect(rect(), val);
        const QColor c = m_picker->m_color;
        // The reverse of pick: in a field 240 by 200, saturation 255 lies at x 239 and value 255
        // at y 0, so the full hue is the top right corner.
        const QPointF at(c.hsvSaturation() * (width() - 1) / 255.0, (255 - c.value()) * (height() - 1) / 255.0);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(theme::handle(), 2));
        p.drawEllipse(at, 6, 6);
    }
    void mousePressEvent(QMouseEvent *event) override { pick(event->position()); }
    void mouseMoveEvent(QMouseEvent *event) override { pick(event->position()); }

private:
    // Qt keeps sending moves to the pressed widget when a drag leaves it, so positions can be
    // negative or past the edge and are clamped. In a field 240 wide, x 120 gives 120 * 255 / 239,
    // cut to saturation 128.
    void pick(QPointF at)
    {
        const int s = std::clamp(int(at.x() * 255 / (width() - 1)), 0, 255);
        const int v = std::clamp(255 - int(at.y() * 255 / (height() - 1)), 0, 255);
        m_picker->changeHsv(m_picker->m_hue, s, v);
    }
    ColorPicker *m_picker;
};

// The hue from 0 to 359 along the slider: top to bottom when it stands, left to right when it lies.
class ColorPicker::HueSlider : public QWidget
{
public:
    HueSlider(ColorPicker *picker, Qt::Orientation orientation, int length)
        : QWidget(picker), m_picker(picker), m_orientation(orientation)
    {
        setObjectName(QStringLiteral("hueSlider"));
        if (orientation == Qt::Vertical)
            setFixedSize(kThickness, length);
        else
            setFixedSize(length, kThickness);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QLinearGradient hues(0, 0, vertical() ? 0 : width(), vertical() ? height() : 0);
        // Seven stops 60 degrees apart run round the colour circle. The last one is 359 instead of
        // 360, because QColor takes hues only up to 359.
        for (int h = 0; h <= 6; ++h)
            hues.setColorAt(h / 6.0, QColor::fromHsv(std::min(h * 60, 359), 255, 255));
        p.fillRect(rect(), hues);
        // Scales the hue to the last pixel and not to the length: on a slider 200 long, hue 180
        // lies at 99 and hue 359 at 199.
        const int at = m_picker->m_hue * (length() - 1) / 359;
        p.setPen(QPen(theme::handle(), 2));
        p.drawRect(vertical() ? QRect(1, at - 2, width() - 2, 4) : QRect(at - 2, 1, 4, height() - 2));
    }
    void mousePressEvent(QMouseEvent *event) override { pick(event->position()); }
    void mouseMoveEvent(QMouseEvent *event) override { pick(event->position()); }

private:
    static constexpr int kThickness = 24;

    bool vertical() const { return m_orientation == Qt::Vertical; }
    int length() const { return vertical() ? height() : width(); }
    void pick(QPointF at)
    {
        const qreal along = vertical() ? at.y() : at.x();
        // Position 100 on a slider 200 long gives 100 * 359 / 199, cut to hue 180; a drag past
        // either end stays at 0 or 359.
        const int hue = std::clamp(int(along * 359 / (length() - 1)), 0, 359);
        // Only the hue changes. After changeHsv the colour is held in HSV form, so even black
        // keeps the saturation chosen before.
        const QColor c = m_picker->m_color;
        m_picker->changeHsv(hue, c.hsvSaturation(), c.value());
    }
    ColorPicker *m_picker;
    Qt::Orientation m_orientation;
};

// Going through rgb() drops any alpha of the start colour. A grey start has hue -1, which becomes
// 0, so the field opens with red as its tint.
ColorPicker::ColorPicker(QColor start, bool readOuts, bool portrait, QWidget *parent)
    : QWidget(parent), m_color(start.rgb()), m_hue(std::max(0, start.hsvHue())),
      m_field(new Field(this, portrait ? QSize(kPortraitWidth, kPortraitWidth) : QSize(240, 200))),
      m_slider(portrait ? new HueSlider(this, Qt::Horizontal, kPortraitWidth) : new HueSlider(this, Qt::Vertical, 200))
{
    setObjectName(QStringLiteral("colorPicker"));
    auto *layout = kit::bare<QVBoxLayout>(this);
    if (portrait) {
        // A square area with the hue under it, as the picker stands on a phone.
        layout->addWidget(m_field);
        layout->addWidget(m_slider);
    } else {
        auto *row = new QHBoxLayout;
        row->addWidget(m_field);
        row->addWidget(m_slider);
        layout->addLayout(row);
    }
    if (readOuts) {
        m_readOut = new QLabel(this);
        m_readOut->setObjectName(QStringLiteral("colorReadOut"));
        layout->addWidget(m_readOut);
    }
    showReadOuts();
}

// A grey leaves the hue as it was, so the slider does not jump and the field keeps its tint.
// Nothing is emitted here, so a handler of colorChanged may call this without starting a loop.
void ColorPicker::setColor(const QColor &color)
{
    m_color = QColor(color.rgb());
    if (m_color.hsvHue() >= 0)
        m_hue = m_color.hsvHue();
    showReadOuts();
    update();
    m_field->update();
    m_slider->update();
}

void ColorPicker::changeHsv(int hue, int saturation, int value)
{
    m_hue = hue;
    m_color = QColor::fromHsv(hue, saturation, value);
    showReadOuts();
    m_field->update();
    m_slider->update();
    emit colorChanged(m_color);
}

// Saturation, value and lightness are turned from 0..255 into percent by whole-number division, so
// 128 reads 50% and 254 reads 99%. The hue -1 of a grey is shown as 0.
void ColorPicker::showReadOuts()
{
    if (!m_readOut)
        return;
    const QColor &c = m_color;
    m_readOut->setText(QStringLiteral("RGB %1, %2, %3    HSV %4°, %5%, %6%    HSL %7°, %8%, %9%")
                           .arg(c.red())
                           .arg(c.green())
                           .arg(c.blue())
                           .arg(std::max(0, c.hsvHue()))
                           .arg(c.hsvSaturation() * 100 / 255)
                           .arg(c.value() * 100 / 255)
                           .arg(std::max(0, c.hslHue()))
                           .arg(c.hslSaturation() * 100 / 255)
                           .arg(c.lightness() * 100 / 255));
}

QCoro::Task<std::optional<QColor>> pickColor(QWidget *context, QString title, QColor start,
                                             ColorDialogCaptions captions)
{
    auto *picker = new ColorPicker(start, captions.readOuts, captions.portrait);
    OverlayDialog *dialog =
        makeButtonDialog(context, title, picker, captions.confirm, QStringLiteral("accent"), captions.cancel);
    dialog->setObjectName(QStringLiteral("colorDialog"));
    // The dialog deletes itself with the picker once closed: take the colour as it finishes.
    auto picked = std::make_shared<QColor>(picker->color());
    // Connected before answerOf connects its own handler. Qt calls handlers in the order of
    // connection, so the colour is stored before the answer can let the waiting coroutine go on.
    QObject::connect(dialog, &OverlayDialog::finished, picker, [picked, picker] { *picked = picker->color(); });
    const engine::Completion<bool> answer = answerOf(dialog);
    dialog->open();
    if (!co_await answer)
        co_return std::nullopt;
    // Reads the shared copy, because the picker may already be gone by now.
    co_return *picked;
}

QColor cellColor(const ColorCells &cells)
{
    return QColor(int(cells[0].data & 0xFF), int(cells[1].data & 0xFF), int(cells[2].data & 0xFF));
}

// The colour 255, 128, 0 has the ARGB value 0xFFFF8000, so the cells get 0xFF, 0x80 and 0x00; the
// alpha byte is left out.
Bytes storeColor(ColorCells &cells, const QColor &color)
{
    const QRgb argb = color.rgba();
    cells[0].data = (argb >> 16) & 0xFF;
    cells[1].data = (argb >> 8) & 0xFF;
    cells[2].data = argb & 0xFF;
    return {std::uint8_t(cells[0].data), std::uint8_t(cells[1].data), std::uint8_t(cells[2].data)};
}

} // namespace kit

namespace kit {

QCoro::Task<void> pickPadColor(EditorPage *page, QString title, std::function<ColorCells &()> cells,
                               std::uint8_t region, ColorDialogCaptions captions)
{
    // Becomes null if the page is destroyed while the dialog is open, which the plain pointer
    // could not tell.
    QPointer<EditorPage> self(page);
    PlatformServices *services = PlatformServices::of(page);
    if (!services)
        co_return;
    const std::optional<QColor> picked =
        co_await services->colors().pick(page, std::move(title), cellColor(cells()), std::move(captions));
    if (!picked || !EditorPage::stillOpen(self))
        co_return;
    // Asked a second time because a reference taken before the wait could be out of date by now.
    ColorCells &target = cells();
    Bytes out = storeColor(target, *picked);
    page->rebuild();
    // One address serves all three bytes, so the green and blue cells must follow the red one
    // directly. target is still read after rebuild(), which therefore has to leave these cells in
    // place.
    page->_write(region, std::uint32_t(target[0].addr), std::move(out));
}

QCoro::Task<std::optional<QColor>> AppColorChooser::pick(QWidget *context, QString title, QColor start,
                                                        ColorDialogCaptions captions)
{
    return pickColor(context, std::move(title), start, std::move(captions));
}

} // namespace kit
