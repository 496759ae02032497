/*
 * Builds boxes and rows out of plain Qt widgets and layouts. Each function returns its outer
 * widget without a parent, so the caller has to place it in a layout or otherwise own it.
 */
#include "lib/desktop/pages/kit/row_layouts.h"

#include "lib/desktop/pages/kit/bare_layout.h"
#include "lib/desktop/pages/kit/form_rows.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kit {

TitledPanel titledPanel(const QString &title, const QString &name)
{
    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("darkBox"));
    box->setAccessibleName(name);
    auto *layout = new QVBoxLayout(box);
    // Thin top and bottom margins: the rows fill the height the page leaves the box.
    layout->setContentsMargins(10, 2, 10, 2);
    layout->setSpacing(8);
    auto *heading = new QLabel(title, box);
    heading->setObjectName(name + QStringLiteral("Title"));
    QFont font = heading->font();
    font.setPointSize(14);
    font.setWeight(QFont::DemiBold);
    heading->setFont(font);
    layout->addWidget(heading);
    auto *scrolled = new QWidget;
    auto *body = kit::bare<QVBoxLayout>(scrolled, 0);
    // Stretch 1 gives the spare height to the scrolled part, while the title keeps its own.
    layout->addWidget(FormRows::scrolling(scrolled), 1);
    return {box, heading, body};
}

QWidget *equalRow(const std::vector<QWidget *> &items)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 10);
    layout->setSpacing(10);
    // Equal stretch factors share the width evenly, as long as no item's minimum width is more
    // than its share.
    for (QWidget *item : items)
        layout->addWidget(item, 1);
    return row;
}

QWidget *packedRow(const std::vector<QWidget *> &items, int gap)
{
    auto *row = new QWidget;
    auto *layout = kit::bare<QHBoxLayout>(row, gap);
    for (QWidget *item : items)
        layout->addWidget(item);
    // Takes up the leftover width; without it the items would be spread or widened to fill the
    // row.
    layout->addStretch(1);
    return row;
}

} // namespace kit
