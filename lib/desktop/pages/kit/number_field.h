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
        int hintShares = 3;          // the hint's share of the width beside the box's two
        int boxShares = 2;
        bool steps = true; // the two step buttons
        int decimals = 0;  // digits after the point: the value is the shown number times 10^decimals
        bool enterLeaves = false; // Enter takes the focus away, which commits (once), instead of committing in place
    };

    NumberField(const QString &label, Options options, QWidget *parent = nullptr);

    // The value the model holds, its bounds, the hint and the identity key. The field shows and commits
    // against the value clamped to the bounds, so a stored value outside them stays stored until the user
    // enters another. The text is replaced when the value or the key differs from the last shown (or the
    // enabled flag, on copies that honour it).
    void show(std::int64_t value, std::int64_t min, std::int64_t max, const QString &hint = {},
              const QString &key = {}, bool enabled = true);
    // The shown value: the stored one clamped to the bounds.
    std::int64_t value() const { return m_value; }
    QLineEdit *box() const { return m_box; }
    QLabel *hintLabel() const { return m_hint; }
    // None without step buttons.
    QToolButton *upButton() const { return m_up; }
    QToolButton *downButton() const { return m_down; }

    // The box's text read as a number (else value), clamped, plus the delta, clamped again.
    static std::int64_t commitValue(const QString &text, std::int64_t value, std::int64_t min, std::int64_t max,
                                    int delta, int decimals = 0);
    // The text as a value with that many decimals (rounded, halves away from zero); none for text that is no
    // plain decimal number or whose value lies beyond 64 bits.
    static std::optional<std::int64_t> parse(const QString &text, int decimals = 0);
    static QString format(std::int64_t value, int decimals = 0);
    // Commits the box's text with the delta.
    void commit(int delta = 0);

signals:
    void changed(std::int64_t value);
    void committed(std::int64_t value);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool active() const { return !m_options.honoursEnabled || m_enabled; }

    Options m_options;
    QString m_label;
    QLineEdit *m_box;
    QLabel *m_hint = nullptr;
    QToolButton *m_up = nullptr;
    QToolButton *m_down = nullptr;
    std::int64_t m_value = 0;  // as shown: clamped
    std::int64_t m_stored = 0; // as the model holds it
    std::int64_t m_min = 0;
    std::int64_t m_max = 0;
    bool m_enabled = true;
    std::optional<QString> m_shownKey;
    QObject *m_outsideTap = nullptr; // installed on the application while the box has the focus
};

} // namespace kit
