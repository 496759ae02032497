#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QString>
#include <QWheelEvent>

#include <functional>
#include <map>
#include <utility>
#include <vector>

class QScrollArea;
class QVBoxLayout;

// Building blocks of the editor pages.
namespace kit {

// (value, label) pairs of a drop-down list, in the order shown.
using Options = std::vector<std::pair<int, QString>>;

// The labels in order, valued 0, 1, 2, ...
Options listOptions(const QStringList &labels);

// Values first..last labelled with value + labelOffset (or with prefix + that number).
Options numberOptions(int first, int last, int labelOffset = 0, const QString &prefix = {});

// The section heading inside a panel: accent colour, semi-bold, letter spacing 1, 4 above and 8 below.
QLabel *sectionLabel(const QString &text, QWidget *parent = nullptr);

// Centred, dimmed text that fills its place ("— no entries —", "No editable parameters…").
QLabel *dimHint(const QString &text, QWidget *parent = nullptr);

// A rounded, bordered box with a 38-high heading bar (accent, bold, letter-spaced) over its body.
class Panel : public QFrame
{
    Q_OBJECT

public:
    explicit Panel(const QString &title, QWidget *parent = nullptr);
    // The panel takes the body; a scrolling body scrolls inside the panel's bounds.
    void setBody(QWidget *body, bool scrolling = false);
    QWidget *body() const { return m_body; }
    QScrollArea *scrollArea() const { return m_scroll; }

private:
    QVBoxLayout *m_layout;
    QWidget *m_body = nullptr;
    QScrollArea *m_scroll = nullptr;
};

// A value control that takes the mouse wheel only while it has focus. Over an unfocused one the wheel goes on
// to what holds it, so scrolling a panel never changes a value; a wheel turn does not give it focus either.
template <typename Control>
class FocusWheel : public Control
{
public:
    explicit FocusWheel(QWidget *parent = nullptr) : Control(parent)
    {
        this->setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void wheelEvent(QWheelEvent *event) override
    {
        if (this->hasFocus())
            Control::wheelEvent(event);
        else
            event->ignore();
    }
};

using Slider = FocusWheel<QSlider>;
using NumberField = FocusWheel<QSpinBox>;

// A drop-down list of (value, label) options. Shows the option of a value without reporting it; reports
// every pick by the user, a re-pick of the shown option included. Its list opens inside the window.
class Dropdown : public FocusWheel<QComboBox>
{
    Q_OBJECT

public:
    static constexpr int kMaxVisibleRows = 16;

    explicit Dropdown(Options options = {}, bool dense = false, QWidget *parent = nullptr);
    void showPopup() override;
    void hidePopup() override;
    void setOptions(Options options);
    // Shows the option whose value equals the given one; none shown when there is no such option.
    void setShownValue(int value);
    int shownValue() const;
    // Picks an option as the user would (tests, keyboard).
    void pick(int value);
    const Options &options() const { return m_options; }

signals:
    void picked(int value);

private:
    Options m_options;
};

// A caption above a control (the caption upper-cased when asked).
class Captioned : public QWidget
{
    Q_OBJECT

public:
    Captioned(const QString &caption, QWidget *control, bool upperCase = false, QWidget *parent = nullptr);
    QLabel *caption() const { return m_caption; }

private:
    QLabel *m_caption;
};

// A boxed row: the label on the left and, in two thirds of the row, a drop-down list.
class LabeledDropdown : public QFrame
{
    Q_OBJECT

public:
    LabeledDropdown(const QString &label, Options options, QWidget *parent = nullptr);
    Dropdown *dropdown() const { return m_dropdown; }

private:
    Dropdown *m_dropdown;
};

// An on/off switch drawn as a track and a knob.
class ToggleSwitch : public QAbstractButton
{
    Q_OBJECT

public:
    explicit ToggleSwitch(QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A label on the left and a switch on the right. `toggledByUser` reports clicks only.
class SwitchRow : public QFrame
{
    Q_OBJECT

public:
    explicit SwitchRow(const QString &label, QWidget *parent = nullptr);
    void setOn(bool on);
    bool isOn() const;
    ToggleSwitch *toggle() const { return m_switch; }

signals:
    void toggledByUser(bool on);

private:
    ToggleSwitch *m_switch;
};

// A row of equal tabs, one highlighted. Tapping one reports it; the owner decides what is selected.
class TabRow : public QWidget
{
    Q_OBJECT

public:
    explicit TabRow(const QStringList &labels, int height = 40, QWidget *parent = nullptr);
    void setSelected(int index);
    int selected() const { return m_selected; }
    QPushButton *tab(int index) const { return m_tabs.value(index); }

signals:
    void tapped(int index);

private:
    QList<QPushButton *> m_tabs;
    int m_selected = 0;
};

// A scrolling list of captioned tiles, one highlighted, above a divider and the highlighted tile's
// description in a box of bounded height that scrolls.
class TileList : public QWidget
{
    Q_OBJECT

public:
    TileList(const QStringList &captions, const QStringList &descriptions, int descriptionMaxHeight,
             QWidget *parent = nullptr);
    void setSelected(int index);
    int selected() const { return m_selected; }
    QPushButton *tile(int index) const { return m_tiles.value(index); }
    QLabel *description() const { return m_description; }

signals:
    void tapped(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Scrolls the least that shows the whole tile, the view's top on a tile's top.
    void scrollToTile(int index);
    // Pads the list's end so that its last scroll position, too, starts on a tile's top.
    void alignEnd();

    QList<QPushButton *> m_tiles;
    QScrollArea *m_tileScroll = nullptr;
    QVBoxLayout *m_tileLayout = nullptr;
    QStringList m_descriptions;
    QLabel *m_description;
    int m_selected = -1;
};

// The cable icon of the pedal buttons.
QIcon cableIcon(const QColor &color);

// A push button in one of the page's looks: "outlined", "danger" (red text), "accent".
QPushButton *button(const QString &text, const QString &look, QWidget *parent = nullptr);

// A stack of pages whose size is the shown page's, so a short page does not scroll to the longest one's height.
class PageStack : public QStackedWidget
{
    Q_OBJECT

public:
    explicit PageStack(QWidget *parent = nullptr);
    // A page built the first time it is shown (a page opens faster when it builds only what it shows).
    int addLazyPage(std::function<QWidget *()> build);
    // Shows the page, building it first when it is lazy and not built yet.
    void showPage(int index);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The shown page's height for a width: a stacked layout answers the tallest page's, so a scroll area
    // around the stack would keep scrolling over a page that is no longer shown.
    int heightForWidth(int width) const override;

protected:
    void childEvent(QChildEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::map<int, std::function<QWidget *()>> m_builders;
};

// Shows its one child only while its own height is at least the minimum; below it the place stays empty.
class MinHeightGate : public QWidget
{
    Q_OBJECT

public:
    MinHeightGate(QWidget *child, int minHeight, QWidget *parent = nullptr);
    QWidget *child() const { return m_child; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_child;
    int m_minHeight;
};

} // namespace kit
