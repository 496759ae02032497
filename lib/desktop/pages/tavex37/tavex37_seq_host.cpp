#include "lib/desktop/pages/tavex37/tavex37_seq_host.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QWidget>

QWidget *Tavex37SeqHost::_seqCell(const QString &label, QWidget *control, int labelWidth)
{
    auto *cell = new QWidget;
    auto *row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto *text = new QLabel(label, cell);
    text->setFixedWidth(labelWidth);
    row->addWidget(text);
    row->addWidget(control);
    return cell;
}
