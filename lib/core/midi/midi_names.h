#pragma once

#include <QString>

#include <cstdint>

// Names of MIDI controllers 0..127 (the keyboard pages show them beside controller numbers) and the
// function lists of the foot controllers' custom-control slots.
namespace midinames {

inline constexpr int kFootSwitchFunctions = 134;
inline constexpr int kPedalFunctions = 130;

// "Undefined" for the controllers without a name; empty outside 0..127.
QString controllerName(int controller);
// "C (4)" for 60, "C (-1)" for 0; empty outside 0..127.
QString noteName(std::int64_t note);
// Function index of a foot switch (A-D) or of the pedal: "MIDI CC" n for 0..127, then the further rows.
QString functionLabel(int index, bool pedal);
// The controller-name column of the same index, with the foot lists' further rows.
QString functionControllerName(int index, bool pedal);
// "label   ·   name", as the slot drop-downs show each function.
QString functionChoice(int index, bool pedal);

} // namespace midinames
