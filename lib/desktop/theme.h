#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

class QApplication;

// The application's dark colour scheme, derived from one seed colour. Every page takes its colours
// from here, so the look stays the same from the device list to the last editor page.
namespace theme {

inline constexpr QRgb kSeed = 0xFF33EAB8;       // accent: progress indicators, borders, headings
inline constexpr QRgb kOnAccent = 0xFF00382C;   // text on an accent-filled button
inline constexpr QRgb kBackground = 0xFF0B0B0C; // page background
inline constexpr QRgb kSurface = 0xFF161A19;    // cards, panels, dialogs
inline constexpr QRgb kSurfaceHigh = 0xFF1F2523; // fields and buttons on a surface
inline constexpr QRgb kOutline = 0xFF3A4441;    // quiet borders
inline constexpr QRgb kText = 0xFFE2E6E4;
inline constexpr QRgb kTextDim = 0xFF8F9996;    // hints, empty-list texts
inline constexpr QRgb kError = 0xFFFF6B6B;      // "Write failed", read errors
inline constexpr QRgb kScrim = 0xB0000000;      // behind a dialog
inline constexpr QRgb kWarning = 0xFFFFB300;    // notices that need attention (old firmware)
inline constexpr QRgb kMonitor = 0xFF000000;    // the MIDI monitor's box
inline constexpr QRgb kHandle = 0xFFFFFFFF;     // a switched-on knob, the colour picker's markers
inline constexpr QRgb kToast = 0xFF2C2C31;      // a floating message
inline constexpr QRgb kToastText = 0xFFF1F1F3;
inline constexpr QRgb kToastOutline = 0xFF3A3A40;
inline constexpr int kTintAlpha = 36;           // the accent laid over a surface: selected, hovered
inline constexpr int kQuietTintAlpha = 20;      // the same at rest

inline QColor accent() { return QColor::fromRgba(kSeed); }
inline QColor background() { return QColor::fromRgba(kBackground); }
inline QColor surface() { return QColor::fromRgba(kSurface); }
inline QColor surfaceHigh() { return QColor::fromRgba(kSurfaceHigh); }
inline QColor outline() { return QColor::fromRgba(kOutline); }
inline QColor text() { return QColor::fromRgba(kText); }
inline QColor textDim() { return QColor::fromRgba(kTextDim); }
inline QColor error() { return QColor::fromRgba(kError); }
inline QColor disabledText() { return textDim().darker(130); }
// A quiet border that answers the pointer.
inline QColor hoverOutline() { return outline().lighter(150); }
// The focus ring: the light text colour, so that it is never taken for the accent outline of a primary button.
inline QColor focusRing() { return text(); }
inline QColor onAccent() { return QColor::fromRgba(kOnAccent); }
inline QColor warning() { return QColor::fromRgba(kWarning); }
inline QColor monitor() { return QColor::fromRgba(kMonitor); }
inline QColor handle() { return QColor::fromRgba(kHandle); }
inline QColor toast() { return QColor::fromRgba(kToast); }
inline QColor toastText() { return QColor::fromRgba(kToastText); }
inline QColor toastOutline() { return QColor::fromRgba(kToastOutline); }
// A colour with the given opacity (0..255).
inline QColor withAlpha(QColor color, int alpha)
{
    color.setAlpha(alpha);
    return color;
}
inline QColor accentTint() { return withAlpha(accent(), kTintAlpha); }
inline QColor accentTintQuiet() { return withAlpha(accent(), kQuietTintAlpha); }

// A colour's "#rrggbb" (or "rgba(...)" with alpha) form for style sheets.
QString css(QColor color);

QPalette palette();
QString styleSheet();

// Fusion style, the palette and the style sheet, for the whole application.
void apply(QApplication &app);

// Object names the style sheet gives a look to; pages set them on their widgets. Each means one thing in the
// application's sheet and in the editor pages' sheet alike.
inline constexpr auto kAppBar = "appBar";         // the bar at the top of a page
inline constexpr auto kPageTitle = "pageTitle";   // the title inside it
inline constexpr auto kCard = "card";             // a device card of the list: accent tint and outline
inline constexpr auto kPanel = "panel";           // a raised surface: an editor panel, a dialog
inline constexpr auto kBox = "box";               // a framed group of fields on a panel
inline constexpr auto kDimText = "dimText";
inline constexpr auto kErrorText = "errorText";
inline constexpr auto kHeading = "heading";       // accent, bold
inline constexpr auto kAccentButton = "accentButton"; // the primary action: accent text and outline, as on the pages
// Flat, round buttons for back, close, refresh: set as a property, so that the object name stays free.
inline constexpr auto kIconButton = "iconButton";

} // namespace theme
