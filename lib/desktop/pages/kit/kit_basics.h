#pragma once

#include "lib/desktop/widgets/focus_wheel.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

// What the kit's controls of every kind build on.
namespace kit {

// (value, label) pairs of a drop-down list, in the order shown.
using Options = std::vector<std::pair<int, QString>>;

// The labels in order, valued 0, 1, 2, ...
Options listOptions(const QStringList &labels);

// Values first..last labelled with value + labelOffset (or with prefix + that number).
Options numberOptions(int first, int last, int labelOffset = 0, const QString &prefix = {});

// The shell's wheel-on-focus control, as the kit's controls use it.
using ::FocusWheel;

} // namespace kit
