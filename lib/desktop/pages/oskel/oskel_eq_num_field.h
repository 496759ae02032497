#pragma once

#include "lib/desktop/pages/kit/number_field.h"

#include <QString>

class QWidget;

// The one-line number field of the equaliser grid and of the page's volume row: right-aligned monospaced
// text, no step buttons; Enter leaves the field and commits, and so does a tap outside. `decimals` 1 shows and takes tenths.
kit::NumberField *oskelNumField(const QString &name, int decimals, QWidget *parent = nullptr);
