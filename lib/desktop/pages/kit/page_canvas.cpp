/*
 * Builds a page body that centres a fixed-size canvas inside 12-pixel margins.
 */
#include "lib/desktop/pages/kit/page_canvas.h"

#include <QVBoxLayout>
#include <QWidget>

namespace kit {

PageCanvas centredCanvas(QSize size, const QString &name)
{
    // Created without a parent, so it needs an owner; the canvas is its child and goes with it.
    auto *holder = new QWidget;
    holder->setObjectName(name + QStringLiteral("Body"));
    auto *outer = new QVBoxLayout(holder);
    outer->setContentsMargins(12, 12, 12, 12);
    auto *canvas = new QWidget(holder);
    canvas->setObjectName(name + QStringLiteral("Canvas"));
    canvas->setFixedSize(size);
    outer->addWidget(canvas, 0, Qt::AlignCenter);
    return {holder, canvas};
}

} // namespace kit
