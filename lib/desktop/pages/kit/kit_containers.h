#pragma once

#include <QFrame>
#include <QStackedWidget>
#include <QWidget>

#include <functional>
#include <map>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace kit {

// A rounded, bordered box with a 38-high heading bar (accent, bold, letter-spaced) over its body.
class Panel : public QFrame
{
    Q_OBJECT

public:
    explicit Panel(const QString &title, QWidget *parent = nullptr);
    // The panel takes the body; a scrolling body scrolls inside the panel's bounds.
    void setBody(QWidget *body, bool scrolling = false);
    void setTitle(const QString &title);
    QString title() const;
    QWidget *body() const { return m_body; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A scrolling body keeps its width whether or not the scroll bar shows: its right margin holds the bar's
    // room while there is none, so nothing moves sideways when the bar comes or goes.
    void keepBodyWidth();

    QVBoxLayout *m_layout;
    QLabel *m_heading;
    QWidget *m_body = nullptr;
    QScrollArea *m_scroll = nullptr;
};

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
