#pragma once

#include <QWheelEvent>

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
