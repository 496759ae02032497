#pragma once

#include <QLabel>
#include <QTimer>

#include <chrono>

namespace kit {

// The floating message: a small rounded label near the bottom of its parent that hides itself, placed where it
// covers none of the parent's labels and controls; a long text wraps. A page whose screen leaves no such room
// names an area (the monitor's box, say) that the toast keeps inside; else the toast lies over controls, but
// never over a heading (a panel's title with its rule, a section's label). A monitor under the toast keeps its
// lines above it while it shows, so the newest stay in view. A new message replaces the one shown. A failure is
// marked in the theme's danger colour and stays longer.
class Toast : public QLabel
{
    Q_OBJECT

public:
    enum class Kind { Info, Failure };
    static constexpr std::chrono::milliseconds kInfoDuration{4000};
    static constexpr std::chrono::milliseconds kFailureDuration{7000};
    static constexpr std::chrono::milliseconds usualDuration(Kind kind)
    {
        return kind == Kind::Failure ? kFailureDuration : kInfoDuration;
    }

    explicit Toast(QWidget *parent);
    void showMessage(const QString &text, Kind kind = Kind::Info);
    void showMessage(const QString &text, std::chrono::milliseconds duration, Kind kind = Kind::Info);
    Kind kind() const { return m_kind; }
    // The object name of the widget under the parent that the toast keeps inside (empty: the whole parent).
    void setArea(const QString &objectName) { m_area = objectName; }
    // How long the message shown last stays.
    std::chrono::milliseconds duration() const { return m_timer.intervalAsDuration(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void place();
    QWidget *areaWidget() const;
    QRect areaRect() const;
    void keepMonitorsClear(bool shown);
    QTimer m_timer;
    QString m_area;
    Kind m_kind = Kind::Info;
};

} // namespace kit
