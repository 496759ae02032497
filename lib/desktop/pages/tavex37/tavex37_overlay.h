#pragma once

#include <QSize>
#include <QString>
#include <QWidget>

class QFrame;
class QLabel;
class QToolButton;

// A panel above the dashboard: a barrier dims the whole canvas and keeps its controls from being reached,
// and a titled panel with a close button sits in its middle with the keyboard focus. A tap on the barrier,
// the close button and the Escape key all ask for it to close.
class Tavex37Overlay : public QWidget
{
    Q_OBJECT

public:
    explicit Tavex37Overlay(QWidget *canvas);

    // Covers the canvas and shows the panel with this title and size (its body is kept while the title stays).
    void showPanel(const QString &title, QSize size);
    QFrame *panel() const { return m_panel; }
    // Where the overlay's editor goes.
    QWidget *body() const { return m_body; }
    QToolButton *closeButton() const { return m_close; }

signals:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // Tab and Backtab stay inside the panel: the controls under the barrier are out of reach.
    bool focusNextPrevChild(bool next) override;

private:
    QFrame *m_panel;
    QLabel *m_title;
    QToolButton *m_close;
    QWidget *m_body;
};
