#pragma once

#include "lib/desktop/pages/kit/kit_widgets.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

// The option lists of the keyboard pages' drop-downs: the preset-block family's and the Tavex37's.
namespace preset_blocks::keyboard {

kit::Options channelOptions(); // "Channel 1" .. "Channel 16" for 0..15
const QStringList &scaleNames();
const QStringList &chordNames();
const QStringList &arpModes();
const QStringList &arpTimes();
const QStringList &knobTypes();
const QStringList &knobSpeeds();
const QStringList &pedalTypes();

// The rows of a pad's three values after its type (0 note, 1 CC toggle, 2 momentary, 3 program change,
// 4 MCP and beyond): their labels and the side hint of the first.
struct PadValueRows {
    QString first;
    QString second;
    QString third;
    std::function<QString(std::int64_t)> hint;
};
PadValueRows padValueRows(std::int64_t type);

} // namespace preset_blocks::keyboard
