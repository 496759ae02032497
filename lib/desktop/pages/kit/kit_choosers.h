#pragma once

#include "lib/desktop/pages/kit/kit_basics.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QWidget>

namespace kit {

// A drop-down list of (value, label) options. Shows the option of a value without reporting it; reports
// every pick by the user, a re-pick of the shown option included. Its list opens inside the window. A pick
// that rebuilds the rows holding it leaves the focus on the drop-down that takes its place.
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
    // After a pick that rebuilt the rows holding this box: the focus goes to the box in its place.
    void passFocusToSuccessor();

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

} // namespace kit
