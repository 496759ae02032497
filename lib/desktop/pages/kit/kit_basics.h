#pragma once

#include <QString>
#include <QStringList>
#include <QWheelEvent>

#include <utility>
#include <vector>

// What the kit's controls of every kind build on.
namespace kit {

// (value, label) pairs of a drop-down list, in the order shown.
using Options = std::vector<std::pair<int, QString>>;

// The labels in order, valued 0, 1, 2, ...
Options listOptions(const QStringList &labels);

// Values first..last labelled with value + labelOffset (or with prefix + that number).
Options numberOptions(int first, int last, int labelOffset = 0, const QString &prefix = {});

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

} // namespace kit
