#include "lib/desktop/pages/families/pocket_pads/pocket_layout.h"

#include "lib/core/data/pocket_pads.h"
#include "lib/core/midi/midi_names.h"
#include "lib/desktop/pages/kit/form_rows.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace pads {

TitledPanel titledPanel(const QString &title, const QString &name)
{
    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("darkBox"));
    box->setAccessibleName(name);
    auto *layout = new QVBoxLayout(box);
    // Thin top and bottom margins: the pad panel's rows fill the height the dashboard leaves it.
    layout->setContentsMargins(10, 2, 10, 2);
    layout->setSpacing(8);
    auto *heading = new QLabel(title, box);
    heading->setObjectName(name + QStringLiteral("Title"));
    QFont font = heading->font();
    font.setPointSize(14);
    font.setWeight(QFont::DemiBold);
    heading->setFont(font);
    layout->addWidget(heading);
    auto *scrolled = new QWidget;
    auto *body = new QVBoxLayout(scrolled);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    layout->addWidget(kit::FormRows::scrolling(scrolled), 1);
    return {box, heading, body};
}

QWidget *equalRow(const std::vector<QWidget *> &items)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 10);
    layout->setSpacing(10);
    for (QWidget *item : items)
        layout->addWidget(item, 1);
    return row;
}

QWidget *packedRow(const std::vector<QWidget *> &items, int gap)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(gap);
    for (QWidget *item : items)
        layout->addWidget(item);
    layout->addStretch(1);
    return row;
}

const QStringList &repeatTimes()
{
    static const QStringList times{QStringLiteral("1/4"),  QStringLiteral("1/4T"),  QStringLiteral("1/8"),
                                   QStringLiteral("1/8T"), QStringLiteral("1/16"),  QStringLiteral("1/16T"),
                                   QStringLiteral("1/32"), QStringLiteral("1/32T")};
    return times;
}

const QStringList &padTypes()
{
    static const QStringList types{QStringLiteral("Note"), QStringLiteral("CC Toggle"), QStringLiteral("Momentary"),
                                   QStringLiteral("Program"), QStringLiteral("Custom")};
    return types;
}

const QStringList &controlFunctions()
{
    static const QStringList functions{QStringLiteral("Note Repeat"), QStringLiteral("Rate +"),
                                       QStringLiteral("Rate -"),      QStringLiteral("Swing +"),
                                       QStringLiteral("Swing -"),     QStringLiteral("Pad Bank +"),
                                       QStringLiteral("Pad Bank -"),  QStringLiteral("Latch")};
    return functions;
}

std::array<QString, 3> valueLabels(std::int64_t type)
{
    switch (type) {
    case 0:
        return {QStringLiteral("Note"), QStringLiteral("MinVel"), QStringLiteral("MaxVel")};
    case 1:
        return {QStringLiteral("CC"), QStringLiteral("Value1"), QStringLiteral("Value2")};
    case 2:
        return {QStringLiteral("CC"), QStringLiteral("Up"), QStringLiteral("Down")};
    case 3:
        return {QStringLiteral("LSB"), QStringLiteral("MSB"), QStringLiteral("Program")};
    default:
        return {};
    }
}

QString valueHint(std::int64_t type, std::int64_t value1)
{
    if (type == 0)
        return midinames::noteName(value1);
    if ((type == 1 || type == 2) && value1 >= 0 && value1 <= 127)
        return midinames::controllerName(int(value1));
    return {};
}

QString padTitle(int slot)
{
    return QStringLiteral("PAD%1").arg(pocket::positionOf(slot) + 1);
}

} // namespace pads
