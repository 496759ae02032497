/*
 * Builds a framed card where the user picks a foot control's function and, on request, flips a
 * visual switch, and a helper that draws a product picture. User changes leave the card as signals
 * relayed straight from the child widgets, while stored values come in through show(), which
 * corrects an out-of-range function before displaying it.
 */
#include "lib/desktop/pages/families/foot_controllers/foot_slot_card.h"

#include "lib/core/midi/midi_names.h"
#include "lib/core/platform/asset_loader.h"
#include "lib/desktop/theme.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace foot_controllers {

namespace {

const kit::Options &functionOptions(bool pedal)
{
    static const auto build = [](bool p) {
        kit::Options options;
        const int count = p ? midinames::kPedalFunctions : midinames::kFootSwitchFunctions;
        for (int f = 0; f < count; ++f)
            options.emplace_back(f, midinames::functionChoice(f, p));
        return options;
    };
    // Both lists are built on the first call and live until the program ends, so the returned
    // reference stays valid.
    static const kit::Options switches = build(false);
    static const kit::Options pedals = build(true);
    return pedal ? pedals : switches;
}

} // namespace

FootSlotCard::FootSlotCard(const QString &title, bool pedal, bool visual, QWidget *parent)
    : QFrame(parent), m_pedal(pedal), m_functions(new kit::Dropdown(functionOptions(pedal), false))
{
    setObjectName(QString::fromLatin1(theme::kBox));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(6);
    m_functions->setMaxVisibleItems(14);
    layout->addWidget(new kit::Captioned(title, m_functions, true, this));
    connect(m_functions, &kit::Dropdown::picked, this, &FootSlotCard::functionPicked);
    if (visual) {
        m_visual = new kit::SwitchRow(QStringLiteral("VISUAL BEHAVIOR"), this);
        layout->addWidget(m_visual);
        connect(m_visual, &kit::SwitchRow::toggledByUser, this, &FootSlotCard::visualToggled);
    }
}

void FootSlotCard::show(std::int64_t function, std::int64_t visual)
{
    // The last index is the count less 1: with 10 functions a stored 12 shows as 9 and -3 as 0.
    // The clamp runs in 64 bits, before the cast to int, so a huge value cannot wrap round into
    // the list.
    const int last = (m_pedal ? midinames::kPedalFunctions : midinames::kFootSwitchFunctions) - 1;
    m_functions->setShownValue(int(std::clamp<std::int64_t>(function, 0, last)));
    // Null when the card was built without the switch; the visual value is then ignored.
    if (m_visual)
        m_visual->setOn(visual != 0);
}

QWidget *productPicture(const QString &picture, int height, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QStringLiteral("productPicture"));
    label->setAlignment(Qt::AlignCenter);
    label->setFixedHeight(height);
    // With no name or a failed load the label stays blank but keeps its fixed height, so the space
    // for the picture remains.
    if (!picture.isEmpty()) {
        const qreal ratio = label->devicePixelRatioF();
        if (auto pixmap = AssetLoader::picture(QStringLiteral("assets/images/") + picture, 600, ratio)) {
            // The pixmap is scaled to physical pixels and then tagged with the ratio: height 100
            // at ratio 2 gives 200 pixel rows drawn as 100. Without the tag it would appear twice
            // as tall.
            QPixmap scaled = pixmap->scaledToHeight(int(height * ratio), Qt::SmoothTransformation);
            scaled.setDevicePixelRatio(ratio);
            label->setPixmap(scaled);
        }
    }
    return label;
}

} // namespace foot_controllers
