#pragma once

#include <QLabel>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <vector>

// The full texts of the kit's row labels (object name "rowLabel") shown under root, top to bottom.
inline QStringList rowLabels(QWidget *root)
{
    std::vector<QLabel *> labels;
    for (QLabel *l : root->findChildren<QLabel *>(QStringLiteral("rowLabel"))) {
        if (l->isVisibleTo(root))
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
