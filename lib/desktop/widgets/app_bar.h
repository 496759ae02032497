#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QToolButton;

// The bar at the top of a page: an optional back button at the left, the title in the middle and
// room for actions at the right.
class AppBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 52;

    explicit AppBar(const QString &title, bool withBack, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QLabel *titleLabel() const { return m_title; }
    // The app bar that w lies in, none outside every app bar.
    static const AppBar *of(const QWidget *w);
    // The back arrow, none without one.
    QToolButton *backButton() const { return m_back; }
    // Actions are added from the left to the right, at the bar's right end.
    void addAction(QWidget *widget);

signals:
    void backClicked();

private:
    QLabel *m_title;
    QToolButton *m_back = nullptr;
    QHBoxLayout *m_actions;
    QWidget *m_left;
};

// A flat round button that shows one of the drawn icons.
enum class Icon { Back, Close, Refresh, More };
QToolButton *makeIconButton(Icon icon, const QString &toolTip, QWidget *parent = nullptr);

// An icon button ("More") that opens its own, empty menu; the menu opens under the button, right-aligned with
// it, inside the window.
QToolButton *makeMenuButton(const QString &toolTip, QWidget *parent = nullptr);
