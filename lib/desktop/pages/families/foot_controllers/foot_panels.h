#pragma once

#include "lib/desktop/pages/kit/kit_widgets.h"

#include <QWidget>

#include <array>
#include <cstdint>

class QPushButton;
class QVBoxLayout;

// The screen parts both foot controller pages share.
namespace foot_controllers {

class FootSlotCard;

// DEVICE and MODE panels in a column 300 wide, MODE SETTINGS beside them, inside a 12-pixel margin; the body
// shows nothing while it is lower than 400 pixels.
struct FootDashboard {
    QWidget *widget = nullptr;
    kit::TileList *modes = nullptr;
    kit::PageStack *settings = nullptr;
};
FootDashboard buildFootDashboard(QWidget *deviceBody, const QStringList &tiles, const QStringList &descriptions,
                                 int descriptionMaxHeight);

// The page the settings panel shows for a mode without settings.
QWidget *noSettingsPage();

// A column of a panel's settings, 8 apart.
QVBoxLayout *column(QWidget *body);

// The DEVICE panel's body: the product picture, "INTERFACE TYPE" with its drop-down, and the pedal button
// (a page may put rows of its own above the button, at `rowsAt`).
struct FootDeviceBody {
    QWidget *widget = nullptr;
    kit::LabeledDropdown *interface = nullptr;
    QPushButton *pedalButton = nullptr;
    QVBoxLayout *layout = nullptr;
    int rowsAt = 0;
};
FootDeviceBody buildFootDeviceBody(const QString &picture, int pictureHeight, const QString &pedalText);

// "SEND CHANNEL" and "CUSTOM CONTROL": the channel and the five slot cards A, B, C, D, Pedal. Cards A to D
// have a "VISUAL BEHAVIOR" switch; the pedal card has one only where the device keeps that byte for it.
class FootCustomControl : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kSlots = 5;

    explicit FootCustomControl(bool pedalVisual, QWidget *parent = nullptr);
    // Shows the channel and each slot's function and visual byte (clamped where shown).
    void show(std::int64_t channel, const std::array<std::int64_t, kSlots> &functions,
              const std::array<std::int64_t, kSlots> &visuals);
    kit::LabeledDropdown *channel() const { return m_channel; }
    FootSlotCard *card(int slot) const { return m_cards[std::size_t(slot)]; }

signals:
    void channelPicked(int channel);
    void functionPicked(int slot, int function);
    void visualToggled(int slot, bool on);

private:
    kit::LabeledDropdown *m_channel;
    std::array<FootSlotCard *, kSlots> m_cards{};
};

} // namespace foot_controllers
