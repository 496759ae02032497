#pragma once

#include "lib/core/data/pocket_pads.h"
#include "lib/desktop/widgets/pad_calibration_config.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

// The screen of the 4 x 4 pocket pad pages: one 980 x 622 design in a 1010 x 720 window.
namespace pocket_pads {

inline constexpr QSize kPocketWindow{1010, 720};
inline constexpr QSize kPocketCanvas{980, 622};
inline constexpr int kPocketLeft = 450;     // the left column's width and the picture's height
inline constexpr int kMonitorHeader = 30; // "Midi Code" and "Clear" above the box
inline constexpr int kMonitorBox = 212;
inline constexpr int kPanelGap = 8;
inline constexpr int kActionBar = 48;
inline constexpr int kGlobePanel = 142;

// The one pad-calibration layout of the 4 x 4 pocket controllers.
inline constexpr PadCalibrationConfig kPocketCalibration{.name = QLatin1StringView("TAVEX_PAD_POCKET"), .padCount = 16,
                                                         .rows = 4, .columns = 4, .order = kSlotPositions,
                                                         .baseAddr = 0};

// The captions a pocket page takes from its localized texts (an empty reset: the page has none).
struct PocketTexts {
    QString clear;
    QString save;
    QString exportText;
    QString importText;
    QString reset;
    QString confirm;
    QString cancel;
};

const QStringList &repeatTimes();
const QStringList &padTypes();
const QStringList &controlFunctions();
// The three value labels of a pad type (three empty labels for a type outside the list).
std::array<QString, 3> valueLabels(std::int64_t type);
// The hint below a pad's values: the note name of value 1 for a note pad, its controller name for the two
// controller types, none otherwise.
QString valueHint(std::int64_t type, std::int64_t value1);
// The pad panel's title for a display slot.
QString padTitle(int slot);

} // namespace pocket_pads
