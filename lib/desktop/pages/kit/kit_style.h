#pragma once

#include "lib/desktop/theme.h"

#include <QColor>
#include <QString>

class QWidget;

// Colours and the style sheet the editor pages share, after the application's theme.
namespace kit {

inline QColor accentColor() { return theme::accent(); }
inline QColor dimColor() { return theme::textDim(); }
inline QColor dangerColor() { return theme::error(); }

// The editor pages' own looks (panels, drop-downs, tiles, tabs, rows), keyed by object name and properties,
// on top of the application's style sheet.
QString pageStyleSheet();

// A kit button exactly one row high: the theme's least content height and padding would make it 34 pixels,
// taller than its row (and cut by it).
inline constexpr int kRowButtonHeight = 30;
void setRowButtonHeight(QWidget *button);

} // namespace kit
