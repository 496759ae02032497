#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>

class QLabel;
class QLineEdit;
class QToolButton;

namespace kit {

// The integer entry of the keyboard, pad and mixer pages: a box that takes an optional minus sign and digits,
// an optional side hint and two step buttons. Commits on Enter, on focus loss (a tap outside takes the focus)
// and on every step; reports a changed, clamped value through `changed` and every commit through `committed`.
// With decimals the value counts tenths (or hundredths...) and the box takes a decimal point.
class NumberField : public QWidget
{
    Q_OBJECT

public:
    struct Options {
        bool sideHint = true;
        bool honoursEnabled = false; // copies that ignore the enabled flag stay at full opacity
        bool zeroFloor = false;      // commits clamp to 0..max whatever the minimum
        bool steps = true; // the two step buttons
        int decimals = 0;  // digits after the point: the value is the shown number times 10^decimals
        bool enterLeaves = false; // Enter takes the focus away, which commits (once), instead of committing in place
        // A stored value outside the bounds is shown as it is (else clamped); an edit clamps it.
        bool showsStored = false;
        // A focused box keeps its text over a redraw with a new value (else the new value replaces it).
        bool keepsFocusedText = false;
    };

    NumberField(const QString &label, Options options, QWidget *parent = nullptr);

    // The value the model holds, its bounds, the hint (none when empty) and the identity key. The field shows
    // and commits against the value clamped to the bounds (or as stored, with showsStored); a stored value
    // outside them stays stored until the user enters another. The text is replaced when the value or the key
    // differs from the last shown (or the enabled flag, on copies that honour it), typing or not.
    void show(std::int64_t value, std::int64_t min, std::int64_t max, const QString &hint = {},
              const QString &key = {}, bool enabled = true);
    // The shown value: the stored one, clamped to the bounds unless showsStored.
    std::int64_t value() const { return m_value; }
    QLineEdit *box() const { return m_box; }
    QLabel *hintLabel() const { return m_hint; }
    // The hint as drawn: ending in an ellipsis where the field leaves it too little room.
    QString shownHint() const;
    // None without step buttons.
    QToolButton *upButton() const { return m_up; }
    QToolButton *downButton() const { return m_down; }

    // The box's text read as a number (else value), plus the delta, clamped.
    static std::int64_t commitValue(const QString &text, std::int64_t value, std::int64_t min, std::int64_t max,
                                    int delta, int decimals = 0);
    // The text as a value with that many decimals (rounded, halves away from zero); none for text that is no
    // plain decimal number or whose value lies beyond 64 bits.
    static std::optional<std::int64_t> parse(const QString &text, int decimals = 0);
    static QString format(std::int64_t value, int decimals = 0);
    // Commits the box's text with the delta. Without a delta, text the user has not edited (or no number)
    // commits the shown value, so passing over a field never writes a clamped stored value.
    void commit(int delta = 0);
    // The field is going away with the cells it showed: what is typed is dropped and nothing more commits.
    void retire() { m_retired = true; }

signals:
    void changed(std::int64_t value);
    void committed(std::int64_t value);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool active() const { return !m_options.honoursEnabled || m_enabled; }
    void setText(const QString &text);
    void showFocus(bool focused);

    Options m_options;
    QString m_label;
    QWidget *m_frame;
    QLineEdit *m_box;
    QLabel *m_hint = nullptr;
    QToolButton *m_up = nullptr;
    QToolButton *m_down = nullptr;
    std::int64_t m_value = 0;  // as shown: clamped
    std::int64_t m_stored = 0; // as the model holds it
    std::int64_t m_min = 0;
    std::int64_t m_max = 0;
    bool m_enabled = true;
    bool m_edited = false; // the user changed the text since it was last set
    bool m_retired = false;
    std::optional<QString> m_shownKey;
    QObject *m_outsideTap = nullptr; // installed on the application while the box has the focus
};

} // namespace kit
