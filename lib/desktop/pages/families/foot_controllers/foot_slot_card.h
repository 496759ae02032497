#pragma once

#include "lib/desktop/pages/kit/kit_widgets.h"

#include <QFrame>

#include <cstdint>

namespace foot_controllers {

// One custom-control slot of a foot page: the slot's function list (each function with its controller
// name) and, where the slot has one, its "VISUAL BEHAVIOR" switch.
class FootSlotCard : public QFrame
{
    Q_OBJECT

public:
    // `pedal` chooses the pedal's function list; `visual` adds the switch.
    FootSlotCard(const QString &title, bool pedal, bool visual, QWidget *parent = nullptr);
    // Shows the function clamped to the list and the switch on for any byte but 0.
    void show(std::int64_t function, std::int64_t visual);
    kit::Dropdown *functions() const { return m_functions; }
    kit::SwitchRow *visual() const { return m_visual; } // none when the slot has no switch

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

} // namespace foot_controllers
