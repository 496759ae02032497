#pragma once

#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace kit {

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

} // namespace kit
