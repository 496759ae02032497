#pragma once

#include <QColor>
#include <QIcon>

// The small drawn icons of the Oskel page.
namespace oskelicons {
QIcon save(const QColor &color);
QIcon audioFile(const QColor &color);
} // namespace oskelicons
