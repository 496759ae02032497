#pragma once

#include <QSize>
#include <QString>

class QWidget;

namespace kit {

// A page's content drawn on a canvas of fixed size, at 1:1 and centred in the area below the app bar less a
// 12-pixel margin.
struct PageCanvas {
    QWidget *holder; // what the page shows
    QWidget *canvas; // where its panels go
};

// The holder and canvas are named name + "Body" and name + "Canvas".
PageCanvas centredCanvas(QSize size, const QString &name);

} // namespace kit
