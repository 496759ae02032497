/*
 * Builds the labelled row that the sequencer views share: a label of fixed width beside the given
 * control, in a new widget without a parent, which the caller has to place.
 */
#include "lib/desktop/pages/tavex37/tavex37_seq_host.h"

#include "lib/desktop/pages/kit/bare_layout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QWidget>

QWidget *Tavex37SeqHost::_seqCell(const QString &label, QWidget *control, int labelWidth)
{
    auto *cell = new QWidget;
    auto *row = kit::bare<QHBoxLayout>(cell, 6);
    auto *text = new QLabel(label, cell);
    text->setFixedWidth(labelWidth);
    row->addWidget(text);
    row->addWidget(control);
    return cell;
}
