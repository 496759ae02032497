#pragma once

#include <QLabel>
#include <QTimer>

#include <chrono>

namespace kit {

// The floating message: a small rounded label over the bottom of its parent that hides itself.
// A new message replaces the one shown. A failure is marked in the theme's danger colour.
class Toast : public QLabel
{
    Q_OBJECT

public:
    enum class Kind { Info, Failure };
    static constexpr std::chrono::milliseconds kDefaultDuration{2500};

    explicit Toast(QWidget *parent);
    void showMessage(const QString &text, std::chrono::milliseconds duration = kDefaultDuration,
                     Kind kind = Kind::Info);
    Kind kind() const { return m_kind; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
    QTimer m_timer;
    Kind m_kind = Kind::Info;
};

} // namespace kit
