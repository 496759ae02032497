/*
 * Builds the style sheet shared by the editor pages and tells Qt's style about widgets whose end
 * it would not hear of. The sheet is a template whose percent-framed tokens are swapped for theme
 * colours; its rules match on classes, object names and dynamic properties, so a widget takes on a
 * look by setting these. Before a page is destroyed, releaseStyleCaches announces its unstyled
 * widgets through a short-lived probe widget. setRowButtonHeight pairs a property that the sheet
 * matches with a fixed height, so the two have to agree.
 */
#include "lib/desktop/pages/kit/kit_style.h"

#include <QCoreApplication>
#include <QList>
#include <QWidget>

namespace kit {

// The colours are written into the returned text, so a string obtained earlier keeps them after a
// theme change; the caller has to ask again and set the new sheet.
QString pageStyleSheet()
{
    // Selected tiles trade padding for border so that the caption stays put: 1 + 8 pixels above it
    // normally, 2 + 7 when selected, and 1 + 12 against 2 + 11 at the sides. Between equally
    // specific rules the later one wins, so order matters: a focused button under the pointer
    // shows the focus border because its focus rule follows the hover rule. The combobox-popup
    // setting asks for a plain list, which honours the box's limit on visible rows.
    QString s = QStringLiteral(R"(
QWidget#editorPage, QStackedWidget#pageBody { background: %BG%; }
QScrollArea#pageScroll { background: transparent; }
QLabel#appBarVersion { color: %DIM%; }
QLabel#loadError { color: %ERROR%; }
QLabel#panelTitle { color: %ACCENT%; border: none; border-bottom: 1px solid %OUTLINE%; background: transparent; }
QWidget#panelBody, QScrollArea#panelScroll, QScrollArea#panelScroll > QWidget > QWidget { background: transparent; }
QScrollArea#tileScroll, QScrollArea#tileScroll > QWidget > QWidget,
QScrollArea#descriptionScroll, QScrollArea#descriptionScroll > QWidget > QWidget { background: transparent; }
QLabel#description { color: %DIM%; }
QFrame#divider { background: %OUTLINE%; border: none; }
QFrame#boxedRow, QFrame#box { background: %HIGH%; border: 1px solid %OUTLINE%; border-radius: 8px; }
QFrame#box { margin: 1px; }
QFrame#boxedRow QLabel, QFrame#box QLabel { border: none; background: transparent; }
QLabel#caption { color: %DIM%; font-size: 11px; }
QComboBox { background: %HIGH%; color: %TEXT%; border: 1px solid %OUTLINE%; border-radius: 6px; padding: 5px 8px; min-height: 20px;
  combobox-popup: 0; }
QComboBox[dense="true"] { padding: 1px 6px; min-height: 18px; }
QComboBox:hover { border-color: %HOVER%; }
QComboBox:disabled, QPlainTextEdit:disabled, QLineEdit:disabled { color: %DISABLED%; }
QComboBox:focus { border-color: %FOCUS%; }
QComboBox QAbstractItemView { background: %HIGH%; color: %TEXT%; border: 1px solid %OUTLINE%; outline: none;
  selection-background-color: %ACCENT%; selection-color: %ONACCENT%; }
QComboBox QAbstractItemView::item { min-height: 24px; padding: 0 8px; border: none; background: transparent; }
QComboBox QAbstractItemView::item:selected { background: %ACCENT%; color: %ONACCENT%; }
QPushButton#tile { text-align: left; padding: 8px 12px; background: %HIGH%; color: %TEXT%; border: 1px solid %OUTLINE%; border-radius: 8px; }
QPushButton#tile[selected="true"] { background: %TINT%; color: %ACCENT%; border: 2px solid %ACCENT%; padding: 7px 11px; font-weight: bold; }
QToolButton::menu-indicator { image: none; width: 0; }
QPushButton#tab { background: %HIGH%; color: %TEXT%; border: 1px solid %OUTLINE%; border-radius: 8px; padding: 0; }
QPushButton#tab[selected="true"] { background: %TINT%; color: %ACCENT%; border: 2px solid %ACCENT%; font-weight: bold; }
QPushButton#tile:focus, QPushButton#tab:focus { border-color: %FOCUS%; outline: none; }
QPushButton#tile[selected="true"]:focus, QPushButton#tab[selected="true"]:focus { border-color: %FOCUS%; }
QPushButton#button, QPushButton[look="outlined"] { background: transparent; color: %TEXT%; border: 1px solid %OUTLINE%; border-radius: 6px; padding: 6px 12px; }
QPushButton#button:hover, QPushButton[look="outlined"]:hover { border-color: %HOVER%; }
QPushButton#button[look="danger"], QPushButton[look="danger"] { color: %ERROR%; }
QPushButton#button[look="accent"], QPushButton[look="accent"] { color: %ACCENT%; border-color: %ACCENT%; }
QPushButton#button:focus, QPushButton[look="outlined"]:focus { border-color: %FOCUS%; outline: none; }
QPushButton#button[look="accent"]:focus, QPushButton[look="accent"]:focus { border-color: %FOCUS%; }
QPushButton#saveButton { color: %ACCENT%; border-color: %ACCENT%; }
QPushButton#saveButton:focus { border-color: %FOCUS%; }
QPushButton#factoryResetButton { color: %ERROR%; }
QPushButton#saveButton:disabled, QPushButton#factoryResetButton:disabled { color: %DISABLED%; border-color: %HIGH%; }
QPushButton#button[rowHeight="true"], QPushButton[rowHeight="true"] { min-height: 16px; }
QPushButton#button:disabled, QPushButton[look="outlined"]:disabled, QPushButton#button[look="danger"]:disabled, QPushButton[look="danger"]:disabled,
QPushButton#button[look="accent"]:disabled, QPushButton[look="accent"]:disabled { color: %DISABLED%; border-color: %HIGH%; }
QFrame#box QLabel[look="badge"], QLabel[look="badge"] { background: %OUTLINE%; border-radius: 6px; color: %TEXT%; }
QPlainTextEdit, QLineEdit { background: %HIGH%; color: %TEXT%; border: 1px solid %OUTLINE%; border-radius: 6px; padding: 2px 4px; }
QPlainTextEdit:focus, QLineEdit:focus { border-color: %FOCUS%; }
QFrame[look="warning"] { background: %WARNINGTINT%; border: 1px solid %WARNINGEDGE%; border-radius: 6px; }
QFrame[look="warning"] QLabel { color: %WARNING%; border: none; background: transparent; }
QFrame#sheetHeader { border: none; border-bottom: 1px solid %OUTLINE%; }
QFrame#darkBox, QScrollArea#darkBox { background: %SURFACE%; border: 1px solid %OUTLINE%; border-radius: 8px; }
QScrollArea#darkBox > QWidget > QWidget { background: transparent; }
QLabel#editorTitle, QLabel#monitorTitle { color: %TEXT%; }
QStackedWidget#monitorBox { background: %MONITOR%; border-radius: 6px; }
QListView#monitorList { background: %MONITOR%; border: none; border-radius: 6px; }
QLabel#monitorWaiting { color: %DIM%; background: %MONITOR%; border-radius: 6px; }
QFrame#numberBox { background: %HIGH%; border: 1px solid %OUTLINE%; border-radius: 6px; }
QFrame#numberBox[focused="true"] { border-color: %FOCUS%; }
QLineEdit#numberText { background: transparent; border: none; padding: 0; }
QLabel#numberHint, QLabel#fieldNote { color: %DIM%; }
QToolButton#numberStep { border: none; }
QPushButton[look="toggle"] { background: transparent; color: %ACCENT%; border: 1px solid %DIM%; border-radius: 4px; }
QPushButton[look="toggle"]:checked { border-color: %ACCENT%; }
QPushButton[look="toggle"]:focus { border-color: %FOCUS%; outline: none; }
QToolButton#sysexApply { color: %ACCENT%; background: transparent; border: 1px solid transparent; border-radius: 6px;
  font-size: 16px; }
QToolButton#sysexApply:focus { border-color: %FOCUS%; }
)");
    // Tokens carry a percent sign at both ends, so none matches inside another: %ACCENT% is not
    // found in %ONACCENT%, nor %WARNING% in %WARNINGTINT%. A new token in the template needs its
    // own line here, or its name stays in the sheet where a colour belongs.
    s.replace(QStringLiteral("%BG%"), theme::css(theme::background()));
    s.replace(QStringLiteral("%SURFACE%"), theme::css(theme::surface()));
    s.replace(QStringLiteral("%HIGH%"), theme::css(theme::surfaceHigh()));
    s.replace(QStringLiteral("%OUTLINE%"), theme::css(theme::outline()));
    s.replace(QStringLiteral("%FOCUS%"), theme::css(theme::focusRing()));
    s.replace(QStringLiteral("%TEXT%"), theme::css(theme::text()));
    s.replace(QStringLiteral("%DIM%"), theme::css(theme::textDim()));
    s.replace(QStringLiteral("%ERROR%"), theme::css(theme::error()));
    s.replace(QStringLiteral("%DISABLED%"), theme::css(theme::disabledText()));
    s.replace(QStringLiteral("%HOVER%"), theme::css(theme::hoverOutline()));
    s.replace(QStringLiteral("%ONACCENT%"), theme::css(theme::onAccent()));
    s.replace(QStringLiteral("%ACCENT%"), theme::css(theme::accent()));
    s.replace(QStringLiteral("%TINT%"), theme::css(theme::accentTint()));
    // Fill and edge are the warning colour itself at alpha 30 and 110, so both follow the theme
    // and the edge stands out from the fill.
    s.replace(QStringLiteral("%WARNINGTINT%"), theme::css(theme::withAlpha(theme::warning(), 30)));
    s.replace(QStringLiteral("%WARNINGEDGE%"), theme::css(theme::withAlpha(theme::warning(), 110)));
    s.replace(QStringLiteral("%WARNING%"), theme::css(theme::warning()));
    s.replace(QStringLiteral("%MONITOR%"), theme::css(theme::monitor()));
    return s;
}

