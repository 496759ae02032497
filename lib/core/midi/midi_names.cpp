/*
 * Turns controller numbers, note numbers and foot-controller function indexes into display text. A
 * function index covers two ranges: 0..127 are the MIDI controllers, and from 128 on it picks a
 * row from a short table that differs between switches and the pedal. The label and the name of a
 * function come from separate tables, which functionChoice joins into one line. An index outside
 * its range gives empty text instead of an error.
 */
#include "lib/core/midi/midi_names.h"

#include <array>

namespace midinames {

namespace {

struct Named {
    int index;
    const char *name;
};

// Found by the index field, not by position, so the gaps need no rows: 3 and 9 are absent and come
// out as "Undefined".
constexpr Named kControllers[] = {
    {0, "Bank Select MSB"}, {1, "Modulation Wheel MSB"}, {2, "Breath Control MSB"}, {4, "Foot Control MSB"},
    {5, "Portamento Time MSB"}, {6, "Data Entry MSB"}, {7, "Channel Volume MSB"}, {8, "Balance MSB"},
    {10, "Pan MSB"}, {11, "Expression MSB"}, {12, "Effect Control 1MSB"}, {13, "Effect Control 2 MSB"},
    {16, "General Purpose 1 MSB"}, {17, "General Purpose 2 MSB"}, {18, "General Purpose 3 MSB"},
    {19, "General Purpose 4 MSB"}, {32, "Bank Select LSB"}, {33, "Modulation Wheel LSB"},
    {34, "Breath Control LSB"}, {36, "Foot Control LSB"}, {37, "Portamento Time LSB"}, {38, "Data Entry LSB"},
    {39, "Channel Volume LSB"}, {40, "Balance LSB"}, {42, "Pan LSB"}, {43, "Expression LSB"},
    {44, "Effect Control 1 LSB"}, {45, "Effect Control 2 LSB"}, {48, "General Purpose 1 LSB"},
    {49, "General Purpose 2 LSB"}, {50, "General Purpose 3 LSB"}, {51, "General Purpose 4 LSB"},
    {64, "Sustain Pedal On/Off"}, {65, "Portamento On/Off"}, {66, "Sostenuto On/Off"}, {67, "Soft Pedal On/Off"},
    {68, "Legato Footswitch"}, {69, "Hold 2"}, {70, "Sound Variation"}, {71, "Timbre"}, {72, "Release Time"},
    {73, "Attack Time"}, {74, "Brightness"}, {75, "Decay Time"}, {76, "Vibrato Rate"}, {77, "Vibrato Depth"},
    {78, "Vibrato Delay"}, {80, "General Purpose 5"}, {81, "General Purpose 6"}, {82, "General Purpose 7"},
    {83, "General Purpose 8"}, {84, "Portamento Control"}, {88, "High Res. Velocity"}, {91, "Effect 1 Depth"},
    {92, "Effect 2 Depth"}, {93, "Effect 3 Depth"}, {94, "Effect 4 Depth"}, {95, "Effect 5 Depth"},
    {96, "Data Increment"}, {97, "Data Decrement"}, {98, "NRPN LSB"}, {99, "NRPN MSB"}, {100, "RPN LSB"},
    {101, "RPN MSB"}, {120, "All Sound Off"}, {121, "Reset All Controllers"}, {122, "Local Control On/Off"},
    {123, "All Notes Off"}, {124, "Omni Mode Off"}, {125, "Omni Mode On"}, {126, "Mono Mode On"},
    {127, "Poly Mode On"},
};

// Row n stands for function index 128 + n and must keep the same place in kSwitchNames. The 128
// controllers and these six rows make up the 134 of kFootSwitchFunctions, so a new row has to
// change all three.
constexpr std::array<const char *, 6> kSwitchLabels{"Channel Pressure", "Start", "Stop", "Continue",
                                                    "Active Sensing", "Reset All Receivers"};
constexpr std::array<const char *, 6> kSwitchNames{"Mono Afertouch", "Start current sequence",
                                                   "Stop current sequence", "Continue where stopped",
                                                   "Pin Receiver", "Restore power-up state"};
// The pedal's two rows bring its total to the 130 of kPedalFunctions. An index depends on its
// list: 128 is "Program Change" here but "Channel Pressure" for a switch.
constexpr std::array<const char *, 2> kPedalLabels{"Program Change", "Channel Pressure"};
constexpr std::array<const char *, 2> kPedalNames{"Select Preset", "Mono Aftertouch"};

} // namespace

QString controllerName(int controller)
{
    if (controller < 0 || controller > 127)
        return {};
    for (const Named &named : kControllers) {
        if (named.index == controller)
            return QString::fromLatin1(named.name);
    }
    return QStringLiteral("Undefined");
}

QString noteName(std::int64_t note)
{
    static constexpr const char *kNames[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    if (note < 0 || note > 127)
        return {};
    // The remainder picks the name and the whole quotient less one the octave: 61 gives 1 and 5 -
    // 1, so "C# (4)", and 127 gives "G (9)".
    return QStringLiteral("%1 (%2)").arg(QLatin1String(kNames[note % 12])).arg(note / 12 - 1);
}

QString functionLabel(int index, bool pedal)
{
    if (index >= 0 && index <= 127)
        return QStringLiteral("MIDI CC%1").arg(index);
    // A negative index wraps to a huge unsigned value here, so the single size check below refuses
    // indexes on both sides of the range.
    const std::size_t extra = std::size_t(index - 128);
    if (pedal)
        return extra < kPedalLabels.size() ? QString::fromLatin1(kPedalLabels[extra]) : QString();
    return extra < kSwitchLabels.size() ? QString::fromLatin1(kSwitchLabels[extra]) : QString();
}

QString functionControllerName(int index, bool pedal)
{
    if (index >= 0 && index <= 127)
        return controllerName(index);
    // The same offset as in functionLabel, which keeps label and name on the same row.
    const std::size_t extra = std::size_t(index - 128);
    if (pedal)
        return extra < kPedalNames.size() ? QString::fromUtf8(kPedalNames[extra]) : QString();
    return extra < kSwitchNames.size() ? QString::fromUtf8(kSwitchNames[extra]) : QString();
}

// Index 7 gives "MIDI CC7   ·   Channel Volume MSB". An index outside the list leaves just the
// separator, as both halves are empty.
QString functionChoice(int index, bool pedal)
{
    return functionLabel(index, pedal) + QStringLiteral("   ·   ") + functionControllerName(index, pedal);
}

} // namespace midinames
