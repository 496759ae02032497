/*
 * Builds a row of buttons with a small painted dot under each, kept in two vectors that share one
 * index. A click only emits tapped with that index; the highlight moves when the owner calls
 * setSelected, and the dots change through setDots.
 */
#include "lib/desktop/pages/tavex37/tavex37_seq_chips.h"

#include "lib/desktop/pages/kit/bare_layout.h"
#include "lib/desktop/theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

// Paints one dot, in the accent colour when lit and the outline colour otherwise. Only its height
// is fixed; the width comes from the layout, and the dot is centred in it.
class Tavex37SeqChips::Dot : public QWidget
{
public:
    static constexpr int kSize = 6;

    explicit Dot(QWidget *parent) : QWidget(parent) { setFixedHeight(kSize + 2); }

    void setLit(bool lit)
    {
        // setDots passes on every state again, changed or not, so an unchanged dot skips its
        // repaint.
        if (lit != m_lit) {
            m_lit = lit;
            update();
        }
    }
    bool isLit() const { return m_lit; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_lit ? theme::accent() : theme::outline());
        painter.drawEllipse(QRect((width() - kSize) / 2, 1, kSize, kSize));
    }

private:
    bool m_lit = false;
};

Tavex37SeqChips::Tavex37SeqChips(const QStringList &labels, int chipWidth, QWidget *parent) : QWidget(parent)
{
    auto *row = kit::bare<QHBoxLayout>(this, 6);
    for (int i = 0; i < labels.size(); ++i) {
        auto *column = new QVBoxLayout;
        column->setSpacing(2);
        // The kit's tab look: highlighted while selected.
        auto *chip = new QPushButton(labels[i], this);
        chip->setObjectName(QStringLiteral("tab"));
        chip->setStyleSheet(QStringLiteral("min-height: %1px; max-height: %1px; padding: 0 8px;").arg(kChipHeight - 4));
        chip->setFixedWidth(chipWidth);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setFocusPolicy(Qt::TabFocus);
        // i is captured by value, so each button keeps its own index after the loop has moved on.
        connect(chip, &QPushButton::clicked, this, [this, i] { emit tapped(i); });
        auto *dot = new Dot(this);
        column->addWidget(chip);
        column->addWidget(dot);
        row->addLayout(column);
        m_chips.push_back(chip);
        m_dots.push_back(dot);
    }
    row->addStretch(1);
}

void Tavex37SeqChips::setSelected(int index)
{
    if (index == m_selected)
        return;
    // An index that matches no chip, such as -1, leaves all of them without the highlight.
    m_selected = index;
    for (std::size_t i = 0; i < m_chips.size(); ++i) {
        QPushButton *chip = m_chips[i];
        chip->setProperty("selected", int(i) == index);
        // Qt does not match style sheet rules again when a dynamic property changes, so without
        // this pair the chip would keep its old look.
        chip->style()->unpolish(chip);
        chip->style()->polish(chip);
    }
}

void Tavex37SeqChips::setDots(const std::vector<bool> &lit)
{
    // Stops at the shorter of the two: surplus values are ignored, and dots without a value keep
    // their state.
    for (std::size_t i = 0; i < m_dots.size() && i < lit.size(); ++i)
        m_dots[i]->setLit(lit[i]);
}

bool Tavex37SeqChips::dotLit(int index) const
{
    // at() throws for an index without a dot; -1 becomes a huge unsigned value and throws too.
    return m_dots.at(std::size_t(index))->isLit();
}
