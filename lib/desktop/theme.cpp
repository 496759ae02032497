/*
 * Turns the colours of theme.h into the two forms Qt takes them in, a palette and a style sheet,
 * and sets both on the application. styleSheet() is a template whose named placeholders are filled
 * with colours written out by css(). apply() ties the parts together and its order matters:
 * resources first, then the style, the palette and the sheet. A colour changed in the header
 * reaches both forms, but widgets see it only through a call of apply().
 */
#include "lib/desktop/theme.h"

#include <QApplication>
#include <QStyleFactory>

// The theme's drawn arrows live in a resource file of the static library: make sure it is linked in.
static void initThemeResources()
{
    // The macro declares a function that lives in the global namespace, so this call cannot move
    // into namespace theme; initResources() wraps it there.
    Q_INIT_RESOURCE(theme);
}

namespace theme {

static void initResources()
{
    // The initializer of a static local runs once, however often apply() is called; the comma
    // expression gives the void call a value to store.
    static const bool once = (initThemeResources(), true);
    Q_UNUSED(once);
}

// An opaque colour becomes "#rrggbb", so the accent gives "#33eab8". With any transparency that
// form would lose the alpha, so the accent tint gives "rgba(51, 234, 184, 36)", with alpha on the
// 0..255 scale.
QString css(QColor color)
{
    if (color.alpha() == 255)
        return color.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

QPalette palette()
{
    QPalette p;
    const QColor dimmed = disabledText();
    // Without a colour group, setColor() writes the role for the active, inactive and disabled
    // groups at once. The disabled colours therefore have to come after these lines, or they would
    // be overwritten.
    p.setColor(QPalette::Window, background());
    p.setColor(QPalette::WindowText, text());
    p.setColor(QPalette::Base, surfaceHigh());
    p.setColor(QPalette::AlternateBase, surface());
    p.setColor(QPalette::Text, text());
    p.setColor(QPalette::PlaceholderText, textDim());
    p.setColor(QPalette::Button, surfaceHigh());
    p.setColor(QPalette::ButtonText, text());
    p.setColor(QPalette::BrightText, onAccent());
    p.setColor(QPalette::Highlight, accent());
    p.setColor(QPalette::HighlightedText, onAccent());
    p.setColor(QPalette::Link, accent());
    p.setColor(QPalette::ToolTipBase, surfaceHigh());
    p.setColor(QPalette::ToolTipText, text());
    p.setColor(QPalette::Light, outline().lighter(130));
    p.setColor(QPalette::Midlight, outline());
    p.setColor(QPalette::Mid, outline());
    p.setColor(QPalette::Dark, background());
    p.setColor(QPalette::Shadow, Qt::black);
    // Only the foreground roles are dimmed for disabled widgets; their backgrounds keep the
    // colours set above.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, dimmed);
    // A selection in a disabled widget loses the accent and takes the quiet border colour.
    p.setColor(QPalette::Disabled, QPalette::Highlight, outline());
    return p;
}

QString styleSheet()
{
    const QString a = css(accent());
    // The names after # are widget object names and must match the constants in theme.h. A card
    // keeps its size when focused: 1px of margin and 1px of border at rest become no margin and
    // 2px of border. The iconButton rules match a dynamic property, which Qt evaluates when it
    // polishes the widget, so set it before the widget is first shown or polish the widget again.
    QString s = QStringLiteral(R"(
QWidget { color: %TEXT%; }
QToolTip { background: %HIGH%; color: %TEXT%; border: 1px solid %OUTLINE%; padding: 4px; }
#appBar { background: %BG%; border-bottom: 1px solid %OUTLINE%; }
#pageTitle { font-size: 16px; font-weight: 600; }
#card { background: %QUIETTINT%; border: 1px solid %ACCENT%; border-radius: 12px; margin: 1px; }
#card:hover { background: %TINT%; }
#card:focus { background: %TINT%; border: 2px solid %FOCUS%; margin: 0; }
#panel { background: %SURFACE%; border: 1px solid %OUTLINE%; border-radius: 12px; }
#panel:focus { border-color: %FOCUS%; }
#dimText { color: %DIM%; }
#errorText { color: %ERROR%; }
#heading { color: %ACCENT%; font-weight: 700; }
QPushButton {
  background: %HIGH%; color: %TEXT%; border: 1px solid %OUTLINE%; border-radius: 8px;
  padding: 6px 16px; min-height: 20px;
}
QPushButton:hover { border-color: %HOVER%; }
QPushButton:pressed { background: %OUTLINE%; }
QPushButton:focus { border-color: %FOCUS%; outline: none; }
QPushButton:disabled { color: %DISABLED%; border-color: %HIGH%; }
QPushButton#accentButton { background: transparent; color: %ACCENT%; border: 1px solid %ACCENT%; }
QPushButton#accentButton:hover { background: %TINT%; }
QPushButton#accentButton:focus { border-color: %FOCUS%; }
QPushButton#accentButton:disabled { background: transparent; border-color: %HIGH%; color: %DISABLED%; }
QToolButton[iconButton="true"], QPushButton[iconButton="true"] {
  background: transparent; border: 1px solid transparent; border-radius: 16px; padding: 4px;
  min-width: 24px; min-height: 24px;
}
QToolButton[iconButton="true"]:hover, QPushButton[iconButton="true"]:hover { background: %HIGH%; }
QToolButton[iconButton="true"]:focus, QPushButton[iconButton="true"]:focus { border-color: %FOCUS%; outline: none; }
QToolButton[iconButton="true"]:disabled, QPushButton[iconButton="true"]:disabled { background: transparent; border-color: transparent; }
QMenu { background: %HIGH%; color: %TEXT%; border: 1px solid %OUTLINE%; border-radius: 8px; padding: 4px; }
QMenu::item { padding: 6px 16px; border-radius: 6px; }
QMenu::item:selected { background: %ACCENT%; color: %ONACCENT%; }
QMenu::item:disabled { color: %DISABLED%; }
QComboBox {
  background: %HIGH%; color: %TEXT%; border: 1px solid %OUTLINE%; border-radius: 8px;
  padding: 4px 10px; min-height: 22px; combobox-popup: 0;
}
QComboBox:hover { border-color: %HOVER%; }
QComboBox:focus { border-color: %FOCUS%; }
QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: center right; width: 18px; border: none; }
QComboBox::down-arrow { image: url(:/theme/chevron_down.svg); width: 12px; height: 12px; }
QComboBox::down-arrow:disabled { image: url(:/theme/chevron_down_disabled.svg); }
QComboBox QAbstractItemView {
  background: %HIGH%; color: %TEXT%; border: 1px solid %OUTLINE%;
  selection-background-color: %ACCENT%; selection-color: %ONACCENT%; outline: none;
}
QLineEdit, QSpinBox, QPlainTextEdit, QTextEdit {
  background: %HIGH%; color: %TEXT%; border: 1px solid %OUTLINE%; border-radius: 8px; padding: 4px 8px;
  selection-background-color: %ACCENT%; selection-color: %ONACCENT%;
}
QLineEdit:focus, QSpinBox:focus, QPlainTextEdit:focus, QTextEdit:focus { border-color: %FOCUS%; }
QCheckBox::indicator:checked, QRadioButton::indicator:checked { background: %ACCENT%; border: 1px solid %ACCENT%; }
QSlider::groove:horizontal { height: 4px; background: %OUTLINE%; border-radius: 2px; }
QSlider::sub-page:horizontal { background: %ACCENT%; border-radius: 2px; }
QSlider::handle:horizontal { background: %ACCENT%; width: 14px; margin: -6px 0; border-radius: 7px; }
QSlider::groove:vertical { width: 4px; background: %OUTLINE%; border-radius: 2px; }
QSlider::add-page:vertical { background: %ACCENT%; border-radius: 2px; }
QSlider::handle:vertical { background: %ACCENT%; height: 14px; margin: 0 -6px; border-radius: 7px; }
QSlider::handle:horizontal:focus, QSlider::handle:vertical:focus { background: %FOCUS%; }
QScrollArea { background: transparent; border: none; }
QScrollBar:vertical { background: transparent; width: 10px; margin: 0; }
QScrollBar::handle:vertical { background: %OUTLINE%; border-radius: 5px; min-height: 24px; }
QScrollBar:horizontal { background: transparent; height: 10px; margin: 0; }
QScrollBar::handle:horizontal { background: %OUTLINE%; border-radius: 5px; min-width: 24px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }
QTabWidget::pane { border: 1px solid %OUTLINE%; border-radius: 8px; }
QTabBar::tab { background: transparent; color: %DIM%; padding: 6px 14px; border-bottom: 2px solid transparent; }
QTabBar::tab:selected { color: %ACCENT%; border-bottom-color: %ACCENT%; }
)");
    // The percent signs on both sides make each placeholder distinct: "%TINT%" does not occur
    // inside "%QUIETTINT%", nor "%ACCENT%" inside "%ONACCENT%". As css() never returns a percent
    // sign, the replacements may run in any order. A new placeholder in the sheet needs its own
    // line here, or its name stays in the text where a colour is expected.
    s.replace(QStringLiteral("%FOCUS%"), css(focusRing()));
    s.replace(QStringLiteral("%TEXT%"), css(text()));
    s.replace(QStringLiteral("%DIM%"), css(textDim()));
    s.replace(QStringLiteral("%DISABLED%"), css(disabledText()));
    s.replace(QStringLiteral("%HOVER%"), css(hoverOutline()));
    s.replace(QStringLiteral("%BG%"), css(background()));
    s.replace(QStringLiteral("%SURFACE%"), css(surface()));
    s.replace(QStringLiteral("%HIGH%"), css(surfaceHigh()));
    s.replace(QStringLiteral("%OUTLINE%"), css(outline()));
    s.replace(QStringLiteral("%ERROR%"), css(error()));
    s.replace(QStringLiteral("%QUIETTINT%"), css(accentTintQuiet()));
    s.replace(QStringLiteral("%TINT%"), css(accentTint()));
    s.replace(QStringLiteral("%ACCENTHOVER%"), css(accent().lighter(112)));
    s.replace(QStringLiteral("%ACCENT%"), a);
    s.replace(QStringLiteral("%ONACCENT%"), css(onAccent()));
    return s;
}

void apply(QApplication &app)
{
    // The sheet refers to the arrow pictures by their :/theme/ paths, so the resources are
    // registered before it is set.
    initResources();
    // create() returns null when the style is not available; the application then keeps its
    // current style and still gets the colours. setStyle() takes ownership of the new style.
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        app.setStyle(fusion);
    // Set after the style, since changing the application's style can reset the palette.
    app.setPalette(palette());
    // Where a rule of the sheet gives a colour, it takes precedence over the palette; the palette
    // serves what the rules leave out, such as placeholder texts and links.
    app.setStyleSheet(styleSheet());
}

} // namespace theme
