#pragma once

#include "lib/desktop/pages/kit/kit_basics.h"

#include <QColor>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QString>

// Building blocks of the editor pages.
namespace kit {

// The section heading inside a panel: accent colour, semi-bold, letter spacing 1, 4 above and 8 below.
QLabel *sectionLabel(const QString &text, QWidget *parent = nullptr);

// Centred, dimmed text that fills its place ("— no entries —", "No editable parameters…").
QLabel *dimHint(const QString &text, QWidget *parent = nullptr);

// A one-line text cut with an ellipsis to the width it is given; the whole text is its tool tip.
class ElidedLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ElidedLabel(const QString &text = {}, QWidget *parent = nullptr);
    void setFullText(const QString &text);
    const QString &fullText() const { return m_text; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void elide();

    QString m_text;
};

// The cable icon of the pedal buttons.
QIcon cableIcon(const QColor &color);
// The file-open icon of the import buttons, drawn in line like the cable.
QIcon openFileIcon(const QColor &color);

// A push button in one of the page's looks: "outlined", "danger" (red text), "accent".
QPushButton *button(const QString &text, const QString &look, QWidget *parent = nullptr);

// A pad's colour swatch: a button `height` high, drawn whole in its row, that shows the colour given to
// showSwatchColor.
QPushButton *colorSwatch(const QString &accessibleName, int height);
void showSwatchColor(QPushButton *swatch, const QColor &color);

using Slider = FocusWheel<QSlider>;

} // namespace kit

// The widgets by kind.
#include "lib/desktop/pages/kit/kit_choosers.h"
#include "lib/desktop/pages/kit/kit_containers.h"
#include "lib/desktop/pages/kit/kit_switches.h"
#include "lib/desktop/pages/kit/kit_tabs.h"
