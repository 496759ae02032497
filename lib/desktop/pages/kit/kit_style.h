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

// Qt's style sheet keeps what it worked out for a widget until it hears that the widget is gone, and it hears
// that only from the widgets it styles. A drop-down's popup and the viewport of a scrolled area are measured
// through it but left unstyled, so without this their entries outlive them and pile up page after page.
// Tells it that every such widget under the root goes; call it just before the root is destroyed.
void releaseStyleCaches(const QWidget &root);

// A kit button exactly one row high: the theme's least content height and padding would make it 34 pixels,
// taller than its row (and cut by it).
inline constexpr int kRowButtonHeight = 30;
void setRowButtonHeight(QWidget *button);

} // namespace kit
