#pragma once

#include "lib/core/bytes.h"
#include "lib/core/data/addr_base_data.h"
#include "lib/desktop/color_chooser.h"

#include <QColor>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class QLabel;

namespace kit {

class EditorPage;

// A colour picker without alpha: a saturation-and-value field beside a hue slider, and optional read-outs of
// the colour in RGB, HSV and HSL.
class ColorPicker : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kPortraitWidth = 300;

    // Portrait: a square area kPortraitWidth wide above a lying hue slider; otherwise the area beside a
    // standing one.
    explicit ColorPicker(QColor start, bool readOuts = true, bool portrait = false, QWidget *parent = nullptr);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

signals:
    void colorChanged(const QColor &color);

private:
    class Field;
    class HueSlider;

    void changeHsv(int hue, int saturation, int value);
    void showReadOuts();

    QColor m_color;
    int m_hue = 0;
    Field *m_field;
    HueSlider *m_slider;
    QLabel *m_readOut = nullptr;
};

// Opens a dialog with the picker and "Cancel" and "OK" (or the given captions); the picked colour on "OK" (the
// start colour when the picker was not moved), none otherwise.
QCoro::Task<std::optional<QColor>> pickColor(QWidget *context, QString title, QColor start,
                                             ColorDialogCaptions captions = {});

// The application's own colour chooser: pickColor's dialog.
class AppColorChooser final : public ColorChooser
{
public:
    using ColorChooser::pick;
    QCoro::Task<std::optional<QColor>> pick(QWidget *context, QString title, QColor start,
                                            ColorDialogCaptions captions) override;
};

using ColorCells = std::array<AddrUnsigned8Data, 3>;

// The colour of red, green and blue cells (each taken as its low 8 bits), opaque.
QColor cellColor(const ColorCells &cells);

// Stores a picked colour in red, green and blue cells (bits 16..23, 8..15, 0..7 of its ARGB value) and gives
// the three bytes that write them at the red cell.
Bytes storeColor(ColorCells &cells, const QColor &color);

// A pad's colour dialog, seeded with its cells' colour. On OK the cells that `cells` gives once the dialog has
// closed take the pick, the page shows it and writes the three bytes at the red cell in one write; Cancel,
// a dismissal or a page closed meanwhile changes and sends nothing.
QCoro::Task<void> pickPadColor(EditorPage *page, QString title, std::function<ColorCells &()> cells,
                               std::uint8_t region, ColorDialogCaptions captions = {});

} // namespace kit
