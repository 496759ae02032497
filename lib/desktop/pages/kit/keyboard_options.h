#pragma once

#include "lib/desktop/pages/kit/kit_widgets.h"

#include <QStringList>

// The option lists of the keyboard pages' drop-downs.
namespace kit::keyboard {

Options channelOptions(); // "Channel 1" .. "Channel 16" for 0..15
const QStringList &scaleNames();
const QStringList &chordNames();
const QStringList &arpModes();
const QStringList &arpTimes();
const QStringList &knobTypes();
const QStringList &knobSpeeds();
const QStringList &pedalTypes();

} // namespace kit::keyboard
