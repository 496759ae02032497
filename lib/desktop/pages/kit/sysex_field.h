#pragma once

#include "lib/core/bytes.h"
#include "lib/desktop/widgets/focus_return.h"

#include <QWidget>

#include <cstddef>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QToolButton;

namespace kit {

// A SysEx slot typed as hexadecimal bytes, applied with Enter or the check mark. The text is made from the
// slot when the key differs from the one shown before; the key includes the page's reload generation, so
// every decode of the slot's region (an import, a factory reset) starts the text afresh.
class SysExField : public QWidget
{
    Q_OBJECT

public:
    struct Options {
        QString heading = QStringLiteral("SYSEX (HEX)"); // empty: none
        QString placeholder = QStringLiteral("e.g. F0 00 20 7F … F7");
        QString note;                                   // empty: none
        // No air above the field, and its caption and help line on one line: for a field that stands close
        // under or beside other rows.
        bool tight = false;
    };

    explicit SysExField(Options options, QWidget *parent = nullptr);

    // The help line of a slot of n bytes.
    static QString limitNote(std::size_t n);

    // The slot's list (its length is the limit) and length cell, under a key.
    void show(const Bytes &slot, std::int64_t length, const QString &key);
    // An inactive field takes no text and applies nothing.
    void setActive(bool active);
    bool isActive() const { return m_active; }
    QPlainTextEdit *editor() const { return m_edit; }
    QToolButton *applyButton() const { return m_apply; }
    // Applies the typed text: reports the bytes, then shows them in canonical form (nothing while inactive).
    void submit();

signals:
    void submitted(const Bytes &bytes);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPlainTextEdit *m_edit;
    QToolButton *m_apply;
    std::size_t m_limit = 0;
    bool m_active = true;
    std::optional<QString> m_key;
    // The focus of the text or its button while the field is inactive (a busy phase after Enter).
    FocusHold m_focusHold{this};
};

} // namespace kit
