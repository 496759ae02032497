#pragma once

#include "lib/desktop/theme.h"

#include <QColor>
#include <QString>

// Colours and the style sheet the editor pages share, after the application's theme.
namespace kit {

inline QColor accentColor() { return theme::accent(); }
inline QColor dimColor() { return theme::textDim(); }
inline QColor dangerColor() { return theme::error(); }

// The editor pages' own looks (panels, drop-downs, tiles, tabs, rows), keyed by object name and properties,
// on top of the application's style sheet.
QString pageStyleSheet();

} // namespace kit
