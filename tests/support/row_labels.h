#pragma once

#include <QLabel>
#include <QLayout>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <vector>

// Whether the label heads a row of the kit's form: named "rowLabel", or the first of its row in the fixed
// label column, which carries its text as its tool tip.
inline bool isRowLabel(const QLabel *label)
{
    if (label->objectName() == QLatin1String("rowLabel"))
        return true;
    const QWidget *row = label->parentWidget();
    const QLayout *layout = row ? row->layout() : nullptr;
    return layout && layout->count() > 0 && layout->itemAt(0)->widget() == label && !label->toolTip().isEmpty() &&
           label->toolTip() == label->text();
}

// The full texts of the row labels shown under root, top to bottom.
inline QStringList rowLabels(QWidget *root)
{
    std::vector<QLabel *> labels;
    for (QLabel *l : root->findChildren<QLabel *>()) {
        if (l->isVisibleTo(root) && isRowLabel(l))
            labels.push_back(l);
    }
    std::stable_sort(labels.begin(), labels.end(), [](QLabel *a, QLabel *b) {
        return a->mapToGlobal(QPoint()).y() < b->mapToGlobal(QPoint()).y();
    });
    QStringList out;
    for (QLabel *l : labels)
        out << l->toolTip();
    return out;
}