namespace {

// A widget with a style sheet of its own, so the style listens for its end; through it the style hears of
// the end of widgets it does not listen to.
class StyleCacheProbe : public QWidget
{
public:
    StyleCacheProbe()
    {
        // The rule matches everything and sets nothing; it is there to put the probe under a style
        // sheet style.
        setStyleSheet(QStringLiteral("* {}"));
        // Polishing normally waits for the first show, and the style connects to destroyed() while
        // polishing. Without this call the probe, which is never shown, would have no listener.
        ensurePolished();
    }
    // Nothing but the style may hear it: anything else would take another widget's end for the probe's.
    bool heardByStyleAlone() const { return receivers(SIGNAL(destroyed(QObject *))) == 1; }
    // Emits the probe's own signal with another widget as its argument; nothing is deleted here.
    // The style drops what it holds under that pointer.
    void passOnEndOf(QWidget *widget) { emit destroyed(widget); }
};

} // namespace

// Covers the descendants but not the root itself, which findChildren leaves out. Measuring a
// widget again after this call could fill its entry anew, hence the call right before destruction.
void releaseStyleCaches(const QWidget &root)
{
    // The probe is a QWidget, which cannot be created once the application object is being torn
    // down.
    if (QCoreApplication::closingDown())
        return;
    QList<QWidget *> unstyled;
    for (QWidget *widget : root.findChildren<QWidget *>()) {
        // Qt sets this attribute when the style sheet style takes a widget on and starts listening
        // to it, so widgets that have it report their own end.
        if (!widget->testAttribute(Qt::WA_StyleSheet))
            unstyled << widget;
    }
    if (unstyled.isEmpty())
        return;
    // It has no parent, so it never joins the root's children, and its own entry goes when it is
    // destroyed on return.
    StyleCacheProbe probe;
    // A count of zero means that the style is not listening and the signal would reach nobody; the
    // entries are then left as they are.
    if (!probe.heardByStyleAlone())
        return;
    for (QWidget *widget : unstyled)
        probe.passOnEndOf(widget);
}

void setRowButtonHeight(QWidget *button)
{
    // 16 pixels of text, 6 of padding above and below and a 1-pixel border: the row's height.
    button->setProperty("rowHeight", true);
    // The property only lowers the sheet's minimum; this also caps the height, so a layout cannot
    // stretch the button. Property selectors are evaluated on polishing, so call this before the
    // button is first shown.
    button->setFixedHeight(kRowButtonHeight);
}

} // namespace kit
