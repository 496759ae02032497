#pragma once

#include <QColor>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QString>
#include <QStringList>
#include <QWheelEvent>

#include <utility>
#include <vector>

// Building blocks of the editor pages.
namespace kit {

// (value, label) pairs of a drop-down list, in the order shown.
using Options = std::vector<std::pair<int, QString>>;

// The labels in order, valued 0, 1, 2, ...
Options listOptions(const QStringList &labels);

// Values first..last labelled with value + labelOffset (or with prefix + that number).
Options numberOptions(int first, int last, int labelOffset = 0, const QString &prefix = {});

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

// A push button in one of the page's looks: "outlined", "danger" (red text), "accent".
QPushButton *button(const QString &text, const QString &look, QWidget *parent = nullptr);

// A value control that takes the mouse wheel only while it has focus. Over an unfocused one the wheel goes on
// to what holds it, so scrolling a panel never changes a value; a wheel turn does not give it focus either.
template <typename Control>
class FocusWheel : public Control
{
public:
    explicit FocusWheel(QWidget *parent = nullptr) : Control(parent)
    {
        this->setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void wheelEvent(QWheelEvent *event) override
    {
        if (this->hasFocus())
            Control::wheelEvent(event);
        else
            event->ignore();
    }
};

using Slider = FocusWheel<QSlider>;

} // namespace kit

// The widgets by kind.
#include "lib/desktop/pages/kit/kit_choosers.h"
#include "lib/desktop/pages/kit/kit_containers.h"
#include "lib/desktop/pages/kit/kit_switches.h"
#include "lib/desktop/pages/kit/kit_tabs.h"
