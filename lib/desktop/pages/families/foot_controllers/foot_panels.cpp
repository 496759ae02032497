/*
 * Builds the widgets shared by the foot controller pages and hands them back in plain structs, so
 * that a page can fill and connect them itself. FootCustomControl goes further: it gathers the
 * signals of its cards into its own, adding the slot number, and show() passes values the other
 * way, from the page to the cards. Nothing here stores device data.
 */
#include "lib/desktop/pages/families/foot_controllers/foot_panels.h"

#include "lib/desktop/pages/families/foot_controllers/foot_slot_card.h"
#include "lib/desktop/pages/kit/bare_layout.h"
#include "lib/desktop/pages/kit/editor_page.h"
#include "lib/desktop/theme.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace foot_controllers {

QVBoxLayout *column(QWidget *body)
{
    return kit::bare<QVBoxLayout>(body, 8);
}

// Most parts are made without a parent; adding them to a layout that sits on a widget gives them
// one. The caller has to place the returned widget.
FootDashboard buildFootDashboard(QWidget *deviceBody, const QStringList &tiles, const QStringList &descriptions,
                                 int descriptionMaxHeight)
{
    FootDashboard out;
    auto *dashboard = new QWidget;
    auto *row = new QHBoxLayout(dashboard);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);

    auto *left = new QWidget;
    left->setFixedWidth(300);
    auto *leftLayout = column(left);
    // Overrides the spacing of 8 that column() sets.
    leftLayout->setSpacing(12);
    auto *device = new kit::Panel(QStringLiteral("DEVICE"));
    device->setBody(deviceBody);
    leftLayout->addWidget(device);
    auto *mode = new kit::Panel(QStringLiteral("MODE"));
    out.modes = new kit::TileList(tiles, descriptions, descriptionMaxHeight);
    mode->setBody(out.modes);
    // The stretch gives the MODE panel the height that DEVICE leaves over.
    leftLayout->addWidget(mode, 1);
    row->addWidget(left);

    auto *settings = new kit::Panel(QStringLiteral("MODE SETTINGS"));
    out.settings = new kit::PageStack;
    settings->setBody(out.settings, true);
    row->addWidget(settings, 1);

    out.widget = new kit::MinHeightGate(dashboard, 400);
    return out;
}

// Makes a new widget without a parent on each call, so the caller has to place it.
QWidget *noSettingsPage()
{
    auto *none = kit::dimHint(QStringLiteral("No editable parameters for this mode."));
    none->setObjectName(QStringLiteral("noSettings"));
    return none;
}

FootDeviceBody buildFootDeviceBody(const QString &picture, int pictureHeight, const QString &pedalText)
{
    FootDeviceBody out;
    out.widget = new QWidget;
    out.layout = column(out.widget);
    out.layout->addWidget(productPicture(picture, pictureHeight, out.widget));
    out.layout->addWidget(kit::EditorPage::_sectionLabel(QStringLiteral("INTERFACE TYPE")));
    out.interface = new kit::LabeledDropdown(
        QStringLiteral("Interface"), {{0, QStringLiteral("Expression Pedal")}, {1, QStringLiteral("TRS-MIDI")}},
        out.widget);
    out.layout->addWidget(out.interface);
    // Counted before the button is added: picture, label and drop-down make it 3, so a row
    // inserted at 3 lands just above the button.
    out.rowsAt = out.layout->count();
    out.pedalButton = kit::button(pedalText, QStringLiteral("outlined"), out.widget);
    out.pedalButton->setIcon(kit::cableIcon(theme::text()));
    out.layout->addWidget(out.pedalButton);
    return out;
}

FootCustomControl::FootCustomControl(bool pedalVisual, QWidget *parent)
    : QWidget(parent), m_channel(new kit::LabeledDropdown(QStringLiteral("Channel"),
                                                          kit::numberOptions(0, 15, 1, QStringLiteral("Channel ")), this))
{
    static const char *const titles[kSlots] = {"A", "B", "C", "D", "Pedal"};
    auto *layout = column(this);
    layout->addWidget(kit::EditorPage::_sectionLabel(QStringLiteral("SEND CHANNEL")));
    layout->addWidget(m_channel);
    connect(m_channel->dropdown(), &kit::Dropdown::picked, this, &FootCustomControl::channelPicked);
    layout->addWidget(kit::EditorPage::_sectionLabel(QStringLiteral("CUSTOM CONTROL")));
    for (int s = 0; s < kSlots; ++s) {
        // The last slot, 4, is the pedal. Cards 0 to 3 get the visual switch in any case, the
        // pedal card only if pedalVisual is set.
        const bool pedal = s == kSlots - 1;
        auto *card = new FootSlotCard(QString::fromLatin1(titles[s]), pedal, !pedal || pedalVisual, this);
        // Capturing s by value gives each card its own slot number in the forwarded signal.
        connect(card, &FootSlotCard::functionPicked, this, [this, s](int f) { emit functionPicked(s, f); });
        connect(card, &FootSlotCard::visualToggled, this, [this, s](bool on) { emit visualToggled(s, on); });
        m_cards[std::size_t(s)] = card;
        layout->addWidget(card);
    }
    layout->addStretch(1);
}

// Hides QWidget::show() for calls made through this class. The channel is clamped for display
// only, so 20 shows as 15 while the caller's value stays.
void FootCustomControl::show(std::int64_t channel, const std::array<std::int64_t, kSlots> &functions,
                             const std::array<std::int64_t, kSlots> &visuals)
{
    m_channel->dropdown()->setShownValue(int(std::clamp<std::int64_t>(channel, 0, 15)));
    for (int s = 0; s < kSlots; ++s)
        m_cards[std::size_t(s)]->show(functions[std::size_t(s)], visuals[std::size_t(s)]);
}

} // namespace foot_controllers
