#pragma once

#include "lib/desktop/pages/kit/kit_widgets.h"

#include <QFrame>

#include <cstdint>

namespace foot {

// One custom-control slot of a foot page: the slot's function list (each function with its controller
// name) and, for a foot switch, its "VISUAL BEHAVIOR" switch.
class FootSlotCard : public QFrame
{
    Q_OBJECT

public:
    FootSlotCard(const QString &title, bool pedal, QWidget *parent = nullptr);
    // Shows the function clamped to the list and the switch on for any byte but 0.
    void show(std::int64_t function, std::int64_t visual);
    kit::Dropdown *functions() const { return m_functions; }
    kit::SwitchRow *visual() const { return m_visual; }

signals:
    void functionPicked(int function);
    void visualToggled(bool on);

private:
    bool m_pedal;
    kit::Dropdown *m_functions;
    kit::SwitchRow *m_visual = nullptr;
};

// A product picture from the application's assets, drawn at the given height (empty when missing).
QWidget *productPicture(const QString &picture, int height, QWidget *parent = nullptr);

} // namespace foot
